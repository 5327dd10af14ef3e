#pragma once

#include "Interface/Render/RenderTextureInterface.h"
#include "Interface/Text/EFontParams.h"

#include "Foundation/ColourValue.h"
#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec4f.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    // The metrics of one character of a font.
    struct Glyph
    {
        // Left, top, right, bottom in the font image, in pixels.
        mt::vec4f rect;
        mt::vec2f offset;
        float advance;
        // Width, height.
        mt::vec2f size;
        // Added to the advance before the next character; 0 when the pair has none.
        float kerning;
    };

    // A named glyph set with the images that hold its glyphs. The images are loaded while the
    // font holds a compile reference (the text service's getFont) and dropped with the last one.
    class TextFontInterface
        : public FactorablePtr
    {
    public:
        virtual const tessel::const_string & getName() const = 0;

        virtual bool hasGlyph( std::uint32_t _code ) const = 0;

        // False, leaving _glyph untouched, when the font has no glyph for _code.
        virtual bool getGlyph( std::uint32_t _code, std::uint32_t _next, Glyph * _glyph ) const = 0;

        virtual float getFontHeight() const = 0;

        // EFontParams bits of the settings the fonts file gave.
        virtual std::uint32_t getFontParams() const = 0;

        virtual const ColourValue & getColorFont() const = 0;
        virtual const ColourValue & getColorOutline() const = 0;
        virtual float getLineOffset() const = 0;
        virtual float getCharOffset() const = 0;

        // Null while not compiled; the outline also when the font has none.
        virtual const RenderTextureInterfacePtr & getTextureFont() const = 0;
        virtual const RenderTextureInterfacePtr & getTextureOutline() const = 0;
    };

    typedef tessel::intrusive_ptr<TextFontInterface> TextFontInterfacePtr;

    class VisitorTextFontInterface
    {
    public:
        virtual void visit( const TextFontInterfacePtr & _font ) = 0;

    protected:
        ~VisitorTextFontInterface() = default;
    };
}
