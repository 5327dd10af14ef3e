/*
 * Copies headerless pixel rows from the stream into the caller's buffer as four bytes a pixel.
 * Width, height and channel count come from the data info. Three-channel rows are read packed and
 * then widened in place.
 */
#include "Codecs/ImageDecoderMemory/ImageDecoderMemory.h"

#include "Codecs/Codec/ImageCodecHelper.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    ImageDecoderMemory::ImageDecoderMemory()
    {
    }

    ImageDecoderMemory::~ImageDecoderMemory()
    {
    }

    std::size_t ImageDecoderMemory::decode( void * _buffer, std::size_t _bufferSize )
    {
        const std::uint32_t width = m_dataInfo.width;
        const std::uint32_t height = m_dataInfo.height;
        const std::uint32_t pitch = m_options.pitch;
        const std::uint32_t dataChannels = m_dataInfo.channels;

        if( this->checkBufferSize_( "ImageDecoderMemory", _bufferSize ) == false )
        {
            return 0;
        }

        // Only four-channel output is made, and only from three- or four-channel data.
        if( m_options.channels != 4 || (dataChannels != 4 && dataChannels != 3) )
        {
            return 0;
        }

        // Rows are widened to four bytes a pixel in place.
        if( this->checkPitch_( "ImageDecoderMemory", 4 ) == false )
        {
            return 0;
        }

        // Each decode starts from byte 0, so decoding can repeat without a rewind.
        if( m_stream == nullptr || m_stream->seek( 0 ) == false )
        {
            return 0;
        }

        std::uint8_t * buffer = static_cast<std::uint8_t *>(_buffer);
        const std::uint32_t rowSize = width * dataChannels;
        const std::size_t imageSize = static_cast<std::size_t>(rowSize) * height;

        std::size_t done = 0;

        // When the stream's rows line up exactly with the buffer's rows, a single read fills
        // everything.
        if( dataChannels == 4 && pitch == rowSize )
        {
            done = m_stream->read( buffer, static_cast<std::uint32_t>(imageSize) );
        }
        else
        {
            // Each row lands at the start of its pitched row. Example: width 10 with three
            // channels reads 30 bytes into each 40-byte row, and the widening below spreads them
            // over all 40.
            for( std::uint32_t r = 0; r != height; ++r )
            {
                done += m_stream->read( buffer + static_cast<std::size_t>(r) * pitch, rowSize );
            }
        }

        // Never rows of whatever the buffer held before.
        if( done != imageSize )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderMemory::decode read %u of %u bytes"
                , static_cast<std::uint32_t>(done)
                , static_cast<std::uint32_t>(imageSize)
                );

            return 0;
        }

        if( dataChannels == 3 )
        {
            Helper::imageExpand3to4( buffer, width, height, pitch );
        }

        // This is the count of stream bytes, width × channels × height, not height × pitch.
        return done;
    }
}
