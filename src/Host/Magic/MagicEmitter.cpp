/*
 * Runs one instance of a particle emitter: a fixed-step simulation that ages, moves and removes
 * particles, then gives birth to new ones at each type's rate, from a point, a rectangle, an image
 * or a model, and turns them into screen quads. update and toPosition split time into steps no
 * longer than the description's step and call step_, which calls spawn_ for each birth. spawn_ and
 * the range helpers all draw from one xorshift state, m_seed, so a given seed always replays the
 * same run. restart reseeds and clears, stop clears and ends emission, and ended needs both
 * emission over and no live particles. Particles are stored in effect space or, while they move
 * with the emitter, relative to it, and vertexes adds the emitter's position back.
 */
#include "Host/Magic/MagicEmitter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

namespace magic
{
    namespace
    {
        // The seed of every restart while random mode is off: the same effect each time.
        const std::uint32_t FIXED_SEED = 0x6D2B79F5u;

        // Mixes the steady clock's ticks, high half folded into the low half, with a shared atomic
        // counter that grows by a fixed constant on each call, so two emitters restarted in the
        // same tick still get different seeds.
        std::uint32_t s_freshSeed()
        {
            static std::atomic<std::uint32_t> s_counter{0};

            std::uint64_t ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            std::uint32_t seed = static_cast<std::uint32_t>(ticks ^ (ticks >> 32)) ^ (s_counter.fetch_add( 0x9E3779B9u ) + 0x9E3779B9u);

            // A zero state would make random_ return zero forever, because every shift and xor of
            // zero is zero, so zero falls back to the fixed seed.
            return seed != 0 ? seed : FIXED_SEED;
        }

        // Interpolates each of the four 8-bit channels on its own, rounding with +0.5 and clamping
        // to 0..255: for a channel going from 0xFF to 0x00 at _k 0.5, 255 - 127.5 + 0.5 = 128
        // gives 0x80.
        std::uint32_t s_lerpColour( std::uint32_t _from, std::uint32_t _to, float _k )
        {
            std::uint32_t result = 0;

            for( int shift = 0; shift != 32; shift += 8 )
            {
                const float a = static_cast<float>((_from >> shift) & 0xFFu);
                const float b = static_cast<float>((_to >> shift) & 0xFFu);
                const float c = a + (b - a) * _k + 0.5f;

                result |= static_cast<std::uint32_t>(c < 0.f ? 0.f : (c > 255.f ? 255.f : c)) << shift;
            }

            return result;
        }

        const float DEGREES_TO_RADIANS = 3.14159265358979f / 180.f;
    }

    // Each type starts with a default TypeState: factor 1, no shape and no particles. The seed
    // starts fixed, so a first run matches a restart with random mode off.
    Emitter::Emitter( const std::shared_ptr<const EmitterDesc> & _desc )
        : m_desc( _desc )
        , m_types( _desc->types.size() )
        , m_position( _desc->position )
        , m_interval1( _desc->interval1 )
        , m_time( 0.0 )
        , m_scale( 1.f )
        , m_direction( 0.f )
        , m_seed( FIXED_SEED )
        , m_loop( _desc->loop )
        , m_interrupt( false )
        , m_stopped( false )
        , m_random( false )
        , m_moveParticles( false )
    {
    }

    void Emitter::restart()
    {
        m_time = 0.0;
        m_interrupt = false;
        m_stopped = false;
        // With random mode on, every restart gets a new seed; otherwise the same seed replays the
        // same births.
        m_seed = m_random == true ? s_freshSeed() : FIXED_SEED;

        for( TypeState & type : m_types )
        {
            type.particles.clear();
            type.pending = 0.0;
        }
    }

    void Emitter::stop()
    {
        // Unlike interrupt, which lets live particles die out, stop clears them, so ended becomes
        // true at once.
        m_stopped = true;

        for( TypeState & type : m_types )
        {
            type.particles.clear();
            type.pending = 0.0;
        }
    }

    bool Emitter::update( double _time )
    {
        // Negative, infinite or NaN time runs nothing, and the call only reports whether the
        // effect has ended.
        if( std::isfinite( _time ) == false || _time < 0.0 )
        {
            _time = 0.0;
        }

        const double step = m_desc->step;

        double remaining = _time;

        // With a step of 16.67 ms, 40 ms runs as 16.67, 16.67 and 6.67; the loop also quits as
        // soon as the effect ends, and the rest of the time goes unused.
        while( remaining > 0.0 && this->ended() == false )
        {
            const double h = remaining < step ? remaining : step;

            this->step_( static_cast<float>(h) );

            remaining -= h;
        }

        return this->ended() == false;
    }

    void Emitter::toPosition( double _position )
    {
        if( std::isfinite( _position ) == false || _position < 0.0 )
        {
            _position = 0.0;
        }

        // Time only runs forward, so going back restarts and replays from zero; with random mode
        // on, that restart also reseeds and gives a different history.
        if( _position < m_time )
        {
            this->restart();
        }

        this->update( _position - m_time );
    }

    void Emitter::toInterval1()
    {
        // Only catches up; an instance already past interval1 is left as it is.
        if( m_time < m_interval1 )
        {
            this->update( m_interval1 - m_time );
        }
    }

    bool Emitter::ended() const
    {
        // Emission lasts while the emitter is neither stopped nor interrupted and is either
        // looping or before interval2.
        const bool emitting = m_stopped == false && m_interrupt == false && (m_loop == true || m_time < m_desc->interval2);

        return emitting == false && this->particleCount() == 0;
    }

    bool Emitter::inInterval() const
    {
        return m_time >= m_interval1 && this->ended() == false;
    }

    bool Emitter::setInterval1( double _position )
    {
        // interval1 must stay below interval2, so the loop span that step_ wraps over stays
        // positive.
        if( std::isfinite( _position ) == false || _position < 0.0 || _position >= m_desc->interval2 )
        {
            return false;
        }

        m_interval1 = _position;

        return true;
    }

    void Emitter::setPosition( const MAGIC_POSITION & _position )
    {
        m_position = _position;
    }

    void Emitter::setMoveParticles( bool _move )
    {
        if( _move == m_moveParticles )
        {
            return;
        }

        // Kept relative to the emitter while they move with it, in effect space otherwise.
        const float sign = _move == true ? -1.f : 1.f;

        // With the emitter at (100, 50), a particle at (110, 60) is stored as (10, 10) once moving
        // is on, and vertexes adds the current position back; turning moving off adds the position
        // of that moment.
        for( TypeState & type : m_types )
        {
            for( Particle & particle : type.particles )
            {
                particle.x += sign * m_position.x;
                particle.y += sign * m_position.y;
            }
        }

        m_moveParticles = _move;
    }

    std::uint32_t Emitter::particleCount() const
    {
        std::size_t count = 0;

        for( const TypeState & type : m_types )
        {
            count += type.particles.size();
        }

        return static_cast<std::uint32_t>(count);
    }

    void Emitter::step_( float _step )
    {
        // Decided before time advances, so the step that crosses interval2 still emits.
        const bool emitting = m_stopped == false && m_interrupt == false && (m_loop == true || m_time < m_desc->interval2);
        const float seconds = _step * 0.001f;

        std::uint32_t count = 0;

        for( std::uint32_t index = 0; index != m_types.size(); ++index )
        {
            const TypeDesc & desc = m_desc->types[index];
            std::vector<Particle> & particles = m_types[index].particles;

            // Gravity changes the velocity before the velocity moves the particle, so the new
            // speed already counts in this step.
            const float gx = desc.gravityX * m_scale * seconds;
            const float gy = desc.gravityY * m_scale * seconds;

            std::size_t kept = 0;

            // Dead particles are skipped and the survivors are copied down over them in order; the
            // vector is then cut to the kept count.
            for( std::size_t at = 0; at != particles.size(); ++at )
            {
                Particle particle = particles[at];

                particle.age += _step;

                if( particle.age >= particle.life )
                {
                    continue;
                }

                particle.vx += gx;
                particle.vy += gy;
                particle.x += particle.vx * seconds;
                particle.y += particle.vy * seconds;

                particles[kept++] = particle;
            }

            particles.resize( kept );

            count += static_cast<std::uint32_t>(kept);
        }

        if( emitting == true )
        {
            for( std::uint32_t index = 0; index != m_types.size(); ++index )
            {
                TypeState & type = m_types[index];

                // A negative factor gives no births rather than taking back pending ones.
                const float factor = type.factor > 0.f ? type.factor : 0.f;

                // pending carries fractional births from step to step: at rate 10, factor 1 and a
                // 16.67 ms step it grows by about 0.167, so about every sixth step gives a birth.
                type.pending += static_cast<double>(m_desc->types[index].rate) * factor * _step / 1000.0;

                const double whole = std::floor( type.pending );
                type.pending -= whole;

                // count holds the survivors of all types plus this step's births of earlier types,
                // so later types get what room is left; births beyond the room are lost, because
                // pending has already dropped them.
                const std::uint32_t room = MAX_PARTICLES - count;
                const std::uint32_t births = whole < static_cast<double>(room) ? static_cast<std::uint32_t>(whole) : room;

                for( std::uint32_t birth = 0; birth != births; ++birth )
                {
                    // Born at random moments of the step, so that long steps do not bunch them.
                    this->spawn_( index, this->uniform_() * _step );
                }

                count += births;
            }
        }

        m_time += _step;

        const double interval2 = m_desc->interval2;

        // Looping wraps time back into interval1..interval2 and keeps the overshoot: with
        // interval1 200, interval2 1000 and time 1010, 200 + fmod(810, 800) gives 210.
        if( m_loop == true && m_time >= interval2 && m_interval1 < interval2 )
        {
            m_time = m_interval1 + std::fmod( m_time - m_interval1, interval2 - m_interval1 );
        }
    }

    void Emitter::spawn_( std::uint32_t _type, float _age )
    {
        const TypeDesc & desc = m_desc->types[_type];
        const TypeState & state = m_types[_type];

        float x = 0.f;
        float y = 0.f;

        if( state.model != nullptr )
        {
            const EmissionShape & model = *state.model;

            // areas holds running totals, so upper_bound on a pick in 0..total chooses each
            // triangle with odds in proportion to its area; min keeps the index in range when the
            // pick lands on the end. areas must not be empty and needs 6 floats in triangles for
            // each entry.
            const float pick = this->uniform_() * model.areas.back();
            const std::size_t triangle = static_cast<std::size_t>(std::upper_bound( model.areas.begin(), model.areas.end(), pick ) - model.areas.begin());
            const float * p = model.triangles.data() + 6 * std::min( triangle, model.areas.size() - 1 );

            float a = this->uniform_();
            float b = this->uniform_();
            // Folding a + b > 1 back into the lower half spreads the points evenly over the
            // triangle instead of over its parallelogram.
            if( a + b > 1.f )
            {
                a = 1.f - a;
                b = 1.f - b;
            }

            x = p[0] + (p[2] - p[0]) * a + (p[4] - p[0]) * b;
            y = p[1] + (p[3] - p[1]) * a + (p[5] - p[1]) * b;
        }
        else if( state.image != nullptr )
        {
            const std::vector<float> & pixels = state.image->pixels;

            // Picks an opaque pixel at random (pixels must not be empty), then jitters by up to
            // half a pixel, so births fill the pixel's square and not just its centre.
            const std::size_t pixel = std::min<std::size_t>( static_cast<std::size_t>(this->uniform_() * static_cast<float>(pixels.size() / 2)), pixels.size() / 2 - 1 );

            x = pixels[pixel * 2] + this->uniform_() - 0.5f;
            y = pixels[pixel * 2 + 1] + this->uniform_() - 0.5f;
        }
        else
        {
            // A uniform point in the rectangle around the emitter; a 0 x 0 rectangle gives the
            // emitter's point itself.
            x = (this->uniform_() - 0.5f) * m_desc->areaWidth;
            y = (this->uniform_() - 0.5f) * m_desc->areaHeight;
        }

        x *= m_scale;
        y *= m_scale;

        // The emitter's own direction turns where particles are born, counter-clockwise as seen
        // on the screen; each type's direction turns where they fly.
        if( m_direction != 0.f )
        {
            const float turn = m_direction * DEGREES_TO_RADIANS;
            const float c = std::cos( turn );
            const float s = std::sin( turn );

            // With y pointing down, this turn is counter-clockwise on screen: at 90 degrees, (1,
            // 0) becomes (0, -1), straight up.
            const float turnedX = x * c + y * s;
            const float turnedY = y * c - x * s;

            x = turnedX;
            y = turnedY;
        }

        // Particles that move with the emitter are stored relative to it; the others take its
        // position now and stay put when it moves.
        if( m_moveParticles == false )
        {
            x += m_position.x;
            y += m_position.y;
        }

        const float degrees = desc.direction + state.addition + this->range_( -0.5f * desc.spread, 0.5f * desc.spread );
        const float radians = degrees * DEGREES_TO_RADIANS;
        const float speed = this->range_( desc.speedMin, desc.speedMax ) * m_scale;

        Particle particle;
        particle.vx = std::cos( radians ) * speed;
        // The sine is negated because y points down, so a direction of 90 degrees flies up the
        // screen.
        particle.vy = -std::sin( radians ) * speed;
        particle.life = this->range_( desc.lifeMin, desc.lifeMax );
        // A particle born earlier in the step starts that many milliseconds old and already moved
        // by that age; an offset past its whole life makes it start at age 0 instead.
        particle.age = _age < particle.life ? _age : 0.f;
        particle.x = x + particle.vx * particle.age * 0.001f;
        particle.y = y + particle.vy * particle.age * 0.001f;

        m_types[_type].particles.push_back( particle );
    }

    std::uint32_t Emitter::random_()
    {
        std::uint32_t x = m_seed;
        // The 13, 17, 5 xorshift runs through every nonzero 32-bit state before it repeats.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        m_seed = x;

        return x;
    }

    float Emitter::uniform_()
    {
        // The top 24 bits over 2^24 give a float in [0, 1) that the float holds exactly, so 1.0
        // never comes out.
        return static_cast<float>(this->random_() >> 8) * (1.f / 16777216.f);
    }

    float Emitter::range_( float _min, float _max )
    {
        return _min + (_max - _min) * this->uniform_();
    }

    void Emitter::vertexes( std::uint32_t _type, const Particle & _particle, MAGIC_VERTEX_RECTANGLE & _out ) const
    {
        const TypeDesc & desc = m_desc->types[_type];

        // The fraction of life lived, clamped to 0..1, drives both size and colour.
        float k = _particle.age / _particle.life;
        k = k < 0.f ? 0.f : (k > 1.f ? 1.f : k);

        const float half = 0.5f * (desc.sizeStart + (desc.sizeEnd - desc.sizeStart) * k) * m_scale;

        float x = _particle.x;
        float y = _particle.y;

        if( m_moveParticles == true )
        {
            x += m_position.x;
            y += m_position.y;
        }

        const float u0 = desc.frame[0];
        const float v0 = desc.frame[1];
        const float u1 = desc.frame[2];
        const float v1 = desc.frame[3];

        // Corners go clockwise on screen from the top-left, with y down; u0,v0 maps to the
        // top-left corner and u1,v1 to the bottom-right one.
        _out.x1 = x - half;
        _out.y1 = y - half;
        _out.u1 = u0;
        _out.v1 = v0;

        _out.x2 = x + half;
        _out.y2 = y - half;
        _out.u2 = u1;
        _out.v2 = v0;

        _out.x3 = x + half;
        _out.y3 = y + half;
        _out.u3 = u1;
        _out.v3 = v1;

        _out.x4 = x - half;
        _out.y4 = y + half;
        _out.u4 = u0;
        _out.v4 = v1;

        _out.color = s_lerpColour( desc.colorStart, desc.colorEnd, k );
    }

    MAGIC_BBOX Emitter::bbox() const
    {
        // With no particles, the box is the emitter's point; otherwise the first quad replaces it,
        // so the position itself is not included.
        MAGIC_BBOX box = {m_position.x, m_position.y, m_position.x, m_position.y};

        bool first = true;

        for( std::uint32_t index = 0; index != m_types.size(); ++index )
        {
            for( const Particle & particle : m_types[index].particles )
            {
                MAGIC_VERTEX_RECTANGLE quad;
                this->vertexes( index, particle, quad );

                if( first == true )
                {
                    box = {quad.x1, quad.y1, quad.x3, quad.y3};
                    first = false;

                    continue;
                }

                box.x1 = std::min( box.x1, quad.x1 );
                box.y1 = std::min( box.y1, quad.y1 );
                box.x2 = std::max( box.x2, quad.x3 );
                box.y2 = std::max( box.y2, quad.y3 );
            }
        }

        return box;
    }
}
