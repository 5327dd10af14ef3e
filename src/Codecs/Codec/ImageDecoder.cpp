#include "Codecs/Codec/ImageDecoder.h"

#include "Foundation/Log/Logger.h"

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
        if( _dataInfo == nullptr )
        {
            return;
        }

        m_dataInfo = *static_cast<const ImageCodecDataInfo *>(_dataInfo);
    }

    const void * ImageDecoder::getCodecDataInfo() const
    {
        return &m_dataInfo;
    }

    bool ImageDecoder::_invalidateOptions()
    {
        return true;
    }
}
