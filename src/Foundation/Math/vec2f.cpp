/*
 * Computes lengths with std::sqrt over the inline dot product; the distance is the length of _b −
 * _a.
 */
#include "Foundation/Math/vec2f.h"

#include <cmath>

namespace mt
{
    float length_v2( const vec2f & _v )
    {
        return std::sqrt( dot_v2_v2( _v, _v ) );
    }

    float length_v2_v2( const vec2f & _a, const vec2f & _b )
    {
        return length_v2( _b - _a );
    }
}
