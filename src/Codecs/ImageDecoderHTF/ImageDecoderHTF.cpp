/*
 * Decodes "htfImage" streams in the layout ImageEncoderHTF writes. _prepareData checks the magic
 * and version and reads width, height, a format code and the mip count.
 * ImageEncoderHTF::pixelFormatOfCode maps the code to a PixelFormat. decode decompresses one lz4
 * archive block directly into the caller's buffer, sized by that buffer.
 */
#include "Codecs/ImageDecoderHTF/ImageDecoderHTF.h"

#include "Codecs/ImageEncoderHTF/ImageEncoderHTF.h"
#include "Codecs/Stream/StreamArchive.h"

#include "Kernel/Log/Logger.h"

#include <limits>

namespace Tavik
{
    ImageDecoderHTF::ImageDecoderHTF()
    {
    }

    ImageDecoderHTF::~ImageDecoderHTF()
    {
    }

    bool ImageDecoderHTF::_initialize()
    {
        // Found at initialization so that every decode can use it. A missing lz4 archivator fails
        // initialize.
        m_archivator = Helper::findArchivator( m_serviceProvider, "lz4" );

        return m_archivator != nullptr;
    }

    bool ImageDecoderHTF::_prepareData()
    {
        if( Helper::loadStreamMagicHeader( m_serviceProvider, m_stream, ImageEncoderHTF::magic, ImageEncoderHTF::version ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderHTF::_prepareData invalid load magic header"
                );

            return false;
        }

        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t format = 0;
        std::uint32_t mipCount = 0;

        // A header cut short is no texture: the words would otherwise stay 0 or stale.
        if( Helper::readStreamU32( m_stream, width ) == false
            || Helper::readStreamU32( m_stream, height ) == false
            || Helper::readStreamU32( m_stream, format ) == false
            || Helper::readStreamU32( m_stream, mipCount ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderHTF::_prepareData invalid load header"
                );

            return false;
        }

        m_dataInfo.width = width;
        m_dataInfo.height = height;
        m_dataInfo.channels = 3;
        m_dataInfo.format = ImageEncoderHTF::pixelFormatOfCode( format );
        m_dataInfo.mipmaps = mipCount;

        return true;
    }

    std::size_t ImageDecoderHTF::decode( void * _buffer, std::size_t _bufferSize )
    {
        // The archive helper takes a 32-bit size, so larger buffers are refused rather than cut
        // down by the cast.
        if( _bufferSize > std::numeric_limits<std::uint32_t>::max()
            || Helper::loadStreamArchiveInplace( m_serviceProvider, m_stream, m_archivator, _buffer, static_cast<std::uint32_t>(_bufferSize) ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderHTF::decode invalid load"
                );

            return 0;
        }

        // A successful load reports the whole buffer as filled.
        return _bufferSize;
    }
}
