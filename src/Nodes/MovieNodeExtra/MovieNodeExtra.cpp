/*
 * Forwards each forward-playback frame range unchanged to the subclass's _movieForwardUpdate; the
 * base keeps no state of its own.
 */
#include "Nodes/MovieNodeExtra/MovieNodeExtra.h"

namespace Tavik
{
    MovieNodeExtra::MovieNodeExtra()
    {
    }

    MovieNodeExtra::~MovieNodeExtra()
    {
    }

    void MovieNodeExtra::movieForwardUpdate( float _time, std::uint32_t _first, std::uint32_t _last, const MovieLayer & _layer )
    {
        this->_movieForwardUpdate( _time, _first, _last, _layer );
    }
}
