#pragma once

#include "Interface/Scene/PlayerServiceInterface.h"

#include "Foundation/Factory/Factory.h"
#include "Kernel/ServiceProvider/ServiceBase.h"

#include <utility>
#include <vector>

namespace Tavik
{
    class JoinManager;
}

namespace DovalineTest
{
    // Stands in for "PlayerService" in the script tests with the player's real schedule and
    // timing managers: frames of a fixed length reach them in the player's order (local
    // schedules, global ones, the scripts' own managers, local timings, global ones), and a
    // scene switch empties the local schedules and stops the local timings as the player does.
    class ScriptPlayer
        : public Tavik::ServiceBase<Tavik::PlayerServiceInterface>
    {
    public:
        // Registered in the script environment's provider.
        static ScriptPlayer * get();

        // One frame of _timing milliseconds.
        void frame( float _timing );
        // What a scene switch does to the managers.
        void leaveScene();

        // Back to fresh managers between tests: everything pending goes without callbacks.
        void reset();

        // Input events as the player hands them on: to the global handlers of their kind.
        void key( std::uint32_t _key, std::uint32_t _char, bool _isDown );
        void button( std::uint32_t _touchId, std::uint32_t _button, bool _isDown );
        void move( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy );

    public:
        ScriptPlayer();
        ~ScriptPlayer() override;

    public:
        Tavik::ScheduleManagerInterface * createSchedulerManager() override;
        bool destroySchedulerManager( Tavik::ScheduleManagerInterface * _scheduleManager ) override;

        Tavik::ScheduleManagerInterface * getScheduleManager() const override { return m_schedule; }
        Tavik::ScheduleManagerInterface * getScheduleManagerGlobal() const override { return m_scheduleGlobal; }
        Tavik::TimingManagerInterface * getTimingManager() const override { return m_timing; }
        Tavik::TimingManagerInterface * getTimingManagerGlobal() const override { return m_timingGlobal; }

    public:
        // The rest of the player is not used by these suites.
        // Scene requests are only written down: the player carries them out.
        bool setCurrentScene( const tessel::const_string & _name, bool _destroyOld, bool _destroyAfterSwitch, const Tavik::SceneChangeCallbackInterfacePtr & _callback ) override
        {
            sceneName = _name;
            sceneFlags = {_destroyOld, _destroyAfterSwitch};
            sceneCallback = _callback;
            return true;
        }

        bool removeCurrentScene( const Tavik::SceneRemoveCallbackInterfacePtr & _callback ) override
        {
            removeCallback = _callback;
            return true;
        }

        Tavik::Node * getCurrentScene() const override { return scene; }
        float getTime() const override { return m_time; }
        void setArrow( Tavik::Node * _arrow ) override { m_arrow = _arrow; }
        Tavik::Node * getArrow() const override { return m_arrow; }
        void calcGlobalMouseWorldPosition( const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint ) override { _worldPoint = _screenPoint; }
        void calcGlobalMouseWorldDelta( const mt::vec2f &, const mt::vec2f & _screenDelta, mt::vec2f & _worldDelta ) override { _worldDelta = _screenDelta; }
        void setRenderCamera( const Tavik::RenderCameraInterface * ) override {}
        const Tavik::RenderCameraInterface * getRenderCamera() const override { return nullptr; }
        void setRenderViewport( const Tavik::RenderViewportInterface * ) override {}
        const Tavik::RenderViewportInterface * getRenderViewport() const override { return nullptr; }
        Tavik::MousePickerSystemInterface * getMousePickerSystem() override { return nullptr; }
        Tavik::GlobalHandleSystemInterface * getGlobalHandleSystem() override { return m_handles; }
        Tavik::Affectorable * getAffectorable() const override { return nullptr; }
        Tavik::Affectorable * getAffectorableGlobal() const override { return nullptr; }
        // The player's real joins, settled at each frame.
        Tavik::Join * addJoin( Tavik::Node * _left, Tavik::Node * _right, const mt::vec2f & _offset ) override;
        void removeJoin( Tavik::Join * _join ) override;
        bool isJoin( const Tavik::Node * _left, const Tavik::Node * _right ) const override;
        void getJoins( const Tavik::Node * _node, TVectorNodes & _nodes ) const override;
        void toggleDebugText() override {}

    public:
        tessel::const_string sceneName;
        std::pair<bool, bool> sceneFlags;
        Tavik::SceneChangeCallbackInterfacePtr sceneCallback;
        Tavik::SceneRemoveCallbackInterfacePtr removeCallback;
        Tavik::Node * scene = nullptr;

    protected:
        void create_();
        void destroy_();

    protected:
        Tavik::FactoryPtr m_scheduleFactory;
        Tavik::FactoryPtr m_timingFactory;

        Tavik::ScheduleManagerInterface * m_schedule = nullptr;
        Tavik::ScheduleManagerInterface * m_scheduleGlobal = nullptr;
        Tavik::TimingManagerInterface * m_timing = nullptr;
        Tavik::TimingManagerInterface * m_timingGlobal = nullptr;

        std::vector<Tavik::ScheduleManagerInterface *> m_schedulers;

        Tavik::GlobalHandleSystemInterface * m_handles = nullptr;
        Tavik::JoinManager * m_joins = nullptr;
        Tavik::Node * m_arrow = nullptr;
        bool m_updating = false;

        float m_time = 0.f;
    };
}
