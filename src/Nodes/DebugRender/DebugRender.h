#pragma once

#include "Foundation/Math/mat4f.h"
#include "Foundation/Math/vec2f.h"

#include <cstdint>

namespace Tavik
{
    class RenderCameraInterface;
    class RenderViewportInterface;
    class ServiceProviderInterface;

    namespace Helper
    {
        // Queues the closed outline through _points (point i to point i + 1, the last back to
        // the first), each point through the 2D part of _wm, as debug lines of _color. Nothing
        // is drawn without points, a render service or free debug vertices.
        void renderDebugLoop( ServiceProviderInterface * _serviceProvider, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const mt::mat4f & _wm, const mt::vec2f * _points, std::uint32_t _count, std::uint32_t _color );
    }
}
