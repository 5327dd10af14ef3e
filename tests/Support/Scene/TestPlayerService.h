/*
 * Player service for tests, built on ServiceBase over PlayerServiceInterface and fetched through
 * get. Screen positions and deltas go to the world by the public scale and offset, and the picker
 * and global handle systems are plain pointers that a test assigns before code asks for them.
 * Every other member is fixed: getters return null, zero or false and setters keep nothing, so
 * scene changes, schedulers, timing, affectors and joins do nothing here. A test that needs any of
 * those must not rely on this service.
 */
#pragma once

#include "Interface/Scene/PlayerServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"

namespace Tavik
{
    // Stands in for "PlayerService": maps screen points to the world by a scale and an offset,
    // and hands out whatever input systems a test gives it.
    class TestPlayerService
        : public ServiceBase<PlayerServiceInterface>
    {
    public:
        // Registered in the test provider on first use.
        static TestPlayerService * get();

    public:
        // Position is screen point times scale plus offset.
        void calcGlobalMouseWorldPosition( const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint ) override;
        // Delta is screen delta times scale; the screen point is ignored.
        void calcGlobalMouseWorldDelta( const mt::vec2f & _screenPoint, const mt::vec2f & _screenDelta, mt::vec2f & _worldDelta ) override;

        // Both getters return the pointers as assigned, null by default.
        MousePickerSystemInterface * getMousePickerSystem() override;
        GlobalHandleSystemInterface * getGlobalHandleSystem() override;

    public:
        // The rest of the player is not used by these suites.
        bool setCurrentScene( const tessel::const_string &, bool, bool, const SceneChangeCallbackInterfacePtr & ) override { return false; }
        // Both scene calls report failure, and getCurrentScene stays null.
        bool removeCurrentScene( const SceneRemoveCallbackInterfacePtr & ) override { return false; }
        Node * getCurrentScene() const override { return nullptr; }
        float getTime() const override { return 0.f; }
        // The arrow is not kept, so getArrow returns null even after setArrow.
        void setArrow( Node * ) override {}
        Node * getArrow() const override { return nullptr; }
        ScheduleManagerInterface * createSchedulerManager() override { return nullptr; }
        bool destroySchedulerManager( ScheduleManagerInterface * ) override { return false; }
        // Camera and viewport are not kept either; their getters always return null.
        void setRenderCamera( const RenderCameraInterface * ) override {}
        const RenderCameraInterface * getRenderCamera() const override { return nullptr; }
        void setRenderViewport( const RenderViewportInterface * ) override {}
        const RenderViewportInterface * getRenderViewport() const override { return nullptr; }
        ScheduleManagerInterface * getScheduleManager() const override { return nullptr; }
        ScheduleManagerInterface * getScheduleManagerGlobal() const override { return nullptr; }
        TimingManagerInterface * getTimingManager() const override { return nullptr; }
        TimingManagerInterface * getTimingManagerGlobal() const override { return nullptr; }
        Affectorable * getAffectorable() const override { return nullptr; }
        Affectorable * getAffectorableGlobal() const override { return nullptr; }
        // No join is ever made: addJoin returns null, isJoin false, and getJoins leaves the vector
        // as given.
        Join * addJoin( Node *, Node *, const mt::vec2f & ) override { return nullptr; }
        void removeJoin( Join * ) override {}
        bool isJoin( const Node *, const Node * ) const override { return false; }
        void getJoins( const Node *, TVectorNodes & ) const override {}
        void toggleDebugText() override {}

    public:
        // 1 with a zero offset leaves screen points unchanged.
        float scale = 1.f;
        mt::vec2f offset = mt::vec2f( 0.f, 0.f );

        // Not owned; the test that assigns these keeps them alive.
        MousePickerSystemInterface * mousePickerSystem = nullptr;
        GlobalHandleSystemInterface * globalHandleSystem = nullptr;
    };
}
