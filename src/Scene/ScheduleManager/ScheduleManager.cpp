/*
 * Runs countdown timers. schedule stores a record with a new id and the delay times 1000. update
 * subtracts each step and calls onScheduleComplete when a timer runs out, while remove and
 * removeAll call onScheduleStop. Finished records are only marked dead and are purged at the end
 * of update, so their ids stay findable until then. Listener calls are wrapped in enter_ and
 * leave_, which count nesting, so a destroy requested from inside a listener waits until the
 * outermost call returns.
 */
#include "Scene/ScheduleManager/ScheduleManager.h"

#include "Kernel/Log/Logger.h"

#include <algorithm>

namespace Tavik
{
    ScheduleManager::ScheduleManager()
        : m_serviceProvider( nullptr )
        , m_enumerator( 0 )
        , m_freezeAll( false )
        , m_running( 0 )
        , m_destroyed( false )
    {
    }

    ScheduleManager::~ScheduleManager()
    {
    }

    void ScheduleManager::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    std::uint32_t ScheduleManager::schedule( float _time, const ScheduleListenerPtr & _listener )
    {
        if( _listener == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ScheduleManager::schedule invalid listener");

            return 0;
        }

        // Ids start at 1 and only increase, so 0, which is returned for an empty listener, never
        // names a schedule.
        std::uint32_t id = ++m_enumerator;

        ScheduleEventDesc desc;
        desc.listener = _listener;
        // Example: schedule( 1.5f, ... ) stores 1500, and time() turns it back into 1.5 by
        // multiplying by 0.001.
        desc.timing = _time * 1000.f;
        desc.id = id;
        desc.dead = false;
        desc.freeze = false;

        m_schedules.push_back( desc );

        return id;
    }

    ScheduleManager::ScheduleEventDesc * ScheduleManager::find_( std::uint32_t _id )
    {
        for( ScheduleEventDesc & desc : m_schedules )
        {
            if( desc.id == _id )
            {
                return &desc;
            }
        }

        return nullptr;
    }

    const ScheduleManager::ScheduleEventDesc * ScheduleManager::find_( std::uint32_t _id ) const
    {
        for( const ScheduleEventDesc & desc : m_schedules )
        {
            if( desc.id == _id )
            {
                return &desc;
            }
        }

        return nullptr;
    }

    bool ScheduleManager::remove( std::uint32_t _id )
    {
        ScheduleEventDesc * desc = this->find_( _id );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ScheduleManager::remove not found shedule '%u'", _id);

            return false;
        }

        // A dead record still in the array (completed or removed, and not yet purged by update) is
        // reported as already gone.
        if( desc->dead == true )
        {
            LOGGER_ERROR( m_serviceProvider )("ScheduleManager::remove not alredy remove or complete '%u'", _id);

            return false;
        }

        desc->dead = true;

        // The record may move while the listener runs; the call keeps its own reference.
        ScheduleListenerPtr listener = desc->listener;

        this->enter_();
        listener->onScheduleStop( _id );
        this->leave_();

        return true;
    }

    void ScheduleManager::removeAll()
    {
        struct SnapshotDesc
        {
            ScheduleListenerPtr listener;
            std::uint32_t id;
        };

        // The list is copied first because listeners may add or remove schedules. Schedules added
        // during the loop are not stopped, and each entry is looked up again so that one removed
        // in the meantime is skipped.
        std::vector<SnapshotDesc, tessel::stl_allocator<SnapshotDesc>> snapshot;
        snapshot.reserve( m_schedules.size() );

        for( const ScheduleEventDesc & desc : m_schedules )
        {
            snapshot.push_back( SnapshotDesc{desc.listener, desc.id} );
        }

        this->enter_();

        for( const SnapshotDesc & entry : snapshot )
        {
            // Once destroy has been called from a listener, the records must not be touched again,
            // so the loop stops.
            if( m_destroyed == true )
            {
                break;
            }

            ScheduleEventDesc * desc = this->find_( entry.id );

            if( desc == nullptr || desc->dead == true )
            {
                continue;
            }

            desc->dead = true;

            entry.listener->onScheduleStop( entry.id );
        }

        this->leave_();
    }

    bool ScheduleManager::freeze( std::uint32_t _id, bool _freeze )
    {
        ScheduleEventDesc * desc = this->find_( _id );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ScheduleManager::freeze not found shedule '%u'", _id);

            return false;
        }

        // Also succeeds on a dead record, where the flag has no effect.
        desc->freeze = _freeze;

        return true;
    }

    void ScheduleManager::freezeAll( bool _freeze )
    {
        m_freezeAll = _freeze;
    }

    bool ScheduleManager::isFreezeAll() const
    {
        return m_freezeAll;
    }

    bool ScheduleManager::isFreeze( std::uint32_t _id ) const
    {
        const ScheduleEventDesc * desc = this->find_( _id );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ScheduleManager::isFreeze not found shedule '%u'", _id);

            return false;
        }

        return desc->freeze;
    }

    float ScheduleManager::time( std::uint32_t _id ) const
    {
        const ScheduleEventDesc * desc = this->find_( _id );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ScheduleManager::time not found shedule '%u'", _id);

            return 0.f;
        }

        return desc->timing * 0.001f;
    }

    void ScheduleManager::update( float _current, float _timing )
    {
        (void)_current;

        if( m_schedules.empty() == true )
        {
            return;
        }

        this->enter_();

        // Events scheduled by a listener during the pass wait for the next update.
        TVectorSchedules::size_type count = m_schedules.size();

        // Example: a record at 500 with steps of 16 has 4 left after 31 updates and completes on
        // the 32nd, since 16 > 4. A step equal to the remainder leaves 0, so the record completes
        // on the following update.
        for( TVectorSchedules::size_type index = 0; index != count; ++index )
        {
            if( m_destroyed == true )
            {
                break;
            }

            // While everything is frozen no timer advances, but dead records are still purged
            // below.
            if( m_freezeAll == true )
            {
                continue;
            }

            // Looked up by position every time: a listener that schedules may move the array.
            ScheduleEventDesc & desc = m_schedules[index];

            if( desc.dead == true || desc.freeze == true )
            {
                continue;
            }

            if( _timing > desc.timing )
            {
                desc.dead = true;

                ScheduleListenerPtr listener = desc.listener;

                listener->onScheduleComplete( desc.id );
            }
            else
            {
                desc.timing -= _timing;
            }
        }

        if( m_destroyed == false )
        {
            m_schedules.erase( std::remove_if( m_schedules.begin(), m_schedules.end(), []( const ScheduleEventDesc & _desc ){ return _desc.dead; } ), m_schedules.end() );
        }

        this->leave_();
    }

    void ScheduleManager::enter_()
    {
        ++m_running;
    }

    void ScheduleManager::leave_()
    {
        // Only the outermost leave_ after a requested destroy carries it out; the earlier ones
        // just unwind the count.
        if( --m_running != 0 || m_destroyed == false )
        {
            return;
        }

        this->ScheduleManagerInterface::destroy();
    }

    // Repeat calls do nothing. While a listener call is running, the actual destroy is left to
    // leave_, and the loops in update and removeAll stop at their next step.
    void ScheduleManager::destroy()
    {
        if( m_destroyed == true )
        {
            return;
        }

        m_destroyed = true;

        if( m_running != 0 )
        {
            return;
        }

        this->ScheduleManagerInterface::destroy();
    }
}
