/*
 * Builds a Movie's child nodes from the layers of its ResourceMovie, and tears them down again.
 * createLayers_ passes each layer to createLayerNode_, which matches the layer's type string
 * against a table and calls a per-type creator. It then files the node in m_nodes by layer index,
 * with the frames it is visible in, attaches flagged entries in reverse index order, and finally
 * adds an optional 3D camera and render viewport. The creators share helpers: makeNode_ makes and
 * names a node, makeSetNode_ looks up a resource and hands it to a node setter, and s_blendAdd and
 * s_setupAnimatable apply layer settings. Any failure ends in destroyLayers_, so no partly built
 * layer set is left.
 */
#include "Nodes/Movie/Movie.h"

#include "Nodes/Animation/Animation.h"
#include "Nodes/Camera3D/Camera3D.h"
#include "Nodes/HotSpotImage/HotSpotImage.h"
#include "Nodes/HotSpotShape/HotSpotShape.h"
#include "Nodes/Mesh2D/Mesh2D.h"
#include "Nodes/MovieEvent/MovieEvent.h"
#include "Nodes/MovieInternalObject/MovieInternalObject.h"
#include "Nodes/MovieSlot/MovieSlot.h"
#include "Nodes/ParticleEmitter/ParticleEmitter.h"
#include "Nodes/ParticleEmitter2/ParticleEmitter2.h"
#include "Nodes/RenderViewport/RenderViewport.h"
#include "Nodes/SoundEmitter/SoundEmitter.h"
#include "Nodes/Sprite/Sprite.h"
#include "Nodes/Video/Video.h"

#include "Resources/ResourceAnimation/ResourceAnimation.h"
#include "Resources/ResourceEmitter/ResourceEmitter.h"
#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"
#include "Resources/ResourceHIT/ResourceHIT.h"
#include "Resources/ResourceImage/ResourceImage.h"
#include "Resources/ResourceImageSolid/ResourceImageSolid.h"
#include "Resources/ResourceInternalObject/ResourceInternalObject.h"
#include "Resources/ResourceMovie/ResourceMovie.h"
#include "Resources/ResourceParticle/ResourceParticle.h"
#include "Resources/ResourceShape/ResourceShape.h"
#include "Resources/ResourceSound/ResourceSound.h"
#include "Resources/ResourceVideo/ResourceVideo.h"

#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Text/TextFieldInterface.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/Log/Logger.h"
#include "Foundation/Viewport.h"

namespace Tavik
{
    namespace
    {
        // Threshold on a layer's in-time: a layer starting at or after it begins hidden, and one
        // starting before it is shown at once. For example, in = 0.0 is shown and in = 0.5 is
        // hidden.
        const float s_shownBefore = 0.0001f;

        // The layer's resource of type T, found without compiling it; null, logged, when there
        // is none of that name and type.
        template<class T>
        T * s_findResource( ServiceProviderInterface * _serviceProvider, const Movie * _movie, const MovieLayer & _layer, const tessel::const_string & _name )
        {
            ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( _serviceProvider );

            // A missing resource service gives null and takes the same logged path as a missing
            // name. The dynamic_cast also rejects a resource that has the name but a different
            // type.
            T * resource = resourceService != nullptr ? dynamic_cast<T *>(resourceService->getResourceReference( _name )) : nullptr;

            if( resource == nullptr )
            {
                LOGGER_ERROR( _serviceProvider )("Movie: '%s' layer '%s' type '%s' can't find resource '%s'"
                    , _movie->getName().c_str()
                    , _layer.name.c_str()
                    , _layer.type.c_str()
                    , _name.c_str()
                    );
            }

            return resource;
        }

        // The setter a node type made by name takes the layer's resource through; null, logged,
        // when the type does not offer it.
        template<class T>
        T * s_setterOf( ServiceProviderInterface * _serviceProvider, const Movie * _movie, const MovieLayer & _layer, Node * _node )
        {
            // The node service creates by type name, so the node it returns need not implement T.
            // This cast is the check.
            T * setter = dynamic_cast<T *>(_node);

            if( setter == nullptr )
            {
                LOGGER_ERROR( _serviceProvider )("Movie: '%s' layer '%s' node type '%s' can't take the layer's resource"
                    , _movie->getName().c_str()
                    , _layer.name.c_str()
                    , _node->getType().c_str()
                    );
            }

            return setter;
        }

        // Empty and "BlendingModeNormal" draw as they are; "BlendingModeAdd" adds. False, logged,
        // for any other mode.
        bool s_blendAdd( ServiceProviderInterface * _serviceProvider, const Movie * _movie, const MovieLayer & _layer, bool & _add )
        {
            const Consts * consts = Helper::getService<Consts>( _serviceProvider );

            // _add is written before the check, so callers get false for an empty or normal mode.
            // An unsupported mode also leaves it false while the function returns false.
            _add = _layer.blendingMode == consts->c_BlendingModeAdd;

            if( _add == true || _layer.blendingMode.size() == 0 || _layer.blendingMode == consts->c_BlendingModeNormal )
            {
                return true;
            }

            LOGGER_ERROR( _serviceProvider )("Movie: '%s' layer '%s' blending mode not supported '%s'"
                , _movie->getName().c_str()
                , _layer.name.c_str()
                , _layer.blendingMode.c_str()
                );

            return false;
        }

        // Does nothing for nodes that are not Animatable. Play count and stretch are always
        // applied to animatables, but the layer's start interval only when _startInterval is true.
        // The particle emitters and id sounds pass false.
        void s_setupAnimatable( Node * _node, const MovieLayer & _layer, bool _startInterval, std::uint32_t _playCount )
        {
            Animatable * animatable = dynamic_cast<Animatable *>(_node);

            if( animatable == nullptr )
            {
                return;
            }

            if( _startInterval == true )
            {
                animatable->setStartInterval( _layer.startInterval );
            }

            animatable->setPlayCount( _playCount );
            animatable->setStretch( _layer.stretch );
        }

        // Pointer to a Movie creator that builds the node for one layer, or returns null after
        // logging.
        typedef Node * (Movie:: * TLayerCreator)( const MovieLayer & );

        // Pairs a layer type with its creator. The type is held as a pointer to a Consts member,
        // so the table can be static while the strings are read from the Consts service on each
        // call.
        struct LayerCreator
        {
            tessel::const_string Consts:: * type;
            TLayerCreator creator;
        };
    }

    bool Movie::createLayers_()
    {
        // Layer indices are 1-based, so layer.index 1 fills slot 0 and the highest index fills the
        // last slot. Indices no layer uses keep a default entry with a null node, which the loops
        // below skip.
        m_nodes.assign( m_resourceMovie->getMaxLayerIndex(), MovieNodeEntry() );

        for( const MovieLayer & layer : m_resourceMovie->getLayers() )
        {
            Node * node = this->createLayerNode_( layer );

            // A single layer of unknown type, or with a missing resource, fails the whole movie.
            if( node == nullptr )
            {
                // Nothing half made stays behind.
                this->destroyLayers_();

                return false;
            }

            // Hiding here uses the layer's in-time only; the in and out frames stored below keep
            // the full range for later.
            node->localHide( layer.in >= s_shownBefore );

            MovieNodeEntry & entry = m_nodes[layer.index - 1];
            entry.node = node;
            // Cached here so later code need not cast again; it is null for nodes that do not
            // animate.
            entry.animatable = dynamic_cast<Animatable *>(node);
            entry.ordinal = layer.ordinal;
            entry.child = layer.parent != MOVIE_LAYER_NO_PARENT;
            // In and out times are turned into frame numbers using the resource's frame duration.
            entry.inFrame = Helper::movieTimeToFrame( layer.in, m_resourceMovie->getFrameDuration() );
            entry.outFrame = Helper::movieTimeToFrame( layer.out, m_resourceMovie->getFrameDuration() );
        }

        // The highest index first: layer 1 is drawn last, over the others.
        for( TVectorMovieNodes::reverse_iterator it = m_nodes.rbegin(); it != m_nodes.rend(); ++it )
        {
            // This loop only attaches nodes whose entry is flagged child, meaning their layer
            // names a parent. Other nodes are held only in m_nodes as far as this method goes.
            if( it->node != nullptr && it->child == true )
            {
                this->addChildren( it->node );
            }
        }

        // The camera comes after the layers, so its failure also unwinds the layer nodes. If only
        // one of camera and viewport was made, destroyLayers_ removes that one too.
        if( this->createCamera3D_() == false )
        {
            this->destroyLayers_();

            return false;
        }

        if( m_resourceMovie->hasAnchorPoint() == true )
        {
            // The origin is changed only when the resource defines an anchor point; otherwise the
            // existing origin stays.
            this->setOrigin( m_resourceMovie->getAnchorPoint() );
        }

        return true;
    }

    void Movie::destroyLayers_()
    {
        TVectorMovieNodes nodes;
        // m_nodes is emptied before any node is destroyed, so it never lists destroyed nodes. A
        // second call finds nothing to destroy.
        nodes.swap( m_nodes );

        for( const MovieNodeEntry & entry : nodes )
        {
            if( entry.node != nullptr )
            {
                entry.node->destroy();
            }
        }

        if( m_camera3D != nullptr )
        {
            Camera3D * camera = m_camera3D;
            // The member is cleared before destroy for the same reason: it never points at a
            // destroyed camera. The viewport below follows the same order.
            m_camera3D = nullptr;
            camera->destroy();
        }

        if( m_renderViewport != nullptr )
        {
            RenderViewport * viewport = m_renderViewport;
            m_renderViewport = nullptr;
            viewport->destroy();
        }
    }

    Node * Movie::createLayerNode_( const MovieLayer & _layer )
    {
        // Built once on first call. The first entry whose type matches wins. Both c_Movie and
        // c_SubMovie lead to createMovie_.
        static const LayerCreator creators[] = {
            {&Consts::c_MovieSlot, &Movie::createMovieSlot_},
            {&Consts::c_MovieSceneEffect, &Movie::createMovieSceneEffect_},
            {&Consts::c_MovieText, &Movie::createMovieText_},
            {&Consts::c_MovieTextCenter, &Movie::createMovieTextCenter_},
            {&Consts::c_MovieSprite, &Movie::createMovieSprite_},
            {&Consts::c_MovieNullObject, &Movie::createMovieNullObject_},
            {&Consts::c_Image, &Movie::createImage_},
            {&Consts::c_SolidSprite, &Movie::createSolidSprite_},
            {&Consts::c_MovieSocketImage, &Movie::createMovieSocketImage_},
            {&Consts::c_MovieSocketShape, &Movie::createMovieSocketShape_},
            {&Consts::c_Animation, &Movie::createAnimation_},
            {&Consts::c_Movie, &Movie::createMovie_},
            {&Consts::c_SubMovie, &Movie::createMovie_},
            {&Consts::c_MovieInternalObject, &Movie::createMovieInternalObject_},
            {&Consts::c_Video, &Movie::createVideo_},
            {&Consts::c_Sound, &Movie::createSound_},
            {&Consts::c_SoundId, &Movie::createSoundId_},
            {&Consts::c_ParticleEmitter, &Movie::createParticleEmitter_},
            {&Consts::c_ParticleEmitter2, &Movie::createParticleEmitter2_},
            {&Consts::c_MovieEvent, &Movie::createMovieEvent_},
        };

        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        for( const LayerCreator & creator : creators )
        {
            // Reads the type string from the live Consts service through the stored member
            // pointer.
            if( consts->*creator.type == _layer.type )
            {
                return (this->*creator.creator)( _layer );
            }
        }

        // No entry matched the layer type; the null return makes createLayers_ destroy everything.
        LOGGER_ERROR( m_serviceProvider )("Movie: '%s' can't create layer_node '%s' type '%s'"
            , m_name.c_str()
            , _layer.source.c_str()
            , _layer.type.c_str()
            );

        return nullptr;
    }

    Node * Movie::makeNode_( const MovieLayer & _layer, const tessel::const_string & _type )
    {
        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

        // A missing node service is treated like a failed creation: logged, then null.
        Node * node = nodeService != nullptr ? nodeService->createNode( _type ) : nullptr;

        if( node == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie: '%s' layer '%s' can't create node '%s'"
                , m_name.c_str()
                , _layer.name.c_str()
                , _type.c_str()
                );

            return nullptr;
        }

        // Layer nodes take the layer's name; the camera and viewport take the movie's name
        // instead.
        node->setName( _layer.name );

        return node;
    }

    // R is deduced from the setter's parameter, so the resource is looked up as whatever type that
    // setter takes. The order matters: the resource is found first, so no node is made for a
    // missing one. A node that lacks setter S is destroyed before returning null.
    template<class S, class R>
    Node * Movie::makeSetNode_( const MovieLayer & _layer, const tessel::const_string & _type, const tessel::const_string & _resourceName, void (S:: * _set)( R * ) )
    {
        R * resource = s_findResource<R>( m_serviceProvider, this, _layer, _resourceName );

        if( resource == nullptr )
        {
            return nullptr;
        }

        Node * node = this->makeNode_( _layer, _type );

        if( node == nullptr )
        {
            return nullptr;
        }

        S * setter = s_setterOf<S>( m_serviceProvider, this, _layer, node );

        if( setter == nullptr )
        {
            node->destroy();

            return nullptr;
        }

        (setter->*_set)( resource );

        return node;
    }

    bool Movie::createCamera3D_()
    {
        if( m_resourceMovie->hasCamera3D() == false )
        {
            // A movie without a camera needs none, which counts as success.
            return true;
        }

        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );
        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

        const MovieCamera3D & camera3D = m_resourceMovie->getCamera3D();

        // One rectangle from the origin to the camera's width and height serves as both the
        // camera's renderport and the viewport.
        const Viewport rectangle( 0.f, 0.f, camera3D.width, camera3D.height );

        m_camera3D = dynamic_cast<Camera3D *>(nodeService->createNode( consts->c_Camera3D ));
        m_renderViewport = dynamic_cast<RenderViewport *>(nodeService->createNode( consts->c_RenderViewport ));

        if( m_camera3D == nullptr || m_renderViewport == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie: '%s' can't create its 3D camera"
                , m_name.c_str()
                );

            return false;
        }

        m_camera3D->setName( m_name );
        m_camera3D->setCameraPosition( camera3D.cameraPosition );
        // The direction is the vector from position to interest. For example, position (0,0,-10)
        // and interest (0,0,0) give (0,0,10).
        m_camera3D->setCameraDirection( camera3D.cameraInterest - camera3D.cameraPosition );
        m_camera3D->setCameraFov( camera3D.cameraFov );
        m_camera3D->setCameraAspect( camera3D.cameraAspect );
        m_camera3D->setRenderport( rectangle );

        this->addChildren( m_camera3D );

        m_renderViewport->setName( m_name );
        m_renderViewport->setViewport( rectangle );

        this->addChildren( m_renderViewport );

        return true;
    }

    bool Movie::includesResource_( const ResourceMovie * _resourceMovie ) const
    {
        // Walks from this movie up the m_parentMovie chain, itself included. Suppose A holds B and
        // B holds A. When B meets the A layer, the walk visits B and then A, and finds A.
        for( const Movie * movie = this; movie != nullptr; movie = movie->m_parentMovie )
        {
            if( movie->m_resourceMovie == _resourceMovie )
            {
                return true;
            }
        }

        return false;
    }

    Node * Movie::createMovieSlot_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        MovieSlot * slot = static_cast<MovieSlot *>(this->makeNode_( _layer, consts->c_MovieSlot ));

        if( slot == nullptr )
        {
            return nullptr;
        }

        // The slot is told the name of the movie that holds it.
        slot->setMovieName( m_name );

        return slot;
    }

    Node * Movie::createMovieSceneEffect_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        return this->makeNode_( _layer, consts->c_MovieSceneEffect );
    }

    Node * Movie::createMovieText_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        // A text layer becomes a text field node whose text id is the layer's name, as set below.
        Node * node = this->makeNode_( _layer, consts->c_TextField );

        if( node == nullptr )
        {
            return nullptr;
        }

        TextFieldInterface * textField = s_setterOf<TextFieldInterface>( m_serviceProvider, this, _layer, node );

        if( textField == nullptr )
        {
            node->destroy();

            return nullptr;
        }

        textField->setTextID( _layer.name );

        return node;
    }

    Node * Movie::createMovieTextCenter_( const MovieLayer & _layer )
    {
        Node * node = this->createMovieText_( _layer );

        if( node == nullptr )
        {
            return nullptr;
        }

        // This cast holds because createMovieText_ only returns nodes that passed the
        // TextFieldInterface check.
        dynamic_cast<TextFieldInterface *>(node)->setCenterAlign();

        return node;
    }

    Node * Movie::createMovieSprite_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );
        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

        Sprite * sprite = dynamic_cast<Sprite *>(nodeService->createNode( consts->c_Sprite ));

        if( sprite == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie::createMovieSprite_ layer %s invalid create 'Sprite'"
                , _layer.name.c_str()
                );

            return nullptr;
        }

        sprite->setName( _layer.name );

        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        // Unlike the other creators, this one looks up the image by the layer's name rather than
        // its source, and asks the resource service directly.
        ResourceImage * image = dynamic_cast<ResourceImage *>(resourceService->getResourceReference( _layer.name ));

        if( image == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie::createMovieSprite_ layer %s invalid get resource for image %s"
                , _layer.name.c_str()
                , _layer.name.c_str()
                );

            // The sprite already exists at this point, so it is destroyed before returning null.
            sprite->destroy();

            return nullptr;
        }

        sprite->setResourceImage( image );

        return sprite;
    }

    Node * Movie::createMovieNullObject_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        return this->makeNode_( _layer, consts->c_Node );
    }

    Node * Movie::createImage_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        ResourceImage * image = s_findResource<ResourceImage>( m_serviceProvider, this, _layer, _layer.source );

        bool blendAdd = false;

        // The image is looked up before the blend mode is checked. Either failure returns before
        // any node is made.
        if( image == nullptr || s_blendAdd( m_serviceProvider, this, _layer, blendAdd ) == false )
        {
            return nullptr;
        }

        // Layers flagged shape become a Mesh2D; all others become a Sprite. Both get the same
        // image and blend setting.
        if( _layer.shape == true )
        {
            Mesh2D * mesh = static_cast<Mesh2D *>(this->makeNode_( _layer, consts->c_Mesh2D ));

            if( mesh == nullptr )
            {
                return nullptr;
            }

            mesh->setResourceImage( image );
            mesh->setBlendAdd( blendAdd );

            return mesh;
        }

        Sprite * sprite = static_cast<Sprite *>(this->makeNode_( _layer, consts->c_Sprite ));

        if( sprite == nullptr )
        {
            return nullptr;
        }

        sprite->setResourceImage( image );
        sprite->setBlendAdd( blendAdd );

        return sprite;
    }

    Node * Movie::createSolidSprite_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        // getResource hands back a reference that this code must release. That is why a resource
        // of the wrong type is decremented before the error.
        ResourceReference * resource = resourceService->getResource( _layer.source );
        ResourceImageSolid * solid = dynamic_cast<ResourceImageSolid *>(resource);

        if( solid == nullptr )
        {
            if( resource != nullptr )
            {
                resource->decrementReference();
            }

            LOGGER_ERROR( m_serviceProvider )("Movie: '%s' can't compile sprite '%s' imageSolid resource = NULL"
                , m_name.c_str()
                , _layer.name.c_str()
                );

            return nullptr;
        }

        // The sprite keeps only the solid image's colour and size, read now: the reference
        // taken for them goes back at once.
        const ColourValue color = solid->getColor();
        const mt::vec2f size = solid->getSize();

        solid->decrementReference();

        // The solid colour is drawn as the white pixel image, tinted with the colour and stretched
        // to the size read above.
        ResourceImage * whitePixel = s_findResource<ResourceImage>( m_serviceProvider, this, _layer, consts->c_WhitePixel );

        bool blendAdd = false;

        if( whitePixel == nullptr || s_blendAdd( m_serviceProvider, this, _layer, blendAdd ) == false )
        {
            return nullptr;
        }

        Sprite * sprite = static_cast<Sprite *>(this->makeNode_( _layer, consts->c_Sprite ));

        if( sprite == nullptr )
        {
            return nullptr;
        }

        sprite->setResourceImage( whitePixel );
        sprite->setLocalColor( color );
        sprite->setCustomSize( size );
        sprite->setBlendAdd( blendAdd );

        return sprite;
    }

    Node * Movie::createMovieSocketImage_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        // A socket image layer becomes a hot spot image given its resource through setResourceHIT.
        return this->makeSetNode_( _layer, consts->c_HotSpotImage, _layer.source, &HotSpotImage::setResourceHIT );
    }

    Node * Movie::createMovieSocketShape_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        // A socket shape layer becomes a hot spot shape given its resource through
        // setResourceShape.
        return this->makeSetNode_( _layer, consts->c_HotSpotShape, _layer.source, &HotSpotShape::setResourceShape );
    }

    Node * Movie::createAnimation_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        bool blendAdd = false;

        // The blend mode is checked before anything is made, so an unsupported mode creates no
        // node.
        if( s_blendAdd( m_serviceProvider, this, _layer, blendAdd ) == false )
        {
            return nullptr;
        }

        Node * node = this->makeSetNode_( _layer, consts->c_Animation, _layer.source, &Animation::setAnimationResource );

        // An animation is a sprite whose image changes.
        Shape * shape = dynamic_cast<Shape *>(node);

        // This also catches a null from makeSetNode_. Only a non-null node that is not a Shape
        // needs destroying here.
        if( shape == nullptr )
        {
            if( node != nullptr )
            {
                node->destroy();
            }

            return nullptr;
        }

        // The start interval and play count come from the layer.
        s_setupAnimatable( node, _layer, true, _layer.playCount );
        shape->setBlendAdd( blendAdd );

        return node;
    }

    Node * Movie::createMovie_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        ResourceMovie * resourceMovie = s_findResource<ResourceMovie>( m_serviceProvider, this, _layer, _layer.source );

        if( resourceMovie == nullptr )
        {
            return nullptr;
        }

        // A movie that holds itself, directly or through the movies in it, would be built
        // without end.
        if( this->includesResource_( resourceMovie ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie: '%s' layer '%s' movie '%s' includes itself"
                , m_name.c_str()
                , _layer.name.c_str()
                , resourceMovie->getName().c_str()
                );

            return nullptr;
        }

        Movie * movie = static_cast<Movie *>(this->makeNode_( _layer, consts->c_Movie ));

        if( movie == nullptr )
        {
            return nullptr;
        }

        // The parent link is set before setResourceMovie, so includesResource_ on the child can
        // walk back through this movie.
        movie->m_parentMovie = this;
        movie->setResourceMovie( resourceMovie );

        // The resource is read back; if it did not stick, the new movie is destroyed rather than
        // returned empty.
        if( movie->getResourceMovie() != resourceMovie )
        {
            movie->destroy();

            return nullptr;
        }

        s_setupAnimatable( movie, _layer, true, _layer.playCount );

        return movie;
    }

    Node * Movie::createMovieInternalObject_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        // Taken through getResource, so this function owns a reference, released on the error path
        // and after setup.
        ResourceReference * resource = resourceService->getResource( _layer.source );
        ResourceInternalObject * internalObject = dynamic_cast<ResourceInternalObject *>(resource);

        if( internalObject == nullptr )
        {
            if( resource != nullptr )
            {
                resource->decrementReference();
            }

            LOGGER_ERROR( m_serviceProvider )("Movie: '%s' layer '%s' type '%s' can't find resource '%s'"
                , m_name.c_str()
                , _layer.name.c_str()
                , _layer.type.c_str()
                , _layer.source.c_str()
                );

            return nullptr;
        }

        MovieInternalObject * node = static_cast<MovieInternalObject *>(this->makeNode_( _layer, consts->c_MovieInternalObject ));

        // The reference is released at the end whether or not the node was made.
        if( node != nullptr )
        {
            // The object node is given this movie as well as its resource.
            node->setMovie( this );
            node->setResourceInternalObject( internalObject );
        }

        // The node takes its own reference when it compiles.
        internalObject->decrementReference();

        return node;
    }

    Node * Movie::createVideo_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        ResourceVideo * resourceVideo = s_findResource<ResourceVideo>( m_serviceProvider, this, _layer, _layer.source );

        bool blendAdd = false;

        if( resourceVideo == nullptr || s_blendAdd( m_serviceProvider, this, _layer, blendAdd ) == false )
        {
            return nullptr;
        }

        Video * video = static_cast<Video *>(this->makeNode_( _layer, consts->c_Video ));

        if( video == nullptr )
        {
            return nullptr;
        }

        // The video keeps the layer's start interval and play count, as well as its blend mode.
        video->setResourceVideo( resourceVideo );
        s_setupAnimatable( video, _layer, true, _layer.playCount );
        video->setBlendAdd( blendAdd );

        return video;
    }

    Node * Movie::createSound_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        Node * node = this->makeSetNode_( _layer, consts->c_SoundEmitter, _layer.source, &SoundEmitter::setResourceSound );

        if( node != nullptr )
        {
            // Uses the layer's source, start interval and play count, unlike createSoundId_ below.
            s_setupAnimatable( node, _layer, true, _layer.playCount );
        }

        return node;
    }

    Node * Movie::createSoundId_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        // The sound is the layer's name, whatever its source says, and it plays once.
        Node * node = this->makeSetNode_( _layer, consts->c_SoundEmitter, _layer.name, &SoundEmitter::setResourceSound );

        if( node != nullptr )
        {
            s_setupAnimatable( node, _layer, false, 1 );
        }

        return node;
    }

    Node * Movie::createParticleEmitter_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        // Two lookups are needed. The emitter resource is found by the layer's source, and the
        // container it names is then fetched through makeSetNode_.
        ResourceEmitter * emitter = s_findResource<ResourceEmitter>( m_serviceProvider, this, _layer, _layer.source );

        if( emitter == nullptr )
        {
            return nullptr;
        }

        Node * node = this->makeSetNode_( _layer, consts->c_ParticleEmitter, emitter->getContainerName(), &ParticleEmitter::setResourceEmitterContainer );
        Animatable * animatable = dynamic_cast<Animatable *>(node);

        if( animatable == nullptr )
        {
            if( node != nullptr )
            {
                node->destroy();
            }

            return nullptr;
        }

        // Not null here: makeSetNode_ returns a node only after the ParticleEmitter setter check
        // succeeded.
        ParticleEmitter * setter = dynamic_cast<ParticleEmitter *>(node);

        s_setupAnimatable( node, _layer, false, _layer.playCount );
        // Particle layers always loop, whatever the layer's play count.
        animatable->setLoop( true );

        // Translation with particles is turned on only when the emitter resource asks for it;
        // otherwise the node's own setting is left alone.
        if( emitter->getEmitterTranslateWithParticle() == true )
        {
            setter->setEmitterTranslateWithParticle( true );
        }

        setter->setEmitter( emitter->getEmitterName() );

        const mt::vec2f & position = emitter->getEmitterPosition();
        // The emitter's 2D position is lifted into 3D with z set to 0.
        setter->setEmitterPosition( mt::vec3f( position.x, position.y, 0.f ) );

        return node;
    }

    Node * Movie::createParticleEmitter2_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        Node * node = this->makeSetNode_( _layer, consts->c_ParticleEmitter2, _layer.source, &ParticleEmitter2::setResourceParticle );
        Animatable * animatable = dynamic_cast<Animatable *>(node);

        if( animatable == nullptr )
        {
            if( node != nullptr )
            {
                node->destroy();
            }

            return nullptr;
        }

        s_setupAnimatable( node, _layer, false, _layer.playCount );
        animatable->setLoop( true );
        // This cast holds because makeSetNode_ only returns nodes that passed the ParticleEmitter2
        // check. Unlike createParticleEmitter_, translation with particles is always turned on.
        dynamic_cast<ParticleEmitter2 *>(node)->setEmitterTranslateWithParticle( true );

        return node;
    }

    Node * Movie::createMovieEvent_( const MovieLayer & _layer )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        MovieEvent * event = static_cast<MovieEvent *>(this->makeNode_( _layer, consts->c_MovieEvent ));

        if( event == nullptr )
        {
            return nullptr;
        }

        // The event node gets this movie's own resource rather than one named by the layer.
        event->setResourceMovie( m_resourceMovie );

        return event;
    }
}
