#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Kernel/Observer.h"
#include "Interface/Kernel/VisitorObserver.h"

#include <cstdint>

namespace Tavik
{
    // The window went to or from full screen, or changed its size: (bool fullscreen, Resolution).
    constexpr std::uint32_t NOTIFICATION_WINDOW_MODE_CHANGED = 1;

    // Publish and subscribe by numeric notification id. Main thread only.
    class NotificationServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "NotificationService" )

    public:
        // The service takes the observer over; one observer may be added twice and is then
        // notified twice.
        virtual void addObserver( std::uint32_t _id, Observer * _observer ) = 0;

        // Destroys the first registration of the observer under the id.
        virtual void removeObserver( std::uint32_t _id, Observer * _observer ) = 0;

        // Hands every observer of the id to the visitor, in registration order. The observers
        // must not change while they are visited.
        virtual void visitObservers( std::uint32_t _id, VisitorObserver * _visitor ) = 0;
    };
}

SERVICE_EXTERN( NotificationService, Tavik::NotificationServiceInterface )
