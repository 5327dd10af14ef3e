#pragma once

#include "Scene/MemberAffector/MemberAffectorAccumulateLinear.h"
#include "Scene/MemberAffector/MemberAffectorInterpolateCubicBezier.h"
#include "Scene/MemberAffector/MemberAffectorInterpolateLinear.h"
#include "Scene/MemberAffector/MemberAffectorInterpolateQuadratic.h"
#include "Scene/MemberAffector/MemberAffectorInterpolateQuadraticBezier.h"
#include "Scene/Node/Node.h"
#include "Scene/Shape/Shape.h"

#include "Foundation/ColourValue.h"
#include "Foundation/Math/Polygon.h"
#include "Foundation/Factory/Factory.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/Math/vec4f.h"

#include "Foundation/tessel/const_string.h"

#include "quillet/python.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class ServiceProviderInterface;
    class PyObjectScheduleListener;
    class NodeAffectorCallback;
    class ScheduleManagerInterface;
    class Animatable;
    class RenderCameraInterface;
    class HotSpot;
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

        // ===================================================================================
        // End of the module functions.
        // ===================================================================================
    };
}
