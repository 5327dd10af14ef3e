#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include <cstdint>

namespace Tavik
{
    // The one registry through which every part of the program, plug-ins included, reaches the
    // services by name. Names are compared byte for byte.
    class ServiceProviderInterface
    {
    public:
        virtual ~ServiceProviderInterface() = default;

    public:
        virtual bool hasService( const char * _name ) const = 0;
        virtual ServiceInterface * getService( const char * _name ) const = 0;
        virtual bool registerService( const char * _name, ServiceInterface * _service ) = 0;
        virtual bool unregisterService( const char * _name ) = 0;

        // Logs through "LogService" when it is present, then throws a ServiceException.
        [[noreturn]] virtual void throwException( const char * _name, const char * _message, const char * _file, std::uint32_t _line ) = 0;
    };
}

SERVICE_EXTERN( ServiceProvider, Tavik::ServiceProviderInterface )
