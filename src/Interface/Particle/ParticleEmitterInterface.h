#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/Math/box2f.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    // One particle as the particle system draws it: its four corners clockwise from the top
    // left (z is 0), their coordinates within the atlas, and its colour, packed ARGB.
    struct ParticleVertices
    {
        mt::vec3f v[4];
        mt::vec2f uv[4];
        std::uint32_t color;
    };

    // A run of particles that share an atlas and a blend mode: particles [begin, begin + size).
    struct ParticleMesh
    {
        std::uint32_t begin;
        std::uint32_t size;
        std::uint32_t texture;
        bool intensive;
    };

    // What a flush wrote.
    struct ParticleEmitterRenderFlush
    {
        std::uint32_t meshCount;
        std::uint32_t particleCount;
    };

    // The view of an effect drawn in 3D.
    struct ParticleCamera
    {
        mt::vec3f position;
        mt::vec3f direction;
        mt::vec3f up;
        float fov;
        float aspect;
        float znear;
        float zfar;
    };

    // One live particle effect, handed out by a container. Times are milliseconds.
    class ParticleEmitterInterface
        : public FactorablePtr
    {
    public:
        virtual void play() = 0;
        virtual void stop() = 0;
        virtual void pause() = 0;
        virtual void restart() = 0;
        virtual void seek( float _position ) = 0;

        // False when not playing; _finished becomes true when the effect ended in this update.
        virtual bool update( float _timing, bool & _finished ) = 0;

        virtual void setLoop( bool _loop ) = 0;
        virtual bool getLoop() const = 0;

        virtual void interrupt() = 0;

        virtual bool is3d() const = 0;
        virtual bool getCamera( ParticleCamera & _camera ) const = 0;

        // Writes the particles into the caller's arrays, run by run; false when there is
        // nothing to draw or the arrays cannot hold them all.
        virtual bool flushParticles( ParticleMesh * _meshes, std::uint32_t _meshLimit, ParticleVertices * _particles, std::uint32_t _particleLimit, ParticleEmitterRenderFlush & _flush ) = 0;

        virtual bool isBackground() const = 0;

        virtual void getBoundingBox( mt::box2f & _box ) = 0;

        virtual void setLeftBorder( float _leftBorder ) = 0;
        virtual float getLeftBorder() const = 0;
        virtual float getRightBorder() const = 0;
        virtual float getDuration() const = 0;

        virtual bool isIntensive() const = 0;

        virtual void setEmitterTranslateWithParticle( bool _with ) = 0;

        // Emission from an alpha mask, _bytes per pixel; 0 x 0 without data takes it away.
        virtual bool changeEmitterImage( std::uint32_t _width, std::uint32_t _height, const unsigned char * _data, std::uint32_t _bytes ) = 0;
        // Emission from _count triangles, 3 points of 2 floats each; 0 takes it away.
        virtual bool changeEmitterModel( const float * _points, std::uint32_t _count ) = 0;

        virtual void setPosition( const mt::vec3f & _position ) = 0;
        virtual void getPosition( mt::vec3f & _position ) const = 0;
        virtual void getBasePosition( mt::vec3f & _position ) const = 0;

        virtual void setScale( float _scale ) = 0;
        // Radians.
        virtual void setAngle( float _angle ) = 0;

        virtual void setRandomMode( bool _randomMode ) = 0;
        virtual bool getRandomMode() const = 0;

        virtual bool getBackgroundBox( mt::box2f & _box ) const = 0;
    };

    typedef tessel::intrusive_ptr<ParticleEmitterInterface> ParticleEmitterInterfacePtr;
}
