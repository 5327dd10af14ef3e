/*
 * Frame counts and path lengths for movie layers, as pure functions with no shared state.
 */
#include "Script/MovieLayerPath/MovieLayerPath.h"

#include <cmath>

namespace Tavik
{
    namespace MovieLayerPath
    {
        std::uint32_t frameCount( float _in, float _out, float _frameDuration )
        {
            if( std::isfinite( _frameDuration ) == false || _frameDuration <= 0.f || std::isfinite( _in ) == false || std::isfinite( _out ) == false )
            {
                return 0;
            }

            // Rounds half up to frame indices: in 0.5, out 2.0 and duration 0.5 give frames 1 and
            // 4, so 3 frames.
            double first = std::floor( double( _in ) / _frameDuration + 0.5 );
            double last = std::floor( double( _out ) / _frameDuration + 0.5 );

            // Counted in floating point: out before in gives no frames, never a wrapped count.
            if( last <= first )
            {
                return 0;
            }

            double count = last - first;

            // Very long spans are capped at UINT32_MAX rather than cast out of range.
            return count >= double( UINT32_MAX ) ? UINT32_MAX : static_cast<std::uint32_t>(count);
        }

        float length( const mt::vec3f * _positions, std::size_t _count )
        {
            float total = 0.f;

            // Starting at 1, each step adds one segment; counts of 0 or 1 never enter the loop.
            for( std::size_t index = 1; index < _count; ++index )
            {
                total += mt::length_v3_v3( _positions[index - 1], _positions[index] );
            }

            return total;
        }
    }
}
