/*
 * Stores image codec options copied from a caller's pointer, then lets subclasses react through
 * _invalidateOptions, whose base version accepts anything.
 */
#include "Codecs/Codec/ImageEncoder.h"

namespace Tavik
{
    ImageEncoder::ImageEncoder()
    {
    }

    ImageEncoder::~ImageEncoder()
    {
    }

    bool ImageEncoder::setOptions( const void * _options )
    {
        // A null pointer keeps the earlier options, but _invalidateOptions still runs and gives
        // the result.
        if( _options != nullptr )
        {
            m_options = *static_cast<const ImageCodecOptions *>(_options);
        }

        return this->_invalidateOptions();
    }

    bool ImageEncoder::_invalidateOptions()
    {
        return true;
    }
}
