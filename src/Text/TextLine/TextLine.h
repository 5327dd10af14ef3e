#pragma once

#include "Interface/Render/RenderVertex2D.h"
#include "Interface/Text/TextFontInterface.h"

#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/Math/vec4f.h"
#include "Foundation/String.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class ServiceProviderInterface;

    typedef std::vector<RenderVertex2D, tessel::stl_allocator<RenderVertex2D>> TVectorRenderVertex2D;

    // One line of text laid out in one font: its characters with their glyph metrics, its
    // length, and four vertices per character.
    class TextLine
    {
    public:
        TextLine( ServiceProviderInterface * _serviceProvider, float _charOffset );

    public:
        // As newly made with _charOffset, keeping the memory of its characters for the next
        // initialize.
        void reset( float _charOffset );

        // Takes the metrics of every character of _text from the compiled font. False, after a
        // log line each, when a character does not decode or has no glyph; the line is built all
        // the same, such a character drawn as nothing.
        bool initialize( const TextFontInterfacePtr & _font, const String & _text );

        // The advances, and the char offset between characters only: 0 for an empty line.
        float getLength() const;

        std::uint32_t getCharCount() const;

        // Appends four vertices per character (top-left, top-right, bottom-right, bottom-left).
        // The positions are placed from _offset on the first call and kept for later ones.
        void buildQuads( const mt::vec2f & _offset, const mt::vec4f & _uv, std::uint32_t _argb, bool _pixelsnap, TVectorRenderVertex2D & _vertices );

        // The quads of buildQuads written from _vertices on, which has room for them; gives the
        // vertex behind the last.
        RenderVertex2D * writeQuads( const mt::vec2f & _offset, const mt::vec4f & _uv, std::uint32_t _argb, bool _pixelsnap, RenderVertex2D * _vertices );

    protected:
        struct CharData
        {
            std::uint32_t code;
            mt::vec3f positions[4];
            // uLeft, vTop, uRight, vBottom inside the font image.
            mt::vec4f uv;
            mt::vec2f offset;
            mt::vec2f size;
            float advance;
        };

        void updatePositions_( const mt::vec2f & _offset );

    protected:
        ServiceProviderInterface * m_serviceProvider;

        float m_length;
        float m_charOffset;

        typedef std::vector<CharData, tessel::stl_allocator<CharData>> TVectorCharData;
        TVectorCharData m_chars;

        bool m_invalidatePositions;
    };
}
