/*
 * Tests TextField against the capturing render service of the text test environment, which records
 * each pass a field draws as its vertices and material. TextFieldTest writes two fonts of uniform
 * metrics: T with colours and an outline image, and Plain with a line offset. It checks defaults,
 * formatting, line breaking, the order settings are taken in, the outline pass, alignment,
 * snapping and font references by counting passes and vertices, at four vertices per glyph.
 * TextFieldLayoutTest builds a font whose metrics and kerning vary in fractions of a pixel and
 * fixes whole frames by FNV-1a hashes of the vertex bytes, so any change of position, colour or uv
 * changes a hash. Each fixture keeps the fields it makes and destroys them in TearDown.
 */
#include "Support/Text/TextTestEnvironment.h"

#include "Text/TextField/TextField.h"
#include "Text/TextFont/TextFont.h"

#include "Interface/Text/TextFieldInterface.h"

#include "Support/Codecs/PngFileWriter.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Every glyph of the test font is 8 x 10 and advances 10; the line height is 10.
        class TextFieldTest
            : public TextTest
        {
        protected:
            void SetUp() override
            {
                TextTest::SetUp();

                // Both fonts have the same characters, which cover every text below. T is written
                // with true and its section names an outline image; Plain is written with false
                // and names none.
                writeTestFont( "Fonts/t", " AVHeloXw123ab%", true );
                writeTestFont( "Fonts/plain", " AVHeloXw123ab%", false );
                // T is the default and carries the font and outline colours. Plain adds LineOffset
                // 5, so its lines are 10 + 5 = 15 high.
                env->put( "fonts.ini", "[GAME_FONTS]\nFont = T\nFont = Plain\nDefault = T\n"
                    "[T]\nGlyph = Fonts/t.xml\nImage = Fonts/t.png\nOutline = Fonts/t_outline.png\nColorFont = 0 255 0 255\nColorOutline = 0 0 255 255\n"
                    "[Plain]\nGlyph = Fonts/plain.xml\nImage = Fonts/plain.png\nLineOffset = 5\n" );
                ASSERT_TRUE( texts->loadFonts( env->cs( "eng" ), env->cs( "pak" ), env->cs( "fonts.ini" ) ) );

                // &#10; is a line feed. TRAIL ends with one, EMPTY has no characters, RED carries
                // its own colour and PLAIN its own font.
                this->loadTexts( "<Text Key=\"HELLO\" Value=\"Hello %1%\"/><Text Key=\"WORDS\" Value=\"w1 w2 w3\"/>"
                    "<Text Key=\"TRAIL\" Value=\"ab&#10;\"/><Text Key=\"EMPTY\" Value=\"\"/><Text Key=\"TWO\" Value=\"ab&#10;a\"/>"
                    "<Text Key=\"RED\" Value=\"a\" Color=\"1 0 0 1\"/><Text Key=\"A\" Value=\"a\"/><Text Key=\"PLAIN\" Value=\"ab\" Font=\"Plain\"/>" );

                env->logger().clear();
            }

            void TearDown() override
            {
                // Destroys every field make recorded. A test that destroys one itself clears
                // fields first, so that field is not destroyed twice.
                for( TextField * field : fields )
                {
                    field->destroy();
                }

                TextTest::TearDown();
            }

            void loadTexts( const std::string & _xml )
            {
                // A counter shared by all tests gives each load a new file name (texts1.xml,
                // texts2.xml and so on), so no load reads a path put by an earlier one.
                static int file = 0;
                std::string path = "texts" + std::to_string( ++file ) + ".xml";

                env->put( path, _xml );
                ASSERT_TRUE( texts->loadResource( env->cs( "eng" ), env->cs( "pak" ), env->cs( path.c_str() ) ) );
            }

            TextField * make( const char * _key, bool _enable = true )
            {
                // A null _key leaves the text ID unset, and _enable false leaves the field
                // uncompiled for the tests of what works before compiling. Every field is named
                // field, which the expected log lines quote.
                TextField * field = dynamic_cast<TextField *>(env->createNode( "TextField" ));
                EXPECT_TRUE( field != nullptr );

                fields.push_back( field );

                field->setName( env->cs( "field" ) );

                if( _key != nullptr )
                {
                    field->setTextID( env->cs( _key ) );
                }

                if( _enable == true )
                {
                    EXPECT_TRUE( field->enable() );
                }

                return field;
            }

            // The quads of one frame.
            std::vector<CapturingRenderService::Quads> draw( TextField * _field )
            {
                // Cleared first so that only this frame's quads come back. Each entry is one pass
                // with one material, and every drawn glyph gives four vertices.
                env->render().quads.clear();
                _field->render( nullptr, nullptr, 0 );

                return env->render().quads;
            }

            TextFont * font( const char * _name ) const
            {
                // found stays empty when no font has the name, so this returns null then. The cast
                // reaches TextFont's reference count and textures.
                TextFontInterfacePtr found;
                texts->existFont( env->cs( _name ), found );

                return static_cast<TextFont *>(found.get());
            }

        protected:
            std::vector<TextField *> fields;
        };
    }

    TEST_F( TextFieldTest, ANewFieldMadeByTypeNameHasItsDefaultsAndDrawsNothing )
    {
        TextField * field = this->make( nullptr );

        EXPECT_TRUE( dynamic_cast<TextFieldInterface *>(static_cast<Node *>(field)) != nullptr );
        EXPECT_TRUE( field->isLeftAlign() );
        EXPECT_TRUE( field->isVerticalTopAlign() );
        EXPECT_EQ( 2048.f, field->getMaxLen() );
        EXPECT_TRUE( field->getPixelsnap() );
        EXPECT_FALSE( field->isOutline() );
        EXPECT_EQ( 0xFFFFFFFFu, field->getMaxCharCount() );
        EXPECT_EQ( 0u, field->getTextID().size() );

        // Without a text ID nothing draws and the text has no size.
        EXPECT_TRUE( this->draw( field ).empty() );
        EXPECT_EQ( 0.f, field->getTextSize().x );
    }

    TEST_F( TextFieldTest, FormatArgumentsFillTheTextsPlaceholders )
    {
        TextField * field = this->make( "HELLO" );

        TVectorString args;
        args.push_back( String( "X" ) );
        field->setTextFormatArgs( args );

        EXPECT_EQ( "Hello X", std::string( field->getText().c_str() ) );

        std::vector<CapturingRenderService::Quads> quads = this->draw( field );
        ASSERT_EQ( 1u, quads.size() );
        // "Hello X" has 7 characters, space included, at 4 vertices each: 28 vertices in the one
        // pass, since the outline is off.
        EXPECT_EQ( 28u, quads[0].vertices.size() );
        EXPECT_EQ( 7u, field->getCharCount() );
        EXPECT_TRUE( env->errors().empty() );

        // Without its argument the text does not format: nothing is shown.
        field->removeTextFormatArgs();
        // Boost.Format throws too_few_args for %1% with no argument. The field catches it, logs
        // both lines and keeps no text.
        EXPECT_TRUE( this->draw( field ).empty() );
        EXPECT_TRUE( env->logger().contains( "TextField::updateTextCache_ 'field:HELLO' except error 'boost::too_few_args: format-string referred to more arguments than were passed'" ) );
        EXPECT_TRUE( env->logger().contains( "TextField::updateTextLines_ 'field' invalid update text cache HELLO" ) );

        // getText logs its own line, so the log is cleared first to show that getText tries to
        // build the text again.
        env->logger().clear();
        EXPECT_EQ( "", std::string( field->getText().c_str() ) );
        EXPECT_TRUE( env->logger().contains( "TextField::getText 'field' invalid update text cache HELLO" ) );

        // The same text again drops the arguments and shows the text without them.
        field->setTextFormatArgs( args );
        EXPECT_EQ( 1u, this->draw( field ).size() );
        // Setting the same ID clears the arguments, so "Hello %1%" fails to format again.
        field->setTextID( env->cs( "HELLO" ) );
        EXPECT_TRUE( field->getTextFormatArgs().empty() );
        EXPECT_TRUE( this->draw( field ).empty() );
    }

    // Whatever the directives and however many the arguments, the field shows what Boost.Format
    // makes of them, and logs when it refuses them.
    TEST_F( TextFieldTest, TextsFormatAsBoostFormatFormatsThem )
    {
        struct Case
        {
            const char * format;
            std::vector<const char *> args;
        };

        // Each case pairs a format with its arguments. The expected text, and whether the format
        // is refused, come from Boost.Format itself below, not from this table.
        const Case cases[] = {
            {"%1%", {"x"}},
            {"%1%", {}},
            {"%1%", {"x", "y"}},
            {"", {}},
            {"", {"x"}},
            {"plain", {}},
            {"50%% off %1%%%", {"now"}},
            {"%2% before %1%", {"a", "b"}},
            {"%1%%1%", {"ab"}},
            {"%2% only", {"unused", "used"}},
            {"%2% only", {"x"}},
            {"%10%", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}},
            {"%10%", {"1"}},
            {"%1% and %s", {"a", "b"}},
            {"%s and %s", {"a", "b"}},
            {"%5s|", {"ab"}},
            {"%1$s", {"a"}},
            {"%|1$4|", {"a"}},
            {"%0%", {"a"}},
            {"%01%", {"a"}},
            {"%1", {"a"}},
            {"trailing %", {}},
            {"%1%%", {"a"}},
            {"%x%", {"a"}},
            {"%1%", {"a\xC3\xA9%1%%%"}},
        };

        std::string xml;
        for( std::size_t index = 0; index != sizeof( cases ) / sizeof( cases[0] ); ++index )
        {
            // Each format goes into the XML as it is; none contains <, & or a quote.
            xml += "<Text Key=\"F" + std::to_string( index ) + "\" Value=\"" + cases[index].format + "\"/>";
        }
        this->loadTexts( xml );

        for( std::size_t index = 0; index != sizeof( cases ) / sizeof( cases[0] ); ++index )
        {
            const Case & c = cases[index];

            std::string expected;
            bool refused = false;
            // When format throws, expected stays empty, so a refused case expects the field to
            // show no text.
            try
            {
                boost::format format( c.format );
                for( const char * arg : c.args )
                {
                    format % arg;
                }
                expected = format.str();
            }
            catch( const boost::io::format_error & )
            {
                refused = true;
            }

            TextField * field = this->make( ("F" + std::to_string( index )).c_str() );

            TVectorString args;
            for( const char * arg : c.args )
            {
                args.push_back( String( arg ) );
            }
            field->setTextFormatArgs( args );

            // Cleared just before getText, so the check sees only the lines that this call logs,
            // which name the field and the key F0, F1 and so on.
            env->logger().clear();
            EXPECT_EQ( expected, std::string( field->getText().c_str() ) ) << c.format;
            EXPECT_EQ( refused, env->logger().contains( "TextField::updateTextCache_ 'field:F" + std::to_string( index ) + "' except error" ) ) << c.format;
        }
    }

    TEST_F( TextFieldTest, AnUnknownTextIdLeavesTheFieldWithoutText )
    {
        TextField * field = this->make( "A" );
        EXPECT_EQ( 1u, this->draw( field ).size() );

        // An unknown ID logs two errors in this order, clears the field's ID and leaves it nothing
        // to draw.
        field->setTextID( env->cs( "NOPE" ) );

        const std::vector<std::string> expected = {
            "TextManager::getTextEntry: TextManager can't find string associated with key - 'NOPE'",
            "TextField::setTextID 'field' can't find text ID 'NOPE'",
        };
        EXPECT_EQ( expected, env->errors() );

        EXPECT_TRUE( this->draw( field ).empty() );
        EXPECT_EQ( 0u, field->getTextID().size() );

        EXPECT_EQ( "", std::string( field->getText().c_str() ) );
        EXPECT_TRUE( env->logger().contains( "TextField::getText 'field' can't setup text ID" ) );
    }

    TEST_F( TextFieldTest, LinesBreakAtLineFeedsAndBetweenWordsBeyondTheMaximumLength )
    {
        struct Case
        {
            const char * key;
            float maxLength;
            float width;
            float height;
            std::uint32_t chars;
        };

        const Case cases[] = {
            // "w1 w2" is 50 long, "w1 w2 w3" 80.
            {"WORDS", 2048.f, 80.f, 10.f, 8},
            {"WORDS", 55.f, 50.f, 20.f, 7},
            {"WORDS", 50.f, 50.f, 20.f, 7},
            {"WORDS", 49.f, 20.f, 30.f, 6},
            // A word longer than the maximum stays whole on its line.
            {"WORDS", 5.f, 20.f, 30.f, 6},
            // A line feed at the end gives an empty last line; an empty text one empty line.
            {"TRAIL", 2048.f, 20.f, 20.f, 2},
            {"EMPTY", 2048.f, 0.f, 10.f, 0},
            {"TWO", 2048.f, 20.f, 20.f, 3},
        };

        for( const Case & c : cases )
        {
            TextField * field = this->make( c.key );
            field->setMaxLen( c.maxLength );

            // getTextSize lays the text out with the maximum just set: the width is the longest
            // line and the height is 10 per line.
            const mt::vec2f & size = field->getTextSize();
            EXPECT_EQ( c.width, size.x ) << c.key << " " << c.maxLength;
            EXPECT_EQ( c.height, size.y ) << c.key << " " << c.maxLength;
            EXPECT_EQ( c.chars, field->getCharCount() ) << c.key << " " << c.maxLength;
        }

        EXPECT_TRUE( env->errors().empty() );

        // The text's own maximum comes before the field's.
        this->loadTexts( "<Text Key=\"NARROW\" Value=\"w1 w2 w3\" MaxLength=\"55\"/>" );
        TextField * narrow = this->make( "NARROW" );
        narrow->setMaxLen( 2048.f );
        // The text's 55 wins over the field's 2048, so the text takes two lines, 20 high.
        EXPECT_EQ( 20.f, narrow->getTextSize().y );

        // Line offsets add to each line's height: the font's, then the field's own.
        TextField * plain = this->make( "PLAIN" );
        // One line of Plain is 10 + its LineOffset 5 = 15. With the field's 1 it is 10 + 1 = 11,
        // not 16, so the field's offset takes the font's place.
        EXPECT_EQ( 15.f, plain->getTextSize().y );
        plain->setLineOffset( 1.f );
        EXPECT_EQ( 11.f, plain->getTextSize().y );
    }

    TEST_F( TextFieldTest, EachSettingComesFromTheTextTheFieldOrTheFontInThatOrder )
    {
        TextField * red = this->make( "RED" );
        // The field's red draws as 0xFF0000FF below, so 0xFFFF0000 here shows that RED's own Color
        // won over it.
        red->setFontColor( ColourValue( 1.f, 0.f, 0.f, 1.f ) );

        std::vector<CapturingRenderService::Quads> quads = this->draw( red );
        ASSERT_EQ( 1u, quads.size() );
        EXPECT_EQ( 0xFFFF0000u, quads[0].vertices[0].color );

        TextField * field = this->make( "A" );
        quads = this->draw( field );
        ASSERT_EQ( 1u, quads.size() );
        // A has no colour of its own, so it takes T's ColorFont.
        EXPECT_EQ( 0xFF00FF00u, quads[0].vertices[0].color );

        field->setFontColor( ColourValue( 1.f, 0.f, 0.f, 1.f ) );
        EXPECT_EQ( 0xFF0000FFu, this->draw( field )[0].vertices[0].color );

        // The node's colour tints what the settings gave.
        field->setLocalColor( ColourValue( 0.5f, 1.f, 1.f, 1.f ) );
        // 0.5 in the node colour's first component scales only the top byte, to about 0xFF * 0.5 =
        // 0x80, and leaves the low three bytes as they were.
        std::uint32_t tinted = this->draw( field )[0].vertices[0].color;
        EXPECT_EQ( 0x0000FFu, tinted & 0x00FFFFFF );
        EXPECT_NEAR( 0x80, int( tinted >> 24 ), 1 );

        // The font: the text's, else the field's, else the default.
        TextField * plain = this->make( "PLAIN" );
        // PLAIN names Plain itself, so the height stays Plain's 15 while getFontName reports the
        // field's T.
        plain->setFontName( env->cs( "T" ) );
        EXPECT_EQ( 15.f, plain->getTextSize().y );
        EXPECT_STREQ( "T", plain->getFontName().c_str() );

        TextField * named = this->make( "A" );
        named->setFontName( env->cs( "Plain" ) );
        EXPECT_EQ( 15.f, named->getTextSize().y );
        EXPECT_EQ( 10.f, named->getFontHeight() );

        named->setFontName( env->cs( "Missing" ) );
        // An unknown font name leaves nothing to lay out: the size is 0 and the field logs the
        // name.
        EXPECT_EQ( 0.f, named->getTextSize().y );
        EXPECT_TRUE( env->logger().contains( "TextField::updateFont_ 'field' can't found font 'Missing'" ) );

        // A setting the text gives that does not read is the text's 0, not the font's 5.
        this->loadTexts( "<Text Key=\"UNREAD\" Value=\"ab\" Font=\"Plain\" LineOffset=\"wide\"/>" );
        EXPECT_EQ( 10.f, this->make( "UNREAD" )->getTextSize().y );

        // A colour the text gives that reads in part keeps white where it does not: "1 0 0" draws
        // opaque red over the font's green, and a colour's name draws white, not unseen.
        this->loadTexts( "<Text Key=\"PART\" Value=\"a\" Color=\"1 0 0\" ColorOutline=\"1 1 0\"/><Text Key=\"NAMED\" Value=\"a\" Color=\"red\"/>" );
        TextField * part = this->make( "PART" );
        part->enableOutline( true );
        // The outline pass comes first: quads[0] takes ColorOutline "1 1 0" and quads[1] takes
        // Color "1 0 0". Each missing fourth value stays at white's 1.
        quads = this->draw( part );
        ASSERT_EQ( 2u, quads.size() );
        EXPECT_EQ( 0xFFFFFF00u, quads[0].vertices[0].color );
        EXPECT_EQ( 0xFFFF0000u, quads[1].vertices[0].color );

        quads = this->draw( this->make( "NAMED" ) );
        ASSERT_EQ( 1u, quads.size() );
        // "red" reads as no number, so the colour stays white, 0xFFFFFFFF.
        EXPECT_EQ( 0xFFFFFFFFu, quads[0].vertices[0].color );
    }

    TEST_F( TextFieldTest, TheOutlinePassComesFirstAndBothPassesStopAtTheMaximumCharCount )
    {
        TextField * field = this->make( "WORDS" );
        field->enableOutline( true );

        std::vector<CapturingRenderService::Quads> quads = this->draw( field );
        ASSERT_EQ( 2u, quads.size() );
        // The 8 characters of "w1 w2 w3" at 4 vertices give 32 in each pass. The outline pass
        // comes first, blue with the outline texture, then the green pass with the font texture.
        EXPECT_EQ( 32u, quads[0].vertices.size() );
        EXPECT_EQ( 32u, quads[1].vertices.size() );
        EXPECT_EQ( 0xFF0000FFu, quads[0].vertices[0].color );
        EXPECT_EQ( 0xFF00FF00u, quads[1].vertices[0].color );
        EXPECT_TRUE( quads[0].material != quads[1].material );
        EXPECT_TRUE( font( "T" )->getTextureOutline() == quads[0].material->getTexture( 0 ) );
        EXPECT_TRUE( font( "T" )->getTextureFont() == quads[1].material->getTexture( 0 ) );

        // A limit of 3 characters gives 12 vertices in each pass. 0x7FFFFFFF is above 8, so all 32
        // come back.
        field->setMaxCharCount( 3 );
        quads = this->draw( field );
        ASSERT_EQ( 2u, quads.size() );
        EXPECT_EQ( 12u, quads[0].vertices.size() );
        EXPECT_EQ( 12u, quads[1].vertices.size() );

        field->setMaxCharCount( 0x7FFFFFFF );
        EXPECT_EQ( 32u, this->draw( field )[0].vertices.size() );

        // A font without an outline image draws no outline.
        TextField * plain = this->make( "PLAIN" );
        plain->enableOutline( true );
        quads = this->draw( plain );
        ASSERT_EQ( 1u, quads.size() );
        EXPECT_TRUE( font( "Plain" )->getTextureFont() == quads[0].material->getTexture( 0 ) );
    }

    TEST_F( TextFieldTest, AlignmentPlacesEachLineAroundTheNode )
    {
        TextField * field = this->make( "TWO" );

        // vertices[8] is the first vertex of the third glyph: the "a" that begins the second line
        // after the 8 vertices of "ab".
        auto firstCorners = [this, field]()
        {
            std::vector<CapturingRenderService::Quads> quads = this->draw( field );
            // The first glyph of each line: "ab" (20 long) and "a" (10 long).
            return std::vector<float>{quads[0].vertices[0].position.x, quads[0].vertices[0].position.y, quads[0].vertices[8].position.x, quads[0].vertices[8].position.y};
        };

        EXPECT_EQ( (std::vector<float>{0.f, 0.f, 0.f, 10.f}), firstCorners() );

        field->setRightAlign();
        EXPECT_TRUE( field->isRightAlign() );
        // Right alignment ends each line at the node: -20 for "ab" and -10 for "a". Centring
        // halves these, and vertical centring lifts the 20 of the two lines by 10.
        EXPECT_EQ( (std::vector<float>{-20.f, 0.f, -10.f, 10.f}), firstCorners() );

        field->setCenterAlign();
        field->setVerticalCenterAlign();
        EXPECT_TRUE( field->isCenterAlign() );
        EXPECT_TRUE( field->isVerticalCenterAlign() );
        EXPECT_EQ( (std::vector<float>{-10.f, -10.f, -5.f, 0.f}), firstCorners() );
    }

    TEST_F( TextFieldTest, MovingTheNodeMovesTheVerticesSnappedToWholePixels )
    {
        TextField * field = this->make( "A" );
        field->setLocalPosition( mt::vec3f( 10.4f, 20.6f, 0.f ) );

        std::vector<CapturingRenderService::Quads> quads = this->draw( field );
        // Snapping rounds 10.4 to 10 and 20.6 to 21. The glyph is 8 wide and 10 high, so its other
        // corners sit at 18 and 31.
        EXPECT_EQ( 10.f, quads[0].vertices[0].position.x );
        EXPECT_EQ( 21.f, quads[0].vertices[0].position.y );
        EXPECT_EQ( 18.f, quads[0].vertices[1].position.x );
        EXPECT_EQ( 31.f, quads[0].vertices[2].position.y );

        field->setPixelsnap( false );
        quads = this->draw( field );
        EXPECT_FLOAT_EQ( 10.4f, quads[0].vertices[0].position.x );
        EXPECT_FLOAT_EQ( 20.6f, quads[0].vertices[0].position.y );

        field->setLocalPosition( mt::vec3f( 0.f, 0.f, 0.f ) );
        field->setScale( mt::vec3f( 2.f, 2.f, 1.f ) );
        quads = this->draw( field );
        // A scale of 2 doubles the glyph from the origin: 16 wide and 20 high.
        EXPECT_EQ( 16.f, quads[0].vertices[1].position.x );
        EXPECT_EQ( 20.f, quads[0].vertices[2].position.y );
    }

    TEST_F( TextFieldTest, TheCharCountNeedsACompiledField )
    {
        TextField * field = this->make( "WORDS", false );

        // The count exists only after enable; before it the field returns 0 and logs.
        EXPECT_EQ( 0u, field->getCharCount() );
        EXPECT_TRUE( env->logger().contains( "TextField::getCharCount 'field' not compile" ) );
    }

    TEST_F( TextFieldTest, AFontTakenBeforeTheFieldWasCompiledIsGivenBackWhenItGoes )
    {
        TextField * field = this->make( "WORDS", false );
        // getTextSize lays out even on the uncompiled field, and so takes T: one reference, with
        // its texture loaded.
        EXPECT_EQ( 80.f, field->getTextSize().x );
        EXPECT_EQ( 1u, font( "T" )->countReference() );
        EXPECT_TRUE( font( "T" )->getTextureFont() != nullptr );

        // Cleared so that TearDown does not destroy this field again.
        fields.clear();
        field->destroy();

        // Destroying gives the reference back, and with none left T has no font texture.
        EXPECT_EQ( 0u, font( "T" )->countReference() );
        EXPECT_TRUE( font( "T" )->getTextureFont() == nullptr );

        // A compiled field gives its font back on release.
        TextField * compiled = this->make( "WORDS" );
        EXPECT_EQ( 1u, this->draw( compiled ).size() );
        EXPECT_EQ( 1u, font( "T" )->countReference() );
        compiled->release();
        EXPECT_EQ( 0u, font( "T" )->countReference() );
    }

    namespace
    {
        // A font whose metrics differ from glyph to glyph, in fractions of a pixel, over an
        // image whose size divides nothing evenly, with kerning pairs among its capitals and
        // its characters of two and three bytes; "Q" and "q" have no glyph.
        class TextFieldLayoutTest
            : public TextTest
        {
        protected:
            void SetUp() override
            {
                TextTest::SetUp();

                // 69 characters: the space, the letters without Q and q, the digits, five
                // punctuation marks and three characters of several bytes.
                const char * chars[] = {" ", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
                    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "r", "s", "t", "u", "v", "w", "x", "y", "z",
                    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "%", ":", "!", ".", ",", "\xC3\xA9", "\xE2\x82\xAC", "\xD0\xB6"};

                // Each row gives a first character, the one after it and the kerning of that pair.
                // A row is written inside its first character's element.
                const char * kerning[][3] = {{"A", "V", "-2"}, {"A", "W", "-1.5"}, {"V", "A", "-2.25"}, {"T", "o", "-1.75"}, {"W", "a", "-0.5"},
                    {"\xE2\x82\xAC", "1", "0.5"}, {"\xC3\xA9", "t", "-0.25"}, {"\xD0\xB6", "\xD0\xB6", "1"}};

                std::string xml = "<font type=\"GHL\"><metrics ascender=\"9\" height=\"11.5\" descender=\"-2.5\"/>\n";
                for( std::size_t index = 0; index != sizeof( chars ) / sizeof( chars[0] ); ++index )
                {
                    char line[256];
                    // Metrics vary with the index. For index 1, "A", the advance is 4 + 1 * 0.75 =
                    // 4.75, the offset is (0.25, 8.5) and the rect is 11 0 6 9. The space, index
                    // 0, advances 4.25 with rect 0 0 5 8.
                    std::snprintf( line, sizeof( line ), "<char id=\"%s\" advance=\"%g\" offset=\"%g %g\" rect=\"%u %u %u %u\">", chars[index]
                        , index == 0 ? 4.25 : 4. + double( index % 9 ) * 0.75, double( index % 3 ) * 0.5 - 0.25, 9. - double( index % 4 ) * 0.5
                        , unsigned( (index * 11) % 180 ), unsigned( (index / 16) * 13 ), unsigned( 5 + index % 4 ), unsigned( 8 + index % 3 ) );
                    xml += line;

                    for( const auto & pair : kerning )
                    {
                        if( std::string( pair[0] ) == chars[index] )
                        {
                            xml += std::string( "<kerning id=\"" ) + pair[1] + "\" advance=\"" + pair[2] + "\"/>";
                        }
                    }

                    xml += "</char>\n";
                }
                xml += "</font>\n";

                // One opaque white image, 200 by 57 with every byte 255, serves as both the font
                // image and the outline image.
                DovalineTest::PngImage image;
                image.width = 200;
                image.height = 57;
                image.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
                image.rows.assign( std::size_t( image.width ) * image.height * 4, 255 );

                env->put( "Fonts/pin.xml", xml );
                env->put( "Fonts/pin.png", DovalineTest::writePngFile( image ) );
                env->put( "Fonts/pin_outline.png", DovalineTest::writePngFile( image ) );
                // Other has the uniform metrics of the test fonts and, in fonts.ini, LineOffset 3.
                writeTestFont( "Fonts/other", " AVWadefhilnorst", false );

                env->put( "fonts.ini", "[GAME_FONTS]\nFont = Pin\nFont = Other\nDefault = Pin\n"
                    "[Pin]\nGlyph = Fonts/pin.xml\nImage = Fonts/pin.png\nOutline = Fonts/pin_outline.png\nColorFont = 250 200 100 255\nColorOutline = 10 20 30 200\n"
                    "[Other]\nGlyph = Fonts/other.xml\nImage = Fonts/other.png\nLineOffset = 3\n" );
                ASSERT_TRUE( texts->loadFonts( env->cs( "eng" ), env->cs( "pak" ), env->cs( "fonts.ini" ) ) );

                // OWN sets its own colours, char offset, line offset and a maximum length of 30;
                // its case's setup then overrides some of these on the field.
                env->put( "texts.xml", "<Text Key=\"LONG\" Value=\"The long text&#10;spans three lines&#10;and then some more words, with more to come\"/>"
                    "<Text Key=\"KERN\" Value=\"AVAWAY To&#8364;1 &#233;t &#1078;&#1078; Wa\"/>"
                    "<Text Key=\"WRAP\" Value=\"The quick brown fox jumps over the lazy dog again and again\"/>"
                    "<Text Key=\"LINES\" Value=\"first line&#10;&#10;third AV&#10;\"/>"
                    "<Text Key=\"FORMAT\" Value=\"%2% of %1%%% done\"/>"
                    "<Text Key=\"PRINTF\" Value=\"Score:%5s!\"/>"
                    "<Text Key=\"ARG\" Value=\"%1%\"/>"
                    "<Text Key=\"OWN\" Value=\"AW Wa VA To\" Color=\"0.25 0.5 0.75 0.5\" ColorOutline=\"1 0 0.5 1\" CharOffset=\"1.5\" LineOffset=\"2\" MaxLength=\"30\"/>" );
                ASSERT_TRUE( texts->loadResource( env->cs( "eng" ), env->cs( "pak" ), env->cs( "texts.xml" ) ) );

                env->logger().clear();
            }

            void TearDown() override
            {
                for( TextField * field : fields )
                {
                    field->destroy();
                }

                TextTest::TearDown();
            }

            TextField * make()
            {
                // Unlike TextFieldTest's make, this sets no text ID; each case does that.
                TextField * field = dynamic_cast<TextField *>(env->createNode( "TextField" ));
                EXPECT_TRUE( field != nullptr );

                fields.push_back( field );

                field->setName( env->cs( "field" ) );
                EXPECT_TRUE( field->enable() );

                return field;
            }

            // FNV-1a over every byte of every vertex the field hands over in one frame, and the
            // count of the vertices, quad after quad.
            void draw( TextField * _field, std::uint64_t & _hash, std::size_t & _count )
            {
                env->render().quads.clear();
                _field->render( nullptr, nullptr, 0 );

                // The hash and count carry over between calls, so the caller seeds the hash with
                // the FNV-1a offset basis and the count with 0. Bytes are taken pass after pass in
                // capture order, so a change in pass order changes the hash.
                for( const CapturingRenderService::Quads & quads : env->render().quads )
                {
                    const unsigned char * bytes = reinterpret_cast<const unsigned char *>(quads.vertices.data());
                    for( std::size_t index = 0; index != quads.vertices.size() * sizeof( RenderVertex2D ); ++index )
                    {
                        _hash = (_hash ^ bytes[index]) * 0x100000001B3ull;
                    }

                    _count += quads.vertices.size();
                }
            }

        protected:
            std::vector<TextField *> fields;
        };
    }

    // The glyph positions, colours and coordinates a field hands over, bit for bit, for fields
    // that take every path of the layout; each field first shows a longer text of three lines,
    // so that what it keeps from an earlier layout shows if it leaks into the next.
    TEST_F( TextFieldLayoutTest, RepresentativeFieldsLayOutBitForBitAsBefore )
    {
        struct Case
        {
            const char * name;
            const char * key;
            std::vector<const char *> args;
            std::function<void( TextField * )> setup;
            const char * text;
            std::size_t vertices;
            std::uint64_t hash;
        };

        // Counts follow four vertices per glyph per pass. KERN's 20 glyphs give 80, and 160 with
        // the outline. Five characters in each of two passes give 40, and "Score:   ab!" gives 48.
        // AVA, WAY and %1% give 36, since line feeds and the empty line draw nothing; there %1% is
        // the argument's text, not a placeholder.
        const Case cases[] = {
            {"kerned", "KERN", {}, []( TextField * ) {}, "AVAWAY To\xE2\x82\xAC" "1 \xC3\xA9t \xD0\xB6\xD0\xB6 Wa", 80, 0x0DF2504D16605101ull},
            {"centred, outlined, tinted, moved", "KERN", {}, []( TextField * _field )
                {
                    _field->setCenterAlign();
                    _field->setVerticalCenterAlign();
                    _field->enableOutline( true );
                    _field->setLocalColor( ColourValue( 0.8f, 0.5f, 0.75f, 1.f ) );
                    _field->setLocalPosition( mt::vec3f( 10.25f, 7.5f, 0.f ) );
                }, nullptr, 160, 0x76DAB2FC38AA5F65ull},
            {"wrapped, right, own offsets", "WRAP", {}, []( TextField * _field )
                {
                    _field->setMaxLen( 70.f );
                    _field->setRightAlign();
                    _field->setCharOffset( 0.75f );
                    _field->setLineOffset( -1.5f );
                }, nullptr, 208, 0x7C856A883D9C6EC1ull},
            {"second font, turned, unsnapped", "LINES", {}, []( TextField * _field )
                {
                    _field->setFontName( TextTestEnvironment::get().cs( "Other" ) );
                    _field->setPixelsnap( false );
                    _field->setLocalPosition( mt::vec3f( 3.3f, -7.7f, 0.f ) );
                    _field->setScale( mt::vec3f( 1.5f, 0.75f, 1.f ) );
                    _field->setAngle( 0.3f );
                }, nullptr, 72, 0xA618CBED22C1741Bull},
            {"placeholders, limited, coloured", "FORMAT", {"AV", "x\xE2\x82\xAC"}, []( TextField * _field )
                {
                    _field->enableOutline( true );
                    _field->setMaxCharCount( 5 );
                    _field->setFontColor( ColourValue( 1.f, 0.25f, 0.5f, 0.75f ) );
                    _field->setOutlineColor( ColourValue( 0.5f, 1.f, 1.f, 0.f ) );
                }, "x\xE2\x82\xAC of AV% done", 40, 0xC80477EFCE897C9Dull},
            {"printf directive", "PRINTF", {"ab"}, []( TextField * ) {}, "Score:   ab!", 48, 0x94FE61D9243EBFD1ull},
            {"bad bytes, missing glyphs", "ARG", {"ok \xFF\xFE bad Qq \xE2\x82 end\n\xC3"}, []( TextField * ) {}, nullptr, 60, 0xE6B1FBF562BDE9CDull},
            {"the text's own settings", "OWN", {}, []( TextField * _field )
                {
                    _field->enableOutline( true );
                    _field->setFontColor( ColourValue( 1.f, 1.f, 0.f, 0.f ) );
                    _field->setCharOffset( 5.f );
                }, nullptr, 64, 0x49FD8884C1905A35ull},
            {"right, centred lines, half pixels", "ARG", {"AVA\nWAY\n\n%1%"}, []( TextField * _field )
                {
                    _field->setRightAlign();
                    _field->setVerticalCenterAlign();
                    _field->setLocalPosition( mt::vec3f( 0.5f, -0.5f, 0.f ) );
                }, "AVA\nWAY\n\n%1%", 36, 0xBA5411C389A480F5ull},
        };

        for( const Case & c : cases )
        {
            TextField * field = this->make();

            std::uint64_t hash = 0xCBF29CE484222325ull;
            std::size_t count = 0;

            // LONG with its outline is drawn first, so anything kept from that layout would show
            // in the case's frame. Its hash and count are then dropped.
            field->setTextID( env->cs( "LONG" ) );
            field->enableOutline( true );
            this->draw( field, hash, count );
            field->enableOutline( false );

            hash = 0xCBF29CE484222325ull;
            count = 0;

            field->setTextID( env->cs( c.key ) );

            TVectorString args;
            for( const char * arg : c.args )
            {
                args.push_back( String( arg ) );
            }
            // setTextFormatArgs is called only when the case has arguments.
            if( args.empty() == false )
            {
                field->setTextFormatArgs( args );
            }

            // setup runs after the ID and the arguments, so its settings apply to the case's text.
            c.setup( field );
            this->draw( field, hash, count );

            if( c.text != nullptr )
            {
                EXPECT_EQ( std::string( c.text ), std::string( field->getText().c_str() ) ) << c.name;
            }

            EXPECT_EQ( c.vertices, count ) << c.name;
            // On a mismatch the actual hash prints in hex, next to the case's name.
            EXPECT_EQ( c.hash, hash ) << c.name << std::hex << ": 0x" << hash;
        }
    }

    // Texts of random pieces (spaces, line feeds, kerned pairs, characters of several bytes,
    // missing glyphs, bad bytes) laid out one after the other in one field, in every alignment,
    // with the lines their faults log.
    TEST_F( TextFieldLayoutTest, RandomTextsLayOutBitForBitAsBefore )
    {
        // The space is listed twice, so it comes up twice as often. The pieces include Q, which
        // has no glyph, and bytes that form no whole character.
        const char * pieces[] = {"A", "V", "W", "a", "o", "T", "t", " ", " ", "\n", "\xC3\xA9", "\xE2\x82\xAC", "\xD0\xB6", "1", "%", "Q", "\xFF", "\xE2\x82", "word", "To"};

        TextField * field = this->make();
        field->setTextID( env->cs( "ARG" ) );
        // One field serves all 300 texts, wrapped at 80 with the outline on. Each text is the
        // single argument to ARG's %1%.
        field->setMaxLen( 80.f );
        field->enableOutline( true );

        std::uint64_t hash = 0xCBF29CE484222325ull;
        std::size_t count = 0;
        std::uint32_t seed = 7;

        // The lines logged for the bad bytes and missing glyphs, in their order.
        std::uint64_t errors = 0xCBF29CE484222325ull;
        std::size_t errorCount = 0;

        TVectorString args( 1 );
        for( std::uint32_t text = 0; text != 300; ++text )
        {
            args[0].clear();

            // A linear congruential step. The bits from 16 up pick first a length of 0 to 39
            // pieces, then each piece, so every run builds the same texts.
            seed = seed * 1103515245u + 12345u;
            std::uint32_t length = (seed >> 16) % 40;
            for( std::uint32_t index = 0; index != length; ++index )
            {
                seed = seed * 1103515245u + 12345u;
                args[0] += pieces[(seed >> 16) % (sizeof( pieces ) / sizeof( pieces[0] ))];
            }

            // Alignment calls stay on the one field, so each text keeps what earlier texts set
            // unless its own call changes it.
            switch( text % 4 )
            {
            case 0: field->setLeftAlign(); break;
            case 1: field->setCenterAlign(); break;
            case 2: field->setRightAlign(); break;
            case 3: field->setVerticalCenterAlign(); break;
            }

            field->setTextFormatArgs( args );
            this->draw( field, hash, count );

            // Each error line present after the draw is folded byte by byte into its own FNV-1a
            // hash and counted.
            for( const std::string & line : env->errors() )
            {
                for( char c : line )
                {
                    errors = (errors ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
                }

                ++errorCount;
            }
        }

        // These counts and hashes fix the output for seed 7. On a mismatch the hashes print in
        // hex.
        EXPECT_EQ( 4093u, errorCount );
        EXPECT_EQ( 0x6C15F8E37D0E5B6Cull, errors ) << std::hex << "0x" << errors;

        EXPECT_EQ( 46400u, count );
        EXPECT_EQ( 0xA7AFCF0984830F65ull, hash ) << std::hex << "0x" << hash;
    }
}
