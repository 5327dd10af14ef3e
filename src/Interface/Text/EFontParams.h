#pragma once

#include <cstdint>

namespace Tavik
{
    // Which optional text settings a text entry, a font or a text field gave itself: a setting
    // whose bit is clear is taken from the next source in line.
    enum EFontParams : std::uint32_t
    {
        EFP_NONE = 0x00,
        EFP_FONT = 0x01,
        EFP_COLOR_FONT = 0x02,
        EFP_COLOR_OUTLINE = 0x04,
        EFP_LINE_OFFSET = 0x08,
        EFP_CHAR_OFFSET = 0x10,
        EFP_MAX_LENGTH = 0x20,
    };
}
