#include "Text/TextLine/TextLine.h"

#include "Text/TextUtf8/TextUtf8.h"

#include "Foundation/Log/Logger.h"

#include <cmath>

namespace Tavik
{
    namespace
    {
        float s_snap( float _value )
        {
            return std::floor( _value + 0.5f );
        }
    }

    TextLine::TextLine( ServiceProviderInterface * _serviceProvider, float _charOffset )
        : m_serviceProvider( _serviceProvider )
        , m_length( 0.f )
        , m_charOffset( _charOffset )
        , m_invalidatePositions( true )
    {
    }

    bool TextLine::initialize( const TextFontInterfacePtr & _font, const String & _text )
    {
        m_chars.clear();
        m_chars.reserve( _text.size() );
        m_length = 0.f;
        m_invalidatePositions = true;

        float scaleX = 0.f;
        float scaleY = 0.f;

        const RenderTextureInterfacePtr & texture = _font->getTextureFont();
        if( texture != nullptr && texture->getWidth() != 0 && texture->getHeight() != 0 )
        {
            scaleX = 1.f / float( texture->getWidth() );
            scaleY = 1.f / float( texture->getHeight() );
        }

        const char * fontName = _font->getName().c_str();

        bool successful = true;
        float kerning = 0.f;

        const char * it = _text.c_str();
        const char * end = it + _text.size();

        while( it != end )
        {
            const char * at = it;

            std::uint32_t code = 0;
            ETextUtf8Error error = Helper::utf8NextCode( it, end, code );

            if( error != TUE_OK )
            {
                LOGGER_ERROR( m_serviceProvider )("TextLine for fontName %s invalid glyph |%s| err code %d"
                    , fontName
                    , at
                    , static_cast<int>(error)
                    );

                successful = false;

                continue;
            }

            if( code == 0 )
            {
                continue;
            }

            std::uint32_t next = 0;
            if( it != end )
            {
                const char * following = it;
                if( Helper::utf8NextCode( following, end, next ) != TUE_OK )
                {
                    LOGGER_ERROR( m_serviceProvider )("TextLine for fontName %s invalid glyph |%s| err code %d"
                        , fontName
                        , it
                        , 0
                        );

                    next = 0;
                    successful = false;
                }
            }

            Glyph glyph;
            if( _font->getGlyph( code, next, &glyph ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("TextLine for fontName %s invalid glyph %d next %d"
                    , fontName
                    , code
                    , next
                    );

                glyph.rect = mt::vec4f( 0.f, 0.f, 0.f, 0.f );
                glyph.offset = mt::vec2f( 0.f, 0.f );
                glyph.advance = 0.f;
                glyph.size = mt::vec2f( 0.f, 0.f );
                glyph.kerning = 0.f;

                successful = false;
            }

            kerning += glyph.kerning;

            CharData data;
            data.code = code;
            data.uv = mt::vec4f( glyph.rect.x * scaleX, glyph.rect.y * scaleY, glyph.rect.z * scaleX, glyph.rect.w * scaleY );
            data.offset = mt::vec2f( glyph.offset.x + kerning, glyph.offset.y );
            data.size = glyph.size;
            data.advance = glyph.advance;

            m_chars.push_back( data );

            m_length += glyph.advance + m_charOffset;
        }

        // The char offset stands between characters only.
        if( m_chars.empty() == false )
        {
            m_length -= m_charOffset;
        }

        return successful;
    }

    float TextLine::getLength() const
    {
        return m_length;
    }

    std::uint32_t TextLine::getCharCount() const
    {
        return static_cast<std::uint32_t>(m_chars.size());
    }

    void TextLine::updatePositions_( const mt::vec2f & _offset )
    {
        float pen = _offset.x;

        for( CharData & data : m_chars )
        {
            float x = pen + data.offset.x;
            float y = _offset.y + data.offset.y;

            data.positions[0] = mt::vec3f( x, y, 0.f );
            data.positions[1] = mt::vec3f( x + data.size.x, y, 0.f );
            data.positions[2] = mt::vec3f( x + data.size.x, y + data.size.y, 0.f );
            data.positions[3] = mt::vec3f( x, y + data.size.y, 0.f );

            pen += data.advance + m_charOffset;
        }
    }

    void TextLine::buildQuads( const mt::vec2f & _offset, const mt::vec4f & _uv, std::uint32_t _argb, bool _pixelsnap, TVectorRenderVertex2D & _vertices )
    {
        if( m_invalidatePositions == true )
        {
            m_invalidatePositions = false;

            this->updatePositions_( _offset );
        }

        float width = _uv.z - _uv.x;
        float height = _uv.w - _uv.y;

        _vertices.reserve( _vertices.size() + m_chars.size() * 4 );

        for( const CharData & data : m_chars )
        {
            float left = _uv.x + width * data.uv.x;
            float top = _uv.y + height * data.uv.y;
            float right = _uv.x + width * data.uv.z;
            float bottom = _uv.y + height * data.uv.w;

            const mt::vec2f uvs[4] = {
                mt::vec2f( left, top ),
                mt::vec2f( right, top ),
                mt::vec2f( right, bottom ),
                mt::vec2f( left, bottom ),
            };

            for( std::uint32_t corner = 0; corner != 4; ++corner )
            {
                RenderVertex2D vertex;
                vertex.position = data.positions[corner];

                if( _pixelsnap == true )
                {
                    vertex.position.x = s_snap( vertex.position.x );
                    vertex.position.y = s_snap( vertex.position.y );
                }

                vertex.color = _argb;
                vertex.uv = uvs[corner];
                vertex.uv2 = mt::vec2f( 0.f, 0.f );

                _vertices.push_back( vertex );
            }
        }
    }
}
