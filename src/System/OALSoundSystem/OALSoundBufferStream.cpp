/*
 * Streams a stereo sound through a small set of OpenAL buffers that are refilled from the decoder
 * while the source plays. load takes the buffer ids and the decoder. play seeks, fills and queues
 * every buffer, then starts the source. update, called repeatedly, unqueues each processed buffer
 * and decodes the next chunk into it. play stores the source id, and the later calls ignore their
 * argument and use the stored one, so play must come first. m_updating gates update: play and
 * resume set it, pause and stop clear it.
 */
#include "System/OALSoundSystem/OALSoundBufferStream.h"

#include "System/OALSoundSystem/OALErrorCheck.h"
#include "System/OALSoundSystem/OALSoundSystem.h"

#include "Kernel/Log/Logger.h"

#include <AL/al.h>

namespace Tavik
{
    OALSoundBufferStream::OALSoundBufferStream()
        : m_bufferIds{ 0, 0 }
        , m_sourceId( 0 )
        , m_looped( false )
        , m_updating( false )
    {
    }

    OALSoundBufferStream::~OALSoundBufferStream()
    {
        for( std::uint32_t & bufferId : m_bufferIds )
        {
            if( bufferId != 0 )
            {
                m_soundSystem->releaseBufferId( bufferId );
                bufferId = 0;
            }
        }

        m_decoder = nullptr;
    }

    bool OALSoundBufferStream::load( const SoundDecoderInterfacePtr & _decoder )
    {
        for( std::uint32_t index = 0; index != BUFFER_COUNT; ++index )
        {
            std::uint32_t bufferId = m_soundSystem->genBufferId();

            if( bufferId == 0 )
            {
                LOGGER_ERROR( m_serviceProvider )("OALSoundBufferStream::load invalid gen %d buffer ID"
                    , index
                    );

                // Ids already made in this loop are handed back, so a load that fails here holds
                // none.
                for( std::uint32_t & madeId : m_bufferIds )
                {
                    if( madeId != 0 )
                    {
                        m_soundSystem->releaseBufferId( madeId );
                        madeId = 0;
                    }
                }

                return false;
            }

            m_bufferIds[index] = bufferId;
        }

        m_decoder = _decoder;

        const SoundCodecDataInfo * dataInfo = static_cast<const SoundCodecDataInfo *>(m_decoder->getCodecDataInfo());

        m_frequency = dataInfo->frequency;

        // Only stereo input is accepted: a mono file fails here, because every chunk is uploaded
        // as 16-bit stereo.
        if( dataInfo->channels != 2 )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundBufferStream::load invalid channels %d must be %d"
                , dataInfo->channels
                , 2
                );

            return false;
        }

        m_channels = 2;
        m_length = dataInfo->length;
        m_format = AL_FORMAT_STEREO16;
        m_isStereo = true;

        return true;
    }

    bool OALSoundBufferStream::fillBuffer_( std::uint32_t _bufferId, std::uint32_t & _bytes )
    {
        unsigned char chunk[CHUNK_SIZE];

        std::size_t count = m_decoder->decode( chunk, CHUNK_SIZE );

        // A looping stream goes on from the start without a gap.
        if( count == 0 && m_looped == true && m_decoder->rewind() == true )
        {
            count = m_decoder->decode( chunk, CHUNK_SIZE );
        }

        // A trailing half sample frame would be refused.
        count -= count % 4;

        // With 4099 bytes decoded, 4096 are kept and reported in _bytes.
        _bytes = static_cast<std::uint32_t>(count);

        // Zero bytes means the end of a non-looping stream, or a rewind that gave nothing. The
        // buffer is left unqueued and this still counts as success, so the queue shrinks until
        // update finds it empty.
        if( count == 0 )
        {
            return true;
        }

        alBufferData( _bufferId, m_format, chunk, static_cast<ALsizei>(count), static_cast<ALsizei>(m_frequency) );

        if( OAL_CHECK_ERROR( m_serviceProvider ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundBufferStream::play buffer=%d id=%d format=%d bytes=%d frequency=%d"
                , _bufferId
                , m_sourceId
                , m_format
                , _bytes
                , m_frequency
                );

            return false;
        }

        ALuint bufferId = _bufferId;
        alSourceQueueBuffers( m_sourceId, 1, &bufferId );
        OAL_CHECK_ERROR( m_serviceProvider );

        return true;
    }

    // Reads how many buffers the source reports for _param, processed or queued, and unqueues that
    // many one at a time. The returned ids are discarded because m_bufferIds still holds them.
    void OALSoundBufferStream::unqueueBuffers_( std::int32_t _param )
    {
        ALint count = 0;
        alGetSourcei( m_sourceId, _param, &count );
        OAL_CHECK_ERROR( m_serviceProvider );

        for( ALint index = 0; index < count; ++index )
        {
            ALuint bufferId = 0;
            alSourceUnqueueBuffers( m_sourceId, 1, &bufferId );
            OAL_CHECK_ERROR( m_serviceProvider );
        }
    }

    bool OALSoundBufferStream::play( std::uint32_t _sourceId, bool _loop, float _pos )
    {
        m_sourceId = _sourceId;
        m_looped = _loop;

        // _pos is in the same unit as m_length; a start past the end fails before the source is
        // touched.
        if( _pos > m_length )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundBufferStream::play pos %f > length %f"
                , _pos
                , m_length
                );

            return false;
        }

        ALint state = AL_INITIAL;
        alGetSourcei( m_sourceId, AL_SOURCE_STATE, &state );
        OAL_CHECK_ERROR( m_serviceProvider );

        // A playing or paused source is stopped first, which also empties its queue.
        if( state != AL_INITIAL && state != AL_STOPPED )
        {
            this->stop( m_sourceId );
        }

        alSourcei( m_sourceId, AL_BUFFER, 0 );
        OAL_CHECK_ERROR( m_serviceProvider );

        // OpenAL never loops a stream: the refills do.
        alSourcei( m_sourceId, AL_LOOPING, AL_FALSE );
        OAL_CHECK_ERROR( m_serviceProvider );

        if( m_decoder->seek( _pos ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundBufferStream::play invalid seek '%f'"
                , _pos
                );

            return false;
        }

        for( std::uint32_t bufferId : m_bufferIds )
        {
            std::uint32_t bytes = 0;

            // Buffers are filled and queued in order; a failed upload ends play with the source
            // not started.
            if( this->fillBuffer_( bufferId, bytes ) == false )
            {
                return false;
            }
        }

        alSourcePlay( m_sourceId );
        OAL_CHECK_ERROR( m_serviceProvider );

        m_updating = true;

        return true;
    }

    bool OALSoundBufferStream::update()
    {
        if( m_updating == false )
        {
            return true;
        }

        // The state is read before refilling, so a source that ran dry is still seen as stopped
        // below, even after new data is queued.
        ALint state = AL_STOPPED;
        alGetSourcei( m_sourceId, AL_SOURCE_STATE, &state );
        OAL_CHECK_ERROR( m_serviceProvider );

        ALint processed = 0;
        alGetSourcei( m_sourceId, AL_BUFFERS_PROCESSED, &processed );
        OAL_CHECK_ERROR( m_serviceProvider );

        for( ALint index = 0; index < processed; ++index )
        {
            ALuint bufferId = 0;
            alSourceUnqueueBuffers( m_sourceId, 1, &bufferId );
            OAL_CHECK_ERROR( m_serviceProvider );

            std::uint32_t bytes = 0;
            // The refill result is not checked: an empty chunk just leaves this buffer out of the
            // queue.
            this->fillBuffer_( bufferId, bytes );
        }

        if( state == AL_PLAYING || state == AL_PAUSED )
        {
            return true;
        }

        ALint queued = 0;
        alGetSourcei( m_sourceId, AL_BUFFERS_QUEUED, &queued );
        OAL_CHECK_ERROR( m_serviceProvider );

        // Nothing queued with the source stopped means every chunk has played and no more was
        // decoded; false tells the caller the sound has ended.
        if( queued == 0 )
        {
            return false;
        }

        // Ran dry before the refill came: start again with what is queued now.
        alSourcePlay( m_sourceId );
        OAL_CHECK_ERROR( m_serviceProvider );

        return true;
    }

    bool OALSoundBufferStream::resume( std::uint32_t _sourceId )
    {
        (void)_sourceId;

        alSourcePlay( m_sourceId );
        OAL_CHECK_ERROR( m_serviceProvider );

        m_updating = true;

        return true;
    }

    bool OALSoundBufferStream::pause( std::uint32_t _sourceId )
    {
        (void)_sourceId;

        m_updating = false;

        alSourcePause( m_sourceId );

        return OAL_CHECK_ERROR( m_serviceProvider );
    }

    void OALSoundBufferStream::stop( std::uint32_t _sourceId )
    {
        (void)_sourceId;

        // Refills stop before the queue is emptied, so update cannot queue new chunks during the
        // teardown.
        m_updating = false;

        // Processed buffers are unqueued before the stop and the rest after it, so the source
        // holds no queued buffers before it is detached and rewound.
        this->unqueueBuffers_( AL_BUFFERS_PROCESSED );

        alSourceStop( m_sourceId );
        OAL_CHECK_ERROR( m_serviceProvider );

        this->unqueueBuffers_( AL_BUFFERS_QUEUED );

        this->detachStopped_( m_sourceId );
    }

    bool OALSoundBufferStream::setTimePos( std::uint32_t _sourceId, float _pos ) const
    {
        (void)_sourceId;

        // Only the decoder moves: chunks already queued still play, so the jump is heard once they
        // drain.
        return m_decoder->seek( _pos );
    }

    bool OALSoundBufferStream::getTimePos( std::uint32_t _sourceId, float & _pos ) const
    {
        (void)_sourceId;

        // This is the decoder's read position, which runs ahead of what is heard by the audio
        // still queued.
        float pos = m_decoder->tell();

        if( pos > m_length )
        {
            LOGGER_ERROR( m_serviceProvider )("OALSoundBufferStream::getTimePos get tell %f > length %f"
                , pos
                , m_length
                );

            return false;
        }

        _pos = pos;

        return true;
    }

    bool OALSoundBufferStream::rewind()
    {
        return m_decoder->rewind();
    }
}
