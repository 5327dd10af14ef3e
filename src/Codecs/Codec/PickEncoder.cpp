/*
 * Copies a pick encoder's u32 option word and keeps the old value, zero at first, on a null
 * pointer, then lets _invalidateOptions decide the result.
 */
#include "Codecs/Codec/PickEncoder.h"

namespace Tavik
{
    PickEncoder::PickEncoder()
        : m_options( 0 )
    {
    }

    PickEncoder::~PickEncoder()
    {
    }

    bool PickEncoder::setOptions( const void * _options )
    {
        if( _options != nullptr )
        {
            m_options = *static_cast<const std::uint32_t *>(_options);
        }

        return this->_invalidateOptions();
    }

    bool PickEncoder::_invalidateOptions()
    {
        return true;
    }
}
