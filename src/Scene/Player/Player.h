/*
 * Player is the scene-playing service, kept as a single object. It owns the join manager, the
 * mouse picker and global handle systems, the schedulers, the timing managers, the two
 * affectorables and the camera and viewport nodes, all of which initialize creates and finalize
 * destroys. Each frame, beginUpdate refreshes input, tick advances every part with one shared
 * time, and render draws the scene, the modules, the arrow and the debug overlay. Input events go
 * first to the global handlers and then to the picker, whose answer is returned. While a scene
 * switch is pending in the change-scene fields, render draws nothing.
 */
#pragma once

#include "Interface/Scene/PlayerServiceInterface.h"
#include "Interface/Input/InputSystemHandler.h"

#include "Foundation/Factory/Factory.h"
#include "Foundation/Resolution.h"
#include "Foundation/String.h"
#include "Foundation/Viewport.h"
#include "Foundation/tessel/stl_allocator.h"

#include <vector>

namespace Tavik
{
    class ArrowInterface;
    class Camera;
    class Join;
    class JoinManager;
    class Scene;
    class TextFieldInterface;

    class Player
        : public PlayerServiceInterface
        , public InputSystemHandler
    {
    public:
        Player();
        ~Player() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override;
        ServiceProviderInterface * getServiceProvider() const override;

    public:
        bool setCurrentScene( const tessel::const_string & _name, bool _destroyOld, bool _destroyAfterSwitch, const SceneChangeCallbackInterfacePtr & _callback ) override;
        bool removeCurrentScene( const SceneRemoveCallbackInterfacePtr & _callback ) override;
        Node * getCurrentScene() const override;

        float getTime() const override;

        void setArrow( Node * _arrow ) override;
        Node * getArrow() const override;

        void calcGlobalMouseWorldPosition( const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint ) override;
        void calcGlobalMouseWorldDelta( const mt::vec2f & _screenPoint, const mt::vec2f & _screenDelta, mt::vec2f & _worldDelta ) override;

        ScheduleManagerInterface * createSchedulerManager() override;
        bool destroySchedulerManager( ScheduleManagerInterface * _scheduleManager ) override;

        void setRenderCamera( const RenderCameraInterface * _camera ) override;
        const RenderCameraInterface * getRenderCamera() const override;
        void setRenderViewport( const RenderViewportInterface * _viewport ) override;
        const RenderViewportInterface * getRenderViewport() const override;

        MousePickerSystemInterface * getMousePickerSystem() override;
        GlobalHandleSystemInterface * getGlobalHandleSystem() override;

        ScheduleManagerInterface * getScheduleManager() const override;
        ScheduleManagerInterface * getScheduleManagerGlobal() const override;
        TimingManagerInterface * getTimingManager() const override;
        TimingManagerInterface * getTimingManagerGlobal() const override;

        Affectorable * getAffectorable() const override;
        Affectorable * getAffectorableGlobal() const override;

        Join * addJoin( Node * _left, Node * _right, const mt::vec2f & _offset ) override;
        void removeJoin( Join * _join ) override;
        bool isJoin( const Node * _left, const Node * _right ) const override;
        void getJoins( const Node * _node, TVectorNodes & _nodes ) const override;

        void toggleDebugText() override;

    public:
        bool handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) override;
        bool handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) override;
        bool handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) override;

    public:
        // Call this after setServiceProvider, because every subsystem it creates is handed
        // m_serviceProvider. It returns true even when the cameras or the viewport could not be
        // made.
        bool initialize( const Resolution & _contentResolution, const Resolution & _currentResolution );
        // This is the only place the current scene, the left scenes, the nodes and the managers
        // are destroyed. The destructor deletes only the scene holds.
        void finalize();

        bool initializeRenderResources();
        void finalizeRenderResources();

        bool beginUpdate();
        void tick( float _timing );
        void render();
        void update();

        void onAppMouseLeave();
        void onAppMouseEnter( const mt::vec2f & _point );
        void onAppMousePosition( const mt::vec2f & _point );
        void onFocus( bool _focus );
        void onFullscreen( const Resolution & _resolution );
        void onFixedContentResolution( const Resolution & _resolution );

    public:
        // This is the render service's frame count over the last span in which tick's timings
        // reached 1000, so the value is 0 until the first such span ends.
        std::uint32_t getFps() const
        {
            return m_fps;
        }

        // A value of 0 turns the overlay off, because render stops before the overlay when this is
        // zero.
        std::uint32_t getDebugText() const
        {
            return m_debugText;
        }

        // The overlay's text for the current mode, one line per entry, each ending in a newline.
        String makeDebugText() const;

    protected:
        // The current scene when it is a scene node and active, for the application's events.
        Scene * activeScene_() const;

        void updateChangeScene_();
        void updateRemoveScene_();
        void leaveScene_();
        void holdLeftScene_( Node * _scene );
        void destroyLeftScenes_();

        Node * createCamera_( const Viewport & _renderport ) const;
        // This is a static dynamic_cast wrapper, so a null node or a node that is not a camera
        // yields null rather than failing.
        static const RenderCameraInterface * cameraInterface_( Node * _node );
        void destroyScheduleManagers_();

    protected:
        // This vector can hold null holes while tick walks it. See destroySchedulerManager.
        typedef std::vector<ScheduleManagerInterface *, tessel::stl_allocator<ScheduleManagerInterface *>> TVectorScheduleManagers;

        // The Player owns this and deletes it in finalize. The join forwarders do nothing while it
        // is null.
        JoinManager * m_joins;

        // The scenes a switch kept or a removal let go of: no longer shown, but still alive for
        // the scripts that hold them. Each is held by a join of the scene to itself, which moves
        // nothing and lets go when the scene is destroyed; those still alive and without a
        // parent at finalize go then.
        typedef std::vector<Join *, tessel::stl_allocator<Join *>> TVectorSceneHolds;
        TVectorSceneHolds m_leftScenes;

        ServiceProviderInterface * m_serviceProvider;

        // This is the current scene. When it is non-null, setArrow also enables a newly set arrow.
        Node * m_scene;
        Node * m_arrow;
        // This is the same object as m_arrow seen as an ArrowInterface. It is null when the arrow
        // is not one, and then the app mouse enter and leave events skip the arrow.
        ArrowInterface * m_arrowInterface;

        // These three nodes come from createCamera_ or the node service, are owned and are
        // destroyed in finalize.
        Node * m_camera;
        Node * m_viewport;
        Node * m_arrowCamera;

        // These are borrowed pointers, set by initialize or by callers of the setters. finalize
        // clears them but never destroys them.
        const RenderCameraInterface * m_renderCamera;
        const RenderViewportInterface * m_renderViewport;

        MousePickerSystemInterface * m_mousePickerSystem;
        GlobalHandleSystemInterface * m_globalHandleSystem;

        // These are created from m_scheduleManagerFactory and ended through their own destroy,
        // never through delete.
        ScheduleManagerInterface * m_scheduleManager;
        ScheduleManagerInterface * m_scheduleManagerGlobal;

        // These are the extra schedulers handed out by createSchedulerManager. tick updates them
        // after the two fixed ones.
        TVectorScheduleManagers m_schedulers;
        // This is true only while tick walks m_schedulers, so removal during that walk leaves a
        // hole instead of erasing.
        bool m_updatingSchedulers;

        FactoryPtr m_scheduleManagerFactory;

        TimingManagerInterface * m_timingManager;
        TimingManagerInterface * m_timingManagerGlobal;

        FactoryPtr m_timingManagerFactory;

        Affectorable * m_affectorable;
        Affectorable * m_affectorableGlobal;

        tessel::const_string m_changeSceneName;

        bool m_changeScene;
        bool m_changeSceneDestroyOld;
        bool m_changeSceneDestroyAfterSwitch;
        bool m_restartScene;
        bool m_removeScene;

        // The content resolution is fixed at initialize and sizes every camera renderport and the
        // viewport. The current resolution is later replaced by onFullscreen and
        // onFixedContentResolution only.
        Resolution m_contentResolution;
        Resolution m_currentResolution;

        SceneChangeCallbackInterfacePtr m_changeSceneCallback;
        SceneRemoveCallbackInterfacePtr m_removeSceneCallback;

        // This is the sum of all past tick timings. During a tick it still holds the value from
        // before that tick.
        float m_time;
        // This accumulates tick timings and is kept below 1000 once the fps is read.
        float m_fpsTiming;
        std::uint32_t m_fps;

        std::uint32_t m_debugText;
        // The overlay is drawn only when this node exists. Its text is pushed into
        // m_debugConsoleText, and it renders through m_debugCamera.
        Node * m_debugConsole;
        TextFieldInterface * m_debugConsoleText;
        Node * m_debugCamera;
    };
}
