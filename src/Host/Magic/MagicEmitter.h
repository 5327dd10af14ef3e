#pragma once

#include "Host/Magic/Magic.h"
#include "Host/Magic/MagicEffectFile.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace magic
{
    // Live particles of one instance, all types together, stop here: what an effect needs
    // stays well below, and no file can ask for more.
    constexpr std::uint32_t MAX_PARTICLES = 65536;

    struct Particle
    {
        float x;
        float y;
        float vx;
        float vy;
        float age;
        float life;
    };

    // Where a type's particles are born, besides the emitter's point and area: the opaque
    // pixels of an image or the triangles of a model, relative to the emitter.
    struct EmissionShape
    {
        // Image: pixel centres (x, y) of the opaque pixels.
        std::vector<float> pixels;

        // Model: the triangles' corners, 6 floats each, and their areas summed in order.
        std::vector<float> triangles;
        std::vector<float> areas;
    };

    struct TypeState
    {
        float factor = 1.f;
        float addition = 0.f;
        double pending = 0.0;

        std::shared_ptr<const EmissionShape> image;
        std::shared_ptr<const EmissionShape> model;

        std::vector<Particle> particles;
    };

    // One instance of an emitter: its time line, its particles and what the caller set. Copies
    // are independent instances in the same state.
    class Emitter
    {
    public:
        explicit Emitter( const std::shared_ptr<const EmitterDesc> & _desc );

    public:
        const EmitterDesc & desc() const
        {
            return *m_desc;
        }

        // Time line.
        void restart();
        void stop();
        // Runs the simulation forward by _time milliseconds, in steps no longer than the
        // effect's own step; false when the effect has ended.
        bool update( double _time );
        void toPosition( double _position );
        void toInterval1();

        bool ended() const;
        bool inInterval() const;

        double time() const
        {
            return m_time;
        }

        double interval1() const
        {
            return m_interval1;
        }

        bool setInterval1( double _position );

        void setLoop( bool _loop )
        {
            m_loop = _loop;
        }

        bool loop() const
        {
            return m_loop;
        }

        void interrupt()
        {
            m_interrupt = true;
        }

        bool isInterrupt() const
        {
            return m_interrupt;
        }

        void setRandom( bool _random )
        {
            m_random = _random;
        }

        bool isRandom() const
        {
            return m_random;
        }

    public:
        // Placement.
        const MAGIC_POSITION & position() const
        {
            return m_position;
        }

        void setPosition( const MAGIC_POSITION & _position );
        void setMoveParticles( bool _move );

        void setScale( float _scale )
        {
            m_scale = _scale;
        }

    public:
        // Types.
        std::uint32_t typeCount() const
        {
            return static_cast<std::uint32_t>(m_types.size());
        }

        TypeState & type( std::uint32_t _index )
        {
            return m_types[_index];
        }

        const TypeState & type( std::uint32_t _index ) const
        {
            return m_types[_index];
        }

        void setDirection( float _addition )
        {
            m_direction = _addition;
        }

        std::uint32_t particleCount() const;

    public:
        // Drawing: the four corners and colour of one particle, and the box of them all.
        void vertexes( std::uint32_t _type, const Particle & _particle, MAGIC_VERTEX_RECTANGLE & _out ) const;
        MAGIC_BBOX bbox() const;

    protected:
        void step_( float _step );
        void spawn_( std::uint32_t _type, float _age );
        std::uint32_t random_();
        float uniform_();
        float range_( float _min, float _max );

    protected:
        std::shared_ptr<const EmitterDesc> m_desc;

        std::vector<TypeState> m_types;

        MAGIC_POSITION m_position;
        double m_interval1;
        double m_time;
        float m_scale;
        float m_direction;
        std::uint32_t m_seed;

        bool m_loop;
        bool m_interrupt;
        bool m_stopped;
        bool m_random;
        bool m_moveParticles;
    };
}
