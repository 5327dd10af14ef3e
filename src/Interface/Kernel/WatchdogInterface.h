#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/String.h"

namespace Tavik
{
    // Times the gap between two calls with the same tag.
    class WatchdogInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "Watchdog" )

    public:
        // Seconds since the previous watch of the tag, 0 for the first.
        virtual float watch( const String & _tag ) = 0;
    };
}

SERVICE_EXTERN( Watchdog, Tavik::WatchdogInterface )
