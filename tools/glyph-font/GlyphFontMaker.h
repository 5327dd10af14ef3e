#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GlyphFont
{
    struct Options
    {
        // A TrueType or OpenType file.
        std::string fontPath;

        // Pixels per em.
        std::uint32_t size = 0;

        // The code points to put into the font, in the order given; repeats are dropped.
        std::vector<std::uint32_t> codes;

        // Width in pixels of the outline around every glyph; 0 makes no outline image.
        std::uint32_t outline = 0;

        // Width of the images in pixels; 0 picks the smallest power of two that keeps them
        // about square.
        std::uint32_t width = 0;

        // PREFIX.xml, PREFIX.png and, with an outline, PREFIX_outline.png are written.
        std::string outputPrefix;
    };

    struct Report
    {
        std::uint32_t glyphs = 0;
        std::uint32_t kernings = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;

        // Code points the font has no glyph for; they are left out.
        std::vector<std::uint32_t> missing;
    };

    // Renders the glyphs, packs them into one image, writes the glyph file and the images.
    // False with _error set when something cannot be read or written; nothing is left behind
    // then.
    bool make( const Options & _options, Report & _report, std::string & _error );

    // The code points of a UTF-8 text; false when it is not valid UTF-8.
    bool decodeUtf8( const std::string & _text, std::vector<std::uint32_t> & _codes );
}
