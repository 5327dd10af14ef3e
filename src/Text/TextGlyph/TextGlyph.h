#pragma once

#include "Text/TextGlyphChar/TextGlyphChar.h"

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/Factory/FactoryPoolTree.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // The metrics of every character of one font image, read from its glyph file.
    class TextGlyph
        : public FactorablePtr
    {
    public:
        TextGlyph();
        ~TextGlyph() override;

    public:
        // Reads the glyph file of the pak. False, after a log line, when the file cannot be read
        // whole, is not scanned to its end, or no "font" element declares the type "GHL"; every
        // other problem is logged and reading goes on.
        bool initialize( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _locale, const tessel::const_string & _pak, const tessel::const_string & _path );

    public:
        // Null, after a log line, when the code is there already: the first glyph stays.
        TextGlyphChar * addGlyphChar( std::uint32_t _code, const mt::vec4f & _rect, const mt::vec2f & _offset, float _advance, const mt::vec2f & _size );

        const TextGlyphChar * find( std::uint32_t _code ) const;

    public:
        void setSize( float _size );
        float getSize() const;
        void setHeight( float _height );
        float getHeight() const;
        void setAscender( float _ascender );
        float getAscender() const;
        void setDescender( float _descender );
        float getDescender() const;

        const tessel::const_string & getLocale() const
        {
            return m_locale;
        }

    protected:
        ServiceProviderInterface * m_serviceProvider;
        tessel::const_string m_locale;

        float m_size;
        float m_height;
        float m_ascender;
        float m_descender;

        FactoryPoolTree<TextGlyphChar, 256> m_chars;

        // The glyphs of the first codes straight by code, ahead of the tree: most text is
        // made of them.
        static constexpr std::uint32_t direct_count = 256;
        const TextGlyphChar * m_direct[direct_count];
    };

    typedef tessel::intrusive_ptr<TextGlyph> TextGlyphPtr;
}
