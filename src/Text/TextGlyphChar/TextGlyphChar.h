#pragma once

#include "Foundation/Factory/Factorable.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec4f.h"
#include "Foundation/tessel/intrusive_splay_node.h"
#include "Foundation/tessel/keyed_vector.h"

#include <cstdint>

namespace Tavik
{
    // One character of a glyph set: where it lies in the font image, how it sits on the pen
    // and how far it moves the pen, before any next character and before particular ones.
    class TextGlyphChar
        : public Factorable
        , public tessel::intrusive_splay_node<TextGlyphChar>
    {
    public:
        TextGlyphChar();
        ~TextGlyphChar() override;

    public:
        void setup( std::uint32_t _code, const mt::vec4f & _rect, const mt::vec2f & _offset, float _advance, const mt::vec2f & _size );

        // The first advance given for a next character stays.
        void addKerning( std::uint32_t _next, float _advance );

        // 0 when the pair has no entry.
        float getKerning( std::uint32_t _next ) const;

    public:
        std::uint32_t getCode() const
        {
            return m_code;
        }

        const mt::vec4f & getRect() const
        {
            return m_rect;
        }

        const mt::vec2f & getOffset() const
        {
            return m_offset;
        }

        float getAdvance() const
        {
            return m_advance;
        }

        const mt::vec2f & getSize() const
        {
            return m_size;
        }

    protected:
        std::uint32_t m_code;

        mt::vec4f m_rect;
        mt::vec2f m_offset;
        float m_advance;
        mt::vec2f m_size;

        tessel::keyed_vector<std::uint32_t, float> m_kerning;
    };
}
