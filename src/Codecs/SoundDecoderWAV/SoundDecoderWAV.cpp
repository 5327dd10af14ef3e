/*
 * WAV decoder for uncompressed PCM. _prepareData walks the RIFF header, checks the fmt fields and
 * finds the data chunk. It records the chunk's offset, its size trimmed to whole frames and the
 * frame size, and fills m_dataInfo. decode, seek and tell then work in byte positions within that
 * chunk, which the stream's own position carries between calls. 8-bit samples are widened to
 * signed 16-bit on decode; 16-bit samples pass through unchanged.
 */
#include "Codecs/SoundDecoderWAV/SoundDecoderWAV.h"

#include "Kernel/Log/Logger.h"

#include <cstring>

namespace Tavik
{
    namespace
    {
        // Byte count of the PCM fields read below: format, channels, rate, byte rate, block align
        // and bits, 2+2+4+4+2+2.
        constexpr std::uint32_t PCM_FORMAT_SIZE = 16;

        // Little-endian: the platform's own order.
        bool sameId( const char _id[4], const char * _expected )
        {
            return std::memcmp( _id, _expected, 4 ) == 0;
        }
    }

    SoundDecoderWAV::SoundDecoderWAV()
        : m_dataOffset( 0 )
        , m_dataSize( 0 )
        , m_frameSize( 0 )
    {
    }

    SoundDecoderWAV::~SoundDecoderWAV()
    {
    }

    bool SoundDecoderWAV::readBytes_( void * _buffer, std::uint32_t _size )
    {
        // Anything short of _size bytes counts as failure, so a truncated header stops parsing.
        return m_stream->read( _buffer, _size ) == _size;
    }

    bool SoundDecoderWAV::_prepareData()
    {
        char id[4];
        std::uint32_t riffSize = 0;

        if( this->readBytes_( id, 4 ) == false || sameId( id, "RIFF" ) == false || this->readValue_( riffSize ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderWAV::_prepareData invalid chunk id 'RIFF'");

            return false;
        }

        if( this->readBytes_( id, 4 ) == false || sameId( id, "WAVE" ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderWAV::_prepareData invalid format 'WAVE'");

            return false;
        }

        std::uint32_t formatSize = 0;

        if( this->readBytes_( id, 4 ) == false || sameId( id, "fmt " ) == false || this->readValue_( formatSize ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderWAV::_prepareData invalid subchunk id 'fmt '");

            return false;
        }

        // Shorter than the PCM fields: the rest would be read from the next chunk.
        if( formatSize < PCM_FORMAT_SIZE )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderWAV::_prepareData invalid fmt size %u need %u"
                , formatSize
                , PCM_FORMAT_SIZE
                );

            return false;
        }

        std::uint16_t audioFormat = 0;
        std::uint16_t channels = 0;
        std::uint32_t sampleRate = 0;
        std::uint32_t byteRate = 0;
        std::uint16_t blockAlign = 0;
        std::uint16_t bitsPerSample = 0;

        bool successful = this->readValue_( audioFormat )
            && this->readValue_( channels )
            && this->readValue_( sampleRate )
            && this->readValue_( byteRate )
            && this->readValue_( blockAlign )
            && this->readValue_( bitsPerSample );

        if( successful == false )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderWAV::_prepareData invalid subchunk id 'fmt '");

            return false;
        }

        if( audioFormat != 1 )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderWAV::_prepareData invalid AudioFormat %d", audioFormat);

            return false;
        }

        if( bitsPerSample != 8 && bitsPerSample != 16 )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderWAV::_prepareData invalid bits per sample %d", bitsPerSample);

            return false;
        }

        // The sound systems play one or two channels; no rate means no length.
        if( channels != 1 && channels != 2 )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderWAV::_prepareData invalid channels %d", channels);

            return false;
        }

        if( sampleRate == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderWAV::_prepareData invalid sample rate %u", sampleRate);

            return false;
        }

        // Skips fields past the PCM ones: a fmt chunk of 18 bytes leaves 2 to skip.
        if( m_stream->skip( formatSize - PCM_FORMAT_SIZE ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderWAV::_prepareData invalid find chunk data");

            return false;
        }

        std::uint32_t dataSize = 0;
        bool found = false;

        // Chunks before the data chunk are passed over by their declared size. The loop ends at
        // the data chunk, at the end of the stream, or when a chunk would run past that end.
        while( m_stream->eof() == false )
        {
            if( this->readBytes_( id, 4 ) == false || this->readValue_( dataSize ) == false )
            {
                break;
            }

            if( sameId( id, "data" ) == true )
            {
                found = true;

                break;
            }

            // RIFF pads chunks of odd size to a whole word.
            std::uint64_t skip = static_cast<std::uint64_t>(dataSize) + (dataSize & 1);
            std::uint64_t left = m_stream->size() - m_stream->tell();

            // An odd size such as 27 skips 28 bytes; a chunk reaching past the end of the stream
            // ends the search instead of skipping outside it.
            if( skip > left || m_stream->skip( static_cast<std::uint32_t>(skip) ) == false )
            {
                break;
            }
        }

        if( found == false )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderWAV::_prepareData invalid find chunk data");

            return false;
        }

        // The stream now stands at the first sample byte, and dataSize holds the data chunk's
        // size.
        m_dataOffset = m_stream->tell();

        std::uint32_t available = m_stream->size() - m_dataOffset;

        // A truncated file: refusing it beats playing what follows as samples.
        if( dataSize > available )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderWAV::_prepareData invalid data size %u available %u"
                , dataSize
                , available
                );

            return false;
        }

        std::uint32_t bytesPerSample = bitsPerSample / 8;

        m_frameSize = channels * bytesPerSample;
        // Trims a partial final frame: 10 bytes with 4-byte stereo 16-bit frames leave 8.
        m_dataSize = dataSize - dataSize % m_frameSize;

        // For example, 44100 Hz stereo 16-bit gives 44100 * 4 = 176400 bytes a second.
        std::uint64_t bytesPerSecond = static_cast<std::uint64_t>(sampleRate) * m_frameSize;

        // Delivered as 16-bit: 8-bit samples take twice the room once decoded.
        m_dataInfo.size = m_dataSize * (2 / bytesPerSample);
        m_dataInfo.frequency = sampleRate;
        m_dataInfo.channels = channels;
        m_dataInfo.bytesPerSample = bytesPerSample;
        // Whole milliseconds by integer division: 176400 bytes at 176400 bytes a second give 1000
        // ms.
        m_dataInfo.length = static_cast<float>(static_cast<std::uint64_t>(m_dataSize) * 1000 / bytesPerSecond);
        m_dataInfo.stereo = channels == 2;

        return true;
    }

    std::size_t SoundDecoderWAV::decode( void * _buffer, std::size_t _bufferSize )
    {
        // m_frameSize stays zero until _prepareData gets through all its checks, so decode, seek
        // and tell do nothing before then.
        if( m_stream == nullptr || m_frameSize == 0 )
        {
            return 0;
        }

        std::uint32_t position = m_stream->tell();
        std::uint32_t dataEnd = m_dataOffset + m_dataSize;

        // A position outside the chunk, including its end, yields 0 bytes, the end of the sound.
        if( position < m_dataOffset || position >= dataEnd )
        {
            return 0;
        }

        // The samples end with the data chunk, whatever chunks follow it.
        std::uint64_t left = dataEnd - position;
        // An 8-bit source doubles on widening, so only half the buffer may be filled from the
        // file.
        std::uint64_t wanted = m_dataInfo.bytesPerSample == 1 ? _bufferSize / 2 : _bufferSize;
        std::uint64_t count = wanted < left ? wanted : left;
        // Whole frames only: with a 4-byte frame, a wanted 4099 becomes 4096.
        count -= count % m_frameSize;

        if( count == 0 )
        {
            return 0;
        }

        unsigned char * bytes = static_cast<unsigned char *>(_buffer);

        if( m_dataInfo.bytesPerSample == 2 )
        {
            // 16-bit samples are delivered as stored; the count returned is what the stream read.
            return m_stream->read( bytes, static_cast<std::uint32_t>(count) );
        }

        // Unsigned 8-bit samples, read into the upper half and widened forward: each sample
        // is read before its 16-bit form can overwrite it.
        unsigned char * source = bytes + count;

        std::uint32_t read = m_stream->read( source, static_cast<std::uint32_t>(count) );

        for( std::uint32_t index = 0; index != read; ++index )
        {
            // Unsigned to signed 16-bit: 0 gives -32768, 128 gives 0, 255 gives 32512.
            std::int16_t sample = static_cast<std::int16_t>((static_cast<std::int32_t>(source[index]) - 128) * 256);

            std::memcpy( bytes + index * 2, &sample, 2 );
        }

        // Each byte read became two in the buffer.
        return static_cast<std::size_t>(read) * 2;
    }

    bool SoundDecoderWAV::seek( float _timing )
    {
        if( m_stream == nullptr || m_frameSize == 0 )
        {
            return false;
        }

        // Negative times clamp to the start, and times past the end clamp to the end.
        float timing = _timing < 0.f ? 0.f : _timing;

        if( timing > m_dataInfo.length )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundDecoderOGGVorbis::seek timing %f > total %f"
                , _timing
                , m_dataInfo.length
                );

            timing = m_dataInfo.length;
        }

        // Whole sample frames only: a position inside a frame would swap the channels.
        std::uint64_t frames = static_cast<std::uint64_t>(m_dataInfo.frequency) * static_cast<std::uint64_t>(timing) / 1000;
        // Milliseconds times rate give frames, then bytes: 1500 ms at 44100 Hz gives 66150 frames,
        // which is 264600 bytes with 4-byte frames.
        std::uint64_t offset = frames * m_frameSize;

        // Clamped to the chunk end, where decode returns 0.
        if( offset > m_dataSize )
        {
            offset = m_dataSize;
        }

        // Offsets are relative to the data chunk, so the start of the samples is added back.
        return m_stream->seek( m_dataOffset + static_cast<std::uint32_t>(offset) );
    }

    float SoundDecoderWAV::tell()
    {
        if( m_stream == nullptr || m_frameSize == 0 )
        {
            return 0.f;
        }

        std::uint32_t position = m_stream->tell();

        // A position before the data chunk counts as time zero.
        if( position < m_dataOffset )
        {
            return 0.f;
        }

        std::uint64_t bytesPerSecond = static_cast<std::uint64_t>(m_dataInfo.frequency) * m_frameSize;

        // Bytes past the chunk start become milliseconds: 264600 bytes at 176400 a second give
        // 1500.
        return static_cast<float>(static_cast<std::uint64_t>(position - m_dataOffset) * 1000 / bytesPerSecond);
    }
}
