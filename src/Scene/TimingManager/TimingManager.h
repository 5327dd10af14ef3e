#pragma once

#include "Interface/Scene/TimingManagerInterface.h"

#include "Foundation/tessel/stl_allocator.h"

#include <list>

namespace Tavik
{
    class TimingManager
        : public TimingManagerInterface
    {
    public:
        TimingManager();
        ~TimingManager() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override;

    public:
        std::uint32_t timing( bool _portion, bool _global, float _delay, TimingListenerInterface * _listener ) override;

        bool remove( std::uint32_t _id ) override;
        void removeAll( bool _all ) override;

        void freeze( std::uint32_t _id, bool _freeze ) override;
        void freezeAll( bool _freeze ) override;
        bool isFreeze( std::uint32_t _id ) const override;

        void update( float _current, float _timing ) override;

    protected:
        struct TimingDesc
        {
            TimingListenerInterface * listener;
            // Milliseconds accumulated and not yet handed out (portion timings).
            float timing;
            float delay;
            std::uint32_t id;
            bool removed;
            bool frozen;
            bool portion;
            bool global;
        };

        typedef std::list<TimingDesc, tessel::stl_allocator<TimingDesc>> TListTimings;

    protected:
        TimingDesc * find_( std::uint32_t _id );
        const TimingDesc * find_( std::uint32_t _id ) const;
        void end_( TimingDesc & _desc );
        bool call_( TimingDesc & _desc, float _timing );

    protected:
        ServiceProviderInterface * m_serviceProvider;
        TListTimings m_timings;
        std::uint32_t m_enumerator;
        bool m_freezeAll;

        // The record whose listener is being called: a listener ended from inside its own call
        // is destroyed once the call has returned, never under its own feet.
        TimingDesc * m_calling;
        TimingListenerInterface * m_callingEnded;
    };
}
