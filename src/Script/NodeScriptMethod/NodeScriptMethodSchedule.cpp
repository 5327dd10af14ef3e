/*
 * Gives script access to the player's schedule managers, its timing manager and the game's timing
 * factor. Each scheduling operation comes in a local and a global form. The two forms differ only
 * in the flag passed to scheduleManager_, which picks the player's global or ordinary manager. The
 * anonymous helpers take a manager that may be null and then answer 0, false or 0.f, or do
 * nothing, so each wrapper stays one line. Services are looked up through m_serviceProvider on
 * every call, and playerService_ is also what the scene methods use.
 */
#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Script/MyTimingListener/MyTimingListener.h"
#include "Script/PyObjectScheduleListener/PyObjectScheduleListener.h"

#include "Interface/Application/GameServiceInterface.h"
#include "Interface/Scene/PlayerServiceInterface.h"
#include "Interface/Scene/ScheduleManagerInterface.h"
#include "Interface/Scene/TimingManagerInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    PlayerServiceInterface * NodeScriptMethod::playerService_()
    {
        // Looked up anew on each call; nothing is cached in the object.
        return Helper::getService<PlayerServiceInterface>( m_serviceProvider );
    }

    ScheduleManagerInterface * NodeScriptMethod::scheduleManager_( bool _global )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        if( playerService == nullptr )
        {
            return nullptr;
        }

        // Null without a player. Otherwise true picks getScheduleManagerGlobal and false picks the
        // ordinary manager.
        return _global == true ? playerService->getScheduleManagerGlobal() : playerService->getScheduleManager();
    }

    namespace
    {
        std::uint32_t s_scheduleOn( NodeScriptMethod * _method, ScheduleManagerInterface * _manager, float _time, PyObject * _callable )
        {
            if( _manager == nullptr )
            {
                // Id 0 when there is no manager.
                return 0;
            }

            // The id comes from s_ScheduleManagerInterface_schedule on the chosen manager.
            return _method->s_ScheduleManagerInterface_schedule( _manager, _time, _callable );
        }

        bool s_remove( ScheduleManagerInterface * _manager, std::uint32_t _id )
        {
            // These helpers answer false, 0.f or nothing when the manager is missing, and pass the
            // manager's own answer through otherwise.
            return _manager != nullptr && _manager->remove( _id );
        }

        void s_removeAll( ScheduleManagerInterface * _manager )
        {
            if( _manager != nullptr )
            {
                _manager->removeAll();
            }
        }

        bool s_freeze( ScheduleManagerInterface * _manager, std::uint32_t _id, bool _freeze )
        {
            return _manager != nullptr && _manager->freeze( _id, _freeze );
        }

        void s_freezeAll( ScheduleManagerInterface * _manager, bool _freeze )
        {
            if( _manager != nullptr )
            {
                _manager->freezeAll( _freeze );
            }
        }

        bool s_isFreeze( ScheduleManagerInterface * _manager, std::uint32_t _id )
        {
            return _manager != nullptr && _manager->isFreeze( _id );
        }

        float s_time( ScheduleManagerInterface * _manager, std::uint32_t _id )
        {
            return _manager != nullptr ? _manager->time( _id ) : 0.f;
        }
    }

    std::uint32_t NodeScriptMethod::s_schedule( float _time, PyObject * _callable )
    {
        // Uses the ordinary manager; s_scheduleGlobal does the same on the global one.
        return s_scheduleOn( this, this->scheduleManager_( false ), _time, _callable );
    }

    bool NodeScriptMethod::s_scheduleRemove( std::uint32_t _id )
    {
        return s_remove( this->scheduleManager_( false ), _id );
    }

    void NodeScriptMethod::s_scheduleRemoveAll()
    {
        s_removeAll( this->scheduleManager_( false ) );
    }

    bool NodeScriptMethod::s_scheduleFreeze( std::uint32_t _id, bool _freeze )
    {
        return s_freeze( this->scheduleManager_( false ), _id, _freeze );
    }

    void NodeScriptMethod::s_scheduleFreezeAll()
    {
        // FreezeAll and ResumeAll share s_freezeAll, passing true and false.
        s_freezeAll( this->scheduleManager_( false ), true );
    }

    void NodeScriptMethod::s_scheduleResumeAll()
    {
        s_freezeAll( this->scheduleManager_( false ), false );
    }

    bool NodeScriptMethod::s_scheduleIsFreeze( std::uint32_t _id )
    {
        return s_isFreeze( this->scheduleManager_( false ), _id );
    }

    float NodeScriptMethod::s_scheduleTime( std::uint32_t _id )
    {
        return s_time( this->scheduleManager_( false ), _id );
    }

    std::uint32_t NodeScriptMethod::s_scheduleGlobal( float _time, PyObject * _callable )
    {
        // Same as s_schedule, but on the manager chosen by scheduleManager_( true ).
        return s_scheduleOn( this, this->scheduleManager_( true ), _time, _callable );
    }

    bool NodeScriptMethod::s_scheduleGlobalRemove( std::uint32_t _id )
    {
        return s_remove( this->scheduleManager_( true ), _id );
    }

    void NodeScriptMethod::s_scheduleGlobalRemoveAll()
    {
        s_removeAll( this->scheduleManager_( true ) );
    }

    bool NodeScriptMethod::s_scheduleGlobalFreeze( std::uint32_t _id, bool _freeze )
    {
        return s_freeze( this->scheduleManager_( true ), _id, _freeze );
    }

    void NodeScriptMethod::s_scheduleGlobalFreezeAll()
    {
        s_freezeAll( this->scheduleManager_( true ), true );
    }

    void NodeScriptMethod::s_scheduleGlobalResumeAll()
    {
        s_freezeAll( this->scheduleManager_( true ), false );
    }

    bool NodeScriptMethod::s_scheduleGlobalIsFreeze( std::uint32_t _id )
    {
        return s_isFreeze( this->scheduleManager_( true ), _id );
    }

    float NodeScriptMethod::s_scheduleGlobalTime( std::uint32_t _id )
    {
        return s_time( this->scheduleManager_( true ), _id );
    }

    ScheduleManagerInterface * NodeScriptMethod::s_createScheduler()
    {
        PlayerServiceInterface * playerService = this->playerService_();

        if( playerService == nullptr )
        {
            return nullptr;
        }

        // Null without a player. The manager made here pairs with s_destroyScheduler.
        return playerService->createSchedulerManager();
    }

    bool NodeScriptMethod::s_destroyScheduler( ScheduleManagerInterface * _manager )
    {
        // Only a null manager is logged. A missing player returns false silently.
        if( _manager == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Tavik.destroyScheduler destroy scheduler is NULL");

            return false;
        }

        PlayerServiceInterface * playerService = this->playerService_();

        if( playerService == nullptr )
        {
            return false;
        }

        // Returns the player's own answer on whether the manager was destroyed.
        return playerService->destroySchedulerManager( _manager );
    }

    std::uint32_t NodeScriptMethod::s_timing( bool _portions, bool _global, float _delay, PyObject * _callable )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        TimingManagerInterface * timingManager = playerService != nullptr ? playerService->getTimingManager() : nullptr;

        if( timingManager == nullptr )
        {
            // Without a timing manager, no listener is made, the callable is never wrapped, and 0
            // is returned.
            return 0;
        }

        // The manager takes the listener in every case, a refused one too.
        MyTimingListener * listener = new MyTimingListener( m_serviceProvider, _callable );

        // The returned id is what s_timingRemove takes.
        return timingManager->timing( _portions, _global, _delay, listener );
    }

    bool NodeScriptMethod::s_timingRemove( std::uint32_t _id )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        TimingManagerInterface * timingManager = playerService != nullptr ? playerService->getTimingManager() : nullptr;

        if( timingManager == nullptr )
        {
            // False when there is no player or no timing manager.
            return false;
        }

        // A timing that ended already but is still listed answers true without a second stop.
        return timingManager->remove( _id );
    }

    float NodeScriptMethod::s_getTimingFactor()
    {
        GameServiceInterface * gameService = Helper::getService<GameServiceInterface>( m_serviceProvider );

        if( gameService == nullptr )
        {
            // 1.f is the default when there is no game service.
            return 1.f;
        }

        return gameService->getTimingFactor();
    }

    void NodeScriptMethod::s_setTimingFactor( float _factor )
    {
        GameServiceInterface * gameService = Helper::getService<GameServiceInterface>( m_serviceProvider );

        if( gameService == nullptr )
        {
            // The factor is ignored without a game service.
            return;
        }

        gameService->setTimingFactor( _factor );
    }
}
