#pragma once

#include "Host/Kernel/HostHandle.h"

#include <string>

// Named mutexes, as far as the program uses them: to mark a running instance. A name is a lock
// file in $XDG_RUNTIME_DIR (else /tmp), dovaline-<uid>-<name>.lock, with the name's bytes outside
// [A-Za-z0-9._-] written as %XX; the process holds an exclusive flock on it while its handle is
// open, and the system drops the lock when the process ends in any way. Creating a name that
// another handle holds still answers a handle, with the last error ERROR_ALREADY_EXISTS.
// Unnamed mutexes and initial ownership are not offered (ERROR_INVALID_PARAMETER).

struct _SECURITY_ATTRIBUTES;
typedef struct _SECURITY_ATTRIBUTES * LPSECURITY_ATTRIBUTES;

HANDLE CreateMutexW( LPSECURITY_ATTRIBUTES _attributes, BOOL _initialOwner, LPCWSTR _name );

class HostMutex
    : public HostHandle
{
public:
    explicit HostMutex( int _descriptor );
    ~HostMutex() override;

public:
    // The lock file that stands for a name.
    static bool getLockPath( LPCWSTR _name, std::string & _path );

private:
    int m_descriptor;
};
