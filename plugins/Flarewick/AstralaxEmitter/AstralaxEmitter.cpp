/*
 * Wraps one emitter of the Magic particle library, addressed by its HM_EMITTER id. initialize must
 * come first: it stores the id, name and container, caches each particle type's diagram factor and
 * both interval borders, and moves the emitter relative to its background rect. play, stop, pause,
 * seek and update drive the library's clock, and m_pendingTime carries time that seek did not step
 * into the next update. flushParticles copies the library's rendered lists into caller arrays.
 * finalize gives the id back to the container, and a zero m_id then makes flushParticles return
 * false.
 */
#include "Flarewick/AstralaxEmitter/AstralaxEmitter.h"

#include "Flarewick/AstralaxEmitterContainer/AstralaxEmitterContainer.h"

#include "Kernel/Log/Logger.h"

#include <cstring>

namespace Tavik
{
    AstralaxEmitter::AstralaxEmitter()
        : m_serviceProvider( nullptr )
        , m_id( 0 )
        , m_basePosition( 0.f, 0.f, 0.f )
        , m_leftBorder( 0.0 )
        , m_rightBorder( 0.0 )
        , m_pendingTime( 0.0 )
        , m_angle( 0.f )
        , m_typeCount( 0 )
        , m_playing( false )
        , m_background( false )
    {
        // The name stays empty until initialize copies the real one in.
        m_name[0] = '\0';

        for( float & factor : m_diagramFactors )
        {
            factor = 0.f;
        }
    }

    AstralaxEmitter::~AstralaxEmitter()
    {
        m_container = nullptr;
    }

    // Accepts only a scale strictly between the two bounds, so 1.f passes while 0.f, or a value
    // exactly at a bound, is rejected.
    bool AstralaxEmitter::isBackgroundScaleValid( float _scale )
    {
        // Both bounds as the effects were always checked: single-precision constants, the lower
        // one summed at extended precision (0.99999000000025 and 1.0000100135803223).
        const long double lower = 1.0L + static_cast<long double>(-0.00001f);
        const long double upper = static_cast<long double>(1.00001f);

        const long double scale = static_cast<long double>(_scale);

        return scale > lower && scale < upper;
    }

    // Expects a non-null _name. A longer name is cut to NAME_SIZE - 1 bytes, and the terminator is
    // written by hand because strncpy leaves none when it truncates. The container and id are
    // stored before any check, so finalize still releases the id after a failed initialize.
    bool AstralaxEmitter::initialize( ServiceProviderInterface * _serviceProvider, AstralaxEmitterContainer * _container, HM_EMITTER _id, const char * _name )
    {
        m_serviceProvider = _serviceProvider;
        m_container = _container;
        m_id = _id;

        std::strncpy( m_name, _name, NAME_SIZE - 1 );
        m_name[NAME_SIZE - 1] = '\0';

        m_typeCount = Magic_GetParticlesTypeCount( m_id );

        // A count outside 0 to MAX_PARTICLE_TYPES is refused before the loop indexes
        // m_diagramFactors with it.
        if( m_typeCount < 0 || m_typeCount > MAX_PARTICLE_TYPES )
        {
            return false;
        }

        for( std::int32_t index = 0; index != m_typeCount; ++index )
        {
            // These saved factors are the ones play writes back after stop has set them to zero.
            m_diagramFactors[index] = Magic_GetDiagramFactor( m_id, index, MAGIC_DIAGRAM_NUMBER );
        }

        Magic_SetRandomMode( m_id, false );
        Magic_SetInterpolationMode( m_id, true );

        // The right border is read only here, while setLeftBorder keeps the left one current.
        // getDuration is their difference: left 0 and right 2000 give 2000.
        m_leftBorder = Magic_GetInterval1( m_id );
        m_rightBorder = Magic_GetInterval2( m_id );

        return this->setupBasePosition_();
    }

    // Clearing the container makes a second finalize do nothing, and the zero id makes
    // flushParticles return false.
    void AstralaxEmitter::finalize()
    {
        if( m_container != nullptr )
        {
            m_container->releaseEmitterId( m_name, m_id );
        }

        m_container = nullptr;
        m_id = 0;
    }

    // Fails on a scale outside the accepted band. A rect with no width or no height counts as no
    // background, and the emitter is put at the origin. Otherwise the emitter moves by the rect's
    // top-left corner: at (150, 80) with left 100 and top 50 it ends at (50, 30), which becomes
    // the base position.
    bool AstralaxEmitter::setupBasePosition_()
    {
        MAGIC_RECT rect;
        const float scale = Magic_GetBackgroundRect( m_id, &rect );

        if( AstralaxEmitter::isBackgroundScaleValid( scale ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("AstralaxEmitter::setupBasePosition_ %s background scale is not 1.f (%f if is zero, add background!) Please remove scale from source and re-export!"
                , m_name
                , static_cast<double>(scale)
                );

            return false;
        }

        if( rect.left == rect.right || rect.top == rect.bottom )
        {
            m_basePosition = mt::vec3f( 0.f, 0.f, 0.f );

            MAGIC_POSITION position = {0.f, 0.f};
            Magic_SetEmitterPosition( m_id, &position );

            m_background = false;

            return true;
        }

        MAGIC_POSITION position;
        Magic_GetEmitterPosition( m_id, &position );

        position.x -= static_cast<float>(rect.left);
        position.y -= static_cast<float>(rect.top);

        Magic_SetEmitterPosition( m_id, &position );

        m_basePosition = mt::vec3f( position.x, position.y, 0.f );
        m_background = true;

        return true;
    }

    void AstralaxEmitter::play()
    {
        // The factors come back before the effect runs to its first interval, so that an effect
        // played again after a stop starts as full as the first time.
        for( std::int32_t index = 0; index != m_typeCount; ++index )
        {
            Magic_SetDiagramFactor( m_id, index, MAGIC_DIAGRAM_NUMBER, m_diagramFactors[index] );
        }

        // Clearing m_pendingTime below drops any remainder that an earlier seek left.
        Magic_Restart( m_id );

        if( Magic_IsInterval1( m_id ) == true )
        {
            Magic_EmitterToInterval1( m_id, 1.f, nullptr );
        }

        m_pendingTime = 0.0;
        m_playing = true;
    }

    // Factors stay at zero until play writes the saved ones back.
    void AstralaxEmitter::stop()
    {
        m_playing = false;

        Magic_Stop( m_id );

        for( std::int32_t index = 0; index != m_typeCount; ++index )
        {
            Magic_SetDiagramFactor( m_id, index, MAGIC_DIAGRAM_NUMBER, 0.f );
        }
    }

    // Only the flag changes, so update returns false and the library's time stands still. There is
    // no resume: play restarts from the beginning.
    void AstralaxEmitter::pause()
    {
        m_playing = false;
    }

    void AstralaxEmitter::restart()
    {
        Magic_Restart( m_id );

        if( Magic_IsInterval1( m_id ) == true )
        {
            Magic_EmitterToInterval1( m_id, 1.f, nullptr );
        }
    }

    // Restarts, then steps forward in the emitter's own update step, with random mode off during
    // the steps and put back afterwards. An update that reports the effect over restarts it, so a
    // position past its end wraps around. With step 30 and position 100, three steps run and 10 is
    // left pending; with a step of 0 or less, the whole position is left pending.
    void AstralaxEmitter::seek( float _position )
    {
        const double step = Magic_GetUpdateTime( m_id );

        const bool randomMode = Magic_IsRandomMode( m_id );
        Magic_SetRandomMode( m_id, false );

        this->restart();

        double remaining = _position;

        if( step > 0.0 )
        {
            while( remaining >= step )
            {
                remaining -= step;

                if( Magic_Update( m_id, step ) == false )
                {
                    this->restart();
                }
            }
        }

        Magic_SetRandomMode( m_id, randomMode );

        // Only what the steps did not cover: the next update adds it to its frame time.
        m_pendingTime = remaining > 0.0 ? remaining : 0.0;
    }

    // Returns false only when not playing. Otherwise the frame time and any pending seek remainder
    // go into one library update. When the library reports the emitter no longer alive, playing
    // stops and _finished is set.
    bool AstralaxEmitter::update( float _timing, bool & _finished )
    {
        if( m_playing == false )
        {
            return false;
        }

        m_pendingTime += _timing;

        const bool alive = Magic_Update( m_id, m_pendingTime );

        m_pendingTime = 0.0;

        if( alive == true )
        {
            _finished = false;
        }
        else
        {
            m_playing = false;
            _finished = true;
        }

        return true;
    }

    void AstralaxEmitter::setLoop( bool _loop )
    {
        Magic_SetLoopMode( m_id, _loop == true ? 1 : 0 );
    }

    bool AstralaxEmitter::getLoop() const
    {
        // Any loop mode other than 1 reads as false.
        return Magic_GetLoopMode( m_id ) == 1;
    }

    void AstralaxEmitter::interrupt()
    {
        // An emitter already interrupted returns at once, so the zero-time update and the loop
        // change run only once.
        if( Magic_IsInterrupt( m_id ) == true )
        {
            return;
        }

        Magic_Update( m_id, 0.0 );
        Magic_SetLoopMode( m_id, 0 );
        Magic_SetInterrupt( m_id, true );
    }

    bool AstralaxEmitter::is3d() const
    {
        return false;
    }

    bool AstralaxEmitter::getCamera( ParticleCamera & ) const
    {
        return false;
    }

    bool AstralaxEmitter::flushParticles( ParticleMesh * _meshes, std::uint32_t _meshLimit, ParticleVertices * _particles, std::uint32_t _particleLimit, ParticleEmitterRenderFlush & _flush )
    {
        // The counts are reset first and grow one run at a time, so a false return partway through
        // leaves them describing the runs already copied.
        _flush.meshCount = 0;
        _flush.particleCount = 0;

        if( m_id == 0 || Magic_InInterval( m_id ) == false )
        {
            return false;
        }

        MAGIC_RENDERING rendering;

        if( Magic_CreateFirstRenderedParticlesList( m_id, &rendering ) != MAGIC_SUCCESS )
        {
            return false;
        }

        // Each rendered list becomes one mesh whose begin is its offset into _particles. The loop
        // ends when the next list reports a count of 0, and a negative count fails.
        while( rendering.count != 0 )
        {
            if( rendering.count < 0 )
            {
                return false;
            }

            const std::uint32_t count = static_cast<std::uint32_t>(rendering.count);

            // A run that would fill the arrays exactly does not fit either. Every accepted run
            // leaves room behind it, so the subtraction never wraps.
            if( count >= _particleLimit - _flush.particleCount || _flush.meshCount >= _meshLimit )
            {
                return false;
            }

            ParticleMesh & mesh = _meshes[_flush.meshCount];
            mesh.begin = _flush.particleCount;
            mesh.size = count;
            mesh.texture = static_cast<std::uint32_t>(rendering.texture_id);
            mesh.intensive = rendering.intensive;

            for( std::uint32_t index = 0; index != count; ++index )
            {
                MAGIC_VERTEX_RECTANGLE vertex;
                // Vertices come one by one from the current list, and exactly count reads are made
                // before the next list is asked for.
                Magic_GetNextParticleVertexes( &vertex );

                ParticleVertices & particle = _particles[_flush.particleCount + index];

                particle.v[0] = mt::vec3f( vertex.x1, vertex.y1, 0.f );
                particle.v[1] = mt::vec3f( vertex.x2, vertex.y2, 0.f );
                particle.v[2] = mt::vec3f( vertex.x3, vertex.y3, 0.f );
                particle.v[3] = mt::vec3f( vertex.x4, vertex.y4, 0.f );

                particle.uv[0] = mt::vec2f( vertex.u1, vertex.v1 );
                particle.uv[1] = mt::vec2f( vertex.u2, vertex.v2 );
                particle.uv[2] = mt::vec2f( vertex.u3, vertex.v3 );
                particle.uv[3] = mt::vec2f( vertex.u4, vertex.v4 );

                particle.color = vertex.color;
            }

            _flush.particleCount += count;
            ++_flush.meshCount;

            Magic_CreateNextRenderedParticlesList( &rendering );
        }

        return true;
    }

    bool AstralaxEmitter::isBackground() const
    {
        return m_background;
    }

    void AstralaxEmitter::getBoundingBox( mt::box2f & _box )
    {
        // The box starts at the origin, so it always contains (0, 0) even if every sample lies
        // elsewhere.
        _box.minimum = mt::vec2f( 0.f, 0.f );
        _box.maximum = mt::vec2f( 0.f, 0.f );

        this->sweepBoundingBox_( m_id, _box );
    }

    // A folder recurses into each child emitter. A leaf jumps to its first interval and samples
    // every 100 units of position up to its second interval, widening the box with each bounding
    // box the library returns. With intervals 0 and 250, the samples are at 0, 100 and 200.
    void AstralaxEmitter::sweepBoundingBox_( HM_EMITTER _id, mt::box2f & _box ) const
    {
        if( Magic_IsFolder( _id ) == true )
        {
            const int count = Magic_GetEmitterCount( _id );

            for( int index = 0; index != count; ++index )
            {
                this->sweepBoundingBox_( Magic_GetEmitter( _id, index ), _box );
            }

            return;
        }

        const double interval2 = Magic_GetInterval2( _id );
        const double step = Magic_GetUpdateTime( _id );
        const double interval1 = Magic_GetInterval1( _id );

        Magic_Restart( _id );
        Magic_EmitterToInterval1( _id, 1.f, nullptr );

        for( double position = interval1; interval2 > position; position += 100.0 )
        {
            Magic_SetPosition( _id, position );
            Magic_Update( _id, step );
            Magic_RecalcBBox( _id );

            MAGIC_BBOX box;
            if( Magic_GetBBox( _id, &box ) != MAGIC_SUCCESS )
            {
                continue;
            }

            _box.minimum.x = box.x1 < _box.minimum.x ? box.x1 : _box.minimum.x;
            _box.minimum.y = box.y1 < _box.minimum.y ? box.y1 : _box.minimum.y;
            _box.maximum.x = box.x2 > _box.maximum.x ? box.x2 : _box.maximum.x;
            _box.maximum.y = box.y2 > _box.maximum.y ? box.y2 : _box.maximum.y;
        }

        // The sweep ran the effect itself: it starts over.
        Magic_Restart( _id );
        Magic_EmitterToInterval1( _id, 1.f, nullptr );
    }

    void AstralaxEmitter::setLeftBorder( float _leftBorder )
    {
        // The duration follows, because getDuration subtracts this cached value.
        m_leftBorder = _leftBorder;

        Magic_SetInterval1( m_id, m_leftBorder );
    }

    float AstralaxEmitter::getLeftBorder() const
    {
        return static_cast<float>(m_leftBorder);
    }

    float AstralaxEmitter::getRightBorder() const
    {
        return static_cast<float>(m_rightBorder);
    }

    float AstralaxEmitter::getDuration() const
    {
        return static_cast<float>(m_rightBorder - m_leftBorder);
    }

    bool AstralaxEmitter::isIntensive() const
    {
        return Magic_IsIntensive();
    }

    void AstralaxEmitter::setEmitterTranslateWithParticle( bool _with )
    {
        Magic_SetEmitterPositionMode( m_id, _with );
    }

    bool AstralaxEmitter::changeEmitterImage( std::uint32_t _width, std::uint32_t _height, const unsigned char * _data, std::uint32_t _bytes )
    {
        // Any result other than MAGIC_ERROR counts as success.
        return Magic_ChangeImage( m_id, -1, static_cast<int>(_width), static_cast<int>(_height), _data, static_cast<int>(_bytes) ) != MAGIC_ERROR;
    }

    bool AstralaxEmitter::changeEmitterModel( const float * _points, std::uint32_t _count )
    {
        return Magic_ChangeModel( m_id, -1, static_cast<int>(_count), _points ) != MAGIC_ERROR;
    }

    void AstralaxEmitter::setPosition( const mt::vec3f & _position )
    {
        MAGIC_POSITION position = {_position.x, _position.y};

        Magic_SetEmitterPosition( m_id, &position );
    }

    void AstralaxEmitter::getPosition( mt::vec3f & _position ) const
    {
        MAGIC_POSITION position = {0.f, 0.f};
        Magic_GetEmitterPosition( m_id, &position );

        // The library keeps only x and y, so z always comes back as 0.
        _position = mt::vec3f( position.x, position.y, 0.f );
    }

    void AstralaxEmitter::getBasePosition( mt::vec3f & _position ) const
    {
        _position = m_basePosition;
    }

    void AstralaxEmitter::setScale( float _scale )
    {
        Magic_SetScale( m_id, _scale );
    }

    void AstralaxEmitter::setAngle( float _angle )
    {
        // The engine's own conversion, with its single-precision pi and extended precision.
        const long double degrees = static_cast<long double>(180.f) * static_cast<long double>(_angle) / static_cast<long double>(3.1415925f);

        // For example, an angle of about 1.5707964 gives about 90 degrees. The value goes to the
        // direction addition for index -1 and then for each particle type.
        m_angle = static_cast<float>(degrees);

        Magic_SetDiagramAddition( m_id, MAGIC_DIAGRAM_DIRECTION, -1, m_angle );

        // The count is read again from the library here rather than taken from m_typeCount.
        const int count = Magic_GetParticlesTypeCount( m_id );

        for( int index = 0; index != count; ++index )
        {
            Magic_SetDiagramAddition( m_id, MAGIC_DIAGRAM_DIRECTION, index, m_angle );
        }
    }

    void AstralaxEmitter::setRandomMode( bool _randomMode )
    {
        Magic_SetRandomMode( m_id, _randomMode );
    }

    bool AstralaxEmitter::getRandomMode() const
    {
        return Magic_IsRandomMode( m_id );
    }

    bool AstralaxEmitter::getBackgroundBox( mt::box2f & _box ) const
    {
        MAGIC_RECT rect;
        const float scale = Magic_GetBackgroundRect( m_id, &rect );

        // Unlike setupBasePosition_, this does not require the scale to be near 1. Only an error
        // scale or a rect with no width or no height returns false.
        if( scale == static_cast<float>(MAGIC_ERROR) || rect.left == rect.right || rect.top == rect.bottom )
        {
            return false;
        }

        _box.minimum = mt::vec2f( static_cast<float>(rect.left), static_cast<float>(rect.top) );
        _box.maximum = mt::vec2f( static_cast<float>(rect.right), static_cast<float>(rect.bottom) );

        return true;
    }
}
