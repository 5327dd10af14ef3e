/*
 * Serves as the player service for the script tests, with real schedule and timing managers that
 * the test drives by hand. get builds the one instance, makes its four managers from two factories
 * and its global handle system, then registers it in the script environment's provider. Each frame
 * advances the player time and updates the managers in a fixed order. Managers that scripts ask
 * for live in m_schedulers, and a removal during a frame only nulls the slot until the sweep at
 * the frame's end. reset swaps every manager for a fresh one and leaves the handle system as it
 * is.
 */
#include "Support/Script/ScriptPlayer.h"

#include "Support/Script/ScriptEnvironment.h"

#include "Scene/GlobalHandleSystem/GlobalHandleSystem.h"
#include "Scene/ScheduleManager/ScheduleManager.h"
#include "Scene/TimingManager/TimingManager.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"

#include <algorithm>

namespace DovalineTest
{
    ScriptPlayer * ScriptPlayer::get()
    {
        // A function-local static that is never deleted, so the player lives until the process
        // ends and the first call does all the setup.
        static ScriptPlayer * s_player = nullptr;

        if( s_player == nullptr )
        {
            s_player = new ScriptPlayer();
            // The provider must be set before create_, which hands getServiceProvider to each
            // manager. Registration comes last, so the service is reachable only once its managers
            // and handles exist.
            s_player->setServiceProvider( ScriptEnvironment::provider() );
            s_player->create_();
            // The handle system is made here rather than in create_, so reset and destroy_ leave
            // it and its handlers in place.
            s_player->m_handles = new Tavik::GlobalHandleSystem( ScriptEnvironment::provider() );
            ScriptEnvironment::provider()->registerService( Tavik::PlayerServiceInterface::getStaticServiceName(), s_player );
        }

        return s_player;
    }

    // The factories must exist before create_, because every createObject call yields a fresh
    // manager.
    ScriptPlayer::ScriptPlayer()
        : m_scheduleFactory( new Tavik::FactorableUnique<Tavik::FactoryDefault<Tavik::ScheduleManager>>() )
        , m_timingFactory( new Tavik::FactorableUnique<Tavik::FactoryDefault<Tavik::TimingManager>>() )
    {
    }

    ScriptPlayer::~ScriptPlayer()
    {
        this->destroy_();
    }

    void ScriptPlayer::create_()
    {
        Tavik::ServiceProviderInterface * provider = this->getServiceProvider();

        // createObject returns a base pointer. The local and global managers come from the same
        // factory and differ only in where they are kept.
        m_schedule = static_cast<Tavik::ScheduleManager *>(m_scheduleFactory->createObject());
        m_scheduleGlobal = static_cast<Tavik::ScheduleManager *>(m_scheduleFactory->createObject());
        m_timing = static_cast<Tavik::TimingManager *>(m_timingFactory->createObject());
        m_timingGlobal = static_cast<Tavik::TimingManager *>(m_timingFactory->createObject());

        m_schedule->setServiceProvider( provider );
        m_scheduleGlobal->setServiceProvider( provider );
        m_timing->setServiceProvider( provider );
        m_timingGlobal->setServiceProvider( provider );
    }

    void ScriptPlayer::destroy_()
    {
        // Scripts' managers go first. Outside a frame the list holds no null entries, because
        // frame sweeps them out.
        for( Tavik::ScheduleManagerInterface * scheduler : m_schedulers )
        {
            scheduler->destroy();
        }

        m_schedulers.clear();

        // Looping over the members' addresses lets each one be nulled after destroy, and the null
        // check makes a repeated destroy_ harmless.
        for( Tavik::ScheduleManagerInterface ** manager : {&m_schedule, &m_scheduleGlobal} )
        {
            if( *manager != nullptr )
            {
                (*manager)->destroy();
                *manager = nullptr;
            }
        }

        for( Tavik::TimingManagerInterface ** manager : {&m_timing, &m_timingGlobal} )
        {
            if( *manager != nullptr )
            {
                (*manager)->destroy();
                *manager = nullptr;
            }
        }
    }

    void ScriptPlayer::reset()
    {
        this->destroy_();
        this->create_();
        // Time starts again from 0, so the first frame after reset sees its _timing as the player
        // time.
        m_time = 0.f;

        sceneCallback = nullptr;
        removeCallback = nullptr;
        scene = nullptr;
        m_arrow = nullptr;
    }

    void ScriptPlayer::frame( float _timing )
    {
        // Time accumulates the frame lengths. For example, frame(16) twice gives 16 and then 32,
        // and that total is passed to every update beside the frame length.
        m_time += _timing;

        // Handles are updated before any manager in the frame.
        m_handles->update();

        m_schedule->update( m_time, _timing );
        m_scheduleGlobal->update( m_time, _timing );

        // While this is true, destroySchedulerManager only nulls a slot. Erasing would shift the
        // entries under the index loop.
        m_updating = true;

        // Indexing with size read on each pass means a manager pushed by a script during this loop
        // is updated in the same frame, and push_back cannot invalidate an index the way it would
        // an iterator.
        for( std::size_t index = 0; index != m_schedulers.size(); ++index )
        {
            if( m_schedulers[index] != nullptr )
            {
                m_schedulers[index]->update( m_time, _timing );
            }
        }

        m_updating = false;

        // Drops the slots nulled during the loop, so the list is compact again before the next
        // frame or destroy_.
        m_schedulers.erase( std::remove( m_schedulers.begin(), m_schedulers.end(), nullptr ), m_schedulers.end() );

        // Timings run last, after every schedule manager has been updated for this frame.
        m_timing->update( m_time, _timing );
        m_timingGlobal->update( m_time, _timing );
    }

    void ScriptPlayer::key( std::uint32_t _key, std::uint32_t _char, bool _isDown )
    {
        // Keys go to the global handlers with the point fixed at (0, 0).
        m_handles->handleGlobalKeyEvent( mt::vec2f( 0.f, 0.f ), _key, _char, _isDown, false );
    }

    void ScriptPlayer::button( std::uint32_t _touchId, std::uint32_t _button, bool _isDown )
    {
        // Each button event goes through begin, event and end in that order, all at point (0, 0).
        m_handles->handleGlobalMouseButtonEventBegin( _touchId, mt::vec2f( 0.f, 0.f ), _button, _isDown );
        m_handles->handleGlobalMouseButtonEvent( _touchId, mt::vec2f( 0.f, 0.f ), _button, _isDown );
        m_handles->handleGlobalMouseButtonEventEnd( _touchId, mt::vec2f( 0.f, 0.f ), _button, _isDown );
    }

    void ScriptPlayer::move( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy )
    {
        m_handles->handleGlobalMouseMove( _touchId, _point, _dx, _dy );
    }

    // Only the local pair is affected. The global managers and the scripts' own managers keep
    // running.
    void ScriptPlayer::leaveScene()
    {
        m_schedule->removeAll();
        m_timing->removeAll( false );
    }

    Tavik::ScheduleManagerInterface * ScriptPlayer::createSchedulerManager()
    {
        // Built by the same factory as the player's own schedules. The caller gets the pointer,
        // while the list keeps it for frame updates and for destroy_.
        Tavik::ScheduleManagerInterface * scheduler = static_cast<Tavik::ScheduleManager *>(m_scheduleFactory->createObject());
        scheduler->setServiceProvider( this->getServiceProvider() );

        m_schedulers.push_back( scheduler );

        return scheduler;
    }

    bool ScriptPlayer::destroySchedulerManager( Tavik::ScheduleManagerInterface * _scheduleManager )
    {
        std::vector<Tavik::ScheduleManagerInterface *>::iterator it = std::find( m_schedulers.begin(), m_schedulers.end(), _scheduleManager );

        // A null argument or a manager this player did not create returns false and is not
        // destroyed.
        if( _scheduleManager == nullptr || it == m_schedulers.end() )
        {
            return false;
        }

        if( m_updating == true )
        {
            *it = nullptr;
        }
        else
        {
            m_schedulers.erase( it );
        }

        // Destroyed at once in both cases. A slot nulled during a frame is then skipped by the
        // null check in frame.
        _scheduleManager->destroy();

        return true;
    }
}
