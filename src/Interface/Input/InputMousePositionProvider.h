#pragma once

#include "Foundation/Math/vec2f.h"

namespace Tavik
{
    // Told by the input service whenever the cursor really moved (the mouse arrow follows it).
    class InputMousePositionProvider
    {
    public:
        virtual ~InputMousePositionProvider() = default;

    public:
        virtual void onMousePositionChange( const mt::vec2f & _point ) = 0;
    };
}
