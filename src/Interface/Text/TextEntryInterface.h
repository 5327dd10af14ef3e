#pragma once

#include "Interface/Text/EFontParams.h"

#include "Foundation/ColourValue.h"
#include "Foundation/Factory/Factorable.h"
#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    // One localised text under its key, with the display settings its texts file gave. The
    // text service owns every entry; holders keep plain pointers while the service lives.
    class TextEntryInterface
        : public Factorable
    {
    public:
        virtual const tessel::const_string & getKey() const = 0;

        // UTF-8.
        virtual const tessel::const_string & getValue() const = 0;

        // Empty when the text names no font.
        virtual const tessel::const_string & getFont() const = 0;

        virtual const ColourValue & getColorFont() const = 0;
        virtual const ColourValue & getColorOutline() const = 0;
        virtual float getLineOffset() const = 0;
        virtual float getCharOffset() const = 0;
        virtual float getMaxLength() const = 0;

        // EFontParams bits of the settings the text gave.
        virtual std::uint32_t getParams() const = 0;
    };
}
