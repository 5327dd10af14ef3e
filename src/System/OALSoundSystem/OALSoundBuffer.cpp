/*
 * Plays a sound decoded in full into a single OpenAL buffer, which is taken from the sound system
 * in load and handed back in the destructor. Each playback call is given the OpenAL source to act
 * on: play binds the buffer to it and stop unbinds it. Positions in and out are in milliseconds
 * and are converted to OpenAL's seconds. update has nothing to refill and rewind nothing to reset,
 * since every sample is already in the buffer.
 */
#include "System/OALSoundSystem/OALSoundBuffer.h"

#include "System/OALSoundSystem/OALErrorCheck.h"
#include "System/OALSoundSystem/OALSoundSystem.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/Stream/CacheMemoryBuffer.h"

#include <AL/al.h>

#include <algorithm>

namespace Tavik
{
    OALSoundBuffer::OALSoundBuffer()
        : m_serviceProvider( nullptr )
        , m_soundSystem( nullptr )
        , m_bufferId( 0 )
    {
    }

    OALSoundBuffer::~OALSoundBuffer()
    {
        // A nonzero id means load obtained one, which in turn means initialize had set
        // m_soundSystem.
        if( m_bufferId != 0 )
        {
            m_soundSystem->releaseBufferId( m_bufferId );
            m_bufferId = 0;
        }
    }

    void OALSoundBuffer::initialize( ServiceProviderInterface * _serviceProvider, OALSoundSystem * _soundSystem )
    {
        m_serviceProvider = _serviceProvider;
        m_soundSystem = _soundSystem;
    }

    bool OALSoundBuffer::update()
    {
        return false;
    }

    bool OALSoundBuffer::rewind()
    {
        return true;
    }

    bool OALSoundBuffer::load( const SoundDecoderInterfacePtr & _decoder )
    {
        m_bufferId = m_soundSystem->genBufferId();

        // Zero marks a failed generation and also keeps the destructor from handing anything back.
        if( m_bufferId == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundBuffer::load invalid gen buffer");

            return false;
        }

        const SoundCodecDataInfo * dataInfo = static_cast<const SoundCodecDataInfo *>(_decoder->getCodecDataInfo());

        m_frequency = dataInfo->frequency;
        m_channels = dataInfo->channels;
        m_length = dataInfo->length;

        std::uint32_t size = dataInfo->size;

        CacheMemoryBuffer buffer( m_serviceProvider, size, "OALSoundBuffer" );

        void * memory = buffer.getMemory();

        if( memory == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundBuffer::load invalid sound %d memory %d"
                , m_bufferId
                , size
                );

            return false;
        }

        // The decoder writes at most size bytes, and only what it actually decoded is uploaded.
        std::size_t decodeSize = _decoder->decode( memory, size );

        if( decodeSize == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundBuffer::load invalid sound %d decode %d"
                , m_bufferId
                , size
                );

            return false;
        }

        // Only one channel selects mono; any other count is uploaded as 16-bit stereo.
        if( m_channels == 1 )
        {
            m_format = AL_FORMAT_MONO16;
            m_isStereo = false;
        }
        else
        {
            m_format = AL_FORMAT_STEREO16;
            m_isStereo = true;
        }

        // Whole 4-byte groups only: a trailing half sample frame would be refused.
        ALsizei alignedSize = static_cast<ALsizei>(decodeSize - decodeSize % 4);

        // With decodeSize 1003 the upload is 1000 bytes, and the last three bytes are dropped.
        alBufferData( m_bufferId, m_format, memory, alignedSize, static_cast<ALsizei>(m_frequency) );

        return OAL_CHECK_ERROR( m_serviceProvider );
    }

    bool OALSoundBuffer::play( std::uint32_t _sourceId, bool _loop, float _pos )
    {
        ALint state = AL_INITIAL;
        alGetSourcei( _sourceId, AL_SOURCE_STATE, &state );
        OAL_CHECK_ERROR( m_serviceProvider );

        if( state == AL_PLAYING )
        {
            alSourceRewind( _sourceId );
            OAL_CHECK_ERROR( m_serviceProvider );
        }

        // OpenAL refuses a buffer change on a playing source, which is why a playing source was
        // rewound above; detaching here clears the old binding before looping is set and the
        // buffer attached.
        alSourcei( _sourceId, AL_BUFFER, 0 );
        OAL_CHECK_ERROR( m_serviceProvider );

        alSourcei( _sourceId, AL_LOOPING, _loop == true ? AL_TRUE : AL_FALSE );
        OAL_CHECK_ERROR( m_serviceProvider );

        alSourcei( _sourceId, AL_BUFFER, static_cast<ALint>(m_bufferId) );
        OAL_CHECK_ERROR( m_serviceProvider );

        // The offset is in seconds, so a _pos of 1500 ms becomes 1.5 s.
        alSourcef( _sourceId, AL_SEC_OFFSET, _pos * 0.001f );
        OAL_CHECK_ERROR( m_serviceProvider );

        alSourcePlay( _sourceId );
        OAL_CHECK_ERROR( m_serviceProvider );

        // Failures above are logged but not returned: play reports true once every step has been
        // tried.
        return true;
    }

    bool OALSoundBuffer::resume( std::uint32_t _sourceId )
    {
        alSourcePlay( _sourceId );
        OAL_CHECK_ERROR( m_serviceProvider );

        return true;
    }

    bool OALSoundBuffer::pause( std::uint32_t _sourceId )
    {
        alSourcePause( _sourceId );

        return OAL_CHECK_ERROR( m_serviceProvider );
    }

    void OALSoundBuffer::stop( std::uint32_t _sourceId )
    {
        alSourceStop( _sourceId );
        OAL_CHECK_ERROR( m_serviceProvider );

        this->detachStopped_( _sourceId );
    }

    void OALSoundBuffer::detachStopped_( std::uint32_t _sourceId )
    {
        // The buffer is unbound only once the source has stopped playing, since OpenAL rejects a
        // buffer change on a playing source.
        waitSourceStopped_( _sourceId );

        alSourcei( _sourceId, AL_BUFFER, 0 );
        OAL_CHECK_ERROR( m_serviceProvider );

        alSourceRewind( _sourceId );
        OAL_CHECK_ERROR( m_serviceProvider );
    }

    bool OALSoundBuffer::setTimePos( std::uint32_t _sourceId, float _pos ) const
    {
        alSourcef( _sourceId, AL_SEC_OFFSET, _pos * 0.001f );

        return OAL_CHECK_ERROR( m_serviceProvider );
    }

    bool OALSoundBuffer::getTimePos( std::uint32_t _sourceId, float & _pos ) const
    {
        float seconds = 0.f;
        alGetSourcef( _sourceId, AL_SEC_OFFSET, &seconds );

        if( OAL_CHECK_ERROR( m_serviceProvider ) == false )
        {
            return false;
        }

        // Seconds become milliseconds capped at the sound's length: 2.5 s reads as 2500, or as
        // 2400 when m_length is 2400.
        _pos = std::min( m_length, seconds * 1000.f );

        return true;
    }
}
