/*
 * Writes a compressed texture file: magic and version, width and height raised to at least 4, a
 * format code, the mip count, then each level as one lz4 archive block. codeOfPixelFormat and
 * pixelFormatOfCode map the three supported block formats to codes 1 to 3 and back, so a code
 * written here reads back as the same format. encode refuses any other format before a single byte
 * reaches the stream.
 */
#include "Codecs/ImageEncoderHTF/ImageEncoderHTF.h"

#include "Codecs/Stream/StreamArchive.h"

#include "Interface/Codec/ImageCodecInterface.h"

#include "Kernel/Log/Logger.h"

#include <algorithm>

namespace Tavik
{
    // Any format but these three, PF_PVRTC4_RGBA included, gives 0, the code that encode refuses.
    std::uint32_t ImageEncoderHTF::codeOfPixelFormat( PixelFormat _format )
    {
        switch( _format )
        {
        case PF_DXT1:
            return 1;
        case PF_ETC1:
            return 2;
        case PF_PVRTC4_RGB:
            return 3;
        default:
            break;
        }

        return 0;
    }

    // Code 0 and any code above 3 give PF_UNKNOWN.
    PixelFormat ImageEncoderHTF::pixelFormatOfCode( std::uint32_t _code )
    {
        switch( _code )
        {
        case 1:
            return PF_DXT1;
        case 2:
            return PF_ETC1;
        case 3:
            return PF_PVRTC4_RGB;
        default:
            break;
        }

        return PF_UNKNOWN;
    }

    ImageEncoderHTF::ImageEncoderHTF()
    {
    }

    ImageEncoderHTF::~ImageEncoderHTF()
    {
    }

    bool ImageEncoderHTF::_initialize()
    {
        m_archivator = Helper::findArchivator( m_serviceProvider, "lz4" );

        return m_archivator != nullptr;
    }

    std::size_t ImageEncoderHTF::encode( const void * _buffer, const void * _dataInfo )
    {
        const ImageCodecDataInfo * info = static_cast<const ImageCodecDataInfo *>(_dataInfo);

        // Format code 0 reads back as an unknown pixel format, a file no texture can load:
        // refuse it before anything is written.
        const std::uint32_t format = ImageEncoderHTF::codeOfPixelFormat( info->format );

        if( format == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageEncoderHTF::encode unsupported pixel format %u"
                , static_cast<std::uint32_t>(info->format)
                );

            return 0;
        }

        if( Helper::writeStreamMagicHeader( m_serviceProvider, m_stream, ImageEncoderHTF::magic, ImageEncoderHTF::version ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageEncoderHTF::encode invalid write magic header"
                );

            return 0;
        }

        // Sizes below 4 are written as 4, one whole block: a 2x1 image is stored as 4x4. The level
        // data is still written from the unchanged info.
        if( Helper::writeStreamU32( m_stream, std::max( info->width, 4u ) ) == false
            || Helper::writeStreamU32( m_stream, std::max( info->height, 4u ) ) == false
            || Helper::writeStreamU32( m_stream, format ) == false
            || Helper::writeStreamU32( m_stream, info->mipmaps ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageEncoderHTF::encode invalid write magic header"
                );

            return 0;
        }

        if( Helper::writeStreamTextureLevels( m_serviceProvider, m_stream, m_archivator, _buffer, *info ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageEncoderHTF::encode invalid write buffer"
                );

            return 0;
        }

        return 1;
    }
}
