#pragma once

#include "Foundation/Math/vec2f.h"

#include <cstdint>

namespace Tavik
{
    // Hears every mouse event wherever the cursor is, while registered with the global handle
    // system. The answers are ignored: a global handler never takes an event from anyone.
    class GlobalMouseHandler
    {
    public:
        virtual ~GlobalMouseHandler() = default;

    public:
        virtual bool handleGlobalMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) = 0;
        virtual bool handleGlobalMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) = 0;
        virtual bool handleGlobalMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) = 0;
        // The point and the delta are in world units here, unlike the other events.
        virtual bool handleGlobalMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) = 0;
        virtual bool handleGlobalMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) = 0;
    };
}
