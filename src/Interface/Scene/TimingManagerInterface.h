#pragma once

#include "Foundation/Factory/Factorable.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;
    class TimingListenerInterface;

    // Feeds the timings of one owner with time, every frame as a whole or in fixed portions.
    // Ids count from 1 and are never reused; 0 means refused.
    class TimingManagerInterface
        : public Factorable
    {
    public:
        virtual void setServiceProvider( ServiceProviderInterface * _serviceProvider ) = 0;

        // _delay in seconds, the portion length. The manager takes _listener in every case: a
        // refused timing (a portion timing without a positive delay) destroys it at once.
        virtual std::uint32_t timing( bool _portion, bool _global, float _delay, TimingListenerInterface * _listener ) = 0;

        virtual bool remove( std::uint32_t _id ) = 0;
        // With _all false the timings marked global keep running.
        virtual void removeAll( bool _all ) = 0;

        virtual void freeze( std::uint32_t _id, bool _freeze ) = 0;
        virtual void freezeAll( bool _freeze ) = 0;
        virtual bool isFreeze( std::uint32_t _id ) const = 0;

        // _timing in milliseconds; _current is not used.
        virtual void update( float _current, float _timing ) = 0;
    };
}
