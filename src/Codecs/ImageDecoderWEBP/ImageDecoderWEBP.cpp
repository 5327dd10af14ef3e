/*
 * Reads a WebP file's size and alpha flag without decoding it, then decodes the whole file into
 * the caller's buffer as B, G, R or B, G, R, A bytes. _prepareData fills the data info from
 * WebPGetFeatures, over the stream's own memory when it has some, otherwise over ever longer
 * prefixes read from the stream. decode loads the whole stream into memory and picks the libwebp
 * call from the wanted channel count and the count _prepareData stored.
 */
#include "Codecs/ImageDecoderWEBP/ImageDecoderWEBP.h"

#include "Codecs/Codec/InputStreamMemory.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/Stream/CacheMemoryBuffer.h"

#include <webp/decode.h>

#include <climits>

namespace Tavik
{
    namespace
    {
        // The probe grows by this much each round: 4096, then 8192, then 12288 bytes, and each
        // round reads again from byte 0.
        constexpr std::uint32_t WEBP_PROBE_STEP = 4096;
    }

    ImageDecoderWEBP::ImageDecoderWEBP()
    {
    }

    ImageDecoderWEBP::~ImageDecoderWEBP()
    {
    }

    bool ImageDecoderWEBP::_prepareData()
    {
        WebPBitstreamFeatures features;
        VP8StatusCode status = VP8_STATUS_NOT_ENOUGH_DATA;

        void * memory = nullptr;
        std::uint32_t memorySize = 0;

        // A stream that exposes its bytes in memory is probed once over all of them.
        if( m_stream->memory( &memory, &memorySize ) == true )
        {
            status = WebPGetFeatures( static_cast<const std::uint8_t *>(memory), memorySize, &features );
        }
        else
        {
            // A growing prefix, until the header fits or the file has no more bytes.
            for( std::uint32_t size = WEBP_PROBE_STEP; status == VP8_STATUS_NOT_ENOUGH_DATA; size += WEBP_PROBE_STEP )
            {
                CacheMemoryBuffer buffer( m_serviceProvider, size, "ImageDecoderWEBP::_prepareData" );

                std::uint8_t * probe = static_cast<std::uint8_t *>(buffer.getMemory());

                if( probe == nullptr )
                {
                    LOGGER_ERROR( m_serviceProvider )("ImageDecoderWEBP::_prepareData invalid get memory %d"
                        , size
                        );

                    return false;
                }

                const std::uint32_t count = m_stream->read( probe, size );

                status = WebPGetFeatures( probe, count, &features );

                // Rewinds after every probe, so the next, longer read and the later decode both
                // start at byte 0.
                m_stream->seek( 0 );

                // A short read means the whole file is in the probe, so a bigger one adds nothing.
                // status keeps that call's result, and a truncated header then fails below.
                if( count < size )
                {
                    break;
                }
            }
        }

        if( status != VP8_STATUS_OK )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderWEBP::_prepareData invalid WebPGetFeatures %d"
                , status
                );

            return false;
        }

        m_dataInfo.mipmaps = 1;
        m_dataInfo.depth = 1;
        m_dataInfo.width = static_cast<std::uint32_t>(features.width);
        m_dataInfo.height = static_cast<std::uint32_t>(features.height);
        // decode picks BGR or BGRA output from this count.
        m_dataInfo.channels = features.has_alpha != 0 ? 4 : 3;

        return true;
    }

    std::size_t ImageDecoderWEBP::decode( void * _buffer, std::size_t _bufferSize )
    {
        InputStreamMemory memory( m_serviceProvider, m_stream, "ImageDecoderWEBP::decode" );

        if( memory.getMemory() == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderWEBP::decode invalid get memory"
                );

            return 0;
        }

        const std::uint32_t dataChannels = m_dataInfo.channels;
        const std::uint32_t wantChannels = m_options.channels;

        // The library takes the row stride as an int, and reads a negative one as upwards.
        if( m_options.pitch > static_cast<std::uint32_t>(INT_MAX) )
        {
            return 0;
        }

        std::uint8_t * buffer = static_cast<std::uint8_t *>(_buffer);
        const int stride = static_cast<int>(m_options.pitch);

        std::uint8_t * result = nullptr;

        // Four wanted channels take BGRA from a file with or without alpha. Three wanted channels
        // need a file without alpha. Any other pair leaves result null, and the method returns 0.
        if( wantChannels == 4 && (dataChannels == 4 || dataChannels == 3) )
        {
            result = WebPDecodeBGRAInto( memory.getMemory(), memory.getSize(), buffer, _bufferSize, stride );
        }
        else if( wantChannels == 3 && dataChannels == 3 )
        {
            result = WebPDecodeBGRInto( memory.getMemory(), memory.getSize(), buffer, _bufferSize, stride );
        }

        if( result == nullptr )
        {
            return 0;
        }

        // On success the method reports the whole buffer size, not a count of the bytes libwebp
        // wrote.
        return _bufferSize;
    }
}
