/*
 * Declares a manager of timed listeners behind ScheduleManagerInterface: schedule hands back a
 * numeric id, and remove, freeze, isFreeze and time take that id. Each entry is a
 * ScheduleEventDesc held by value in one vector with the tessel allocator. find_ looks an id up in
 * both const and non-const forms. A global freeze flag sits beside each entry's own flag.
 */
#pragma once

#include "Interface/Scene/ScheduleManagerInterface.h"

#include "Foundation/tessel/stl_allocator.h"

#include <vector>

namespace Tavik
{
    class ScheduleManager
        : public ScheduleManagerInterface
    {
    public:
        ScheduleManager();
        ~ScheduleManager() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override;

    public:
        std::uint32_t schedule( float _time, const ScheduleListenerPtr & _listener ) override;

        bool remove( std::uint32_t _id ) override;
        void removeAll() override;

        bool freeze( std::uint32_t _id, bool _freeze ) override;
        void freezeAll( bool _freeze ) override;
        bool isFreezeAll() const override;
        bool isFreeze( std::uint32_t _id ) const override;

        float time( std::uint32_t _id ) const override;

        void update( float _current, float _timing ) override;

    public:
        // Put off while an update or removeAll of this manager runs.
        void destroy() override;

    protected:
        struct ScheduleEventDesc
        {
            ScheduleListenerPtr listener;
            float timing;
            std::uint32_t id;
            bool dead;
            bool freeze;
        };

        // Entries are held by value, so a pointer from find_ can dangle once a push into this
        // vector reallocates it.
        typedef std::vector<ScheduleEventDesc, tessel::stl_allocator<ScheduleEventDesc>> TVectorSchedules;

    protected:
        ScheduleEventDesc * find_( std::uint32_t _id );
        const ScheduleEventDesc * find_( std::uint32_t _id ) const;

        void enter_();
        void leave_();

    protected:
        ServiceProviderInterface * m_serviceProvider;
        TVectorSchedules m_schedules;
        std::uint32_t m_enumerator;
        bool m_freezeAll;

        std::uint32_t m_running;
        bool m_destroyed;
    };
}
