/*
 * Stores the SoundCodecDataInfo a caller passes and returns its address; setOptions only forwards
 * to _invalidateOptions, which the base lets pass.
 */
#include "Codecs/Codec/SoundDecoder.h"

namespace Tavik
{
    SoundDecoder::SoundDecoder()
    {
    }

    SoundDecoder::~SoundDecoder()
    {
    }

    bool SoundDecoder::setOptions( const void * _options )
    {
        (void)_options;

        return this->_invalidateOptions();
    }

    void SoundDecoder::setCodecDataInfo( const void * _dataInfo )
    {
        // Null leaves the stored info unchanged.
        if( _dataInfo == nullptr )
        {
            return;
        }

        m_dataInfo = *static_cast<const SoundCodecDataInfo *>(_dataInfo);
    }

    const void * SoundDecoder::getCodecDataInfo() const
    {
        return &m_dataInfo;
    }

    bool SoundDecoder::_invalidateOptions()
    {
        return true;
    }
}
