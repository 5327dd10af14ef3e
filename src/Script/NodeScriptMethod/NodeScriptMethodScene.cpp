/*
 * Exposes scene, node, arrow, camera, coordinate and join operations of the player and node
 * services to Python script as NodeScriptMethod members. Methods look their services up through
 * m_serviceProvider on every call. When a service or a node argument is missing, they return a
 * neutral value (None, nullptr, false, an empty polygon or list, a zero vector) instead of
 * failing. Nodes go back to Python through s_embed, which hands out a new reference to the node's
 * script object. Python callables are either wrapped in scene callback objects or invoked directly
 * through the script service. Facing angles are mapped to sectors through fixed eight-entry
 * isometric and diometric tables.
 */
#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Script/PythonSceneChangeCallback/PythonSceneChangeCallback.h"
#include "Script/PythonSceneRemoveCallback/PythonSceneRemoveCallback.h"
#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Scene/PlayerServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Render/RenderViewportInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"

#include "Nodes/Arrow/Arrow.h"

#include "Scene/Node/Node.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/Log/Logger.h"
#include "Foundation/Math/PolygonHelper.h"
#include "Foundation/Math/angle.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include "quillet/pyapi.h"
#include "quillet/wrapper.h"

#include <vector>

namespace Tavik
{
    namespace
    {
        // A node's script object as a new reference; None for null.
        PyObject * s_embed( Node * _node )
        {
            if( _node == nullptr )
            {
                return quillet::ret_none();
            }

            // When the node has no script object, pyobject yields null and the caller gets None
            // rather than a null pointer.
            PyObject * embed = pyobject( _node->getEmbed() );

            if( embed == nullptr )
            {
                return quillet::ret_none();
            }

            // The caller owns this reference and must drop it. s_getJoins does so after
            // PyList_Append, which keeps its own.
            Py_INCREF( embed );

            return embed;
        }

        // A missing argument and Python None both mean that no callback was given.
        bool s_none( PyObject * _object )
        {
            return _object == nullptr || _object == Py_None;
        }
    }

    void NodeScriptMethod::s_setCurrentScene( const tessel::const_string & _name, bool _destroyOld, bool _destroyLater, PyObject * _callback )
    {
        LOGGER_INFO( m_serviceProvider )("set current scene '%s'", _name.c_str());

        // Without a player service the request is ignored, and the callback is never wrapped or
        // called.
        PlayerServiceInterface * playerService = this->playerService_();

        if( playerService == nullptr )
        {
            return;
        }

        // No callback gives a null pointer, so the player gets the change without a listener. Any
        // other object is wrapped as a PythonSceneChangeCallback.
        SceneChangeCallbackInterfacePtr callback = s_none( _callback ) == true ? nullptr : new FactorableUnique<PythonSceneChangeCallback>( _callback );

        // A request while another is pending is dropped with its callback.
        playerService->setCurrentScene( _name, _destroyOld, _destroyLater, callback );
    }

    PyObject * NodeScriptMethod::s_getCurrentScene()
    {
        PlayerServiceInterface * playerService = this->playerService_();

        // None when there is no player service or no current scene.
        return s_embed( playerService != nullptr ? playerService->getCurrentScene() : nullptr );
    }

    PyObject * NodeScriptMethod::s_createScene( const tessel::const_string & _name )
    {
        PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( m_serviceProvider );

        if( prototypeService == nullptr )
        {
            return quillet::ret_none();
        }

        // The "Scene" category is passed with its length of 5. A null result becomes None through
        // s_embed.
        Factorable * object = prototypeService->generatePrototype( Helper::stringizeString( m_serviceProvider, "Scene", 5 ), _name );

        return s_embed( static_cast<Node *>(object) );
    }

    void NodeScriptMethod::s_removeCurrentScene( PyObject * _callback )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        if( playerService == nullptr )
        {
            return;
        }

        // Same wrapping as in s_setCurrentScene, here with a PythonSceneRemoveCallback.
        SceneRemoveCallbackInterfacePtr callback = s_none( _callback ) == true ? nullptr : new FactorableUnique<PythonSceneRemoveCallback>( _callback );

        playerService->removeCurrentScene( callback );
    }

    PyObject * NodeScriptMethod::s_createNode( const tessel::const_string & _type )
    {
        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

        Node * node = nodeService != nullptr ? nodeService->createNode( _type ) : nullptr;

        if( node == nullptr )
        {
            return quillet::ret_none();
        }

        // nodeService is non-null here, since node can only be non-null when the service created
        // it. The new node is registered as homeless before its script object is returned.
        nodeService->addHomeless( node );

        return s_embed( node );
    }

    void NodeScriptMethod::s_destroyNode( Node * _node )
    {
        // None only logs an error; nothing is destroyed.
        if( _node == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Tavik.destroyNode invalid take None object");

            return;
        }

        // The node leaves its parent's children first, so the parent is not left pointing at a
        // destroyed node.
        _node->removeFromParent();
        _node->destroy();
    }

    void NodeScriptMethod::s_addHomeless( Node * _node )
    {
        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

        // Both a service and a node are needed. Otherwise neither the registration nor the release
        // below happens.
        if( nodeService == nullptr || _node == nullptr )
        {
            return;
        }

        nodeService->addHomeless( _node );

        // The release comes once, only after registering, and only on this path.
        _node->release();
    }

    bool NodeScriptMethod::s_isHomeless( Node * _node )
    {
        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

        // False when the service or the node is missing, without asking the service.
        return nodeService != nullptr && _node != nullptr && nodeService->isHomeless( _node );
    }

    void NodeScriptMethod::s_visitChild( Node * _node, PyObject * _callback )
    {
        if( _node == nullptr )
        {
            return;
        }

        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        if( scriptService == nullptr )
        {
            return;
        }

        // The script objects of the children present now, each with a reference: a callback
        // may remove or destroy children, and a destroyed node lets its script object go.
        std::vector<std::pair<Node *, PyObject *>> children;

        // Children without a script object are skipped and never passed to the callback.
        _node->foreachChildren( [&children]( Node * _child )
        {
            PyObject * embed = pyobject( _child->getEmbed() );

            if( embed == nullptr )
            {
                return;
            }

            Py_INCREF( embed );
            children.emplace_back( _child, embed );
        } );

        // Holds the callable for the whole loop, so a callback that drops the last other reference
        // to it cannot free it midway.
        Py_INCREF( _callback );

        for( std::pair<Node *, PyObject *> & entry : children )
        {
            // Destroyed or moved away by an earlier call: not a child any more.
            if( quillet::is_wrap( entry.second ) == true && entry.first->getParent() == _node )
            {
                // The child's script object is the single positional argument, as the "(O)" format
                // gives.
                scriptService->invokeCallable( scriptobject( _callback ), "(O)", entry.second );
            }

            // Every reference taken during collection is dropped here, whether or not the callback
            // ran.
            Py_DECREF( entry.second );
        }

        Py_DECREF( _callback );
    }

    void NodeScriptMethod::s_setArrow( const tessel::const_string & _name )
    {
        PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( m_serviceProvider );
        PlayerServiceInterface * playerService = this->playerService_();

        Factorable * object = nullptr;

        if( prototypeService != nullptr )
        {
            // The "Arrow" category is passed with length 5, together with the requested prototype
            // name. Without a prototype service, object stays null.
            object = prototypeService->generatePrototype( Helper::stringizeString( m_serviceProvider, "Arrow", 5 ), _name );
        }

        // One error covers both a failed prototype and a missing player service.
        if( object == nullptr || playerService == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Error: can't setup arrow '%s'", _name.c_str());

            return;
        }

        playerService->setArrow( static_cast<Node *>(object) );
    }

    PyObject * NodeScriptMethod::s_getArrow()
    {
        PlayerServiceInterface * playerService = this->playerService_();

        return s_embed( playerService != nullptr ? playerService->getArrow() : nullptr );
    }

    void NodeScriptMethod::s_setArrowLayer( Node * _layer )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        Node * arrow = playerService != nullptr ? playerService->getArrow() : nullptr;

        // Nothing happens when the layer or the current arrow is missing.
        if( _layer == nullptr || arrow == nullptr )
        {
            return;
        }

        _layer->addChildren( arrow );
    }

    mt::vec2f NodeScriptMethod::s_getCamera2DPosition()
    {
        PlayerServiceInterface * playerService = this->playerService_();

        const RenderViewportInterface * viewport = playerService != nullptr ? playerService->getRenderViewport() : nullptr;

        if( viewport == nullptr )
        {
            // (0, 0) when there is no player or no viewport.
            return mt::vec2f( 0.f, 0.f );
        }

        // Otherwise the begin corner of the viewport rectangle is the position reported to script.
        return viewport->getViewport().begin;
    }

    Polygon NodeScriptMethod::s_polygon_wm( Node * _node, const Polygon & _polygon )
    {
        Polygon world;

        if( _node == nullptr )
        {
            // A null node gives an empty polygon, not a copy of the input.
            return world;
        }

        // Every input point is mapped through the node's world matrix into world.
        Helper::polygon_wm( world, _polygon, _node->getWorldMatrix() );

        return world;
    }

    namespace
    {
        // One facing sector in radians. An angle between from and to, both ends included, belongs
        // to it.
        struct Sector
        {
            float from;
            float middle;
            float to;
        };

        // Converts degrees to radians: 90 * s_degree is about 1.5708.
        constexpr float s_degree = mt::constant_pi / 180.f;

        // Eight isometric sectors that cover the full circle, with -15 degrees being 345. The
        // sectors at 0 and 180 span 30 degrees, those at 90 and 270 span 60, and the others span
        // 45; together they add up to 360.
        const Sector s_isometric[8] = {
            {-15.f * s_degree, 0.f, 15.f * s_degree},
            {15.f * s_degree, 30.f * s_degree, 60.f * s_degree},
            {60.f * s_degree, 90.f * s_degree, 120.f * s_degree},
            {120.f * s_degree, 150.f * s_degree, 165.f * s_degree},
            {165.f * s_degree, 180.f * s_degree, 195.f * s_degree},
            {195.f * s_degree, 210.f * s_degree, 240.f * s_degree},
            {240.f * s_degree, 270.f * s_degree, 300.f * s_degree},
            {300.f * s_degree, 330.f * s_degree, 345.f * s_degree}
        };

        // In the diometric table the sectors around 90 and 270 widen to 90 degrees and all others
        // are 30. So 50 degrees gives 1 in the isometric table but 2 here.
        const Sector s_diometric[8] = {
            {-15.f * s_degree, 0.f, 15.f * s_degree},
            {15.f * s_degree, 30.f * s_degree, 45.f * s_degree},
            {45.f * s_degree, 90.f * s_degree, 135.f * s_degree},
            {135.f * s_degree, 150.f * s_degree, 165.f * s_degree},
            {165.f * s_degree, 180.f * s_degree, 195.f * s_degree},
            {195.f * s_degree, 210.f * s_degree, 225.f * s_degree},
            {225.f * s_degree, 270.f * s_degree, 315.f * s_degree},
            {315.f * s_degree, 330.f * s_degree, 345.f * s_degree}
        };

        // Returns the index of the first sector that holds the normalized angle. A border angle
        // such as 15 degrees passes both neighbours' tests and gets the lower index. 0 is returned
        // if no sector matches.
        std::uint32_t s_sector( const Sector * _sectors, float _angle )
        {
            float angle = mt::angle_norm( _angle );

            for( std::uint32_t index = 0; index != 8; ++index )
            {
                const Sector & sector = _sectors[index];

                // angle_length wraps both ends and takes the shorter way round.
                if( mt::angle_length( sector.from, angle ) >= 0.f && mt::angle_length( angle, sector.to ) >= 0.f )
                {
                    return index;
                }
            }

            return 0;
        }
    }

    // Maps an angle in radians to one of eight isometric directions; for example, 100 degrees
    // gives 2.
    std::uint32_t NodeScriptMethod::s_rotateToIsometric( float _angle )
    {
        return s_sector( s_isometric, _angle );
    }

    // Same lookup on the diometric table: 130 degrees gives 2 here, where the isometric table
    // gives 3.
    std::uint32_t NodeScriptMethod::s_rotateToDiometric( float _angle )
    {
        return s_sector( s_diometric, _angle );
    }

    const RenderCameraInterface * NodeScriptMethod::s_getRenderCamera2D()
    {
        PlayerServiceInterface * playerService = this->playerService_();

        // Null when there is no player service.
        return playerService != nullptr ? playerService->getRenderCamera() : nullptr;
    }

    namespace
    {
        // The arrow, camera and viewport of a screen-to-world conversion, each None taken from
        // the player; false without any arrow.
        bool s_screenToWorld( PlayerServiceInterface * _playerService, Arrow *& _arrow, const RenderCameraInterface *& _camera, const RenderViewportInterface *& _viewport )
        {
            if( _playerService != nullptr )
            {
                if( _arrow == nullptr )
                {
                    // A player arrow that is not an Arrow casts to null, and the conversion then
                    // fails.
                    _arrow = dynamic_cast<Arrow *>(_playerService->getArrow());
                }

                if( _camera == nullptr )
                {
                    _camera = _playerService->getRenderCamera();
                }

                if( _viewport == nullptr )
                {
                    _viewport = _playerService->getRenderViewport();
                }
            }

            // Only the arrow is required. Camera and viewport are passed on as they are, even when
            // still null.
            return _arrow != nullptr;
        }
    }

    mt::vec2f NodeScriptMethod::s_screenToWorldPoint( Arrow * _arrow, RenderCameraInterface * _camera, RenderViewportInterface * _viewport, const mt::vec2f & _point )
    {
        // Differs from s_screenToWorldClick only in the flag, which here picks
        // Arrow::screenToWorldPoint.
        return this->screenToWorld_( _arrow, _camera, _viewport, _point, false );
    }

    mt::vec2f NodeScriptMethod::s_screenToWorldClick( Arrow * _arrow, RenderCameraInterface * _camera, RenderViewportInterface * _viewport, const mt::vec2f & _point )
    {
        return this->screenToWorld_( _arrow, _camera, _viewport, _point, true );
    }

    mt::vec2f NodeScriptMethod::screenToWorld_( Arrow * _arrow, const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _point, bool _click )
    {
        mt::vec2f world( 0.f, 0.f );

        if( s_screenToWorld( this->playerService_(), _arrow, _camera, _viewport ) == false )
        {
            // (0, 0) when no arrow can be found, even if a camera and viewport exist.
            return world;
        }

        // The flag alone picks which Arrow conversion fills world. Both start from the same zero
        // vector.
        if( _click == true )
        {
            _arrow->screenToWorldClick( _camera, _viewport, _point, world );
        }
        else
        {
            _arrow->screenToWorldPoint( _camera, _viewport, _point, world );
        }

        return world;
    }

    Join * NodeScriptMethod::s_addJoin( Node * _left, Node * _right, const mt::vec2f & _offset )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        // A null join when the player or either node is missing.
        if( playerService == nullptr || _left == nullptr || _right == nullptr )
        {
            return nullptr;
        }

        return playerService->addJoin( _left, _right, _offset );
    }

    void NodeScriptMethod::s_removeJoin( Join * _join )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        // A silent no-op when the player or the join is missing.
        if( playerService != nullptr && _join != nullptr )
        {
            playerService->removeJoin( _join );
        }
    }

    bool NodeScriptMethod::s_isJoin( Node * _left, Node * _right )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        return playerService != nullptr && _left != nullptr && _right != nullptr && playerService->isJoin( _left, _right );
    }

    PyObject * NodeScriptMethod::s_getJoins( Node * _node )
    {
        PlayerServiceInterface * playerService = this->playerService_();

        PlayerServiceInterface::TVectorNodes nodes;

        if( playerService != nullptr && _node != nullptr )
        {
            playerService->getJoins( _node, nodes );
        }

        // Always a new list, empty when the player or the node is missing. A joined node without a
        // script object appears as None.
        PyObject * list = PyList_New( 0 );

        for( Node * node : nodes )
        {
            PyObject * embed = s_embed( node );
            PyList_Append( list, embed );
            // PyList_Append keeps its own reference, so the one from s_embed is dropped right
            // after.
            Py_DECREF( embed );
        }

        return list;
    }
}
