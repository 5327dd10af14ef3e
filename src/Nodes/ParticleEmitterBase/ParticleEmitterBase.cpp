/*
 * Runs a particle effect as a scene node on top of an emitter that a subclass makes from its
 * resource. Compiling takes a resource reference, creates the emitter and pushes onto it the
 * settings stored while uncompiled: translate flag, image mask, random mode, loop, polygon and
 * position. Each update advances the emitter by the frame's share of play time, flushes its
 * particles into shared static arrays, and rebuilds vertices and batches grouped by atlas and
 * blend mode, which rendering then submits. Play, restart, stop and end fire the node's script
 * events.
 */
#include "Nodes/ParticleEmitterBase/ParticleEmitterBase.h"

#include "Resources/ResourceHIT/ResourceHIT.h"
#include "Resources/ResourceReference/ResourceReference.h"

#include "Scene/Node/DepthGuard.h"

#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/Render/EPrimitiveType.h"
#include "Interface/Particle/ParticleServiceInterface.h"
#include "Interface/Render/RenderMaterialServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Script/ScriptBindingInterface.h"

#include "Foundation/ColourValue.h"
#include "Kernel/Consts/Consts.h"
#include "Kernel/Eventable/EventCall.h"
#include "Kernel/Eventable/EventId.h"
#include "Kernel/Log/Logger.h"
#include "Foundation/Math/PolygonHelper.h"
#include "Foundation/Math/mat4f.h"
#include "Kernel/Scriptable/ScriptBinding.h"

#include <boost/geometry/algorithms/correct.hpp>

#include <algorithm>

namespace Tavik
{
    namespace
    {
        // The arrays every emitter node flushes its particles into, one rebuild at a time (main
        // thread only): made once, never per frame.
        ParticleMesh s_meshes[ParticleEmitterBase::MAX_MESHES];
        ParticleVertices s_particles[ParticleEmitterBase::MAX_PARTICLES];

        // Multiplies an ARGB colour component-wise by the node's total colour through ColourValue
        // and packs the result back into ARGB.
        std::uint32_t s_multiplyColour( std::uint32_t _argb, const ColourValue & _total )
        {
            ColourValue colour( _argb );
            colour *= _total;

            return colour.getAsARGB();
        }
    }

    // m_materialInvalid starts true so the first vertex build makes materials, and
    // translate-with-particle starts on and is pushed to every new emitter.
    ParticleEmitterBase::ParticleEmitterBase()
        : m_resourceReferenced( false )
        , m_emitterRelative( false )
        , m_emitterPosition( 0.f, 0.f, 0.f )
        , m_randomMode( false )
        , m_startPosition( 0.f )
        , m_materialInvalid( true )
        , m_emitterTranslateWithParticle( true )
    {
    }

    ParticleEmitterBase::~ParticleEmitterBase()
    {
    }

    void ParticleEmitterBase::replaceResource_( ResourceReference * _resource )
    {
        // Setting the same resource again leaves the compiled state untouched.
        if( this->getResource_() == _resource )
        {
            return;
        }

        // The old reference must be dropped before setResource_ replaces the pointer, because
        // dropResourceReference_ finds the resource through getResource_; in the other order the
        // new resource would be decremented instead.
        this->dropResourceReference_();

        this->setResource_( _resource );

        this->recompile();
    }

    void ParticleEmitterBase::dropResourceReference_()
    {
        if( m_resourceReferenced == false )
        {
            return;
        }

        // The flag is cleared before the decrement, so a second call does nothing and this method
        // never gives a reference back twice.
        m_resourceReferenced = false;

        ResourceReference * resource = this->getResource_();

        if( resource != nullptr )
        {
            resource->decrementReference();
        }
    }

    void ParticleEmitterBase::playFromPosition( float _position )
    {
        // These playback controls do nothing on an inactive node.
        if( this->isActivate() == false )
        {
            return;
        }

        m_emitter->seek( _position );
    }

    void ParticleEmitterBase::pause()
    {
        if( this->isActivate() == false )
        {
            return;
        }

        m_emitter->pause();
    }

    void ParticleEmitterBase::restart()
    {
        if( this->isActivate() == false )
        {
            return;
        }

        m_emitter->restart();
    }

    void ParticleEmitterBase::setLeftBorder( float _leftBorder )
    {
        // The border and duration queries need a compiled emitter; without one they log and return
        // zero.
        if( m_emitter == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter::setLeftBorder '%s' can't compile"
                , m_name.c_str()
                );

            return;
        }

        m_emitter->setLeftBorder( _leftBorder );
    }

    float ParticleEmitterBase::getLeftBorder() const
    {
        if( m_emitter == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter::getLeftBorder '%s' can't compile"
                , m_name.c_str()
                );

            return 0.f;
        }

        return m_emitter->getLeftBorder();
    }

    float ParticleEmitterBase::getRightBorder() const
    {
        if( m_emitter == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter::getRightBorder '%s' can't compile"
                , m_name.c_str()
                );

            return 0.f;
        }

        return m_emitter->getRightBorder();
    }

    float ParticleEmitterBase::getDuration() const
    {
        if( m_emitter == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter::getDuration '%s' can't compile"
                , m_name.c_str()
                );

            return 0.f;
        }

        return m_emitter->getDuration();
    }

    mt::box2f ParticleEmitterBase::getEmitterBoundingBox() const
    {
        mt::box2f box( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) );

        // An uncompiled node reports an empty box at the origin.
        if( m_emitter == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter::getEmitterBoundingBox '%s' can't compile"
                , m_name.c_str()
                );

            return box;
        }

        m_emitter->getBoundingBox( box );

        return box;
    }

    mt::vec3f ParticleEmitterBase::getEmitterPosition() const
    {
        mt::vec3f position( 0.f, 0.f, 0.f );

        if( m_emitter == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter::getEmitterPosition '%s' can't compile"
                , m_name.c_str()
                );

            return position;
        }

        m_emitter->getPosition( position );

        return position;
    }

    void ParticleEmitterBase::setEmitterTranslateWithParticle( bool _with )
    {
        // The flag is stored so a later compile applies it to the new emitter, and a live emitter
        // gets it at once.
        m_emitterTranslateWithParticle = _with;

        if( m_emitter != nullptr )
        {
            m_emitter->setEmitterTranslateWithParticle( _with );
        }
    }

    void ParticleEmitterBase::setEmitterRelative( bool _relative )
    {
        // In relative mode, _invalidateWorldMatrix moves the emitter itself to the node's world
        // position and vertices are written untransformed. Otherwise the emitter stays put and
        // each batched vertex is multiplied by the world matrix.
        m_emitterRelative = _relative;

        this->invalidateWorldMatrix();
    }

    void ParticleEmitterBase::setEmitterPosition( const mt::vec3f & _position )
    {
        m_emitterPosition = _position;

        // Background emitters keep their own position; for a non-background emitter the stored
        // value is applied again at the next compile.
        if( m_emitter != nullptr && m_emitter->isBackground() == false )
        {
            m_emitter->setPosition( m_emitterPosition );
        }
    }

    void ParticleEmitterBase::setEmitterImage( const tessel::const_string & _emitterImageName )
    {
        if( m_emitterImageName != _emitterImageName )
        {
            m_emitterImageName = _emitterImageName;
        }

        // While uncompiled, the name is only stored for _compile to apply; once compiled, the hit
        // mask is looked up and applied at once.
        if( m_emitter != nullptr )
        {
            this->applyEmitterImage_();
        }
    }

    void ParticleEmitterBase::removeEmitterImage()
    {
        m_emitterImageName = tessel::const_string();

        if( m_emitter != nullptr )
        {
            // Zero width and height with no buffer take the mask off the live emitter.
            m_emitter->changeEmitterImage( 0, 0, nullptr, 1 );
        }
    }

    bool ParticleEmitterBase::changeEmitterPolygon( const Polygon & _polygon )
    {
        m_polygon = _polygon;

        // boost::geometry::correct fixes ring orientation and closure to what the polygon type
        // expects before triangulation.
        boost::geometry::correct( m_polygon );

        if( m_emitter == nullptr )
        {
            // While uncompiled, true means only that the polygon was stored; triangulation errors
            // show up at compile.
            return true;
        }

        return this->applyEmitterPolygon_();
    }

    void ParticleEmitterBase::removeEmitterPolygon()
    {
        m_polygon.clear();

        if( m_emitter != nullptr )
        {
            // A null model with zero triangles takes the shape off the live emitter.
            m_emitter->changeEmitterModel( nullptr, 0 );
        }
    }

    void ParticleEmitterBase::setStartPosition( float _startPosition )
    {
        // Read only when play starts, so a change affects the next play.
        m_startPosition = _startPosition;
    }

    void ParticleEmitterBase::setRandomMode( bool _randomMode )
    {
        m_randomMode = _randomMode;

        if( m_emitter != nullptr )
        {
            m_emitter->setRandomMode( m_randomMode );
        }
    }

    bool ParticleEmitterBase::getRandomMode() const
    {
        return m_randomMode;
    }

    bool ParticleEmitterBase::applyEmitterImage_()
    {
        // The image name is resolved through the resource service and must name a hit-mask
        // resource; any other resource type is logged and refused.
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        ResourceReference * resource = resourceService != nullptr ? resourceService->getResource( m_emitterImageName ) : nullptr;

        ResourceHIT * hit = dynamic_cast<ResourceHIT *>(resource);

        if( hit == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter '%s' can't compile emitter hit %s"
                , m_name.c_str()
                , m_emitterImageName.c_str()
                );

            if( resource != nullptr )
            {
                // decrementReference is called on the looked-up resource when it is refused,
                // matching the call at the end for an accepted mask.
                resource->decrementReference();
            }

            return false;
        }

        const bool successful = m_emitter->changeEmitterImage( hit->getWidth(), hit->getHeight(), hit->getHitBuffer(), 1 );

        if( successful == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter::setEmitterImage %s changeEmitterImage Error image %s"
                , m_name.c_str()
                , m_emitterImageName.c_str()
                );
        }

        hit->decrementReference();

        return successful;
    }

    bool ParticleEmitterBase::applyEmitterPolygon_()
    {
        TVectorPoints points;

        // Triangulation yields three points per triangle, so a convex quad gives 6 points and 2
        // triangles; an empty result is refused as well as a failed one.
        if( Helper::polygon_triangulate( m_polygon, points ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter::changeEmitterPolygon '%s' wrong polygon"
                , m_name.c_str()
                );

            return false;
        }

        if( points.empty() == true )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter::changeEmitterPolygon '%s' empty points"
                , m_name.c_str()
                );

            return false;
        }

        static_assert( sizeof( mt::vec2f ) == 2 * sizeof( float ), "points go to the emitter as pairs of floats" );

        const std::uint32_t triangles = static_cast<std::uint32_t>(points.size() / 3);

        // The points are handed over as one flat float array, x then y for each point, a layout
        // the static_assert above checks for mt::vec2f.
        if( m_emitter->changeEmitterModel( &points[0].x, triangles ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter::changeEmitterPolygon '%s' changeEmitterModel Error polygon"
                , m_name.c_str()
                );

            return false;
        }

        return true;
    }

    bool ParticleEmitterBase::_compile()
    {
        ResourceReference * resource = this->getResource_();

        if( resource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("%s::_compile '%s' resource is null"
                , this->getClassName_()
                , m_name.c_str()
                );

            return false;
        }

        if( resource->incrementReference() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("%s::_compile '%s' resource '%s' not compile"
                , this->getClassName_()
                , m_name.c_str()
                , resource->getName().c_str()
                );

            return false;
        }

        // From here on the reference is marked held, so every failure path below and _release give
        // it back through dropResourceReference_.
        m_resourceReferenced = true;

        // From here on a failure gives back what the compile took.
        bool successful = false;

        // The do/while(false) lets each failing step break to the single cleanup point after the
        // loop.
        do
        {
            const ParticleEmitterContainerInterfacePtr & container = this->getContainer_();

            if( container == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("%s::_compile '%s' can't open container file '%s'"
                    , this->getClassName_()
                    , m_name.c_str()
                    , resource->getName().c_str()
                    );

                break;
            }

            m_emitter = this->createEmitter_( container );

            if( m_emitter == nullptr )
            {
                break;
            }

            m_emitter->setEmitterTranslateWithParticle( m_emitterTranslateWithParticle );

            // A stored image name that does not resolve to an applicable mask makes the whole
            // compile fail.
            if( m_emitterImageName.size() != 0 && this->applyEmitterImage_() == false )
            {
                break;
            }

            m_emitter->setRandomMode( m_randomMode );
            m_emitter->setLoop( this->getLoop() );

            // A polygon is applied only when it has outer or inner points, so an empty polygon
            // leaves the emitter's own shape in place.
            if( Helper::polygon_size( m_polygon ) + Helper::polygon_inners( m_polygon ) != 0 && this->applyEmitterPolygon_() == false )
            {
                break;
            }

            if( m_emitter->isBackground() == false )
            {
                m_emitter->setPosition( m_emitterPosition );
            }

            // Materials depend on the atlas textures, so they are rebuilt on the next vertex
            // build.
            m_materialInvalid = true;

            successful = true;
        }
        while( false );

        if( successful == false )
        {
            // A half-set-up emitter is dropped together with the reference, leaving the node
            // uncompiled.
            m_emitter = nullptr;

            this->dropResourceReference_();

            return false;
        }

        return true;
    }

    void ParticleEmitterBase::_release()
    {
        m_emitter = nullptr;

        this->dropResourceReference_();

        // Swapping with an empty vector frees the vertex storage instead of only emptying it.
        TVectorVertices().swap( m_vertices );

        this->clearBatches_();

        for( RenderMaterialInterfacePtr (&pair)[2] : m_materials )
        {
            pair[0] = nullptr;
            pair[1] = nullptr;
        }
    }

    bool ParticleEmitterBase::_activate()
    {
        if( Node::_activate() == false )
        {
            return false;
        }

        // A relative emitter needs the world position of its just-activated node pushed to it.
        this->invalidateWorldMatrix();

        return true;
    }

    void ParticleEmitterBase::_deactivate()
    {
        // Stopping happens while the node is still active, because _stop does nothing on an
        // inactive node; it also fires the end event with false.
        this->stop();

        Node::_deactivate();
    }

    void ParticleEmitterBase::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();

        // Only a relative emitter is moved here; otherwise the world matrix is applied to the
        // vertices in updateParticleVertices_.
        if( m_emitter == nullptr || m_emitterRelative == false )
        {
            return;
        }

        const mt::mat4f & world = this->getWorldMatrix();

        // world.v3 supplies the translation that the emitter takes as its position.
        m_emitter->setPosition( mt::vec3f( world.v3.x, world.v3.y, world.v3.z ) );
    }

    void ParticleEmitterBase::_setEventListener( ScriptObject * _kwds )
    {
        Node::_setEventListener( _kwds );

        // Lets the listener's keywords bind handlers for the end and restart events, in addition
        // to the events the base node registers.
        const std::int32_t events[] = {
            EVENT_PARTICLE_EMITTER_END,
            EVENT_PARTICLE_EMITTER_RESTART
        };

        this->registerEvents( events, sizeof( events ) / sizeof( events[0] ), _kwds );
    }

    // Leaves the node's box as it is given; each batch carries its own box to the renderer
    // instead.
    void ParticleEmitterBase::_updateBoundingBox( mt::box2f & _boundingBox )
    {
        (void)_boundingBox;
    }

    bool ParticleEmitterBase::isParticlesEnabled_() const
    {
        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        // With no application service, particles count as enabled.
        return application == nullptr || application->getParticlesEnabled() == true;
    }

    void ParticleEmitterBase::fireEvent_( std::int32_t _event, std::uint32_t _playId, bool _value )
    {
        ScriptObject * callable = this->getEvent( _event );
        ScriptBindingInterface * binding = ScriptBinding::get();

        if( callable == nullptr || binding == nullptr )
        {
            return;
        }

        // A handler may let go of the node: it stays whole until the call is back.
        DepthGuard depth( m_depth );

        EventCall call;
        call.initialize( m_serviceProvider, _event, callable );
        // Handlers get the node's script object, the play id and a flag that is true when the
        // effect finished by itself (_end) and false for stop and restart.
        call.call( "(OiO)", this->getEmbed(), static_cast<int>(_playId), binding->getBool( _value ) );
    }

    bool ParticleEmitterBase::_play( float _time )
    {
        (void)_time;

        if( this->isActivate() == false || m_emitter == nullptr )
        {
            return false;
        }

        m_emitter->play();

        // A positive start position advances the new play by that amount at once; whether that
        // finished the effect is ignored here and left to the next update.
        if( m_startPosition > 0.f )
        {
            bool finished = false;
            m_emitter->update( m_startPosition, finished );
        }

        return true;
    }

    bool ParticleEmitterBase::_restart( float _time, std::uint32_t _playId )
    {
        (void)_time;

        if( this->isActivate() == false || m_emitter == nullptr )
        {
            return false;
        }

        // The restart handler runs before the emitter restarts.
        this->fireEvent_( EVENT_PARTICLE_EMITTER_RESTART, _playId, false );

        // The handler may have released the node.
        if( m_emitter != nullptr )
        {
            m_emitter->restart();
        }

        return true;
    }

    void ParticleEmitterBase::_stop( std::uint32_t _playId )
    {
        if( this->isActivate() == false )
        {
            return;
        }

        // As long as the node is active, the end event fires even when no emitter is left.
        if( m_emitter != nullptr )
        {
            m_emitter->stop();
        }

        this->fireEvent_( EVENT_PARTICLE_EMITTER_END, _playId, false );
    }

    void ParticleEmitterBase::_end( std::uint32_t _playId )
    {
        this->fireEvent_( EVENT_PARTICLE_EMITTER_END, _playId, true );
    }

    bool ParticleEmitterBase::_interrupt( std::uint32_t _playId )
    {
        (void)_playId;

        if( m_emitter == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter::_interrupt '%s' can't compile"
                , m_name.c_str()
                );

            return false;
        }

        m_emitter->interrupt();

        return true;
    }

    void ParticleEmitterBase::_setLoop( bool _loop )
    {
        // While uncompiled, the loop flag stays with the node, and _compile passes getLoop to the
        // new emitter.
        if( m_emitter != nullptr )
        {
            m_emitter->setLoop( _loop );
        }
    }

    void ParticleEmitterBase::_update( float _current, float _timing )
    {
        if( this->isPlay() == false || m_emitter == nullptr || this->isParticlesEnabled_() == false )
        {
            return;
        }

        // Only the part of the frame after the play began; never backwards.
        float timing = _timing;

        // For example, with _current 10.0, _timing 0.016 and m_playTime 10.01, the emitter is fed
        // 0.006; with m_playTime 10.03 the result, -0.014, is clamped to zero below.
        if( m_playTime > _current )
        {
            timing -= m_playTime - _current;
        }

        if( timing < 0.f )
        {
            timing = 0.f;
        }

        bool finished = false;
        m_emitter->update( timing, finished );

        // Vertices and batches are rebuilt from the advanced emitter, and end is raised afterwards
        // only when that advance reported the effect finished.
        this->updateParticleVertices_();

        if( finished == true )
        {
            this->end();
        }
    }

    void ParticleEmitterBase::clearBatches_()
    {
        m_batches.clear();
    }

    void ParticleEmitterBase::updateParticleVertices_()
    {
        this->clearBatches_();

        ParticleEmitterRenderFlush flush;

        // A failed flush leaves the batches cleared, so nothing is drawn, while the old vertex
        // contents stay in the buffer.
        if( m_emitter->flushParticles( s_meshes, MAX_MESHES, s_particles, MAX_PARTICLES, flush ) == false )
        {
            return;
        }

        // Each particle has four corners, and the buffer only grows: 300 particles need 1200
        // vertices, and a later flush of 200 particles reuses them.
        const std::size_t needed = 4 * static_cast<std::size_t>(flush.particleCount);

        if( m_vertices.size() < needed )
        {
            TVectorVertices vertices( needed );
            m_vertices.swap( vertices );
        }

        ColourValue total;
        this->calcTotalColor( total );

        // An identity total colour leaves particle colours exactly as flushed.
        const bool identity = total.isIdentity();
        const std::uint32_t totalARGB = total.getAsARGB();

        const std::uint32_t atlasCount = this->getAtlasCount_();

        // Unless the emitter moves itself, the vertices go through the node's world matrix as
        // they are written, and each batch's box grows with them.
        const mt::mat4f * world = nullptr;

        if( m_emitterRelative == false )
        {
            world = &this->getWorldMatrix();

            // An identity world matrix would move nothing, so the per-vertex multiply is skipped.
            if( this->isIdentityWorldMatrix() == true )
            {
                world = nullptr;
            }
        }

        for( std::uint32_t index = 0; index != flush.meshCount; ++index )
        {
            const ParticleMesh & mesh = s_meshes[index];

            // A run of an atlas the resource does not have draws nothing.
            if( mesh.texture >= atlasCount || mesh.texture >= MAX_ATLASES )
            {
                continue;
            }

            const RenderTextureInterfacePtr texture = this->getAtlasTexture_( mesh.texture );

            if( texture == nullptr )
            {
                continue;
            }

            // Materials are made lazily, at the first run that has a texture after a compile.
            if( m_materialInvalid == true )
            {
                this->updateMaterial_();
            }

            // Index 0 holds the intensive material and index 1 the blend material, chosen per run
            // by mesh.intensive.
            const RenderMaterialInterfacePtr & material = m_materials[mesh.texture][mesh.intensive == true ? 0 : 1];

            // A run without a material is written but neither moved nor drawn.
            const bool batched = material != nullptr;

            const float * uv = texture->getUV();
            const float uMin = uv[0];
            const float vMin = uv[1];
            // The texture's uv rectangle maps each particle's uvs into the atlas: with a rectangle
            // of 0.5, 0, 1, 0.5, a corner at 1, 1 lands on 1, 0.5.
            const float uSize = uv[2] - uv[0];
            const float vSize = uv[3] - uv[1];

            mt::box2f box( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) );

            for( std::uint32_t k = 0; k != mesh.size; ++k )
            {
                const ParticleVertices & particle = s_particles[mesh.begin + k];

                std::uint32_t colour = particle.color;

                if( identity == false )
                {
                    // White particles take the packed total directly, without a multiply; other
                    // colours are multiplied component-wise.
                    colour = colour == 0xFFFFFFFFu ? totalARGB : s_multiplyColour( colour, total );
                }

                // A particle's vertices start at four times its index in the flush, so the layout
                // mirrors s_particles: a run beginning at 3 with 2 particles fills vertices 12 to
                // 19.
                RenderVertex2D * vertex = m_vertices.data() + 4 * (static_cast<std::size_t>(mesh.begin) + k);

                for( std::uint32_t corner = 0; corner != 4; ++corner )
                {
                    vertex[corner].position = particle.v[corner];
                    vertex[corner].color = colour;
                    vertex[corner].uv = mt::vec2f( uMin + uSize * particle.uv[corner].x, vMin + vSize * particle.uv[corner].y );
                    vertex[corner].uv2 = mt::vec2f( 0.f, 0.f );

                    if( batched == false )
                    {
                        continue;
                    }

                    if( world != nullptr )
                    {
                        // Writes the world-transformed corner over the local position set just
                        // above.
                        mt::mul_v3_m4( vertex[corner].position, particle.v[corner], *world );
                    }

                    const mt::vec2f point( vertex[corner].position.x, vertex[corner].position.y );

                    // The box starts at the run's first corner and grows with each later one; a
                    // run of size zero keeps the zero box.
                    if( k == 0 && corner == 0 )
                    {
                        mt::reset( box, point );
                    }
                    else
                    {
                        mt::add_internal_point( box, point );
                    }
                }
            }

            if( batched == true )
            {
                // The batch addresses the run's vertices by the same offset of four per particle,
                // so begin 3 and size 2 give a batch starting at 12 with a count of 8.
                m_batches.push_back( Batch{4 * mesh.begin, 4 * mesh.size, material, box} );
            }
        }
    }

    void ParticleEmitterBase::updateMaterial_()
    {
        // The flag is cleared first, so when the atlas count is too high or a service is missing
        // there is no retry before the next compile, and the affected runs stay unbatched.
        m_materialInvalid = false;

        const std::uint32_t atlasCount = this->getAtlasCount_();

        if( atlasCount > MAX_ATLASES )
        {
            ResourceReference * resource = this->getResource_();

            LOGGER_ERROR( m_serviceProvider )("ParticleEmitter::updateMaterial_ %s particle resource %s max atlas texture %d"
                , m_name.c_str()
                , resource != nullptr ? resource->getName().c_str() : ""
                , static_cast<int>(MAX_ATLASES)
                );

            return;
        }

        RenderMaterialServiceInterface * materialService = Helper::getService<RenderMaterialServiceInterface>( m_serviceProvider );
        Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        if( materialService == nullptr || consts == nullptr )
        {
            return;
        }

        for( std::uint32_t index = 0; index != atlasCount; ++index )
        {
            const RenderTextureInterfacePtr texture = this->getAtlasTexture_( index );

            if( texture == nullptr )
            {
                continue;
            }

            // Each atlas gets one material per blend mode, indexed the same way as mesh.texture.
            m_materials[index][0] = materialService->getMaterial( consts->c_ParticleIntensive, false, false, PT_TRIANGLELIST, 1, &texture );
            m_materials[index][1] = materialService->getMaterial( consts->c_ParticleBlend, false, false, PT_TRIANGLELIST, 1, &texture );
        }
    }

    void ParticleEmitterBase::_render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera )
    {
        // Nothing is drawn while particles are disabled, while the node is not playing, or while
        // no vertex buffer exists.
        if( this->isParticlesEnabled_() == false || this->isPlay() == false || m_vertices.empty() == true )
        {
            return;
        }

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService == nullptr )
        {
            return;
        }

        const std::size_t capacity = m_vertices.size();

        std::uint32_t drawn = 0;

        for( const Batch & batch : m_batches )
        {
            // A batch that reaches past the vertex buffer ends submission, so the batches after it
            // are not drawn.
            if( static_cast<std::size_t>(batch.begin) + batch.count > capacity )
            {
                break;
            }

            renderService->addRenderQuad( _viewport, _camera, batch.material, m_vertices.data() + batch.begin, batch.count, &batch.boundingBox );

            // Each quad is four vertices, so drawn counts the particles submitted; the total goes
            // to the particle service's counter.
            drawn += batch.count / 4;
        }

        ParticleServiceInterface * particleService = Helper::getService<ParticleServiceInterface>( m_serviceProvider );

        if( particleService != nullptr )
        {
            particleService->renderParticlesCount( drawn );
        }
    }
}
