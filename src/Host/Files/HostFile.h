#pragma once

#include "Host/Kernel/HostHandle.h"

// An open file: the handle that CreateFileW hands out.
class HostFile
    : public HostHandle
{
public:
    explicit HostFile( int _descriptor );
    ~HostFile() override;

public:
    int descriptor() const
    {
        return m_descriptor;
    }

private:
    int m_descriptor;
};
