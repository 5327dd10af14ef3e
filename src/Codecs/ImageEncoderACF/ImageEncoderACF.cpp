/*
 * Writes an alpha texture file. It starts with the magic and version, then width, height and mip
 * count as u32 values, then hands each level to the lz4 archivator that _initialize looked up.
 * encode needs a successful _initialize first, because the level writer takes m_archivator.
 */
#include "Codecs/ImageEncoderACF/ImageEncoderACF.h"

#include "Codecs/Stream/StreamArchive.h"

#include "Interface/Codec/ImageCodecInterface.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    ImageEncoderACF::ImageEncoderACF()
    {
    }

    ImageEncoderACF::~ImageEncoderACF()
    {
    }

    bool ImageEncoderACF::_initialize()
    {
        m_archivator = Helper::findArchivator( m_serviceProvider, "lz4" );

        return m_archivator != nullptr;
    }

    std::size_t ImageEncoderACF::encode( const void * _buffer, const void * _dataInfo )
    {
        const ImageCodecDataInfo * info = static_cast<const ImageCodecDataInfo *>(_dataInfo);

        // The first failed write ends encode with 0 before any level data. Bytes already written
        // stay in the stream.
        if( Helper::writeStreamMagicHeader( m_serviceProvider, m_stream, ImageEncoderACF::magic, ImageEncoderACF::version ) == false
            || Helper::writeStreamU32( m_stream, info->width ) == false
            || Helper::writeStreamU32( m_stream, info->height ) == false
            || Helper::writeStreamU32( m_stream, info->mipmaps ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageEncoderACF::encode invalid write magic header"
                );

            return 0;
        }

        if( Helper::writeStreamTextureLevels( m_serviceProvider, m_stream, m_archivator, _buffer, *info ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageEncoderACF::encode invalid write buffer"
                );

            return 0;
        }

        return 1;
    }
}
