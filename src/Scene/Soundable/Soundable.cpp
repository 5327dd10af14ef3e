/*
 * Forwards the public volume calls to virtual hooks whose base forms ignore the value and return
 * zero.
 */
#include "Scene/Soundable/Soundable.h"

namespace Tavik
{
    void Soundable::setVolume( float _volume )
    {
        this->_setVolume( _volume );
    }

    float Soundable::getVolume() const
    {
        return this->_getVolume();
    }

    void Soundable::_setVolume( float _volume )
    {
        (void)_volume;
    }

    float Soundable::_getVolume() const
    {
        return 0.f;
    }
}
