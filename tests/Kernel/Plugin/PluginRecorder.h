#pragma once

#include "Interface/Kernel/ServiceInterface.h"

namespace Tavik
{
    // Registered by the plug-in tests; the test plug-ins report what happens to them here.
    class PluginRecorder
        : public ServiceInterface
    {
        SERVICE_DECLARE( "PluginRecorder" )

    public:
        virtual void event( const char * _what ) = 0;
    };
}
