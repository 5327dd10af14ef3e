/*
 * Copies video options and data info from the caller's pointers into members, skipping null
 * pointers, and returns the stored info by address.
 */
#include "Codecs/Codec/VideoDecoder.h"

namespace Tavik
{
    VideoDecoder::VideoDecoder()
    {
    }

    VideoDecoder::~VideoDecoder()
    {
    }

    bool VideoDecoder::setOptions( const void * _options )
    {
        if( _options != nullptr )
        {
            // A null pointer keeps the earlier options, yet _invalidateOptions still runs and
            // gives the result.
            m_options = *static_cast<const VideoCodecOptions *>(_options);
        }

        return this->_invalidateOptions();
    }

    void VideoDecoder::setCodecDataInfo( const void * _dataInfo )
    {
        // A null info leaves the stored one as it was.
        if( _dataInfo == nullptr )
        {
            return;
        }

        m_dataInfo = *static_cast<const VideoCodecDataInfo *>(_dataInfo);
    }

    const void * VideoDecoder::getCodecDataInfo() const
    {
        return &m_dataInfo;
    }

    bool VideoDecoder::_invalidateOptions()
    {
        return true;
    }
}
