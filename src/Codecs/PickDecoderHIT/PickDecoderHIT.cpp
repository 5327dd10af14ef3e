/*
 * Reads a hit-mask pick file in two steps: _prepareData checks the encoder's magic and version,
 * reads width, height, mip count and mip size, and checks the archive block's size, then decode
 * unpacks that one block straight into the caller's buffer. _initialize must find the lz4
 * archivator first, or the decoder never starts. The field order mirrors PickEncoderHIT::encode
 * exactly, so a change in one needs the same change in the other.
 */
#include "Codecs/PickDecoderHIT/PickDecoderHIT.h"

#include "Codecs/PickEncoderHIT/PickEncoderHIT.h"
#include "Codecs/Stream/StreamArchive.h"

#include "Kernel/Log/Logger.h"

#include <limits>

namespace Tavik
{
    PickDecoderHIT::PickDecoderHIT()
    {
    }

    PickDecoderHIT::~PickDecoderHIT()
    {
    }

    bool PickDecoderHIT::_initialize()
    {
        // Fails when no archivator is registered under "lz4", which stops the decoder before any
        // file is read.
        m_archivator = Helper::findArchivator( m_serviceProvider, "lz4" );

        return m_archivator != nullptr;
    }

    bool PickDecoderHIT::_prepareData()
    {
        if( Helper::loadStreamMagicHeader( m_serviceProvider, m_stream, PickEncoderHIT::magic, PickEncoderHIT::version ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("PickEncoderHIT::decode invalid load magic header"
                );

            return false;
        }

        PickCodecDataInfo info;

        // The four fields are read in the order the encoder writes them; a short file fails at the
        // first missing word.
        if( Helper::readStreamU32( m_stream, info.width ) == false
            || Helper::readStreamU32( m_stream, info.height ) == false
            || Helper::readStreamU32( m_stream, info.mipCount ) == false
            || Helper::readStreamU32( m_stream, info.mipSize ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("PickDecoderHIT::_prepareData invalid load header"
                );

            return false;
        }

        // The caller sizes its buffer by mipSize: it must be the size the file's block says it
        // unpacks to, and no more than an lz4 block can give from the bytes the file has (at
        // most 255 for each), so a forged header cannot ask for gigabytes.
        std::uint32_t blockSize = 0;
        // The size is widened to 64 bits before the multiply so the product cannot wrap; for
        // example a 4096-byte file allows a mip size of at most (4096 + 1) * 255 = 1,044,735
        // bytes.
        const std::uint64_t unpackLimit = (static_cast<std::uint64_t>(m_stream->size()) + 1) * 255;

        // Any one of three cases rejects the file: an unreadable block size, a block size that
        // differs from the header, or a size above the limit.
        if( Helper::loadStreamArchiveBufferSize( m_serviceProvider, m_stream, blockSize ) == false
            || blockSize != info.mipSize
            || info.mipSize > unpackLimit )
        {
            LOGGER_ERROR( m_serviceProvider )("PickDecoderHIT::_prepareData invalid mip size %u block %u"
                , info.mipSize
                , blockSize
                );

            return false;
        }

        // m_dataInfo is set only after every check has passed, so decode never sees a partly read
        // header.
        m_dataInfo = info;

        return true;
    }

    std::size_t PickDecoderHIT::decode( void * _buffer, std::size_t _bufferSize )
    {
        // The buffer must be exactly mipSize bytes, so a larger buffer is refused as well; the
        // cast to 32 bits cannot cut anything because the size equals a 32-bit field.
        if( _bufferSize != m_dataInfo.mipSize
            || Helper::loadStreamArchiveInplace( m_serviceProvider, m_stream, m_archivator, _buffer, static_cast<std::uint32_t>(_bufferSize) ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("PickEncoderHIT::decode invalid load magic header"
                );

            return 0;
        }

        // On success the whole buffer is filled, so the answer is always mipSize.
        return _bufferSize;
    }
}
