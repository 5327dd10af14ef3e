#pragma once

#include "Interface/Scene/ScheduleListener.h"

#include "Foundation/Factory/Factorable.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // One-shot events of one owner, counted down every frame. Ids count from 1 and are never
    // reused; 0 means refused. A manager may be destroyed from inside one of its own listener
    // calls: it goes once that call's update or removeAll is over, and calls nobody meanwhile.
    class ScheduleManagerInterface
        : public Factorable
    {
    public:
        virtual void setServiceProvider( ServiceProviderInterface * _serviceProvider ) = 0;

        // _time in seconds.
        virtual std::uint32_t schedule( float _time, const ScheduleListenerPtr & _listener ) = 0;

        virtual bool remove( std::uint32_t _id ) = 0;
        virtual void removeAll() = 0;

        virtual bool freeze( std::uint32_t _id, bool _freeze ) = 0;
        virtual void freezeAll( bool _freeze ) = 0;
        virtual bool isFreezeAll() const = 0;
        virtual bool isFreeze( std::uint32_t _id ) const = 0;

        // Seconds left; 0 for an unknown id.
        virtual float time( std::uint32_t _id ) const = 0;

        // _timing in milliseconds; _current is not used.
        virtual void update( float _current, float _timing ) = 0;
    };
}
