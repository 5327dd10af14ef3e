#pragma once

#include "Scene/Animatable/Animatable.h"
#include "Scene/Node/Node.h"

#include "Interface/Particle/ParticleEmitterContainerInterface.h"
#include "Interface/Particle/ParticleEmitterInterface.h"
#include "Interface/Render/RenderMaterialInterface.h"
#include "Interface/Render/RenderTextureInterface.h"
#include "Interface/Render/RenderVertex2D.h"

#include "Foundation/Math/Polygon.h"
#include "Foundation/Math/box2f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class ResourceReference;

    // What the two particle emitter nodes share: one emitter of a particle container played as
    // an animatable node. Every update advances the emitter and rebuilds the node's particle
    // quads; every render hands them to the render service, one batch per run of particles that
    // share an atlas texture and a blend mode. The node types differ only in their resource and
    // in how they ask its container for the emitter.
    class ParticleEmitterBase
        : public Node
        , public Animatable
    {
    public:
        // What one frame may draw: more particles or runs than this and nothing is drawn.
        static constexpr std::uint32_t MAX_MESHES = 100;
        static constexpr std::uint32_t MAX_PARTICLES = 2000;
        static constexpr std::uint32_t MAX_ATLASES = 8;

        struct Batch
        {
            std::uint32_t begin;
            std::uint32_t count;
            RenderMaterialInterfacePtr material;
            mt::box2f boundingBox;
        };

        typedef std::vector<Batch, tessel::stl_allocator<Batch>> TVectorBatches;
        typedef std::vector<RenderVertex2D, tessel::stl_allocator<RenderVertex2D>> TVectorVertices;

    public:
        ParticleEmitterBase();
        ~ParticleEmitterBase() override;

    public:
        // The script methods; "compiled" means the node's resource compile succeeded, "active"
        // that the node is active.
        void playFromPosition( float _position );
        void pause();
        void restart();

        void setLeftBorder( float _leftBorder );
        float getLeftBorder() const;
        float getRightBorder() const;
        float getDuration() const;

        // Restarts nothing: the sweep runs on a copy of the effect.
        mt::box2f getEmitterBoundingBox() const;
        mt::vec3f getEmitterPosition() const;

        void setEmitterTranslateWithParticle( bool _with );
        bool getEmitterTranslateWithParticle() const
        {
            return m_emitterTranslateWithParticle;
        }

        void setEmitterRelative( bool _relative );
        bool getEmitterRelative() const
        {
            return m_emitterRelative;
        }

        void setEmitterPosition( const mt::vec3f & _position );

        void setEmitterImage( const tessel::const_string & _emitterImageName );
        void removeEmitterImage();
        const tessel::const_string & getEmitterImageName() const
        {
            return m_emitterImageName;
        }

        bool changeEmitterPolygon( const Polygon & _polygon );
        void removeEmitterPolygon();
        const Polygon & getPolygon() const
        {
            return m_polygon;
        }

        void setStartPosition( float _startPosition );

        void setRandomMode( bool _randomMode );
        bool getRandomMode() const;

    public:
        // For tests and tools: what the last update made.
        const ParticleEmitterInterfacePtr & getEmitter() const
        {
            return m_emitter;
        }

        const TVectorBatches & getBatches() const
        {
            return m_batches;
        }

        const RenderVertex2D * getVertices() const
        {
            return m_vertices.data();
        }

        std::uint32_t getVertexCapacity() const
        {
            return static_cast<std::uint32_t>(m_vertices.size());
        }

    protected:
        // The node type's resource: its reference base, its container and atlas textures.
        virtual ResourceReference * getResource_() const = 0;
        virtual void setResource_( ResourceReference * _resource ) = 0;
        virtual const ParticleEmitterContainerInterfacePtr & getContainer_() const = 0;
        virtual std::uint32_t getAtlasCount_() const = 0;
        // Null for a slot without a texture.
        virtual RenderTextureInterfacePtr getAtlasTexture_( std::uint32_t _index ) const = 0;

        // The emitter of the container, or null after the node type's own message.
        virtual ParticleEmitterInterfacePtr createEmitter_( const ParticleEmitterContainerInterfacePtr & _container ) = 0;

        // The node type's name in its compile messages.
        virtual const char * getClassName_() const = 0;

    protected:
        // Node hooks.
        bool _activate() override;
        void _deactivate() override;
        void _invalidateWorldMatrix() override;
        void _update( float _current, float _timing ) override;
        void _setEventListener( ScriptObject * _kwds ) override;
        void _updateBoundingBox( mt::box2f & _boundingBox ) override;

        // Animatable hooks.
        bool _play( float _time ) override;
        bool _restart( float _time, std::uint32_t _playId ) override;
        void _stop( std::uint32_t _playId ) override;
        void _end( std::uint32_t _playId ) override;
        bool _interrupt( std::uint32_t _playId ) override;
        void _setLoop( bool _loop ) override;

        // Resource hooks.
        bool _compile() override;
        void _release() override;

        // Renderable.
        void _render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera ) override;

    protected:
        // Changes the resource: the old one's reference goes, and a compiled node compiles again.
        void replaceResource_( ResourceReference * _resource );
        void dropResourceReference_();

        bool applyEmitterImage_();
        bool applyEmitterPolygon_();

        void updateParticleVertices_();
        void updateMaterial_();
        void clearBatches_();

        bool isParticlesEnabled_() const;
        void fireEvent_( std::int32_t _event, std::uint32_t _playId, bool _value );

    protected:
        bool m_resourceReferenced;

        tessel::const_string m_emitterImageName;

        ParticleEmitterInterfacePtr m_emitter;

        Polygon m_polygon;

        bool m_emitterRelative;
        mt::vec3f m_emitterPosition;
        bool m_randomMode;
        float m_startPosition;

        // Per atlas texture: the additive material, then the blended one.
        RenderMaterialInterfacePtr m_materials[MAX_ATLASES][2];
        bool m_materialInvalid;

        TVectorVertices m_vertices;
        TVectorBatches m_batches;

        bool m_emitterTranslateWithParticle;
    };
}
