/*
 * Computes 3D length as the root of the dot product with itself; the distance is the length of _b
 * − _a.
 */
#include "Foundation/Math/vec3f.h"

#include <cmath>

namespace mt
{
    float length_v3( const vec3f & _v )
    {
        return std::sqrt( dot_v3_v3( _v, _v ) );
    }

    float length_v3_v3( const vec3f & _a, const vec3f & _b )
    {
        return length_v3( _b - _a );
    }
}
