/*
 * Keeps an image decoder's options and data info, each copied from an untyped pointer the caller
 * passes, and gives subclasses checks of a caller's buffer size and pitch against them.
 */
#include "Codecs/Codec/ImageDecoder.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    ImageDecoder::ImageDecoder()
    {
    }

    ImageDecoder::~ImageDecoder()
    {
    }

    bool ImageDecoder::setOptions( const void * _options )
    {
        // A null pointer keeps the stored options and checks them again.
        if( _options != nullptr )
        {
            m_options = *static_cast<const ImageCodecOptions *>(_options);
        }

        if( m_options.pitch == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoder::setOptions pitch == 0"
                );

            return false;
        }

        if( m_options.channels == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoder::setOptions channels == 0"
                );

            return false;
        }

        return this->_invalidateOptions();
    }

    void ImageDecoder::setCodecDataInfo( const void * _dataInfo )
    {
        // Null leaves the data info as it was.
        if( _dataInfo == nullptr )
        {
            return;
        }

        m_dataInfo = *static_cast<const ImageCodecDataInfo *>(_dataInfo);
    }

    const void * ImageDecoder::getCodecDataInfo() const
    {
        // Points at the member itself, so it stays valid as long as the decoder and shows later
        // setCodecDataInfo calls.
        return &m_dataInfo;
    }

    bool ImageDecoder::_invalidateOptions()
    {
        return true;
    }

    bool ImageDecoder::checkBufferSize_( const char * _decoderName, std::size_t _bufferSize ) const
    {
        // Counted in size_t: 65536 rows of pitch 65536 would wrap to 0 in 32 bits. A buffer larger
        // than needed passes.
        if( _bufferSize < static_cast<std::size_t>(m_dataInfo.height) * m_options.pitch )
        {
            LOGGER_ERROR( m_serviceProvider )("%s::decode invalid bufferSize %d != (%d * %d)"
                , _decoderName
                , static_cast<std::uint32_t>(_bufferSize)
                , m_options.pitch
                , m_dataInfo.height
                );

            return false;
        }

        return true;
    }

    bool ImageDecoder::checkPitch_( const char * _decoderName, std::uint32_t _channels ) const
    {
        // Dividing avoids overflow: pitch 1023 with 4 channels gives 255, short of a width of 256.
        if( _channels == 0 || m_options.pitch / _channels < m_dataInfo.width )
        {
            LOGGER_ERROR( m_serviceProvider )("%s::decode invalid pitch %d for width %d channels %d"
                , _decoderName
                , m_options.pitch
                , m_dataInfo.width
                , _channels
                );

            return false;
        }

        return true;
    }
}
