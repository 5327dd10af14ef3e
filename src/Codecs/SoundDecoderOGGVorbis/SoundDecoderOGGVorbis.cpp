/*
 * Ogg Vorbis decoder over an engine input stream through vorbisfile. The four callbacks in
 * s_callbacks route vorbisfile's reads, seeks and tells to the stream passed as its datasource.
 * open_ and clear_ pair ov_open_callbacks with ov_clear through the m_open flag, so each reopen or
 * finalize frees the old state once. _prepareData opens the file, checks for two channels and a
 * known length, and fills m_dataInfo; decode, seek and tell then work on the open file in signed
 * 16-bit little-endian PCM and milliseconds.
 */
#include "Codecs/SoundDecoderOGGVorbis/SoundDecoderOGGVorbis.h"

#include "Interface/File/InputStreamInterface.h"

#include "Kernel/Log/Logger.h"

#include <cstdio>
#include <cstring>

namespace Tavik
{
    namespace
    {
        size_t readOgg( void * _ptr, size_t _size, size_t _count, void * _datasource )
        {
            InputStreamInterface * stream = static_cast<InputStreamInterface *>(_datasource);

            if( _size == 0 )
            {
                return 0;
            }

            // Computed in 64 bits so size times count cannot overflow, then clamped to the 32-bit
            // size the stream's read takes.
            std::uint64_t bytes = static_cast<std::uint64_t>(_size) * _count;

            if( bytes > 0xFFFFFFFFu )
            {
                bytes = 0xFFFFFFFFu;
            }

            std::uint32_t read = stream->read( _ptr, static_cast<std::uint32_t>(bytes) );

            // vorbisfile counts whole elements: with _size 1 and 4096 bytes read this returns
            // 4096, and a partial trailing element is not counted.
            return read / _size;
        }

        int seekOgg( void * _datasource, ogg_int64_t _offset, int _whence )
        {
            InputStreamInterface * stream = static_cast<InputStreamInterface *>(_datasource);

            ogg_int64_t position = 0;

            switch( _whence )
            {
            case SEEK_SET:
                position = _offset;
                break;
            case SEEK_CUR:
                position = _offset + stream->tell();
                break;
            case SEEK_END:
                position = _offset + stream->size();
                break;
            default:
                // An unknown origin is refused with a nonzero result.
                return 1;
            }

            // Out of the stream's range: refused rather than wrapped into it.
            if( position < 0 || position > static_cast<ogg_int64_t>(stream->size()) )
            {
                return -1;
            }

            if( stream->seek( static_cast<std::uint32_t>(position) ) == false )
            {
                return -1;
            }

            return 0;
        }

        // The stream belongs to the decoder.
        int closeOgg( void * _datasource )
        {
            (void)_datasource;

            return 0;
        }

        long tellOgg( void * _datasource )
        {
            InputStreamInterface * stream = static_cast<InputStreamInterface *>(_datasource);

            return static_cast<long>(stream->tell());
        }

        // Order follows ov_callbacks: read, seek, close, tell.
        const ov_callbacks s_callbacks = { &readOgg, &seekOgg, &closeOgg, &tellOgg };
    }

    SoundDecoderOGGVorbis::SoundDecoderOGGVorbis()
        : m_open( false )
    {
        // Zeroed so the struct holds no stale pointers before the first open; m_open, not this
        // state, decides whether ov_clear runs.
        std::memset( &m_oggVorbisFile, 0, sizeof( m_oggVorbisFile ) );
    }

    SoundDecoderOGGVorbis::~SoundDecoderOGGVorbis()
    {
        this->clear_();
    }

    int SoundDecoderOGGVorbis::open_()
    {
        // The stream is the datasource each callback casts back; no bytes were read ahead, hence
        // nullptr and 0.
        int result = ov_open_callbacks( m_stream.get(), &m_oggVorbisFile, nullptr, 0, s_callbacks );

        // On failure vorbisfile has freed what it made already.
        m_open = result >= 0;

        return result;
    }

    void SoundDecoderOGGVorbis::clear_()
    {
        if( m_open == false )
        {
            return;
        }

        ov_clear( &m_oggVorbisFile );

        m_open = false;
    }

    void SoundDecoderOGGVorbis::_finalize()
    {
        this->clear_();
    }

    bool SoundDecoderOGGVorbis::_prepareData()
    {
        // Frees any earlier open, so a repeated prepare does not leak vorbisfile state.
        this->clear_();

        int result = this->open_();

        if( result < 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderOGGVorbis::_prepareData invalid ov_open_callbacks [%d]", result);

            return false;
        }

        // -1 asks for the current logical bitstream.
        vorbis_info * info = ov_info( &m_oggVorbisFile, -1 );

        if( info == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderOGGVorbis::_prepareData invalid ov_info");

            return false;
        }

        if( info->channels != 2 )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderOGGVorbis::_prepareData invalid channels %d need %d"
                , info->channels
                , 2
                );

            return false;
        }

        ogg_int64_t pcmTotal = ov_pcm_total( &m_oggVorbisFile, -1 );
        double timeTotal = ov_time_total( &m_oggVorbisFile, -1 );

        // A stream without a known length cannot be sized or sought.
        if( pcmTotal < 0 || timeTotal < 0.0 || info->rate <= 0 || pcmTotal * 4 > 0xFFFFFFFFll )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderOGGVorbis::_prepareData invalid length %lld rate %ld"
                , static_cast<long long>(pcmTotal)
                , info->rate
                );

            return false;
        }

        // Bytes of decoded 16-bit PCM: 10 seconds at 44100 Hz give 441000 frames and 2 * 2 *
        // 441000 = 1764000 bytes. The pcmTotal * 4 bound above keeps this within 32 bits.
        m_dataInfo.size = static_cast<std::uint32_t>(info->channels * 2 * pcmTotal);
        m_dataInfo.frequency = static_cast<std::uint32_t>(info->rate);
        m_dataInfo.channels = static_cast<std::uint32_t>(info->channels);
        // Seconds from vorbisfile become milliseconds, the unit seek and tell use.
        m_dataInfo.length = static_cast<float>(timeTotal * 1000.0);

        return true;
    }

    std::size_t SoundDecoderOGGVorbis::decode( void * _buffer, std::size_t _bufferSize )
    {
        // Without an open file the answer is 0 bytes, the same as at the end of the sound.
        if( m_open == false )
        {
            return 0;
        }

        char * buffer = static_cast<char *>(_buffer);
        std::size_t done = 0;

        for( ;; )
        {
            std::size_t remaining = _bufferSize - done;
            // ov_read takes an int length, so a larger remainder is requested in pieces of at most
            // 0x7FFFFFFF bytes.
            int length = remaining > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(remaining);

            int bitstream = 0;
            // Little-endian (0), 16-bit words (2), signed (1): the format m_dataInfo.size was
            // computed for.
            long result = ov_read( &m_oggVorbisFile, buffer + done, length, 0, 2, 1, &bitstream );

            if( result == OV_HOLE )
            {
                // A gap in the data (a lost or damaged page): the sound goes on behind it.
                // Logged as an error, not as critical: critical messages may open a message
                // box, and this runs on the streaming thread.
                LOGGER_ERROR( m_serviceProvider )("SoundDecoderOGGVorbis::decode ov_read return OV_HOLE");

                continue;
            }

            if( result < 0 )
            {
                LOGGER_ERROR( m_serviceProvider )("SoundDecoderOGGVorbis::decode ov_read return [%ld]", result);

                // What this call decoded before the fault is in the buffer: it is handed out,
                // and the next call meets the fault again.
                return done;
            }

            done += static_cast<std::size_t>(result);

            // Zero marks the end of the stream. Otherwise the loop runs until the buffer is full,
            // since ov_read may return fewer bytes than asked.
            if( result == 0 || static_cast<std::size_t>(result) == remaining )
            {
                return done;
            }
        }
    }

    bool SoundDecoderOGGVorbis::seek( float _timing )
    {
        if( m_open == false )
        {
            return false;
        }

        float timing = _timing;

        // Milliseconds; a time at or past the end restarts from the beginning instead of failing.
        if( timing >= m_dataInfo.length )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderOGGVorbis::seek timing %f > total %f"
                , timing
                , m_dataInfo.length
                );

            timing = 0.f;
        }

        // ov_time_seek takes seconds: 2500 ms becomes 2.5.
        int result = ov_time_seek( &m_oggVorbisFile, timing * 0.001 );

        if( result == OV_EINVAL )
        {
            // On OV_EINVAL one more try is made at the start of the stream.
            result = ov_time_seek( &m_oggVorbisFile, 0.0 );
        }

        if( result != 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderOGGVorbis::seek timing %f is %f error %d"
                , timing
                , m_dataInfo.length
                , result
                );

            return false;
        }

        return true;
    }

    float SoundDecoderOGGVorbis::tell()
    {
        if( m_open == false )
        {
            return 0.f;
        }

        float timing = static_cast<float>(ov_time_tell( &m_oggVorbisFile ) * 1000.0);

        // Clamped so rounding never reports more than the length found by _prepareData.
        return timing < m_dataInfo.length ? timing : m_dataInfo.length;
    }

    bool SoundDecoderOGGVorbis::_rewind()
    {
        // The stream goes back to its start first, so the reopen below parses the headers from the
        // beginning.
        if( m_stream == nullptr || m_stream->seek( 0 ) == false )
        {
            return false;
        }

        this->clear_();

        int result = this->open_();

        if( result < 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderOGGVorbis::_rewind invalid ov_open_callbacks [%d]", result);

            return false;
        }

        return true;
    }
}
