#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Scene/SceneChangeCallbackInterface.h"
#include "Interface/Scene/SceneRemoveCallbackInterface.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/stl_allocator.h"
#include "Foundation/Math/vec2f.h"

#include <vector>

namespace Tavik
{
    class Node;
    class RenderCameraInterface;
    class RenderViewportInterface;
    class MousePickerSystemInterface;
    class GlobalHandleSystemInterface;
    class ScheduleManagerInterface;
    class TimingManagerInterface;
    class Affectorable;
    class Join;

    // Runs the game's scenes: the current scene, the arrow, the cameras it is drawn through, the
    // input handlers, schedulers and timings. Switches and removals are carried out between frames.
    class PlayerServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "PlayerService" )

    public:
        // False while a switch is pending. A null callback keeps the one stored before.
        virtual bool setCurrentScene( const tessel::const_string & _name, bool _destroyOld, bool _destroyAfterSwitch, const SceneChangeCallbackInterfacePtr & _callback ) = 0;
        // False while a removal is pending; cancels a pending switch and forgets its callback.
        virtual bool removeCurrentScene( const SceneRemoveCallbackInterfacePtr & _callback ) = 0;
        virtual Node * getCurrentScene() const = 0;

        // Total milliseconds of every tick so far.
        virtual float getTime() const = 0;

        virtual void setArrow( Node * _arrow ) = 0;
        virtual Node * getArrow() const = 0;

        // Points are fractions of the window, y downwards; the world is the render camera's.
        virtual void calcGlobalMouseWorldPosition( const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint ) = 0;
        virtual void calcGlobalMouseWorldDelta( const mt::vec2f & _screenPoint, const mt::vec2f & _screenDelta, mt::vec2f & _worldDelta ) = 0;

        virtual ScheduleManagerInterface * createSchedulerManager() = 0;
        virtual bool destroySchedulerManager( ScheduleManagerInterface * _scheduleManager ) = 0;

        virtual void setRenderCamera( const RenderCameraInterface * _camera ) = 0;
        virtual const RenderCameraInterface * getRenderCamera() const = 0;
        virtual void setRenderViewport( const RenderViewportInterface * _viewport ) = 0;
        virtual const RenderViewportInterface * getRenderViewport() const = 0;

        virtual MousePickerSystemInterface * getMousePickerSystem() = 0;
        virtual GlobalHandleSystemInterface * getGlobalHandleSystem() = 0;

        virtual ScheduleManagerInterface * getScheduleManager() const = 0;
        virtual ScheduleManagerInterface * getScheduleManagerGlobal() const = 0;
        virtual TimingManagerInterface * getTimingManager() const = 0;
        virtual TimingManagerInterface * getTimingManagerGlobal() const = 0;

        // Affectors that belong to no node: the scene-local one is stopped at every switch.
        virtual Affectorable * getAffectorable() const = 0;
        virtual Affectorable * getAffectorableGlobal() const = 0;

    public:
        typedef std::vector<Node *, tessel::stl_allocator<Node *>> TVectorNodes;

        // Joins keep a node at its offset from another; every switch ends them all.
        virtual Join * addJoin( Node * _left, Node * _right, const mt::vec2f & _offset ) = 0;
        // A join that is no longer the player's is left alone.
        virtual void removeJoin( Join * _join ) = 0;
        virtual bool isJoin( const Node * _left, const Node * _right ) const = 0;
        virtual void getJoins( const Node * _node, TVectorNodes & _nodes ) const = 0;

        // Cycles the debug overlay through its modes 0 to 3.
        virtual void toggleDebugText() = 0;
    };
}

SERVICE_EXTERN( PlayerService, Tavik::PlayerServiceInterface )
