#pragma once

#include "Foundation/Math/vec2f.h"

#include <cstdint>

namespace Tavik
{
    // Hears every key event while registered with the global handle system; the answer is
    // ignored.
    class GlobalKeyHandler
    {
    public:
        virtual ~GlobalKeyHandler() = default;

    public:
        virtual bool handleGlobalKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) = 0;
    };
}
