#pragma once

#include "Foundation/Math/vec2f.h"

#include <cstdint>

namespace Tavik
{
    // Hands every input event to the global mouse and key handlers, whatever lies under the
    // cursor, as the player uses it. Handler answers are ignored.
    class GlobalHandleSystemInterface
    {
    public:
        virtual ~GlobalHandleSystemInterface() = default;

    public:
        virtual bool handleGlobalKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) = 0;
        virtual bool handleGlobalMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) = 0;
        virtual bool handleGlobalMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) = 0;
        virtual bool handleGlobalMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) = 0;
        virtual bool handleGlobalMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) = 0;
        virtual bool handleGlobalMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) = 0;

    public:
        // Applies the additions made since the last update and drops removed handlers.
        virtual void update() = 0;
        // Reports the handlers still registered.
        virtual void clear() = 0;
    };
}
