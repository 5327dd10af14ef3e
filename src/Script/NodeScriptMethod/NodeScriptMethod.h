#pragma once

#include "Scene/MemberAffector/MemberAffectorAccumulateLinear.h"
#include "Scene/MemberAffector/MemberAffectorInterpolateCubicBezier.h"
#include "Scene/MemberAffector/MemberAffectorInterpolateLinear.h"
#include "Scene/MemberAffector/MemberAffectorInterpolateQuadratic.h"
#include "Scene/MemberAffector/MemberAffectorInterpolateQuadraticBezier.h"
#include "Scene/Node/Node.h"
#include "Scene/Shape/Shape.h"

#include "Interface/Application/GameServiceInterface.h"

#include "Foundation/ColourValue.h"
#include "Foundation/Resolution.h"
#include "Foundation/String.h"
#include "Foundation/Viewport.h"
#include "Foundation/Factory/Factory.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/Math/Polygon.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/Math/vec4f.h"

#include "Foundation/tessel/const_string.h"

#include "quillet/python.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Tavik
{
    // A file name that stays inside the folder it is put in: not empty, no "." or "..", no
    // separator, no drive, no NUL.
    bool isBareFileName( const WString & _name );

    class ServiceProviderInterface;
    class PyObjectScheduleListener;
    class NodeAffectorCallback;
    class ScheduleManagerInterface;
    class PlayerServiceInterface;
    class GlobalHandleSystemInterface;
    class Join;
    class ThreadTask;
    class Animatable;
    class RenderCameraInterface;
    class RenderViewportInterface;
    class Arrow;
    class HotSpot;
    class HotSpotImage;
    class Movie;
    class ResourceMovie;
    class Sprite;
    class TextField;

    // The one object behind the script methods written for scripts (proxies that take the
    // engine object first) and behind the node module functions of "Tavik". Made once by
    // registerNodeScriptApi and kept for the rest of the run: every bound method points at it.
    // Listeners, affectors and their callbacks come from its pools.
    class NodeScriptMethod
    {
    public:
        typedef void (Transformation3D::*TSetterVec3)(const mt::vec3f &);
        typedef void (Transformation3D::*TSetterFloat)(float);
        typedef void (Colorable::*TSetterColor)(const ColourValue &);
        typedef void (Shape::*TSetterVec4)(const mt::vec4f &);

        typedef MemberAffectorAccumulateLinear<Node, TSetterVec3, mt::vec3f> TAffectorVelocity;
        typedef MemberAffectorInterpolateLinear<Node, TSetterVec3, mt::vec3f> TAffectorLinearVec3;
        typedef MemberAffectorInterpolateQuadratic<Node, TSetterVec3, mt::vec3f> TAffectorQuadraticVec3;
        typedef MemberAffectorInterpolateQuadraticBezier<Node, TSetterVec3, mt::vec3f> TAffectorBezier2;
        typedef MemberAffectorInterpolateCubicBezier<Node, TSetterVec3, mt::vec3f> TAffectorBezier3;
        typedef MemberAffectorInterpolateLinear<Node, TSetterFloat, float> TAffectorLinearFloat;
        typedef MemberAffectorInterpolateQuadratic<Node, TSetterFloat, float> TAffectorQuadraticFloat;
        typedef MemberAffectorInterpolateLinear<Node, TSetterColor, ColourValue> TAffectorLinearColor;
        typedef MemberAffectorInterpolateLinear<Shape, TSetterVec4, mt::vec4f> TAffectorLinearVisibility;

    public:
        explicit NodeScriptMethod( ServiceProviderInterface * _serviceProvider );
        ~NodeScriptMethod();

        NodeScriptMethod( const NodeScriptMethod & ) = delete;
        NodeScriptMethod & operator = ( const NodeScriptMethod & ) = delete;

    public:
        ServiceProviderInterface * getServiceProvider() const
        {
            return m_serviceProvider;
        }

        // A listener from the pool that calls _callable (it takes a reference) with (id, removed).
        PyObjectScheduleListener * makeScheduleListener( PyObject * _callable );

        // Proxy methods of the script classes: each takes the engine object first. A proxy whose
        // script name a module function shares carries its class's name as well.

    public:
        // Transformation3D
        PyObject * s_setScale( Transformation3D * _transformation, const mt::vec3f & _scale );
        PyObject * s_setRelationTransformation( Transformation3D * _transformation, Transformation3D * _relation );
        void s_removeRelationTransformation( Transformation3D * _transformation );

        // Animatable
        std::uint32_t s_play( Animatable * _animatable );

        // ScheduleManagerInterface
        std::uint32_t s_ScheduleManagerInterface_schedule( ScheduleManagerInterface * _manager, float _time, PyObject * _callable );

    public:
        // Node
        Node * s_createChildren( Node * _node, const tessel::const_string & _type );
        PyObject * s_getCameraPosition( Node * _node, const RenderCameraInterface * _camera );
        PyObject * s_setEventListener( Node * _node, PyObject * _args, PyObject * _kwds );

    public:
        // The affector methods of Node and Shape; times in seconds, callbacks called as
        // callback(node, id, isEnd). 0 for an inactive node.
        std::uint32_t s_moveTo( Node * _node, float _time, const mt::vec3f & _target, PyObject * _callback );
        std::uint32_t s_velocityTo( Node * _node, float _speed, const mt::vec3f & _direction, PyObject * _callback );
        std::uint32_t s_accMoveTo( Node * _node, float _time, const mt::vec3f & _target, PyObject * _callback );
        std::uint32_t s_bezier2To( Node * _node, float _time, const mt::vec3f & _target, const mt::vec3f & _control, PyObject * _callback );
        std::uint32_t s_bezier3To( Node * _node, float _time, const mt::vec3f & _target, const mt::vec3f & _control1, const mt::vec3f & _control2, PyObject * _callback );
        void s_moveStop( Node * _node );

        std::uint32_t s_angleTo( Node * _node, float _time, float _angle, PyObject * _callback );
        std::uint32_t s_accAngleTo( Node * _node, float _time, float _angle, PyObject * _callback );
        void s_angleStop( Node * _node );

        std::uint32_t s_scaleTo( Node * _node, float _time, const mt::vec3f & _scale, PyObject * _callback );
        void s_scaleStop( Node * _node );

        std::uint32_t s_colorTo( Node * _node, float _time, const ColourValue & _color, PyObject * _callback );
        std::uint32_t s_alphaTo( Node * _node, float _time, float _alpha, PyObject * _callback );
        void s_colorStop( Node * _node );

        std::uint32_t s_setPercentVisibilityTo( Shape * _shape, float _time, const mt::vec4f & _percent, PyObject * _callback );
        void s_setPercentVisibilityStop( Shape * _shape );

    public:
        // HotSpot: the centre of the outer ring of its local polygon, and the polygon and its
        // centre through the world matrix.
        mt::vec2f s_getLocalPolygonCenter( HotSpot * _hotspot );
        mt::vec2f s_getWorldPolygonCenter( HotSpot * _hotspot );
        Polygon s_getWorldPolygon( HotSpot * _hotspot );

    public:
        typedef std::vector<HotSpot *, tessel::stl_allocator<HotSpot *>> TVectorHotSpots;

        // Whether two hot spots' world polygons meet, and the part of a hot spot's polygon that
        // every listed one also covers (empty as soon as one does not).
        bool s_testHotspot( HotSpot * _a, HotSpot * _b );
        Polygon s_hotspotCorrect( HotSpot * _base, const TVectorHotSpots & _overlaps );
        // The size of an image hot spot's hit mask; (0, 0) for None and while not compiled.
        mt::vec2f s_getHotSpotImageSize( HotSpotImage * _hotspot );

        // Movie: layer nodes by name and kind, here and in the nested movies (the movie node's
        // lookups), lists of (movie, ...) tuples, the resource's timing, and the path of a layer
        // through its frames.
        Node * s_getMovieSlot( Movie * _movie, const tessel::const_string & _name );
        bool s_hasMovieSlot( Movie * _movie, const tessel::const_string & _name );
        Node * s_getSubMovie( Movie * _movie, const tessel::const_string & _name );
        bool s_hasSubMovie( Movie * _movie, const tessel::const_string & _name );
        Node * s_getSocket( Movie * _movie, const tessel::const_string & _name );
        bool s_hasSocket( Movie * _movie, const tessel::const_string & _name );
        bool s_setMovieEvent( Movie * _movie, const tessel::const_string & _name, PyObject * _callable );
        bool s_hasMovieEvent( Movie * _movie, const tessel::const_string & _name );
        PyObject * s_getSockets( Movie * _movie );
        PyObject * s_getSubMovies( Movie * _movie );
        Node * s_getMovieNode( Movie * _movie, const tessel::const_string & _name, const tessel::const_string & _type );
        bool s_hasMovieNode( Movie * _movie, const tessel::const_string & _name, const tessel::const_string & _type );
        PyObject * s_filterLayers( Movie * _movie, const tessel::const_string & _type );
        float s_getFrameDuration( Movie * _movie );
        float s_getDuration( Movie * _movie );
        std::uint32_t s_getFrameCount( Movie * _movie );
        mt::vec2f s_getSize( Movie * _movie );
        PyObject * s_getLayerPath( Movie * _movie, const tessel::const_string & _name );
        PyObject * s_getLayerPath2( Movie * _movie, const tessel::const_string & _name );
        PyObject * s_getLayerPathLength( Movie * _movie, const tessel::const_string & _name );

        // ResourceMovie
        bool s_ResourceMovie_hasLayer( ResourceMovie * _resourceMovie, const tessel::const_string & _name );

    public:
        // Sprite
        mt::vec2f s_getImageSize( Sprite * _sprite );
        mt::vec2f s_getLocalImageCenter( Sprite * _sprite );
        mt::vec2f s_getWorldImageCenter( Sprite * _sprite );

        // TextField
        PyObject * s_setTextFormatArgs( TextField * _textField, PyObject * _args, PyObject * _kwds );
        PyObject * s_getTextFormatArgs( TextField * _textField );
        PyObject * s_getText( TextField * _textField );

    protected:
        // Each start method's kind of affector and the pool it comes from; the callback calls
        // _callback about its end.
        NodeAffectorCallback * makeAffectorCallback_( Node * _node, PyObject * _callback );

        // The common first steps of a start method: nothing for an inactive node; otherwise the
        // node's affectors of _type stopped and a callback made.
        bool startAffector_( Node * _node, EAffectorType _type );

        template<class A>
        A * makeAffector_( const FactoryPtr & _factory, Node * _node, PyObject * _callback, EAffectorType _type, typename A::object_type * _object, typename A::method_type _method );

        // Movie: the layer's positions in its frames; false (after a log naming _method) when
        // the movie has no such layer.
        bool layerPath_( Movie * _movie, const tessel::const_string & _name, const char * _method, std::vector<mt::vec3f> & _path ) const;

        // Sprite: the size of its image, or (0, 0) after the log of _method.
        mt::vec2f imageSize_( Sprite * _sprite ) const;

    protected:
        FactoryPtr m_factoryPyObjectScheduleListener;
        FactoryPtr m_factoryNodeAffectorCallback;
        FactoryPtr m_factoryAffectorVelocity;
        FactoryPtr m_factoryAffectorMoveTo;
        FactoryPtr m_factoryAffectorAccMoveTo;
        FactoryPtr m_factoryAffectorBezier2;
        FactoryPtr m_factoryAffectorBezier3;
        FactoryPtr m_factoryAffectorAngleTo;
        FactoryPtr m_factoryAffectorAccAngleTo;
        FactoryPtr m_factoryAffectorColorTo;
        FactoryPtr m_factoryAffectorVisibility;

        ServiceProviderInterface * m_serviceProvider;

        // ===================================================================================
        // The module functions of "Tavik" for scenes and nodes, scheduling and timing, input
        // and global handlers, resources, paks and files, application, window, parameters,
        // fonts, downloads and tasks: members named s_ + the script name, with the fields only
        // they use (the free lists of the global mouse handlers), all in this block.
        // registerNodeScriptFunctions (NodeScriptFunctions.h) registers them.
        // ===================================================================================

    public:
        // Scenes and nodes: switching and removing scenes, making, parking and destroying
        // nodes, walking children, the arrow, joins and the eight directions of sprites.
        void s_setCurrentScene( const tessel::const_string & _name, bool _destroyOld, bool _destroyLater, PyObject * _callback );
        PyObject * s_getCurrentScene();
        PyObject * s_createScene( const tessel::const_string & _name );
        void s_removeCurrentScene( PyObject * _callback );
        PyObject * s_createNode( const tessel::const_string & _type );
        void s_destroyNode( Node * _node );
        void s_addHomeless( Node * _node );
        bool s_isHomeless( Node * _node );
        // The children present at the call, each while it is still a child of _node.
        void s_visitChild( Node * _node, PyObject * _callback );
        void s_setArrow( const tessel::const_string & _name );
        PyObject * s_getArrow();
        void s_setArrowLayer( Node * _layer );
        mt::vec2f s_getCamera2DPosition();
        Polygon s_polygon_wm( Node * _node, const Polygon & _polygon );
        std::uint32_t s_rotateToIsometric( float _angle );
        std::uint32_t s_rotateToDiometric( float _angle );
        const RenderCameraInterface * s_getRenderCamera2D();
        // A screen point in the world through the arrow, camera and viewport given, each None
        // standing for the player's; (0, 0) without any arrow.
        mt::vec2f s_screenToWorldPoint( Arrow * _arrow, RenderCameraInterface * _camera, RenderViewportInterface * _viewport, const mt::vec2f & _point );
        mt::vec2f s_screenToWorldClick( Arrow * _arrow, RenderCameraInterface * _camera, RenderViewportInterface * _viewport, const mt::vec2f & _point );

    protected:
        mt::vec2f screenToWorld_( Arrow * _arrow, const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _point, bool _click );

    public:
        Join * s_addJoin( Node * _left, Node * _right, const mt::vec2f & _offset );
        void s_removeJoin( Join * _join );
        bool s_isJoin( Node * _left, Node * _right );
        PyObject * s_getJoins( Node * _node );

    public:
        // Scheduling and timing: the player's local schedule manager, its global one, the
        // managers scripts make, and its local timing manager.
        std::uint32_t s_schedule( float _time, PyObject * _callable );
        bool s_scheduleRemove( std::uint32_t _id );
        void s_scheduleRemoveAll();
        bool s_scheduleFreeze( std::uint32_t _id, bool _freeze );
        void s_scheduleFreezeAll();
        void s_scheduleResumeAll();
        bool s_scheduleIsFreeze( std::uint32_t _id );
        float s_scheduleTime( std::uint32_t _id );

        std::uint32_t s_scheduleGlobal( float _time, PyObject * _callable );
        bool s_scheduleGlobalRemove( std::uint32_t _id );
        void s_scheduleGlobalRemoveAll();
        bool s_scheduleGlobalFreeze( std::uint32_t _id, bool _freeze );
        void s_scheduleGlobalFreezeAll();
        void s_scheduleGlobalResumeAll();
        bool s_scheduleGlobalIsFreeze( std::uint32_t _id );
        float s_scheduleGlobalTime( std::uint32_t _id );

        ScheduleManagerInterface * s_createScheduler();
        bool s_destroyScheduler( ScheduleManagerInterface * _manager );

        std::uint32_t s_timing( bool _portions, bool _global, float _delay, PyObject * _callable );
        bool s_timingRemove( std::uint32_t _id );

        float s_getTimingFactor();
        void s_setTimingFactor( float _factor );

    public:
        // Resources and files: references taken and given back one by one or by group, the
        // groups visited, cached and uncached, files looked for.
        bool s_directResourceCompile( const tessel::const_string & _name );
        bool s_directResourceRelease( const tessel::const_string & _name );
        PyObject * s_getResourceReference( const tessel::const_string & _name );
        bool s_hasResource( const tessel::const_string & _name );
        bool s_validResource( const tessel::const_string & _name );
        void s_visitResources( const tessel::const_string & _category, const tessel::const_string & _group, PyObject * _callable );
        void s_visitCompiledResources( const tessel::const_string & _category, const tessel::const_string & _group, PyObject * _callable );
        void s_incrementResources( const tessel::const_string & _category, const tessel::const_string & _group );
        void s_decrementResources( const tessel::const_string & _category, const tessel::const_string & _group );
        void s_cacheResources( const tessel::const_string & _category, const tessel::const_string & _group );
        void s_uncacheResources( const tessel::const_string & _category, const tessel::const_string & _group );
        // The group's images and sounds decoded ahead on the prefetcher, and let go again.
        void s_prefetchResources( const tessel::const_string & _category, const tessel::const_string & _group );
        void s_unfetchResources( const tessel::const_string & _category, const tessel::const_string & _group );
        bool s_existFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path );
        // A pak of a mounted file group loaded and applied at once.
        bool s_loadResourcePak( const tessel::const_string & _fileGroup, const tessel::const_string & _name, const tessel::const_string & _type, const tessel::const_string & _path, const tessel::const_string & _description );
        // The file's tags as events on the handler. True once the file was read, also when
        // its text is not well formed: the handler has seen what could be read.
        bool s_parseXml( const tessel::const_string & _fileGroup, const tessel::const_string & _path, PyObject * _handler );
        // An image resource made for an image file, under a name no resource has yet.
        bool s_createImageResource( const tessel::const_string & _name, const tessel::const_string & _category, const tessel::const_string & _path );
        // An image's texture as a PNG file of the user folder, and a file resource's bytes
        // copied into the system's shared pictures or music folder. The file name stays inside
        // its folder; the reference taken on the resource is given back.
        void s_writeImageToFile( const tessel::const_string & _resource, const tessel::const_string & _path );
        bool s_copyUserPicture( const tessel::const_string & _resource, const String & _fileName );
        bool s_copyUserMusic( const tessel::const_string & _resource, const String & _fileName );
        // {"Emitters": [name, ...], "Atlasses": [{"file": path}, ...]}, or None.
        PyObject * s_visitResourceEmitterContainer( const tessel::const_string & _name );
        // Layers of movie resources and of the movies their "Movie" layers include.
        bool s_hasResourceMovieSlot( const tessel::const_string & _movie, const tessel::const_string & _layer );
        bool s_hasResourceMovieSubMovie( const tessel::const_string & _movie, const tessel::const_string & _layer );
        bool s_hasResourceMovieSocket( const tessel::const_string & _movie, const tessel::const_string & _layer );
        bool s_hasResourceMovieEvent( const tessel::const_string & _movie, const tessel::const_string & _layer );
        float s_getMovieDuration( const tessel::const_string & _movie );
        // {layer name: [{"position": vec3f, "time": ms}, ...]} of a movie's "MovieSlot" layers,
        // one record per key frame of the frame pack; None for None.
        PyObject * s_getNullObjectsFromResourceVideo( ResourceMovie * _resource );

    public:
        // Application, window, game parameters, fonts and plug-ins.
        void s_quitApplication();
        void s_setFullscreenMode( bool _fullscreen );
        bool s_getFullscreenMode();
        void s_setFixedContentResolution( bool _fixed );
        bool s_getFixedContentResolution();
        void s_renderOneFrame();
        void s_minimizeWindow();
        void s_setMouseBounded( bool _bounded );
        bool s_getMouseBounded();
        Resolution s_getCurrentResolution();
        Resolution s_getContentResolution();
        Viewport s_getGameViewport();
        void s_enableTextureFiltering( bool _enable );
        bool s_isTextureFilteringEnabled();
        tessel::const_string s_getPlatformName();
        tessel::const_string s_getProjectCodename();
        bool s_openUrlInDefaultBrowser( const WString & _url );
        void s_platformEvent( const tessel::const_string & _name, const TMapParams & _params );
        // At most a second: a longer wait would stop the game answering the system.
        void s_sleep( std::uint32_t _milliseconds );
        PyObject * s_getGameParam( const tessel::const_string & _name );
        PyObject * s_getGameParamFloat( const tessel::const_string & _name );
        PyObject * s_getGameParamInt( const tessel::const_string & _name );
        PyObject * s_getGameParamBool( const tessel::const_string & _name );
        bool s_hasGameParam( const tessel::const_string & _name );
        bool s_existText( const tessel::const_string & _key );
        void s_visitFonts( PyObject * _callable );
        bool s_hasFont( const tessel::const_string & _name );
        // Every character of the text the font cannot draw goes to the callable as
        // (message, code, character).
        bool s_validateFont( const tessel::const_string & _font, const String & _text, PyObject * _callable );
        tessel::const_string s_getDefaultResourceFontName();
        // The callable hears (id, successful) once when the download ends; nothing when it is
        // refused (0).
        std::uint32_t s_downloadAsset( const String & _url, const tessel::const_string & _category, const tessel::const_string & _path, PyObject * _callable );
        void s_cancelDownloadAsset( std::uint32_t _id );
        void s_cancelTask( ThreadTask * _task );
        bool s_joinTask( ThreadTask * _task );
        // Only a plug-in the game ships: a bare library name, found beside the program.
        bool s_loadPlugin( const WString & _name );

    public:
        // Input state, picking and the global handlers of scripts.
        bool s_isKeyDown( std::uint32_t _key );
        bool s_isExclusiveKeyDown( std::uint32_t _key );
        bool s_isAnyKeyDown();
        bool s_isMouseButtonDown( std::int32_t _button );
        float s_getMouseX();
        float s_getMouseY();
        mt::vec2f s_getCursorPosition();
        bool s_isInViewport( const mt::vec2f & _point );
        // The script objects of the traps under the point, topmost first; empty without focus.
        PyObject * s_pickHotspot( const mt::vec2f & _point );
        // Events at a world point, put on the screen by the player's arrow; nothing without one.
        void s_pushMouseMove( std::uint32_t _touchId, const mt::vec2f & _point );
        void s_pushMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown );
        void s_blockInput( bool _block );
        void s_setMousePickerHandleValue( bool _value );
        void s_setInputMouseButtonEventBlock( bool _block );
        bool s_getInputMouseButtonEventBlock();
        void s_showKeyboard();
        void s_hideKeyboard();

        std::uint32_t s_addKeyHandler( PyObject * _callable );
        bool s_removeKeyHandler( std::uint32_t _id );
        std::uint32_t s_addMouseMoveHandler( PyObject * _callable );
        bool s_removeMouseMoveHandler( std::uint32_t _id );
        std::uint32_t s_addMouseButtonHandler( PyObject * _callable );
        bool s_removeMouseButtonHandler( std::uint32_t _id );
        std::uint32_t s_addMouseButtonHandlerBegin( PyObject * _callable );
        bool s_removeMouseButtonHandlerBegin( std::uint32_t _id );
        std::uint32_t s_addMouseButtonHandlerEnd( PyObject * _callable );
        bool s_removeMouseButtonHandlerEnd( std::uint32_t _id );

    protected:
        std::uint32_t addMouseHandler_( std::uint32_t _kind, PyObject * _callable );
        bool removeMouseHandler_( std::uint32_t _kind, std::uint32_t _id, const char * _message );
        void sayUnknownHandler_( GlobalHandleSystemInterface * _handles, std::uint32_t _id );
        mt::vec2f arrowPosition_();

        // The kind of every handler the script functions added, by id: a remove function
        // takes out only its own kind.
        std::map<std::uint32_t, std::uint32_t> m_handlerKinds;

    protected:
        PlayerServiceInterface * playerService_();
        ScheduleManagerInterface * scheduleManager_( bool _global );

        // ===================================================================================
        // End of the module functions.
        // ===================================================================================
    };
}
