/*
 * Decodes an image whose packed rows, three or four bytes a pixel, are stored as one compressed
 * block, into a four-channel destination. The archivator and the expected uncompressed size come
 * from outside through setArchivator and setUncompressSize before decode. decode checks them
 * against m_dataInfo, reads the whole stream into memory and passes it to decompressData_.
 * decompressData_ writes either straight into the buffer or row by row at the pitch. Three-channel
 * rows are then widened to four bytes a pixel.
 */
#include "Codecs/ImageDecoderArchive/ImageDecoderArchive.h"

#include "Codecs/Codec/ImageCodecHelper.h"
#include "Codecs/Codec/InputStreamMemory.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/Stream/CacheMemoryBuffer.h"

#include <cstring>

namespace Tavik
{
    ImageDecoderArchive::ImageDecoderArchive()
        : m_uncompressSize( 0 )
    {
    }

    ImageDecoderArchive::~ImageDecoderArchive()
    {
    }

    void ImageDecoderArchive::setArchivator( const ArchivatorInterfacePtr & _archivator )
    {
        m_archivator = _archivator;
    }

    const ArchivatorInterfacePtr & ImageDecoderArchive::getArchivator() const
    {
        return m_archivator;
    }

    void ImageDecoderArchive::setUncompressSize( std::uint32_t _size )
    {
        m_uncompressSize = _size;
    }

    std::uint32_t ImageDecoderArchive::getUncompressSize() const
    {
        return m_uncompressSize;
    }

    std::size_t ImageDecoderArchive::decode( void * _buffer, std::size_t _bufferSize )
    {
        const std::uint32_t width = m_dataInfo.width;
        const std::uint32_t height = m_dataInfo.height;
        const std::uint32_t pitch = m_options.pitch;
        const std::uint32_t dataChannels = m_dataInfo.channels;

        // The archive decoder shares the memory decoder's text.
        if( this->checkBufferSize_( "ImageDecoderMemory", _bufferSize ) == false )
        {
            return 0;
        }

        // Only four-channel output is produced, from three- or four-channel source data. Any other
        // pairing returns 0 without a log line.
        if( m_options.channels != 4 || (dataChannels != 4 && dataChannels != 3) )
        {
            return 0;
        }

        if( m_archivator == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderArchive::decode no archivator"
                );

            return 0;
        }

        // The block must hold exactly the packed rows: more would run past the caller's
        // buffer, fewer would leave rows unwritten.
        const std::uint64_t imageSize = static_cast<std::uint64_t>(width) * dataChannels * height;

        // Example: 100 x 50 with 3 channels needs 100 * 3 * 50 = 15000 bytes. The product is
        // formed in 64 bits, so it cannot wrap before the compare.
        if( m_uncompressSize != imageSize )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderArchive::decode invalid uncompress size %u need %llu"
                , m_uncompressSize
                , static_cast<unsigned long long>(imageSize)
                );

            return 0;
        }

        // Rows are widened to four bytes a pixel in place.
        if( this->checkPitch_( "ImageDecoderArchive", 4 ) == false )
        {
            return 0;
        }

        // Reads the stream into memory, and a null memory means that read failed.
        InputStreamMemory compress( m_serviceProvider, m_stream, "ImageDecoderArchive::decodeData_" );

        if( compress.getMemory() == nullptr )
        {
            return 0;
        }

        std::uint8_t * buffer = static_cast<std::uint8_t *>(_buffer);

        const std::size_t result = this->decompressData_( buffer, compress.getMemory(), compress.getSize() );

        if( result == 0 )
        {
            return 0;
        }

        if( dataChannels == 3 )
        {
            // The rows now sit at pitch offsets with three bytes a pixel, and they are widened to
            // the four bytes that checkPitch_ allowed for.
            Helper::imageExpand3to4( buffer, width, height, pitch );
        }

        // The result counts the packed bytes written before widening.
        return result;
    }

    std::size_t ImageDecoderArchive::decompressData_( std::uint8_t * _buffer, const std::uint8_t * _source, std::uint32_t _sourceSize )
    {
        const std::uint32_t width = m_dataInfo.width;
        const std::uint32_t height = m_dataInfo.height;
        const std::uint32_t pitch = m_options.pitch;
        const std::uint32_t rowSize = width * m_dataInfo.channels;

        // When rows are packed with no gap between them, the block decompresses straight into the
        // destination.
        if( pitch == rowSize )
        {
            std::uint32_t decompressSize = 0;

            // A short decompress counts as failure, so no partial image is returned.
            if( m_archivator->decompress( _buffer, m_uncompressSize, _source, _sourceSize, decompressSize ) == false
                || decompressSize != m_uncompressSize )
            {
                return 0;
            }

            return decompressSize;
        }

        // Otherwise the packed rows go to a temporary cache buffer first, and then each row is
        // copied to its pitch offset. Example: width 10, 3 channels and pitch 40 put row 2 at byte
        // 80, with 30 bytes copied.
        CacheMemoryBuffer rows( m_serviceProvider, m_uncompressSize, "ImageDecoderArchive::decompressData_" );

        std::uint8_t * memory = static_cast<std::uint8_t *>(rows.getMemory());

        if( memory == nullptr )
        {
            return 0;
        }

        std::uint32_t decompressSize = 0;

        if( m_archivator->decompress( memory, m_uncompressSize, _source, _sourceSize, decompressSize ) == false
            || decompressSize != m_uncompressSize )
        {
            return 0;
        }

        for( std::uint32_t r = 0; r != height; ++r )
        {
            // Offsets are widened to size_t before multiplying, so large images do not wrap in 32
            // bits.
            std::memcpy( _buffer + static_cast<std::size_t>(r) * pitch, memory + static_cast<std::size_t>(r) * rowSize, rowSize );
        }

        return static_cast<std::size_t>(rowSize) * height;
    }
}
