#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    // What a scheduled event tells: exactly one of the two calls, once.
    class ScheduleListener
        : public FactorablePtr
    {
    public:
        // The event's time has run out.
        virtual void onScheduleComplete( std::uint32_t _id ) = 0;
        // The event was removed before its time ran out.
        virtual void onScheduleStop( std::uint32_t _id ) = 0;
    };

    typedef tessel::intrusive_ptr<ScheduleListener> ScheduleListenerPtr;
}
