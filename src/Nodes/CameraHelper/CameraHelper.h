#pragma once

#include "Foundation/Math/mat4f.h"
#include "Foundation/Viewport.h"

namespace Tavik
{
    namespace Helper
    {
        bool isFiniteMatrix( const mt::mat4f & _matrix );
        bool isFiniteViewport( const Viewport & _viewport );

        // _out becomes the inverse of _matrix when that inverse is finite; a singular matrix
        // leaves _out as it was and answers false.
        bool invertFiniteMatrix( mt::mat4f & _out, const mt::mat4f & _matrix );

        // The renderport's two corners through the 2D part of the view inverse, then of the
        // world inverse, as they come out.
        void renderportToWorld( Viewport & _out, const Viewport & _renderport, const mt::mat4f & _viewMatrixInv, const mt::mat4f & _worldMatrixInv );
    }
}
