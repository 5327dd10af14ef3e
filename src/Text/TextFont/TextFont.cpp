/*
 * A font whose glyph metrics come from a TextGlyph set and whose pixels come from one or two
 * textures. Setup calls give it the provider, name, glyph set, paths, and optional colours and
 * offsets; each optional value also raises a bit in m_params, so readers can tell a set value from
 * a default. Textures are loaded only in _compile and dropped in _release, so the texture getters
 * give null while the font is not compiled. Glyph lookups go to the glyph set alone.
 */
#include "Text/TextFont/TextFont.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    TextFont::TextFont()
        : m_serviceProvider( nullptr )
        , m_height( 0.f )
        , m_params( EFP_NONE )
        , m_lineOffset( 0.f )
        , m_charOffset( 0.f )
    {
    }

    TextFont::~TextFont()
    {
    }

    void TextFont::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    void TextFont::setName( const tessel::const_string & _name )
    {
        m_name = _name;
    }

    void TextFont::setGlyph( const TextGlyphPtr & _glyph )
    {
        m_glyph = _glyph;
        // The height is copied once here, so a later setHeight on the glyph set does not change
        // the font's height. A null set gives 0.
        m_height = _glyph != nullptr ? _glyph->getHeight() : 0.f;
    }

    void TextFont::setTexturePath( const tessel::const_string & _pak, const tessel::const_string & _pathFont, const tessel::const_string & _pathOutline )
    {
        m_pak = _pak;
        m_pathFont = _pathFont;
        m_pathOutline = _pathOutline;
    }

    void TextFont::setColorFont( const ColourValue & _color )
    {
        m_colorFont = _color;
        // No method here clears a bit once it is set.
        m_params |= EFP_COLOR_FONT;
    }

    void TextFont::setColorOutline( const ColourValue & _color )
    {
        m_colorOutline = _color;
        m_params |= EFP_COLOR_OUTLINE;
    }

    void TextFont::setLineOffset( float _offset )
    {
        m_lineOffset = _offset;
        m_params |= EFP_LINE_OFFSET;
    }

    void TextFont::setCharOffset( float _offset )
    {
        m_charOffset = _offset;
        m_params |= EFP_CHAR_OFFSET;
    }

    const tessel::const_string & TextFont::getName() const
    {
        return m_name;
    }

    bool TextFont::hasGlyph( std::uint32_t _code ) const
    {
        // Returns false when no glyph set was given, as well as for a code the set lacks.
        return m_glyph != nullptr && m_glyph->find( _code ) != nullptr;
    }

    bool TextFont::getGlyph( std::uint32_t _code, std::uint32_t _next, Glyph * _glyph ) const
    {
        const TextGlyphChar * glyphChar = m_glyph != nullptr ? m_glyph->find( _code ) : nullptr;

        if( glyphChar == nullptr )
        {
            // On false, *_glyph is left as it was.
            return false;
        }

        _glyph->rect = glyphChar->getRect();
        _glyph->offset = glyphChar->getOffset();
        _glyph->advance = glyphChar->getAdvance();
        _glyph->size = glyphChar->getSize();
        // The kerning is what the glyph stores for the pair with _next, the character that
        // follows.
        _glyph->kerning = glyphChar->getKerning( _next );

        return true;
    }

    float TextFont::getFontHeight() const
    {
        return m_height;
    }

    std::uint32_t TextFont::getFontParams() const
    {
        return m_params;
    }

    const ColourValue & TextFont::getColorFont() const
    {
        return m_colorFont;
    }

    const ColourValue & TextFont::getColorOutline() const
    {
        return m_colorOutline;
    }

    float TextFont::getLineOffset() const
    {
        return m_lineOffset;
    }

    float TextFont::getCharOffset() const
    {
        return m_charOffset;
    }

    const RenderTextureInterfacePtr & TextFont::getTextureFont() const
    {
        return m_textureFont;
    }

    const RenderTextureInterfacePtr & TextFont::getTextureOutline() const
    {
        return m_textureOutline;
    }

    RenderTextureInterfacePtr TextFont::loadTexture_( const tessel::const_string & _path ) const
    {
        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );
        RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );

        if( codecService == nullptr || textureService == nullptr )
        {
            // Missing services give a null texture, which _compile logs as a failed load.
            return nullptr;
        }

        // The codec is chosen from the image path, while the pak is always m_pak, the one that
        // setTexturePath gave.
        const tessel::const_string & codecType = codecService->findCodecType( _path );

        return textureService->loadTexture( m_pak, _path, codecType );
    }

    bool TextFont::_compile()
    {
        m_textureFont = this->loadTexture_( m_pathFont );

        if( m_textureFont == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("TextFont::_compile '%s' invalid loading font image '%s'"
                , m_name.c_str()
                , m_pathFont.c_str()
                );

            return false;
        }

        // An empty outline path means no outline, so a font with only its font image compiles.
        if( m_pathOutline.size() == 0 )
        {
            return true;
        }

        m_textureOutline = this->loadTexture_( m_pathOutline );

        if( m_textureOutline == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("TextFont::_compile '%s' can't loaded outline image file '%s'"
                , m_name.c_str()
                , m_pathOutline.c_str()
                );

            // Not compiled: nothing of the font stays loaded.
            m_textureFont = nullptr;

            return false;
        }

        return true;
    }

    void TextFont::_release()
    {
        // Both pointers are dropped; a later compile loads the textures anew from the stored
        // paths.
        m_textureFont = nullptr;
        m_textureOutline = nullptr;
    }

    bool TextFont::_incrementZero()
    {
        // This is the hook for the first reference. It returns whether compile() succeeded, so a
        // failed image load reaches the one taking the reference.
        return this->compile();
    }

    void TextFont::_decrementZero()
    {
        // This is the counterpart of _incrementZero, run for the last reference going away.
        this->release();
    }
}
