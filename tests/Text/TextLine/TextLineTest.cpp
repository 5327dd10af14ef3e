/*
 * Checks how TextLine turns a string into glyph quads, using a hand-built font so that every
 * advance, offset, kerning pair and texture rectangle is known. Each test initializes a TextLine
 * with a font and a char offset, then reads getLength and getCharCount. It also calls buildQuads,
 * which appends four vertices per character. The lefts helper reduces those vertices to the x of
 * each quad's first corner. SetUp fills the fake font before pointing font at it, and each test
 * traces its expected numbers from that glyph table.
 */
#include "Support/Text/TextTestEnvironment.h"

#include "Text/TextLine/TextLine.h"

#include "Support/Services/RenderTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace Tavik
{
    namespace
    {
        // A font whose glyphs a test sets by hand, over a 100 x 50 texture.
        class FakeFont
            : public TextFontInterface
        {
        public:
            // The name comes from the test environment's string cache. buildQuads divides glyph
            // rectangles by the 100 x 50 size of this texture to get texture coordinates.
            FakeFont()
                : m_name( TextTestEnvironment::get().cs( "Fake" ) )
                , m_texture( RenderTestEnvironment::get().textureManager()->createTexture( 1, 100, 50, 4, 1, PF_UNKNOWN ) )
            {
            }

            void destroy() override
            {
            }

            // Registers or overwrites the glyph for a code. The rectangle is (left, top, right,
            // bottom) in texture pixels, so its width and height become the glyph size.
            void add( std::uint32_t _code, float _advance, const mt::vec2f & _offset, const mt::vec4f & _rect )
            {
                Glyph & glyph = glyphs[_code];
                glyph.rect = _rect;
                glyph.offset = _offset;
                glyph.advance = _advance;
                glyph.size = mt::vec2f( _rect.z - _rect.x, _rect.w - _rect.y );
                // Kerning is kept per pair in the kerning map, so it starts at zero here and
                // getGlyph fills it in.
                glyph.kerning = 0.f;
            }

            const tessel::const_string & getName() const override { return m_name; }
            bool hasGlyph( std::uint32_t _code ) const override { return glyphs.count( _code ) != 0; }

            // Copies the stored glyph, then sets its kerning from the (code, next) pair, or 0 when
            // the pair is absent. An unknown code returns false and leaves the output untouched,
            // which is how TextLine learns that a character has no glyph.
            bool getGlyph( std::uint32_t _code, std::uint32_t _next, Glyph * _glyph ) const override
            {
                auto found = glyphs.find( _code );
                if( found == glyphs.end() )
                {
                    return false;
                }

                *_glyph = found->second;

                auto pair = kerning.find( std::make_pair( _code, _next ) );
                _glyph->kerning = pair != kerning.end() ? pair->second : 0.f;

                return true;
            }

            float getFontHeight() const override { return 10.f; }
            std::uint32_t getFontParams() const override { return 0; }
            const ColourValue & getColorFont() const override { return m_colour; }
            const ColourValue & getColorOutline() const override { return m_colour; }
            // Both offsets are 0, so the spacing the tests see comes from the char offset each
            // TextLine is constructed with.
            float getLineOffset() const override { return 0.f; }
            float getCharOffset() const override { return 0.f; }
            const RenderTextureInterfacePtr & getTextureFont() const override { return m_texture; }
            // m_none is never assigned, so the outline texture is an empty pointer.
            const RenderTextureInterfacePtr & getTextureOutline() const override { return m_none; }

        public:
            // Public, so a test can add glyphs after SetUp, as the pixel-snap test does.
            std::map<std::uint32_t, Glyph> glyphs;
            // Keyed by (code, next code). SetUp sets only the A-then-V pair.
            std::map<std::pair<std::uint32_t, std::uint32_t>, float> kerning;

        private:
            tessel::const_string m_name;
            ColourValue m_colour;
            RenderTextureInterfacePtr m_texture;
            RenderTextureInterfacePtr m_none;
        };

        class TextLineTest
            : public TextTest
        {
        protected:
            void SetUp() override
            {
                TextTest::SetUp();

                // A is 8 x 10 and drawn one pixel lower, B is moved one pixel right and advances
                // 12, and V and ( sit at their pen. The rectangles lie side by side along the top
                // of the texture.
                fake.add( 'A', 10.f, mt::vec2f( 0.f, 1.f ), mt::vec4f( 0.f, 0.f, 8.f, 10.f ) );
                fake.add( 'B', 12.f, mt::vec2f( 1.f, 0.f ), mt::vec4f( 8.f, 0.f, 16.f, 10.f ) );
                fake.add( 'V', 10.f, mt::vec2f( 0.f, 0.f ), mt::vec4f( 16.f, 0.f, 24.f, 10.f ) );
                fake.add( '(', 5.f, mt::vec2f( 0.f, 0.f ), mt::vec4f( 24.f, 0.f, 28.f, 10.f ) );
                // The -2 applies when A is followed by V, not when V is followed by A.
                fake.kerning[std::make_pair( std::uint32_t( 'A' ), std::uint32_t( 'V' ) )] = -2.f;

                font = &fake;
            }

            void TearDown() override
            {
                // Cleared before TextTest::TearDown, so the base teardown runs with no pointer to
                // the fixture's fake font still set.
                font = nullptr;

                TextTest::TearDown();
            }

            // The x of each character's top-left corner.
            std::vector<float> lefts( TextLine & _line, const mt::vec2f & _pen, bool _pixelsnap = false )
            {
                TVectorRenderVertex2D vertices;
                // The texture part covers the whole texture and the vertex vector starts empty, so
                // the result depends only on the line and the pen.
                _line.buildQuads( _pen, mt::vec4f( 0.f, 0.f, 1.f, 1.f ), 0xFFFFFFFF, _pixelsnap, vertices );

                std::vector<float> result;
                // Each character contributes four vertices starting at its top-left corner, so
                // every fourth vertex gives one left edge.
                for( std::size_t index = 0; index < vertices.size(); index += 4 )
                {
                    result.push_back( vertices[index].position.x );
                }

                return result;
            }

        protected:
            FakeFont fake;
            TextFontInterfacePtr font;
        };
    }

    TEST_F( TextLineTest, TheLengthAddsTheCharOffsetBetweenCharactersOnly )
    {
        struct Case
        {
            const char * text;
            float charOffset;
            float length;
            std::uint32_t count;
        };

        // Length is the sum of advances plus charOffset once per gap. AB with 2 gives 10 + 2 + 12
        // = 24, and ABA with -1 gives 10 - 1 + 12 - 1 + 10 = 30. An empty or one-character line
        // adds no offset.
        const Case cases[] = {
            {"", 2.f, 0.f, 0},
            {"A", 2.f, 10.f, 1},
            {"AB", 2.f, 24.f, 2},
            {"AB", 0.f, 22.f, 2},
            {"ABA", -1.f, 30.f, 3},
        };

        for( const Case & c : cases )
        {
            TextLine line( env->provider(), c.charOffset );
            EXPECT_TRUE( line.initialize( font, String( c.text ) ) ) << c.text;
            EXPECT_EQ( c.length, line.getLength() ) << c.text;
            EXPECT_EQ( c.count, line.getCharCount() ) << c.text;
        }

        // An empty string still initializes, and it yields no quads at all.
        TextLine empty( env->provider(), 2.f );
        empty.initialize( font, String() );
        EXPECT_TRUE( this->lefts( empty, mt::vec2f( 5.f, 5.f ) ).empty() );

        // The pen moves by the advance and the char offset: the second glyph starts 12 further.
        TextLine two( env->provider(), 2.f );
        two.initialize( font, String( "AB" ) );
        // A starts at pen 0 with x offset 0. B's pen is 10 + 2 = 12, and its x offset of 1 puts
        // its left edge at 13.
        EXPECT_EQ( (std::vector<float>{0.f, 13.f}), this->lefts( two, mt::vec2f( 0.f, 0.f ) ) );
    }

    TEST_F( TextLineTest, KerningShiftsTheCharacterThatListsItAndAllAfterIt )
    {
        TextLine kerned( env->provider(), 0.f );
        kerned.initialize( font, String( "AVA" ) );
        // The A-V kerning of -2 moves A itself to -2 and carries on. V's pen is -2 + 10 = 8, and
        // the last A's is 8 + 10 = 18, although that A has no kerning pair of its own.
        EXPECT_EQ( (std::vector<float>{-2.f, 8.f, 18.f}), this->lefts( kerned, mt::vec2f( 0.f, 0.f ) ) );

        // The length counts the advances only.
        EXPECT_EQ( 30.f, kerned.getLength() );
    }

    TEST_F( TextLineTest, ACharacterWithoutAGlyphIsKeptInvisibleAndFailsTheLine )
    {
        TextLine line( env->provider(), 2.f );
        // Z, code 90, has no glyph, so initialize returns false but still lays out the whole
        // string. The log names the failing code and the code after it, 66, which is B.
        EXPECT_FALSE( line.initialize( font, String( "AZB" ) ) );
        EXPECT_TRUE( env->logger().contains( "TextLine for fontName Fake invalid glyph 90 next 66" ) );

        EXPECT_EQ( 3u, line.getCharCount() );
        // Z keeps its place but adds no advance: 10 + 2 + 0 + 2 + 12 = 26.
        EXPECT_EQ( 26.f, line.getLength() );

        TVectorRenderVertex2D vertices;
        line.buildQuads( mt::vec2f( 0.f, 0.f ), mt::vec4f( 0.f, 0.f, 1.f, 1.f ), 0xFFFFFFFF, false, vertices );
        // Three quads: Z still gets one, collapsed to a single point at its pen.
        ASSERT_EQ( 12u, vertices.size() );
        // All four corners of Z's quad sit at pen x 12, y 0, so it covers no area.
        for( std::size_t corner = 4; corner != 8; ++corner )
        {
            EXPECT_EQ( 12.f, vertices[corner].position.x );
            EXPECT_EQ( 0.f, vertices[corner].position.y );
        }
        // B's pen is 12 + 0 + 2 = 14, and its x offset of 1 puts it at 15.
        EXPECT_EQ( 15.f, vertices[8].position.x );
    }

    TEST_F( TextLineTest, BadBytesAreLoggedWithTheirReasonAndSkipped )
    {
        TextLine line( env->provider(), 0.f );
        // The byte after A is bad. initialize returns false, logs the rest of the string twice
        // with two different error codes, and skips that byte, keeping A, ( and B.
        EXPECT_FALSE( line.initialize( font, String( "A\xC3(B" ) ) );

        EXPECT_TRUE( env->logger().contains( "TextLine for fontName Fake invalid glyph |\xC3(B| err code 0" ) );
        EXPECT_TRUE( env->logger().contains( "TextLine for fontName Fake invalid glyph |\xC3(B| err code 3" ) );
        EXPECT_EQ( 3u, line.getCharCount() );
        // With charOffset 0 the length is 10 + 5 + 12 = 27, so the skipped byte adds neither width
        // nor a character.
        EXPECT_EQ( 27.f, line.getLength() );

        // Code point 0 adds nothing.
        TextLine zero( env->provider(), 0.f );
        // The explicit size keeps the NUL inside the String. The NUL is dropped without failing
        // the line, leaving two characters.
        EXPECT_TRUE( zero.initialize( font, String( "A\0B", 3 ) ) );
        EXPECT_EQ( 2u, zero.getCharCount() );
    }

    TEST_F( TextLineTest, QuadsGoCornerByCornerWithCoordinatesInsideTheTexturesPart )
    {
        TextLine line( env->provider(), 0.f );
        line.initialize( font, String( "B" ) );

        TVectorRenderVertex2D vertices;
        // The texture part is half the texture wide and a quarter high. So u runs from 8 / 100 x
        // 0.5 = 0.04 to 16 / 100 x 0.5 = 0.08, and v from 0 to 10 / 50 x 0.25 = 0.05. Positions
        // are the pen plus offset (1, 0): x from 101 to 109 and y from 50 to 60.
        line.buildQuads( mt::vec2f( 100.f, 50.f ), mt::vec4f( 0.f, 0.f, 0.5f, 0.25f ), 0x80FF0000, false, vertices );

        // B: offset (1, 0), 8 x 10, at 8..16 x 0..10 of the 100 x 50 image.
        const float expected[4][4] = {
            {101.f, 50.f, 0.04f, 0.f},
            {109.f, 50.f, 0.08f, 0.f},
            {109.f, 60.f, 0.08f, 0.05f},
            {101.f, 60.f, 0.04f, 0.05f},
        };

        ASSERT_EQ( 4u, vertices.size() );
        // Corners run top-left, top-right, bottom-right, bottom-left, each with z and the second
        // texture coordinates at 0 and the given colour. The texture coordinates come from
        // divisions, so they are compared as floats.
        for( std::size_t corner = 0; corner != 4; ++corner )
        {
            const RenderVertex2D & vertex = vertices[corner];
            EXPECT_EQ( expected[corner][0], vertex.position.x ) << corner;
            EXPECT_EQ( expected[corner][1], vertex.position.y ) << corner;
            EXPECT_EQ( 0.f, vertex.position.z );
            EXPECT_FLOAT_EQ( expected[corner][2], vertex.uv.x ) << corner;
            EXPECT_FLOAT_EQ( expected[corner][3], vertex.uv.y ) << corner;
            EXPECT_EQ( 0.f, vertex.uv2.x );
            EXPECT_EQ( 0.f, vertex.uv2.y );
            EXPECT_EQ( 0x80FF0000u, vertex.color );
        }

        // Placed once: a later pen changes nothing.
        vertices.clear();
        // A second buildQuads with another pen and texture part still puts B at 101, because the
        // line reuses the positions fixed by its first call.
        line.buildQuads( mt::vec2f( 0.f, 0.f ), mt::vec4f( 0.f, 0.f, 1.f, 1.f ), 0xFFFFFFFF, false, vertices );
        EXPECT_EQ( 101.f, vertices[0].position.x );
    }

    TEST_F( TextLineTest, PixelSnapRoundsCornersToWholePixels )
    {
        // Both glyphs are 3 x 3 at texture 0,0 and advance 10, and their offsets land on half and
        // quarter pixels.
        fake.add( 'h', 10.f, mt::vec2f( 10.5f, -0.5f ), mt::vec4f( 0.f, 0.f, 3.f, 3.f ) );
        fake.add( 'n', 10.f, mt::vec2f( -10.5f, 0.25f ), mt::vec4f( 0.f, 0.f, 3.f, 3.f ) );

        TextLine snapped( env->provider(), 0.f );
        snapped.initialize( font, String( "hn" ) );

        TVectorRenderVertex2D vertices;
        snapped.buildQuads( mt::vec2f( 0.f, 0.f ), mt::vec4f( 0.f, 0.f, 1.f, 1.f ), 0xFFFFFFFF, true, vertices );
        // With snapping, h's corner (10.5, -0.5) becomes (11, 0), so halves go up. Its right edge,
        // 10.5 + 3 = 13.5, becomes 14.
        EXPECT_EQ( 11.f, vertices[0].position.x );
        EXPECT_EQ( 0.f, vertices[0].position.y );
        EXPECT_EQ( 14.f, vertices[1].position.x );
        // n's pen is 10, so its left edge is 10 - 10.5 = -0.5, which snaps to 0, and its y of 0.25
        // snaps to 0.
        EXPECT_EQ( 0.f, vertices[4].position.x );
        EXPECT_EQ( 0.f, vertices[4].position.y );

        TextLine exact( env->provider(), 0.f );
        // A separate line is needed because a line keeps the positions from its first buildQuads.
        exact.initialize( font, String( "hn" ) );

        vertices.clear();
        exact.buildQuads( mt::vec2f( 0.f, 0.f ), mt::vec4f( 0.f, 0.f, 1.f, 1.f ), 0xFFFFFFFF, false, vertices );
        EXPECT_EQ( 10.5f, vertices[0].position.x );
        EXPECT_EQ( -0.5f, vertices[0].position.y );
        EXPECT_EQ( -0.5f, vertices[4].position.x );
    }

    TEST_F( TextLineTest, AResetLineLaysOutAsANewLineWithItsCharOffset )
    {
        TextLine reused( env->provider(), 2.f );
        // Built once at pen (7, 3), so the line has laid-out positions before the reset.
        reused.initialize( font, String( "AVA(" ) );
        this->lefts( reused, mt::vec2f( 7.f, 3.f ) );

        // reset takes the new char offset and empties the text, the length and the count.
        reused.reset( 0.5f );
        EXPECT_EQ( 0.f, reused.getLength() );
        EXPECT_EQ( 0u, reused.getCharCount() );

        TextLine fresh( env->provider(), 0.5f );

        EXPECT_TRUE( reused.initialize( font, String( "BA" ) ) );
        EXPECT_TRUE( fresh.initialize( font, String( "BA" ) ) );
        EXPECT_EQ( fresh.getLength(), reused.getLength() );

        // Placed anew from the pen it is given next, not where its earlier text stood.
        TVectorRenderVertex2D expected;
        // Both lines get the same pen, colour and snapping, so any difference comes from the
        // reused line's past.
        fresh.buildQuads( mt::vec2f( 1.f, 2.f ), mt::vec4f( 0.f, 0.f, 1.f, 1.f ), 0xFF00FF00, true, expected );

        TVectorRenderVertex2D vertices;
        reused.buildQuads( mt::vec2f( 1.f, 2.f ), mt::vec4f( 0.f, 0.f, 1.f, 1.f ), 0xFF00FF00, true, vertices );

        ASSERT_EQ( expected.size(), vertices.size() );
        // The vertex arrays must match byte for byte, so nothing from the AVA( layout at (7, 3)
        // survives the reset.
        EXPECT_EQ( 0, std::memcmp( expected.data(), vertices.data(), expected.size() * sizeof( RenderVertex2D ) ) );
        // B starts at 1 + 1 = 2. A's pen is 1 + 12 + 0.5 = 13.5, which snaps to 14.
        EXPECT_EQ( 14.f, vertices[4].position.x );
    }
}
