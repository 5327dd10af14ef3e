#pragma once

#include "Host/Types.h"

// Every kernel object of the stand-in (file, mapping, thread, event, ...) is a HostHandle; a
// HANDLE points at one, and CloseHandle ends it whatever its kind.
class HostHandle
{
public:
    HostHandle() = default;
    virtual ~HostHandle() = default;

    HostHandle( const HostHandle & ) = delete;
    HostHandle & operator = ( const HostHandle & ) = delete;

    template<class T>
    static T * cast( HANDLE _handle )
    {
        if( _handle == nullptr || _handle == INVALID_HANDLE_VALUE )
        {
            return nullptr;
        }

        return dynamic_cast<T *>(static_cast<HostHandle *>(_handle));
    }
};
