#pragma once

#include "Foundation/Math/vec3f.h"

#include <cstddef>
#include <cstdint>

namespace Tavik
{
    // The path of a movie layer through its frames, for the layer path methods of movies.
    namespace MovieLayerPath
    {
        // How many frames the layer shows: the frame of its out time less the frame of its in
        // time, each time divided by the frame duration and rounded half up. A layer that ends
        // before it begins, or a duration that is not a positive number, shows none.
        std::uint32_t frameCount( float _in, float _out, float _frameDuration );

        // The length of the path through the positions in order: 0 for fewer than two.
        float length( const mt::vec3f * _positions, std::size_t _count );
    }
}
