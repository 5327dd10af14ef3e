/*
 * Sets up and tears down a movie's layer nodes around a held `ResourceMovie`. `setResourceMovie`
 * rebuilds the layer node table and recompiles. `_compile` takes the resource reference, ties each
 * layer node to its movie-level state and parent layer, and sizes polygon text fields. `_release`
 * unties them and gives the reference back. Layers are always looked up by their 1-based index
 * through `getLayerEntry_`. Activation gives 3D layers the movie's camera and viewport, and the
 * remaining overrides pass visibility, colour and alpha on to the movie node itself.
 */
#include "Nodes/Movie/Movie.h"

#include "Nodes/Camera3D/Camera3D.h"
#include "Nodes/HeldResource/HeldResource.h"
#include "Nodes/Mesh2D/Mesh2D.h"
#include "Nodes/MovieSceneEffect/MovieSceneEffect.h"
#include "Nodes/RenderViewport/RenderViewport.h"

#include "Resources/ResourceMovie/ResourceMovie.h"

#include "Scene/Layer/Layer.h"

#include "Interface/Text/TextFieldInterface.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/Eventable/EventId.h"
#include "Kernel/Log/Logger.h"

#include <cmath>

namespace Tavik
{
    Movie::Movie()
        : m_resourceMovie( nullptr )
        , m_resourceMovieHeld( false )
        , m_camera3D( nullptr )
        , m_renderViewport( nullptr )
        , m_frameTime( 0.f )
        , m_currentFrame( 0 )
        , m_eventFrame( 0 )
        , m_parentMovie( nullptr )
    {
    }

    Movie::~Movie()
    {
    }

    void Movie::setResourceMovie( ResourceMovie * _resourceMovie )
    {
        // A false result leaves the current layers and frame position untouched.
        if( Helper::exchangeHeldResource( m_resourceMovie, m_resourceMovieHeld, _resourceMovie ) == false )
        {
            return;
        }

        this->destroyLayers_();

        // The new resource is played from its start, with no frame events handed out yet.
        m_currentFrame = 0;
        m_frameTime = 0.f;
        m_eventFrame = 0;

        if( m_resourceMovie == nullptr || this->createLayers_() == true )
        {
            this->recompile();

            return;
        }

        LOGGER_ERROR( m_serviceProvider )("Movie.setResourceMovie: '%s' can't create layer '%s'"
            , m_name.c_str()
            , m_resourceMovie->getName().c_str()
            );

        // Only the pointer is dropped. The following recompile then fails at the null check in
        // `_compile`.
        m_resourceMovie = nullptr;

        // A compiled movie without a resource is no movie at all.
        this->recompile();
    }

    const MovieNodeEntry & Movie::getLayerEntry_( std::uint32_t _index ) const
    {
        static const MovieNodeEntry s_noEntry;

        // Index 0 and indices past the table share one static empty entry. For example, with 3
        // entries, index 3 maps to `m_nodes[2]` and index 4 gets the empty entry.
        if( _index == 0 || _index > m_nodes.size() )
        {
            return s_noEntry;
        }

        return m_nodes[_index - 1];
    }

    Node * Movie::getLayerNode( std::uint32_t _index ) const
    {
        return this->getLayerEntry_( _index ).node;
    }

    bool Movie::_compile()
    {
        if( m_resourceMovie == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie::_compile: '%s' can't setup resource"
                , m_name.c_str()
                );

            return false;
        }

        if( m_resourceMovie->incrementReference() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie::_compile '%s' movie resource %s not compile"
                , m_name.c_str()
                , m_resourceMovie->getName().c_str()
                );

            return false;
        }

        // Set after the reference is taken, so the `_release` calls on the failure paths below
        // give it back.
        m_resourceMovieHeld = true;

        for( const MovieLayer & layer : m_resourceMovie->getLayers() )
        {
            const MovieNodeEntry & entry = this->getLayerEntry_( layer.index );

            if( layer.hasState( MOVIE_LAYER_ANIMATABLE ) == true && entry.animatable != nullptr )
            {
                // Nested animatable layers follow the movie's playback direction.
                entry.animatable->setReverse( m_reverse );
            }

            if( layer.hasState( MOVIE_LAYER_SCENE_EFFECT ) == true && entry.node != nullptr )
            {
                static_cast<MovieSceneEffect *>(entry.node)->setPropagateNode( this->getLayer() );
            }
        }

        if( this->updateParent_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie::_compile: '%s' can't setup layer parents"
                , m_name.c_str()
                );

            // A failed compile holds nothing: no release follows it.
            this->_release();

            return false;
        }

        if( this->compileTextLengths_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie::_compile: '%s''%s' can't compile layers"
                , m_name.c_str()
                , m_resourceMovie->getName().c_str()
                );

            this->_release();

            return false;
        }

        return true;
    }

    void Movie::_release()
    {
        if( m_resourceMovie != nullptr )
        {
            for( const MovieLayer & layer : m_resourceMovie->getLayers() )
            {
                Node * node = this->getLayerNode( layer.index );

                if( node == nullptr )
                {
                    continue;
                }

                if( layer.parent != 0 )
                {
                    node->setRelationTransformation( node->getParent() );
                }

                // Bound again at the next compile; meanwhile the scene layer may go.
                if( layer.hasState( MOVIE_LAYER_SCENE_EFFECT ) == true )
                {
                    static_cast<MovieSceneEffect *>(node)->setPropagateNode( nullptr );
                }

                // The shapes live in the frame pack, which may go with the reference given back.
                if( layer.hasState( MOVIE_LAYER_MESH ) == true )
                {
                    static_cast<Mesh2D *>(node)->setFrameShape( nullptr );
                }
            }
        }

        Helper::releaseHeldResource( m_resourceMovie, m_resourceMovieHeld );
    }

    bool Movie::updateParent_()
    {
        for( const MovieLayer & layer : m_resourceMovie->getLayers() )
        {
            Node * node = this->getLayerNode( layer.index );

            if( node == nullptr )
            {
                continue;
            }

            // Each node is first placed at frame 0, forced and without interpolation, so it starts
            // in its initial pose before any parent link exists.
            this->updateFrameNode_( layer, node, 0, false, true );

            // Both 0 and `MOVIE_LAYER_NO_PARENT` mean the layer has no parent layer.
            if( layer.parent == 0 || layer.parent == MOVIE_LAYER_NO_PARENT )
            {
                continue;
            }

            Node * parent = this->getLayerNode( layer.parent );

            // A parent index that names no node fails the whole compile.
            if( parent == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("Movie::updateParent_ %s invalid parent node %d"
                    , m_name.c_str()
                    , static_cast<int>(layer.parent)
                    );

                return false;
            }

            // The parent's transformation becomes the one this node is placed relative to.
            // `_release` undoes this for every layer with a parent.
            node->setRelationTransformation( parent );
        }

        return true;
    }

    bool Movie::compileTextLengths_()
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );
        const MovieFramePackInterfacePtr & framePack = m_resourceMovie->getFramePack();

        for( const MovieLayer & layer : m_resourceMovie->getLayers() )
        {
            // Only polygon layers of the two text types are handled. Each must be a text field
            // defined by exactly two points.
            if( layer.polygon == false || (layer.type != consts->c_MovieText && layer.type != consts->c_MovieTextCenter) )
            {
                continue;
            }

            TextFieldInterface * textField = dynamic_cast<TextFieldInterface *>(this->getLayerNode( layer.index ));

            if( textField == nullptr )
            {
                return false;
            }

            const mt::vec2f * points = nullptr;
            std::uint8_t pointCount = 0;

            if( framePack->getLayerPolygon( layer.index, points, pointCount ) == false || pointCount != 2 )
            {
                return false;
            }

            // The distance between the two points sets the field's maximum length. For example,
            // (0,0) and (3,4) give 5.
            const float length = std::sqrt( (points[1].x - points[0].x) * (points[1].x - points[0].x) + (points[1].y - points[0].y) * (points[1].y - points[0].y) );

            textField->setMaxLen( length );
        }

        return true;
    }

    bool Movie::_activate()
    {
        // The camera and viewport are handed out only after the base activation succeeds.
        if( Node::_activate() == false )
        {
            return false;
        }

        for( const MovieLayer & layer : m_resourceMovie->getLayers() )
        {
            if( layer.hasState( MOVIE_LAYER_THREED ) == false )
            {
                continue;
            }

            Node * node = this->getLayerNode( layer.index );

            if( node == nullptr )
            {
                continue;
            }

            // 3D layers render through the movie's own camera and viewport, which are null unless
            // the resource defines a 3D camera.
            node->setRenderCamera( m_camera3D );
            node->setRenderViewport( m_renderViewport );
        }

        return true;
    }

    void Movie::_deactivate()
    {
        // Playback is stopped before the base deactivation.
        this->stop();

        Node::_deactivate();
    }

    void Movie::_destroy()
    {
        // Scene effects are no children: the layers go by the table, all of them.
        this->destroyLayers_();

        Node::_destroy();
    }

    void Movie::_setEventListener( ScriptObject * _kwds )
    {
        Node::_setEventListener( _kwds );

        // The four movie events are registered on top of those the base `Node` registers.
        const std::int32_t events[] = {
            EVENT_MOVIE_GET_INTERNAL,
            EVENT_MOVIE_ACTIVATE_INTERNAL,
            EVENT_MOVIE_DEACTIVATE_INTERNAL,
            EVENT_MOVIE_END
        };

        this->registerEvents( events, sizeof( events ) / sizeof( events[0] ), _kwds );
    }

    void Movie::_localHide( bool _value )
    {
        // A local hide from the movie hides the movie node itself, as do personal colour and alpha
        // below.
        this->hide( _value );
    }

    void Movie::_setPersonalColor( const ColourValue & _color )
    {
        this->setLocalColor( _color );
    }

    void Movie::_setPersonalAlpha( float _alpha )
    {
        this->setLocalAlpha( _alpha );
    }
}
