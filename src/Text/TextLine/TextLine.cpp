/*
 * Lays out one line of text. initialize decodes the UTF-8 text and asks the font for each
 * character's glyph, paired with the character after it, then stores per character the texture
 * coordinates, offset, size and advance. The first writeQuads call, directly or through
 * buildQuads, places every character from a pen that moves by its advance plus the char offset,
 * and keeps those positions. Every call then maps the stored coordinates into the given
 * sub-rectangle of the texture and writes four vertices per character. reset and initialize drop
 * the kept positions, so the next write places the characters again.
 */
#include "Text/TextLine/TextLine.h"

#include "Text/TextUtf8/TextUtf8.h"

#include "Kernel/Log/Logger.h"

#include <cmath>
#include <cstdint>

namespace Tavik
{
    namespace
    {
        // Rounds to the nearest whole number, with halves going upward: 2.5 gives 3, -2.5 gives
        // -2, and 2.4 gives 2.
        float s_snap( float _value )
        {
            return std::floor( _value + 0.5f );
        }

        // Most text is ASCII: its bytes decode as themselves, as the full decoder would give them.
        ETextUtf8Error s_nextCode( const char *& _it, const char * _end, std::uint32_t & _code )
        {
            // Both callers call this only while _it is short of _end, so the lead byte is always
            // there to read.
            unsigned char lead = static_cast<unsigned char>(*_it);

            if( lead < 0x80 )
            {
                _code = lead;
                ++_it;

                return TUE_OK;
            }

            return Helper::utf8NextCode( _it, _end, _code );
        }

        // The second texture coordinate is always written as zero.
        void s_vertex( RenderVertex2D & _vertex, float _x, float _y, float _z, std::uint32_t _argb, float _u, float _v )
        {
            _vertex.position = mt::vec3f( _x, _y, _z );
            _vertex.color = _argb;
            _vertex.uv = mt::vec2f( _u, _v );
            _vertex.uv2 = mt::vec2f( 0.f, 0.f );
        }
    }

    TextLine::TextLine( ServiceProviderInterface * _serviceProvider, float _charOffset )
        : m_serviceProvider( _serviceProvider )
        , m_length( 0.f )
        , m_charOffset( _charOffset )
        , m_invalidatePositions( true )
    {
    }

    void TextLine::reset( float _charOffset )
    {
        m_chars.clear();
        m_length = 0.f;
        m_charOffset = _charOffset;
        m_invalidatePositions = true;
    }

    bool TextLine::initialize( const TextFontInterfacePtr & _font, const String & _text )
    {
        // Earlier characters are dropped, and reserve takes one slot per byte of the text.
        m_chars.clear();
        m_chars.reserve( _text.size() );
        m_length = 0.f;
        m_invalidatePositions = true;

        // These stay 0 when there is no texture or it has a zero side, so every texture coordinate
        // comes out 0. With a texture 512 wide, a glyph rect x of 128 gives u = 128 / 512 = 0.25.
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
        // Running sum of the pair kerning met so far. Each character's x offset takes the whole
        // sum, so the kerning of one pair moves that character and every character after it.
        float kerning = 0.f;

        const char * it = _text.c_str();
        const char * end = it + _text.size();

        // The character after each one is decoded for its kerning: it is kept for its own turn.
        // One that fails to decode is not kept, so that its own turn logs why.
        bool ahead = false;
        std::uint32_t aheadCode = 0;
        const char * aheadEnd = nullptr;

        while( it != end )
        {
            // Where this character starts, so the log line can show the text from there.
            const char * at = it;

            std::uint32_t code = 0;

            // This character was decoded on the last turn as the one ahead, so its code and end
            // position are reused without decoding it again.
            if( ahead == true )
            {
                ahead = false;

                code = aheadCode;
                it = aheadEnd;
            }
            else
            {
                ETextUtf8Error error = s_nextCode( it, end, code );

                if( error != TUE_OK )
                {
                    LOGGER_ERROR( m_serviceProvider )("TextLine for fontName %s invalid glyph |%s| err code %d"
                        , fontName
                        , at
                        , static_cast<int>(error)
                        );

                    successful = false;

                    // The character is not stored and adds nothing to the length.
                    continue;
                }
            }

            // A NUL character is skipped: it gets no glyph, no slot and no length.
            if( code == 0 )
            {
                continue;
            }

            // Stays 0 when no character follows, either at the end of the text or when the next
            // character does not decode.
            std::uint32_t next = 0;
            if( it != end )
            {
                // Only a copy of the position moves forward, so it still points at the next
                // character for that character's own turn.
                const char * following = it;
                if( s_nextCode( following, end, next ) != TUE_OK )
                {
                    LOGGER_ERROR( m_serviceProvider )("TextLine for fontName %s invalid glyph |%s| err code %d"
                        , fontName
                        , it
                        , 0
                        );

                    next = 0;
                    successful = false;
                }
                else
                {
                    ahead = true;
                    aheadCode = next;
                    aheadEnd = following;
                }
            }

            Glyph glyph;
            // When the font has no glyph, every metric is zeroed. The character keeps its slot, is
            // drawn as an empty quad at the pen, and moves the pen by the char offset only.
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
            // The glyph rect is in texels and is scaled here to 0..1 of the font image: x and z by
            // the width, y and w by the height.
            data.uv = mt::vec4f( glyph.rect.x * scaleX, glyph.rect.y * scaleY, glyph.rect.z * scaleX, glyph.rect.w * scaleY );
            data.offset = mt::vec2f( glyph.offset.x + kerning, glyph.offset.y );
            data.size = glyph.size;
            data.advance = glyph.advance;

            m_chars.push_back( data );

            // With advances of 10 and 12 and a char offset of 2, the loop gives 26, and the step
            // below brings that down to 24.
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
        // The pen starts at _offset.x. Each quad's top-left corner is the pen plus the character's
        // offset, kerning included, while its y takes no part from the pen.
        float pen = _offset.x;

        // Corners share their x and y in pairs, which writeQuads takes from one corner each.
        for( CharData & data : m_chars )
        {
            float x = pen + data.offset.x;
            float y = _offset.y + data.offset.y;
            float right = x + data.size.x;
            float bottom = y + data.size.y;

            data.positions[0] = mt::vec3f( x, y, 0.f );
            data.positions[1] = mt::vec3f( right, y, 0.f );
            data.positions[2] = mt::vec3f( right, bottom, 0.f );
            data.positions[3] = mt::vec3f( x, bottom, 0.f );

            // The pen moves by the advance and char offset only; the kerning is carried in each
            // character's own offset instead.
            pen += data.advance + m_charOffset;
        }
    }

    void TextLine::buildQuads( const mt::vec2f & _offset, const mt::vec4f & _uv, std::uint32_t _argb, bool _pixelsnap, TVectorRenderVertex2D & _vertices )
    {
        // The new vertices go after any already in _vertices. data() is read after resize, because
        // resize may move the storage.
        std::size_t at = _vertices.size();
        _vertices.resize( at + m_chars.size() * 4 );

        this->writeQuads( _offset, _uv, _argb, _pixelsnap, _vertices.data() + at );
    }

    RenderVertex2D * TextLine::writeQuads( const mt::vec2f & _offset, const mt::vec4f & _uv, std::uint32_t _argb, bool _pixelsnap, RenderVertex2D * _vertices )
    {
        // Positions are worked out only once. Later calls with a different _offset reuse the first
        // placement until reset or initialize runs.
        if( m_invalidatePositions == true )
        {
            m_invalidatePositions = false;

            this->updatePositions_( _offset );
        }

        // Maps the character's 0..1 coordinates into the sub-rectangle _uv. With _uv = (0.5, 0, 1,
        // 0.5), a u of 0.2 becomes 0.5 + 0.5 * 0.2 = 0.6.
        float width = _uv.z - _uv.x;
        float height = _uv.w - _uv.y;

        RenderVertex2D * out = _vertices;

        for( const CharData & data : m_chars )
        {
            float left = _uv.x + width * data.uv.x;
            float top = _uv.y + height * data.uv.y;
            float right = _uv.x + width * data.uv.z;
            float bottom = _uv.y + height * data.uv.w;

            // Two x values and two y values describe the whole rectangle, so snapping each of them
            // once leaves shared edges equal and the quad rectangular.
            float x0 = data.positions[0].x;
            float x1 = data.positions[1].x;
            float y0 = data.positions[0].y;
            float y1 = data.positions[2].y;

            if( _pixelsnap == true )
            {
                x0 = s_snap( x0 );
                x1 = s_snap( x1 );
                y0 = s_snap( y0 );
                y1 = s_snap( y1 );
            }

            // The z values come from the stored positions, which are always 0.
            s_vertex( out[0], x0, y0, data.positions[0].z, _argb, left, top );
            s_vertex( out[1], x1, y0, data.positions[1].z, _argb, right, top );
            s_vertex( out[2], x1, y1, data.positions[2].z, _argb, right, bottom );
            s_vertex( out[3], x0, y1, data.positions[3].z, _argb, left, bottom );

            out += 4;
        }

        return out;
    }
}
