#pragma once

#include "Interface/Particle/ParticleEmitterInterface.h"

#include "Host/Magic/Magic.h"

#include "Foundation/Math/vec3f.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;
    class AstralaxEmitterContainer;

    typedef tessel::intrusive_ptr<AstralaxEmitterContainer> AstralaxEmitterContainerPtr;

    // One live particle effect over one emitter handle of the particle library. It keeps only
    // what the library does not: whether it plays, the time not yet given to the library, the
    // particle-count factors that stop and play switch off and on, the interval borders and the
    // position the background gives. Its handle goes back to its container when it goes.
    class AstralaxEmitter
        : public ParticleEmitterInterface
    {
    public:
        static constexpr std::int32_t MAX_PARTICLE_TYPES = 19;
        static constexpr std::uint32_t NAME_SIZE = 32;

    public:
        AstralaxEmitter();
        ~AstralaxEmitter() override;

    public:
        // The container and handle stay stored when it fails, so that releasing the emitter
        // still gives the handle back.
        bool initialize( ServiceProviderInterface * _serviceProvider, AstralaxEmitterContainer * _container, HM_EMITTER _id, const char * _name );
        void finalize();

        // An effect is drawn at the scale it was made at: a background scale of 1.
        static bool isBackgroundScaleValid( float _scale );

    public:
        void play() override;
        void stop() override;
        void pause() override;
        void restart() override;
        void seek( float _position ) override;

        bool update( float _timing, bool & _finished ) override;

        void setLoop( bool _loop ) override;
        bool getLoop() const override;

        void interrupt() override;

        bool is3d() const override;
        bool getCamera( ParticleCamera & _camera ) const override;

        bool flushParticles( ParticleMesh * _meshes, std::uint32_t _meshLimit, ParticleVertices * _particles, std::uint32_t _particleLimit, ParticleEmitterRenderFlush & _flush ) override;

        bool isBackground() const override;

        void getBoundingBox( mt::box2f & _box ) override;

        void setLeftBorder( float _leftBorder ) override;
        float getLeftBorder() const override;
        float getRightBorder() const override;
        float getDuration() const override;

        bool isIntensive() const override;

        void setEmitterTranslateWithParticle( bool _with ) override;

        bool changeEmitterImage( std::uint32_t _width, std::uint32_t _height, const unsigned char * _data, std::uint32_t _bytes ) override;
        bool changeEmitterModel( const float * _points, std::uint32_t _count ) override;

        void setPosition( const mt::vec3f & _position ) override;
        void getPosition( mt::vec3f & _position ) const override;
        void getBasePosition( mt::vec3f & _position ) const override;

        void setScale( float _scale ) override;
        void setAngle( float _angle ) override;

        void setRandomMode( bool _randomMode ) override;
        bool getRandomMode() const override;

        bool getBackgroundBox( mt::box2f & _box ) const override;

    public:
        HM_EMITTER getId() const
        {
            return m_id;
        }

        bool isPlaying() const
        {
            return m_playing;
        }

        float getAngle() const
        {
            return m_angle;
        }

    protected:
        bool setupBasePosition_();
        void sweepBoundingBox_( HM_EMITTER _id, mt::box2f & _box ) const;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        AstralaxEmitterContainerPtr m_container;
        HM_EMITTER m_id;
        mt::vec3f m_basePosition;
        char m_name[NAME_SIZE];
        double m_leftBorder;
        double m_rightBorder;
        double m_pendingTime;
        float m_angle;
        float m_diagramFactors[MAX_PARTICLE_TYPES + 1];
        std::int32_t m_typeCount;
        bool m_playing;
        bool m_background;
    };

    typedef tessel::intrusive_ptr<AstralaxEmitter> AstralaxEmitterPtr;
}
