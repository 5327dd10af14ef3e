/*
 * Decodes "acfImage" streams in the layout ImageEncoderACF writes. _prepareData checks the magic
 * and version, reads width, height and mip count, and announces a one-channel PF_A8 image. Each
 * decode call then reads one lz4 archive block for the level in m_level. It decompresses the block
 * straight into the caller's buffer when its size matches the pitched layout; otherwise it
 * decompresses into a cache buffer and copies the rows to the pitch. m_level is reset by
 * _prepareData and _rewind and advances after each successful level, so levels must be decoded in
 * order.
 */
#include "Codecs/ImageDecoderACF/ImageDecoderACF.h"

#include "Codecs/ImageEncoderACF/ImageEncoderACF.h"
#include "Codecs/Stream/StreamArchive.h"

#include "Interface/File/CacheServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Foundation/TextureHelper.h"

#include <cstring>

namespace Tavik
{
    ImageDecoderACF::ImageDecoderACF()
        : m_level( 0 )
    {
    }

    ImageDecoderACF::~ImageDecoderACF()
    {
    }

    bool ImageDecoderACF::_initialize()
    {
        // The lz4 archivator is looked up once. Without it the decoder fails to initialize.
        m_archivator = Helper::findArchivator( m_serviceProvider, "lz4" );

        return m_archivator != nullptr;
    }

    bool ImageDecoderACF::_prepareData()
    {
        // A fresh header read starts again at level 0.
        m_level = 0;

        if( Helper::loadStreamMagicHeader( m_serviceProvider, m_stream, ImageEncoderACF::magic, ImageEncoderACF::version ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderACF::_prepareData invalid load magic header"
                );

            return false;
        }

        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t mipCount = 0;

        if( Helper::readStreamU32( m_stream, width ) == false
            || Helper::readStreamU32( m_stream, height ) == false
            || Helper::readStreamU32( m_stream, mipCount ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderACF::_prepareData invalid load header"
                );

            return false;
        }

        // An image without pixels has no level to decode.
        if( width == 0 || height == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderACF::_prepareData invalid size %u x %u"
                , width
                , height
                );

            return false;
        }

        m_dataInfo.width = width;
        m_dataInfo.height = height;
        m_dataInfo.mipmaps = mipCount;
        // One alpha byte a pixel, so a row needs exactly width bytes of the pitch.
        m_dataInfo.channels = 1;
        m_dataInfo.format = PF_A8;

        return true;
    }

    bool ImageDecoderACF::_rewind()
    {
        m_level = 0;

        return ImageDecoder::_rewind();
    }

    std::size_t ImageDecoderACF::decode( void * _buffer, std::size_t _bufferSize )
    {
        std::uint32_t dataSize = 0;

        // Each level starts with its block's uncompressed size, so the stream must stand at the
        // next level's block.
        if( Helper::loadStreamArchiveBufferSize( m_serviceProvider, m_stream, dataSize ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderACF::decode invalid load data size"
                );

            return 0;
        }

        // A block larger than the caller's buffer cannot fit anywhere in it.
        if( dataSize > _bufferSize )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderACF::decode overrlow data size %d need %d"
                , dataSize
                , static_cast<std::uint32_t>(_bufferSize)
                );

            return 0;
        }

        // Every level has its own size: rows of level 0 would run past a smaller level's block.
        const std::uint32_t level = m_level;
        // Shifting a 32-bit value by 32 or more is undefined, so such levels get size 0. Example:
        // a 256 x 64 image at level 3 gives 32 x 8.
        const std::uint32_t width = level < 32 ? m_dataInfo.width >> level : 0;
        const std::uint32_t height = level < 32 ? m_dataInfo.height >> level : 0;
        const std::uint64_t pitch = m_options.pitch;

        // A block of exactly height rows of pitch bytes already matches the destination. Example:
        // level 3 of 256 x 64 with pitch 32 needs 8 * 32 = 256 bytes.
        if( static_cast<std::uint64_t>(height) * pitch == dataSize )
        {
            if( Helper::loadStreamArchiveInplace( m_serviceProvider, m_stream, m_archivator, _buffer, dataSize ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("ImageDecoderACF::decode invalid load"
                    );

                return 0;
            }

            ++m_level;

            // Reports the whole buffer as filled, not dataSize.
            return _bufferSize;
        }

        // The block holds tight rows, or the rows padded to powers of two that the encoder
        // writes for an alpha format; anything else is not a level of this size.
        std::uint64_t rowSize = 0;

        if( dataSize == static_cast<std::uint64_t>(width) * height )
        {
            // Tight rows: each stored row is width bytes.
            rowSize = width;
        }
        else if( height != 0 && dataSize == Helper::getTextureMemorySize( width, height, 1, 1, PF_A8 ) )
        {
            // Dividing the block size by the size of a one-column level of the same height leaves
            // the stored length of one row.
            rowSize = dataSize / Helper::getTextureMemorySize( 1, height, 1, 1, PF_A8 );
        }
        else
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderACF::decode invalid level size %d for %d x %d"
                , dataSize
                , width
                , height
                );

            return 0;
        }

        // The last row ends inside the caller's buffer and no row reaches into the next.
        if( height != 0 && (width > pitch || (height - 1) * pitch + width > _bufferSize) )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderACF::decode invalid pitch %d for %d x %d"
                , m_options.pitch
                , width
                , height
                );

            return 0;
        }

        std::uint32_t bufferId = 0;
        void * memory = nullptr;
        std::uint32_t memorySize = 0;

        // The block goes to a locked cache buffer first. A size other than the announced dataSize
        // is treated as a failed load.
        if( Helper::loadStreamArchiveBuffer( m_serviceProvider, m_stream, m_archivator, bufferId, memory, memorySize ) == false
            || memorySize != dataSize )
        {
            // A buffer that was handed out is unlocked even on failure, so it does not stay
            // locked.
            if( memory != nullptr )
            {
                Helper::getService<CacheServiceInterface>( m_serviceProvider )->unlockBuffer( bufferId );
            }

            LOGGER_ERROR( m_serviceProvider )("ImageDecoderACF::decode invalid load"
                );

            return 0;
        }

        const std::uint8_t * source = static_cast<const std::uint8_t *>(memory);
        std::uint8_t * destination = static_cast<std::uint8_t *>(_buffer);

        // A level past the end of the chain may have no columns, and an empty block no memory.
        const std::uint32_t rows = width != 0 ? height : 0;

        // Each row lands at a multiple of the pitch. Bytes between width and pitch keep whatever
        // the caller's buffer held.
        for( std::uint32_t r = 0; r != rows; ++r )
        {
            std::memcpy( destination + r * pitch, source + r * rowSize, width );
        }

        // Unlocked only after the last row is copied, since source points into this buffer.
        Helper::getService<CacheServiceInterface>( m_serviceProvider )->unlockBuffer( bufferId );

        ++m_level;

        return _bufferSize;
    }
}
