/*
 * Runs timed callbacks. A plain timing gets the whole step once per update, and a portion timing
 * gets repeated calls of exactly its delay. Records live in a list that only update prunes, at its
 * end, so ending one through end_ just marks it removed and clears its listener. While
 * onTimingUpdate runs, m_calling points at that record, so ending it from inside puts off destroy
 * until the call returns.
 */
#include "Scene/TimingManager/TimingManager.h"

#include "Interface/Scene/TimingListenerInterface.h"

#include "Kernel/Log/Logger.h"

#include <cmath>

namespace Tavik
{
    TimingManager::TimingManager()
        : m_serviceProvider( nullptr )
        , m_enumerator( 0 )
        , m_freezeAll( false )
        , m_calling( nullptr )
        , m_callingEnded( nullptr )
    {
    }

    // Listeners of records still live get destroy without onTimingEnd; ended records have already
    // cleared theirs.
    TimingManager::~TimingManager()
    {
        for( TimingDesc & desc : m_timings )
        {
            if( desc.listener != nullptr )
            {
                TimingListenerInterface * listener = desc.listener;
                desc.listener = nullptr;

                listener->destroy();
            }
        }
    }

    void TimingManager::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    // Returns 0 on failure; the counter starts at 0 and is pre-incremented, so the first id is 1.
    // The listener is owned from here on: a rejected portion destroys it at once.
    std::uint32_t TimingManager::timing( bool _portion, bool _global, float _delay, TimingListenerInterface * _listener )
    {
        if( _listener == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("TimingManager::timing invalid listener");

            return 0;
        }

        // A portion of no length would be handed out without end within one update.
        if( _portion == true && (std::isfinite( _delay ) == false || _delay <= 0.f) )
        {
            LOGGER_ERROR( m_serviceProvider )("TimingManager::timing invalid portion delay %f", static_cast<double>(_delay));

            _listener->destroy();

            return 0;
        }

        std::uint32_t id = ++m_enumerator;

        TimingDesc desc;
        desc.listener = _listener;
        desc.timing = 0.f;
        // Kept scaled by 1000, the scale update compares it in against the summed _timing steps: a
        // delay of 0.1 becomes 100.
        desc.delay = _delay * 1000.f;
        desc.id = id;
        desc.removed = false;
        desc.frozen = m_freezeAll;
        desc.portion = _portion;
        desc.global = _global;

        m_timings.push_back( desc );

        return id;
    }

    // A linear search that also finds removed records until update prunes them.
    TimingManager::TimingDesc * TimingManager::find_( std::uint32_t _id )
    {
        for( TimingDesc & desc : m_timings )
        {
            if( desc.id == _id )
            {
                return &desc;
            }
        }

        return nullptr;
    }

    const TimingManager::TimingDesc * TimingManager::find_( std::uint32_t _id ) const
    {
        for( const TimingDesc & desc : m_timings )
        {
            if( desc.id == _id )
            {
                return &desc;
            }
        }

        return nullptr;
    }

    void TimingManager::end_( TimingDesc & _desc )
    {
        // Marked and cleared before onTimingEnd runs, so a remove of this id from inside that
        // callback returns true without ending it twice.
        _desc.removed = true;

        TimingListenerInterface * listener = _desc.listener;
        _desc.listener = nullptr;

        listener->onTimingEnd( _desc.id );

        // This record's onTimingUpdate is still on the stack, and destroying its listener now
        // would end the object under its own running call. call_ destroys it on return instead.
        if( &_desc == m_calling )
        {
            m_callingEnded = listener;

            return;
        }

        listener->destroy();
    }

    bool TimingManager::call_( TimingDesc & _desc, float _timing )
    {
        m_calling = &_desc;

        bool done = _desc.listener->onTimingUpdate( _desc.id, _timing );

        m_calling = nullptr;

        // A listener ended during its own call is destroyed only here, after onTimingUpdate has
        // returned.
        if( m_callingEnded != nullptr )
        {
            TimingListenerInterface * ended = m_callingEnded;
            m_callingEnded = nullptr;

            ended->destroy();
        }

        return done;
    }

    bool TimingManager::remove( std::uint32_t _id )
    {
        TimingDesc * desc = this->find_( _id );

        if( desc == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("TimingManager::remove not found timing %u", _id);

            return false;
        }

        if( desc->removed == true )
        {
            return true;
        }

        this->end_( *desc );

        return true;
    }

    void TimingManager::removeAll( bool _all )
    {
        // Only the records present now: a listener that starts a new timing from its
        // onTimingEnd would otherwise keep this loop going for ever.
        TListTimings::size_type count = m_timings.size();

        TListTimings::iterator it = m_timings.begin();

        for( TListTimings::size_type index = 0; index != count; ++index, ++it )
        {
            TimingDesc & desc = *it;

            if( desc.removed == true )
            {
                continue;
            }

            // With _all false, global timings survive the sweep.
            if( _all == false && desc.global == true )
            {
                continue;
            }

            this->end_( desc );
        }
    }

    void TimingManager::freeze( std::uint32_t _id, bool _freeze )
    {
        TimingDesc * desc = this->find_( _id );

        if( desc == nullptr )
        {
            return;
        }

        desc->frozen = _freeze;
    }

    void TimingManager::freezeAll( bool _freeze )
    {
        m_freezeAll = _freeze;

        for( TimingDesc & desc : m_timings )
        {
            desc.frozen = _freeze;
        }
    }

    bool TimingManager::isFreeze( std::uint32_t _id ) const
    {
        const TimingDesc * desc = this->find_( _id );

        if( desc == nullptr )
        {
            return false;
        }

        return desc->frozen;
    }

    void TimingManager::update( float _current, float _timing )
    {
        (void)_current;

        // Records appended during the pass are visited in it: list nodes never move.
        for( TListTimings::iterator it = m_timings.begin(); it != m_timings.end(); ++it )
        {
            TimingDesc & desc = *it;

            if( desc.removed == true || desc.frozen == true )
            {
                continue;
            }

            desc.timing += _timing;

            bool done = false;

            if( desc.portion == true )
            {
                // The test is strictly greater. With a delay of 100 and 250 accumulated, two calls
                // of 100 leave 50 for the next update, and exactly 100 waits one more update.
                while( desc.timing > desc.delay )
                {
                    float rest = desc.timing - desc.delay;

                    // A delay below the float step of a huge backlog would never wear it down.
                    desc.timing = rest < desc.timing ? rest : 0.f;

                    if( this->call_( desc, desc.delay ) == true )
                    {
                        done = true;

                        break;
                    }

                    // Removed means the listener is already cleared and must not be called again.
                    // A freeze stops the handout and keeps the rest.
                    if( desc.removed == true || desc.frozen == true )
                    {
                        break;
                    }
                }
            }
            else
            {
                done = this->call_( desc, _timing );
            }

            // A listener that already ended itself is not ended twice. end_ here runs after call_
            // has cleared m_calling, so destroy happens at once.
            if( done == true && desc.removed == false )
            {
                this->end_( desc );
            }
        }

        // Pruned only now, so records and iterators stay valid for the whole pass even when a
        // record is ended mid-loop.
        m_timings.remove_if( []( const TimingDesc & _desc ){ return _desc.removed; } );
    }
}
