#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/String.h"

namespace Tavik
{
    class PluginInterface;

    // Loads plug-in libraries and keeps them until the service is destroyed.
    class PluginServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "PluginService" )

    public:
        // The plug-in of that library, loaded now or earlier; null on failure.
        virtual PluginInterface * loadPlugin( const WString & _name ) = 0;
        virtual void unloadPlugin( const WString & _name ) = 0;
    };
}

SERVICE_EXTERN( PluginService, Tavik::PluginServiceInterface )
