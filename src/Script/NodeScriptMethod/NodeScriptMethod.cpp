/*
 * Builds the pools that the script proxies draw their schedule listeners, affector callbacks and
 * affectors from, and implements the proxies for Transformation3D, Animatable,
 * ScheduleManagerInterface, Node, Sprite and TextField. Each proxy takes the engine object first
 * and the script arguments after it. Proxies returning PyObject * refuse a bad argument by giving
 * an error message and returning nullptr, and otherwise return None or a bool. Pooled objects are
 * initialised with the service provider before they are handed out. Text is UTF-8 on the engine
 * side and wide strings on the script side, and a failed conversion gives empty text rather than
 * an error.
 */
#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Script/NodeAffectorCallback/NodeAffectorCallback.h"
#include "Script/PyObjectScheduleListener/PyObjectScheduleListener.h"
#include "Script/ScriptObject/ScriptObject.h"

#include "Nodes/Sprite/Sprite.h"

#include "Text/TextField/TextField.h"

#include "Resources/ResourceImage/ResourceImage.h"

#include "Scene/Animatable/Animatable.h"

#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Scene/PlayerServiceInterface.h"
#include "Interface/Render/RenderCameraInterface.h"
#include "Interface/Scene/ScheduleManagerInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Unicode/UnicodeHelper.h"

#include "quillet/pyapi.h"
#include "quillet/type_cast.h"

namespace Tavik
{
    NodeScriptMethod::NodeScriptMethod( ServiceProviderInterface * _serviceProvider )
        : m_serviceProvider( _serviceProvider )
    {
        // There is one pool per kind of pooled object, kept for the life of this object.
        // makeScheduleListener and makeAffectorCallback_ draw from the first two pools, and the
        // affector pools follow the affector typedefs of the class.
        m_factoryPyObjectScheduleListener = new FactorableUnique<FactoryPool<PyObjectScheduleListener, 8>>();
        m_factoryNodeAffectorCallback = new FactorableUnique<FactoryPool<NodeAffectorCallback, 4>>();
        m_factoryAffectorVelocity = new FactorableUnique<FactoryPool<TAffectorVelocity, 4>>();
        m_factoryAffectorMoveTo = new FactorableUnique<FactoryPool<TAffectorLinearVec3, 4>>();
        m_factoryAffectorAccMoveTo = new FactorableUnique<FactoryPool<TAffectorQuadraticVec3, 4>>();
        m_factoryAffectorBezier2 = new FactorableUnique<FactoryPool<TAffectorBezier2, 4>>();
        m_factoryAffectorBezier3 = new FactorableUnique<FactoryPool<TAffectorBezier3, 4>>();
        m_factoryAffectorAngleTo = new FactorableUnique<FactoryPool<TAffectorLinearFloat, 4>>();
        m_factoryAffectorAccAngleTo = new FactorableUnique<FactoryPool<TAffectorQuadraticFloat, 4>>();
        m_factoryAffectorColorTo = new FactorableUnique<FactoryPool<TAffectorLinearColor, 4>>();
        m_factoryAffectorVisibility = new FactorableUnique<FactoryPool<TAffectorLinearVisibility, 4>>();
    }

    NodeScriptMethod::~NodeScriptMethod()
    {
    }

    PyObjectScheduleListener * NodeScriptMethod::makeScheduleListener( PyObject * _callable )
    {
        // This pool makes only PyObjectScheduleListener objects, which is what the downcast relies
        // on.
        PyObjectScheduleListener * listener = static_cast<PyObjectScheduleListener *>(m_factoryPyObjectScheduleListener->createObject());

        listener->initialize( m_serviceProvider, _callable );

        return listener;
    }

    NodeAffectorCallback * NodeScriptMethod::makeAffectorCallback_( Node * _node, PyObject * _callback )
    {
        NodeAffectorCallback * callback = static_cast<NodeAffectorCallback *>(m_factoryNodeAffectorCallback->createObject());

        callback->initialize( m_serviceProvider, _node, _callback );

        return callback;
    }

    PyObject * NodeScriptMethod::s_setScale( Transformation3D * _transformation, const mt::vec3f & _scale )
    {
        // A zero on any axis, such as (1, 0, 1), is refused and the scale is left unchanged.
        if( _scale.x == 0.f || _scale.y == 0.f || _scale.z == 0.f )
        {
            quillet::error_message( "Transformation3D::setScale scale xyz not zero! (%f %f %f)"
                , _scale.x
                , _scale.y
                , _scale.z
                );

            return nullptr;
        }

        _transformation->setScale( _scale );

        return quillet::ret_none();
    }

    PyObject * NodeScriptMethod::s_setRelationTransformation( Transformation3D * _transformation, Transformation3D * _relation )
    {
        // A relation back to the object itself would make its world matrix depend on itself.
        for( const Transformation3D * it = _relation; it != nullptr; it = it->getRelationTransformation() )
        {
            // The walk follows relation links upward from _relation. It refuses _relation being
            // the object itself, and it refuses a chain that leads back to it: relating A to B
            // while B is related to A stops at B's link to A. A nullptr _relation skips the loop
            // and clears the relation.
            if( it == _transformation )
            {
                quillet::error_message( "Transformation3D::setRelationTransformation invalid relation: the transformation itself or one related to it" );

                return nullptr;
            }
        }

        _transformation->setRelationTransformation( _relation );

        return quillet::ret_none();
    }

    void NodeScriptMethod::s_removeRelationTransformation( Transformation3D * _transformation )
    {
        _transformation->setRelationTransformation( nullptr );
    }

    std::uint32_t NodeScriptMethod::s_play( Animatable * _animatable )
    {
        PlayerServiceInterface * playerService = Helper::getService<PlayerServiceInterface>( m_serviceProvider );

        // Without a player service the animation starts at time 0; the id returned is the one play
        // gives back.
        float time = playerService != nullptr ? playerService->getTime() : 0.f;

        return _animatable->play( time );
    }

    std::uint32_t NodeScriptMethod::s_ScheduleManagerInterface_schedule( ScheduleManagerInterface * _manager, float _time, PyObject * _callable )
    {
        // The pooled listener is handed to the manager through ScheduleListenerPtr, and the
        // manager's id is returned to the script.
        ScheduleListenerPtr listener = this->makeScheduleListener( _callable );

        return _manager->schedule( _time, listener );
    }

    Node * NodeScriptMethod::s_createChildren( Node * _node, const tessel::const_string & _type )
    {
        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

        if( nodeService == nullptr )
        {
            return nullptr;
        }

        // A missing node service or an unknown type gives nullptr, and nothing is added to _node.
        Node * child = nodeService->createNode( _type );

        if( child == nullptr )
        {
            return nullptr;
        }

        // addHomeless runs before addChildren, so the node service has the child registered before
        // it gets its parent.
        nodeService->addHomeless( child );

        _node->addChildren( child );

        return child;
    }

    PyObject * NodeScriptMethod::s_getCameraPosition( Node * _node, const RenderCameraInterface * _camera )
    {
        // Only a node without a layer can answer without a camera.
        if( _camera == nullptr && _node->getLayer() != nullptr )
        {
            quillet::error_message( "Node::getCameraPosition '%s' invalid camera None"
                , _node->getName().c_str()
                );

            return nullptr;
        }

        // A node without a layer may pass None for the camera; the position is converted for the
        // script by ptr_throw.
        return quillet::ptr_throw( _node->getCameraPosition( _camera ) );
    }

    PyObject * NodeScriptMethod::s_setEventListener( Node * _node, PyObject * _args, PyObject * _kwds )
    {
        (void)_args;

        // Only a non-empty dict of keywords becomes the event listener. No keywords or an empty {}
        // clears the listener with nullptr, and positional arguments are ignored.
        bool hasKwds = _kwds != nullptr && PyDict_Check( _kwds ) != 0 && PyDict_Size( _kwds ) != 0;

        _node->setEventListener( hasKwds == true ? scriptobject( _kwds ) : nullptr );

        return quillet::ret_none();
    }

    mt::vec2f NodeScriptMethod::imageSize_( Sprite * _sprite ) const
    {
        ResourceImage * image = _sprite->getResourceImage();

        if( image == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("s_getImageSize sprite %s not setup resource"
                , _sprite->getName().c_str()
                );

            // The same (0, 0) is also what both centre methods start from for a sprite without an
            // image, so its local centre is (0, 0) too.
            return mt::vec2f( 0.f, 0.f );
        }

        // The size is the compiled image's: hold a reference while it is read.
        bool referenced = image->incrementReference();

        mt::vec2f size = image->getSize();

        // Only a reference that was actually taken is given back. When incrementReference fails,
        // the size is still read and returned.
        if( referenced == true )
        {
            image->decrementReference();
        }

        return size;
    }

    mt::vec2f NodeScriptMethod::s_getImageSize( Sprite * _sprite )
    {
        return this->imageSize_( _sprite );
    }

    mt::vec2f NodeScriptMethod::s_getLocalImageCenter( Sprite * _sprite )
    {
        // The centre is half the image size: a 100 x 60 image gives (50, 30).
        return this->imageSize_( _sprite ) * 0.5f;
    }

    mt::vec2f NodeScriptMethod::s_getWorldImageCenter( Sprite * _sprite )
    {
        mt::vec2f center = this->imageSize_( _sprite ) * 0.5f;

        mt::vec2f world;
        // The local centre is carried through the sprite's world matrix by mul_v2_m4.
        mt::mul_v2_m4( world, center, _sprite->getWorldMatrix() );

        return world;
    }

    PyObject * NodeScriptMethod::s_setTextFormatArgs( TextField * _textField, PyObject * _args, PyObject * _kwds )
    {
        (void)_kwds;

        TVectorString args;

        // A missing argument tuple counts as no arguments, which sets an empty list on the text
        // field.
        Py_ssize_t count = _args != nullptr ? PyTuple_GET_SIZE( _args ) : 0;

        for( Py_ssize_t index = 0; index != count; ++index )
        {
            PyObject * arg = PyTuple_GET_ITEM( _args, index );

            // Bytes are copied with their length, so embedded NULs stay. Unicode is converted to
            // UTF-8, and any other object goes through str().
            if( PyBytes_Check( arg ) != 0 )
            {
                char * text = nullptr;
                Py_ssize_t size = 0;

                if( PyBytes_AsStringAndSize( arg, &text, &size ) != 0 )
                {
                    PyErr_Clear();

                    LOGGER_ERROR( m_serviceProvider )("textfield_setTextFormatArgs %s invalid get str %s"
                        , _textField->getName().c_str()
                        , quillet::object_repr( arg )
                        );

                    // A failure returns False and leaves the text field's arguments as they were;
                    // the arguments parsed so far are dropped.
                    return quillet::ret_bool( false );
                }

                args.emplace_back( text, (std::size_t)size );
            }
            else if( PyUnicode_Check( arg ) != 0 )
            {
                WString unicode;

                try
                {
                    unicode = quillet::extract<WString>( arg );
                }
                catch( const quillet::quillet_exception & )
                {
                    PyErr_Clear();

                    LOGGER_ERROR( m_serviceProvider )("textfield_setTextFormatArgs %s invalid get unicode %s"
                        , _textField->getName().c_str()
                        , quillet::object_repr( arg )
                        );

                    return quillet::ret_bool( false );
                }

                String utf8;

                // A failed conversion still adds an argument, the empty string, so the positions
                // of later arguments hold.
                if( Helper::unicodeToUtf8( m_serviceProvider, unicode.c_str(), unicode.size(), utf8 ) == false )
                {
                    utf8.clear();
                }

                args.emplace_back( utf8 );
            }
            else
            {
                PyObject * str = PyObject_Str( arg );

                // PyUnicode_AsUTF8 points into str, so the text is copied into args before str is
                // released.
                const char * text = str != nullptr ? PyUnicode_AsUTF8( str ) : nullptr;

                if( text == nullptr )
                {
                    // The error is cleared so that the failure reaches the script only as the
                    // False result.
                    PyErr_Clear();
                    Py_XDECREF( str );

                    LOGGER_ERROR( m_serviceProvider )("textfield_setTextFormatArgs %s not suport arg %s"
                        , _textField->getName().c_str()
                        , quillet::object_repr( arg )
                        );

                    return quillet::ret_bool( false );
                }

                args.emplace_back( text );

                Py_DECREF( str );
            }
        }

        _textField->setTextFormatArgs( args );

        return quillet::ret_bool( true );
    }

    PyObject * NodeScriptMethod::s_getTextFormatArgs( TextField * _textField )
    {
        const TVectorString & args = _textField->getTextFormatArgs();

        PyObject * list = PyList_New( 0 );

        for( const String & arg : args )
        {
            WString unicode;

            // Undecodable UTF-8 becomes an empty item, so the list keeps one entry per format
            // argument.
            if( Helper::utf8ToUnicode( m_serviceProvider, arg.c_str(), arg.size(), unicode ) == false )
            {
                unicode.clear();
            }

            PyObject * item = quillet::ptr( unicode );

            // When either the conversion or the append fails, the item and the partly filled list
            // are released before nullptr is returned.
            if( item == nullptr || PyList_Append( list, item ) != 0 )
            {
                Py_XDECREF( item );
                Py_DECREF( list );

                return nullptr;
            }

            // PyList_Append takes its own reference, so the local one is dropped.
            Py_DECREF( item );
        }

        return list;
    }

    PyObject * NodeScriptMethod::s_getText( TextField * _textField )
    {
        String text = _textField->getText();

        WString unicode;

        // An undecodable text comes back as an empty string rather than as an error.
        if( Helper::utf8ToUnicode( m_serviceProvider, text.c_str(), text.size(), unicode ) == false )
        {
            unicode.clear();
        }

        return quillet::ptr( unicode );
    }
}
