#pragma once

#include "Scene/RenderCamera/RenderCamera.h"

#include "Foundation/Math/mat4f.h"
#include "Foundation/Viewport.h"

namespace Tavik
{
    // An orthogonal camera over world units 0 to _width and 0 to _height across the window, y
    // down, with no view move: the window fraction p is the world point (p.x _width, p.y
    // _height).
    inline void initOrthogonalTestCamera( RenderCamera & _camera, float _width, float _height )
    {
        mt::mat4f identity;
        mt::ident_m4( identity );

        // Row vectors: x' = 2x / width - 1, y' = 1 - 2y / height.
        mt::mat4f projection = identity;
        projection.v0.x = 2.f / _width;
        projection.v1.y = -2.f / _height;
        projection.v3.x = -1.f;
        projection.v3.y = 1.f;

        _camera.initialize( identity, projection, identity, Viewport( 0.f, 0.f, _width, _height ), tessel::const_string::none(), true );
    }
}
