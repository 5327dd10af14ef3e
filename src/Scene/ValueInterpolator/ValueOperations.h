/*
 * Supplies the add, subtract, scale, zero and length operations that the interpolators and
 * accumulators call, so that one template serves every value type. The generic forms use the
 * type's own operators and default construction. ColourValue gets channel-by-channel
 * specialisations, and apart decides whether a start has any distance to cover.
 */
#pragma once

#include "Foundation/ColourValue.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/Math/vec4f.h"

#include <cmath>

namespace Tavik
{
    // The arithmetic that interpolators and accumulators do on their value types: float, the
    // vectors, and colours channel by channel (each colour made here has its packed form stale).
    namespace ValueOperations
    {
        // One tolerance serves several checks: start times in seconds, speeds, direction lengths
        // and the distance between ends.
        constexpr float s_epsilon = 0.00001f;

        template<class T>
        inline T add( const T & _a, const T & _b )
        {
            return _a + _b;
        }

        template<class T>
        inline T sub( const T & _a, const T & _b )
        {
            return _a - _b;
        }

        template<class T>
        inline T scale( const T & _a, float _s )
        {
            return _a * _s;
        }

        template<class T>
        inline T zero()
        {
            return T();
        }

        template<>
        inline float zero<float>()
        {
            return 0.f;
        }

        template<>
        inline ColourValue add<ColourValue>( const ColourValue & _a, const ColourValue & _b )
        {
            // Each channel is combined on its own, read through the getters and passed back in the
            // order A, R, G, B.
            return ColourValue( _a.getA() + _b.getA(), _a.getR() + _b.getR(), _a.getG() + _b.getG(), _a.getB() + _b.getB() );
        }

        template<>
        inline ColourValue sub<ColourValue>( const ColourValue & _a, const ColourValue & _b )
        {
            return ColourValue( _a.getA() - _b.getA(), _a.getR() - _b.getR(), _a.getG() - _b.getG(), _a.getB() - _b.getB() );
        }

        template<>
        inline ColourValue scale<ColourValue>( const ColourValue & _a, float _s )
        {
            return ColourValue( _a.getA() * _s, _a.getR() * _s, _a.getG() * _s, _a.getB() * _s );
        }

        template<>
        inline ColourValue zero<ColourValue>()
        {
            return ColourValue( 0.f, 0.f, 0.f, 0.f );
        }

        inline float length( float _v )
        {
            // fabs counts a negative float difference by its size, so 1 to 0 is as far apart as 0
            // to 1.
            return std::fabs( _v );
        }

        inline float length( const mt::vec2f & _v )
        {
            return mt::length_v2( _v );
        }

        inline float length( const mt::vec3f & _v )
        {
            return mt::length_v3( _v );
        }

        inline float length( const mt::vec4f & _v )
        {
            return std::sqrt( _v.x * _v.x + _v.y * _v.y + _v.z * _v.z + _v.w * _v.w );
        }

        // Whether _a and _b lie far enough apart to move between; colours always do.
        template<class T>
        inline bool apart( const T & _a, const T & _b )
        {
            // For the floats 1.0 and 1.000005 the gap is 0.000005, which is below s_epsilon, so a
            // start between them is refused and its first update just reports the end.
            return length( sub( _b, _a ) ) >= s_epsilon;
        }

        template<>
        inline bool apart<ColourValue>( const ColourValue & _a, const ColourValue & _b )
        {
            (void)_a;
            (void)_b;

            // None of the length overloads here takes a colour; returning true means a colour
            // start with identical ends still runs for its full time.
            return true;
        }
    }
}
