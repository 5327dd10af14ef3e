#pragma once

#include "Interface/Text/TextFontInterface.h"

#include "Text/TextGlyph/TextGlyph.h"

#include "Resources/Reference/Reference.h"

#include "Foundation/Resource/Resource.h"

namespace Tavik
{
    class ServiceProviderInterface;

    // A font of the text service: its glyph set, the images that hold the glyphs, and the
    // colours and spacing its fonts file gave. The images are loaded from the first compile
    // reference to the last.
    class TextFont
        : public TextFontInterface
        , public Resource
        , public Reference
    {
    public:
        TextFont();
        ~TextFont() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider );
        void setName( const tessel::const_string & _name );

        // Takes the glyph set's height as the font height.
        void setGlyph( const TextGlyphPtr & _glyph );

        // The outline path may be empty: the font then has no outline.
        void setTexturePath( const tessel::const_string & _pak, const tessel::const_string & _pathFont, const tessel::const_string & _pathOutline );

        // Each setter adds its EFontParams bit.
        void setColorFont( const ColourValue & _color );
        void setColorOutline( const ColourValue & _color );
        void setLineOffset( float _offset );
        void setCharOffset( float _offset );

    public:
        const tessel::const_string & getName() const override;

        bool hasGlyph( std::uint32_t _code ) const override;
        bool getGlyph( std::uint32_t _code, std::uint32_t _next, Glyph * _glyph ) const override;

        float getFontHeight() const override;
        std::uint32_t getFontParams() const override;

        const ColourValue & getColorFont() const override;
        const ColourValue & getColorOutline() const override;
        float getLineOffset() const override;
        float getCharOffset() const override;

        const RenderTextureInterfacePtr & getTextureFont() const override;
        const RenderTextureInterfacePtr & getTextureOutline() const override;

    protected:
        bool _compile() override;
        void _release() override;

        bool _incrementZero() override;
        void _decrementZero() override;

    protected:
        RenderTextureInterfacePtr loadTexture_( const tessel::const_string & _path ) const;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        TextGlyphPtr m_glyph;
        tessel::const_string m_name;

        float m_height;
        std::uint32_t m_params;

        ColourValue m_colorFont;
        ColourValue m_colorOutline;
        float m_lineOffset;
        float m_charOffset;

        tessel::const_string m_pak;
        tessel::const_string m_pathFont;
        tessel::const_string m_pathOutline;

        RenderTextureInterfacePtr m_textureFont;
        RenderTextureInterfacePtr m_textureOutline;
    };

    typedef tessel::intrusive_ptr<TextFont> TextFontPtr;
}
