/*
 * Implements the OpenAL sound system service. initialize opens a device, trying the default device
 * and then two named ones, creates one context and makes it current, and places the listener at
 * the origin. Buffers and sources come from pools. Streaming buffers are used only when a stream
 * is requested and the thread system reported itself available at initialize. The id helpers wrap
 * single OpenAL generate and delete calls, and the generate helpers turn a reported error into 0.
 */
#include "System/OALSoundSystem/OALSoundSystem.h"

#include "System/OALSoundSystem/OALErrorCheck.h"

#include "Interface/Thread/ThreadSystemInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

#include <AL/al.h>

SERVICE_FACTORY( SoundSystem, Tavik::SoundSystemInterface, Tavik::OALSoundSystem )

namespace Tavik
{
    namespace
    {
        // Guards logging against the null strings that alcGetString and alGetString can return.
        const char * textOrEmpty( const char * _text )
        {
            return _text != nullptr ? _text : "";
        }
    }

    OALSoundSystem::OALSoundSystem()
        : m_context( nullptr )
        , m_device( nullptr )
        , m_threadAvailable( false )
    {
    }

    OALSoundSystem::~OALSoundSystem()
    {
    }

    // Each failure path undoes whatever was already opened, so a false return leaves both m_device
    // and m_context null.
    bool OALSoundSystem::initialize()
    {
        LOGGER_INFO( m_serviceProvider )("Starting OpenAL Sound System...");

        LOGGER_MESSAGE( m_serviceProvider )("OpenAL default device specifier [%s]"
            , textOrEmpty( alcGetString( nullptr, ALC_DEFAULT_DEVICE_SPECIFIER ) )
            );

        // A null name asks OpenAL for its default device.
        m_device = alcOpenDevice( nullptr );

        if( m_device == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundSystem.initialize: Failed to open 'generic software' sound device try default...");

            m_device = alcOpenDevice( "Generic Software" );
        }

        if( m_device == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundSystem.initialize: Failed to open default sound device try hardware");

            m_device = alcOpenDevice( "Generic Hardware" );
        }

        if( m_device == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundSystem.initialize: Failed to open hardware sound device..");

            return false;
        }

        LOGGER_MESSAGE( m_serviceProvider )("OpenAL capture device specifier [%s]"
            , textOrEmpty( alcGetString( m_device, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER ) )
            );

        m_context = alcCreateContext( m_device, nullptr );

        if( m_context == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundSystem: Failed to create context");

            alcCloseDevice( m_device );
            m_device = nullptr;

            return false;
        }

        // The context becomes current for the whole process, and every later al call in this
        // system depends on it.
        if( alcMakeContextCurrent( m_context ) == ALC_FALSE )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundSystem: Failed to make context current");

            alcDestroyContext( m_context );
            m_context = nullptr;

            alcCloseDevice( m_device );
            m_device = nullptr;

            return false;
        }

        LOGGER_MESSAGE( m_serviceProvider )("OpenAL driver properties");
        LOGGER_MESSAGE( m_serviceProvider )("Version: %s", textOrEmpty( alGetString( AL_VERSION ) ));
        LOGGER_MESSAGE( m_serviceProvider )("Vendor: %s", textOrEmpty( alGetString( AL_VENDOR ) ));
        LOGGER_MESSAGE( m_serviceProvider )("Renderer: %s", textOrEmpty( alGetString( AL_RENDERER ) ));

        const float position[] = { 0.f, 0.f, 0.f };
        alListenerfv( AL_POSITION, position );
        OAL_CHECK_ERROR( m_serviceProvider );

        const float velocity[] = { 0.f, 0.f, 0.f };
        alListenerfv( AL_VELOCITY, velocity );
        OAL_CHECK_ERROR( m_serviceProvider );

        // Looking along +z with +y up.
        const float orientation[] = { 0.f, 0.f, 1.f, 0.f, 1.f, 0.f };
        alListenerfv( AL_ORIENTATION, orientation );
        OAL_CHECK_ERROR( m_serviceProvider );

        // Thread availability is sampled only once, here, and createSoundBuffer reads it for every
        // later buffer.
        ThreadSystemInterface * threadSystem = Helper::getService<ThreadSystemInterface>( m_serviceProvider );

        m_threadAvailable = threadSystem != nullptr && threadSystem->isAvailable() == true;

        return true;
    }

    // Returns early if initialize never opened a device. The context is detached before it is
    // destroyed, because a current context must not be destroyed, and the device is closed last.
    void OALSoundSystem::finalize()
    {
        if( m_device == nullptr )
        {
            return;
        }

        alcMakeContextCurrent( nullptr );

        if( m_context != nullptr )
        {
            alcDestroyContext( m_context );
            m_context = nullptr;
        }

        alcCloseDevice( m_device );
        m_device = nullptr;
    }

    void OALSoundSystem::onTurnSound( bool _turn )
    {
        (void)_turn;
    }

    // Without an available thread system, a stream request falls back to a fully loaded buffer.
    // initialize runs before load for both buffer kinds. A null decoder or a failed load returns
    // null.
    SoundBufferInterfacePtr OALSoundSystem::createSoundBuffer( const SoundDecoderInterfacePtr & _decoder, bool _isStream )
    {
        OALSoundBufferPtr buffer;

        if( _isStream == true && m_threadAvailable == true )
        {
            buffer = m_poolOALSoundBufferStream.createObject();
        }
        else
        {
            buffer = m_poolOALSoundBuffer.createObject();
        }

        buffer->initialize( m_serviceProvider, this );

        if( _decoder == nullptr || buffer->load( _decoder ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundSystem: Failed to create sound buffer from stream");

            return nullptr;
        }

        return buffer;
    }

    // Head mode is set before the buffer, and nothing is played yet. A null _buffer is accepted,
    // and the source's play then returns false.
    SoundSourceInterfacePtr OALSoundSystem::createSoundSource( bool _isHeadMode, const SoundBufferInterfacePtr & _buffer )
    {
        OALSoundSourcePtr source = m_poolOALSoundSource.createObject();

        source->initialize( m_serviceProvider, this );
        source->setHeadMode( _isHeadMode );
        source->setSoundBuffer( _buffer );

        return source;
    }

    // Returns 0 when OAL_CHECK_ERROR returns false after alGenSources, and callers treat 0 as no
    // source.
    std::uint32_t OALSoundSystem::genSourceId()
    {
        ALuint sourceId = 0;
        alGenSources( 1, &sourceId );

        if( OAL_CHECK_ERROR( m_serviceProvider ) == false )
        {
            return 0;
        }

        return sourceId;
    }

    // An error from the delete is checked and logged but not returned.
    void OALSoundSystem::releaseSourceId( std::uint32_t _sourceId )
    {
        ALuint sourceId = _sourceId;
        alDeleteSources( 1, &sourceId );
        OAL_CHECK_ERROR( m_serviceProvider );
    }

    // Same contract as genSourceId: 0 means no buffer was generated.
    std::uint32_t OALSoundSystem::genBufferId()
    {
        ALuint bufferId = 0;
        alGenBuffers( 1, &bufferId );

        if( OAL_CHECK_ERROR( m_serviceProvider ) == false )
        {
            return 0;
        }

        return bufferId;
    }

    void OALSoundSystem::releaseBufferId( std::uint32_t _bufferId )
    {
        ALuint bufferId = _bufferId;
        alDeleteBuffers( 1, &bufferId );
        OAL_CHECK_ERROR( m_serviceProvider );
    }
}
