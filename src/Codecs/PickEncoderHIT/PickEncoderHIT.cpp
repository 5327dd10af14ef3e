/*
 * Writes a hit-mask pick file: encode emits the magic and version, the four size fields from the
 * caller's PickCodecDataInfo, then the mip buffer as one archive block packed with the lz4
 * archivator that _initialize must find first. PickDecoderHIT reads these fields back in this same
 * order, so any change here must be mirrored there.
 */
#include "Codecs/PickEncoderHIT/PickEncoderHIT.h"

#include "Codecs/Stream/StreamArchive.h"

#include "Interface/Codec/PickCodecInterface.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    PickEncoderHIT::PickEncoderHIT()
    {
    }

    PickEncoderHIT::~PickEncoderHIT()
    {
    }

    bool PickEncoderHIT::_initialize()
    {
        m_archivator = Helper::findArchivator( m_serviceProvider, "lz4" );

        return m_archivator != nullptr;
    }

    std::size_t PickEncoderHIT::encode( const void * _buffer, const void * _dataInfo )
    {
        // _dataInfo must point to a PickCodecDataInfo; its mipSize also sets how many bytes of
        // _buffer are archived.
        const PickCodecDataInfo * info = static_cast<const PickCodecDataInfo *>(_dataInfo);

        // The chain stops at the first failed write, so earlier fields may already be in the
        // stream when 0 is returned.
        if( Helper::writeStreamMagicHeader( m_serviceProvider, m_stream, PickEncoderHIT::magic, PickEncoderHIT::version ) == false
            || Helper::writeStreamU32( m_stream, info->width ) == false
            || Helper::writeStreamU32( m_stream, info->height ) == false
            || Helper::writeStreamU32( m_stream, info->mipCount ) == false
            || Helper::writeStreamU32( m_stream, info->mipSize ) == false
            || Helper::writeStreamArchiveBuffer( m_serviceProvider, m_stream, m_archivator, false, _buffer, info->mipSize ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("PickEncoderHIT::encode invalid write magic header"
                );

            return 0;
        }

        // Answers the uncompressed mip size, not the number of bytes written to the stream.
        return info->mipSize;
    }
}
