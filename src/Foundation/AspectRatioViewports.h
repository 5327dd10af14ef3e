#pragma once

#include "Foundation/Viewport.h"
#include "Foundation/tessel/stl_allocator.h"

#include <vector>

namespace Tavik
{
    // One entry of the game configuration's aspect-ratio list: for the ratio width : height,
    // the part of the content that is shown.
    struct AspectRatioViewports
    {
        float width;
        float height;
        Viewport viewport;
    };

    typedef std::vector<AspectRatioViewports, tessel::stl_allocator<AspectRatioViewports>> TVectorAspectRatioViewports;
}
