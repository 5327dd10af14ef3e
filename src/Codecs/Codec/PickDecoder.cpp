/*
 * Holds a pick decoder's u32 option word and a copied PickCodecDataInfo, which getCodecDataInfo
 * hands back by address.
 */
#include "Codecs/Codec/PickDecoder.h"

namespace Tavik
{
    PickDecoder::PickDecoder()
        : m_options( 0 )
    {
    }

    PickDecoder::~PickDecoder()
    {
    }

    bool PickDecoder::setOptions( const void * _options )
    {
        if( _options != nullptr )
        {
            // The pointer must address a u32; a null one keeps the old word, which is zero since
            // construction.
            m_options = *static_cast<const std::uint32_t *>(_options);
        }

        return this->_invalidateOptions();
    }

    void PickDecoder::setCodecDataInfo( const void * _dataInfo )
    {
        // A null info leaves the stored info as it was.
        if( _dataInfo == nullptr )
        {
            return;
        }

        m_dataInfo = *static_cast<const PickCodecDataInfo *>(_dataInfo);
    }

    const void * PickDecoder::getCodecDataInfo() const
    {
        // The address stays valid for the decoder's life and shows each later setCodecDataInfo.
        return &m_dataInfo;
    }

    bool PickDecoder::_invalidateOptions()
    {
        return true;
    }
}
