#pragma once

#include "Foundation/Math/vec2f.h"

#include <cstdint>

namespace Tavik
{
    // What receives input once the application has it: the game, the player, the mouse picker
    // and its traps. Each answer tells whether the event was consumed.
    class InputSystemHandler
    {
    public:
        virtual ~InputSystemHandler() = default;

    public:
        virtual bool handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) = 0;

    public:
        virtual bool handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) = 0;
        virtual bool handleMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) = 0;
        virtual bool handleMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) = 0;
        virtual bool handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) = 0;
        virtual bool handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) = 0;
    };
}
