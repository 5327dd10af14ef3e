#include "Support/Text/TextTestEnvironment.h"

#include "Text/TextField/TextField.h"
#include "Text/TextFont/TextFont.h"

#include "Interface/Text/TextFieldInterface.h"

#include <gtest/gtest.h>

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

                writeTestFont( "Fonts/t", " AVHeloXw123ab%", true );
                writeTestFont( "Fonts/plain", " AVHeloXw123ab%", false );
                env->put( "fonts.ini", "[GAME_FONTS]\nFont = T\nFont = Plain\nDefault = T\n"
                    "[T]\nGlyph = Fonts/t.xml\nImage = Fonts/t.png\nOutline = Fonts/t_outline.png\nColorFont = 0 255 0 255\nColorOutline = 0 0 255 255\n"
                    "[Plain]\nGlyph = Fonts/plain.xml\nImage = Fonts/plain.png\nLineOffset = 5\n" );
                ASSERT_TRUE( texts->loadFonts( env->cs( "eng" ), env->cs( "pak" ), env->cs( "fonts.ini" ) ) );

                this->loadTexts( "<Text Key=\"HELLO\" Value=\"Hello %1%\"/><Text Key=\"WORDS\" Value=\"w1 w2 w3\"/>"
                    "<Text Key=\"TRAIL\" Value=\"ab&#10;\"/><Text Key=\"EMPTY\" Value=\"\"/><Text Key=\"TWO\" Value=\"ab&#10;a\"/>"
                    "<Text Key=\"RED\" Value=\"a\" Color=\"1 0 0 1\"/><Text Key=\"A\" Value=\"a\"/><Text Key=\"PLAIN\" Value=\"ab\" Font=\"Plain\"/>" );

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

            void loadTexts( const std::string & _xml )
            {
                static int file = 0;
                std::string path = "texts" + std::to_string( ++file ) + ".xml";

                env->put( path, _xml );
                ASSERT_TRUE( texts->loadResource( env->cs( "eng" ), env->cs( "pak" ), env->cs( path.c_str() ) ) );
            }

            TextField * make( const char * _key, bool _enable = true )
            {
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
                env->render().quads.clear();
                _field->render( nullptr, nullptr, 0 );

                return env->render().quads;
            }

            TextFont * font( const char * _name ) const
            {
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
        EXPECT_EQ( 28u, quads[0].vertices.size() );
        EXPECT_EQ( 7u, field->getCharCount() );
        EXPECT_TRUE( env->errors().empty() );

        // Without its argument the text does not format: nothing is shown.
        field->removeTextFormatArgs();
        EXPECT_TRUE( this->draw( field ).empty() );
        EXPECT_TRUE( env->logger().contains( "TextField::updateTextCache_ 'field:HELLO' except error 'boost::too_few_args: format-string referred to more arguments than were passed'" ) );
        EXPECT_TRUE( env->logger().contains( "TextField::updateTextLines_ 'field' invalid update text cache HELLO" ) );

        env->logger().clear();
        EXPECT_EQ( "", std::string( field->getText().c_str() ) );
        EXPECT_TRUE( env->logger().contains( "TextField::getText 'field' invalid update text cache HELLO" ) );

        // The same text again drops the arguments and shows the text without them.
        field->setTextFormatArgs( args );
        EXPECT_EQ( 1u, this->draw( field ).size() );
        field->setTextID( env->cs( "HELLO" ) );
        EXPECT_TRUE( field->getTextFormatArgs().empty() );
        EXPECT_TRUE( this->draw( field ).empty() );
    }

    TEST_F( TextFieldTest, AnUnknownTextIdLeavesTheFieldWithoutText )
    {
        TextField * field = this->make( "A" );
        EXPECT_EQ( 1u, this->draw( field ).size() );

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
        EXPECT_EQ( 20.f, narrow->getTextSize().y );

        // Line offsets add to each line's height: the font's, then the field's own.
        TextField * plain = this->make( "PLAIN" );
        EXPECT_EQ( 15.f, plain->getTextSize().y );
        plain->setLineOffset( 1.f );
        EXPECT_EQ( 11.f, plain->getTextSize().y );
    }

    TEST_F( TextFieldTest, EachSettingComesFromTheTextTheFieldOrTheFontInThatOrder )
    {
        TextField * red = this->make( "RED" );
        red->setFontColor( ColourValue( 1.f, 0.f, 0.f, 1.f ) );

        std::vector<CapturingRenderService::Quads> quads = this->draw( red );
        ASSERT_EQ( 1u, quads.size() );
        EXPECT_EQ( 0xFFFF0000u, quads[0].vertices[0].color );

        TextField * field = this->make( "A" );
        quads = this->draw( field );
        ASSERT_EQ( 1u, quads.size() );
        EXPECT_EQ( 0xFF00FF00u, quads[0].vertices[0].color );

        field->setFontColor( ColourValue( 1.f, 0.f, 0.f, 1.f ) );
        EXPECT_EQ( 0xFF0000FFu, this->draw( field )[0].vertices[0].color );

        // The node's colour tints what the settings gave.
        field->setLocalColor( ColourValue( 0.5f, 1.f, 1.f, 1.f ) );
        std::uint32_t tinted = this->draw( field )[0].vertices[0].color;
        EXPECT_EQ( 0x0000FFu, tinted & 0x00FFFFFF );
        EXPECT_NEAR( 0x80, int( tinted >> 24 ), 1 );

        // The font: the text's, else the field's, else the default.
        TextField * plain = this->make( "PLAIN" );
        plain->setFontName( env->cs( "T" ) );
        EXPECT_EQ( 15.f, plain->getTextSize().y );
        EXPECT_STREQ( "T", plain->getFontName().c_str() );

        TextField * named = this->make( "A" );
        named->setFontName( env->cs( "Plain" ) );
        EXPECT_EQ( 15.f, named->getTextSize().y );
        EXPECT_EQ( 10.f, named->getFontHeight() );

        named->setFontName( env->cs( "Missing" ) );
        EXPECT_EQ( 0.f, named->getTextSize().y );
        EXPECT_TRUE( env->logger().contains( "TextField::updateFont_ 'field' can't found font 'Missing'" ) );
    }

    TEST_F( TextFieldTest, TheOutlinePassComesFirstAndBothPassesStopAtTheMaximumCharCount )
    {
        TextField * field = this->make( "WORDS" );
        field->enableOutline( true );

        std::vector<CapturingRenderService::Quads> quads = this->draw( field );
        ASSERT_EQ( 2u, quads.size() );
        EXPECT_EQ( 32u, quads[0].vertices.size() );
        EXPECT_EQ( 32u, quads[1].vertices.size() );
        EXPECT_EQ( 0xFF0000FFu, quads[0].vertices[0].color );
        EXPECT_EQ( 0xFF00FF00u, quads[1].vertices[0].color );
        EXPECT_TRUE( quads[0].material != quads[1].material );
        EXPECT_TRUE( font( "T" )->getTextureOutline() == quads[0].material->getTexture( 0 ) );
        EXPECT_TRUE( font( "T" )->getTextureFont() == quads[1].material->getTexture( 0 ) );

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

        auto firstCorners = [this, field]()
        {
            std::vector<CapturingRenderService::Quads> quads = this->draw( field );
            // The first glyph of each line: "ab" (20 long) and "a" (10 long).
            return std::vector<float>{quads[0].vertices[0].position.x, quads[0].vertices[0].position.y, quads[0].vertices[8].position.x, quads[0].vertices[8].position.y};
        };

        EXPECT_EQ( (std::vector<float>{0.f, 0.f, 0.f, 10.f}), firstCorners() );

        field->setRightAlign();
        EXPECT_TRUE( field->isRightAlign() );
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
        EXPECT_EQ( 16.f, quads[0].vertices[1].position.x );
        EXPECT_EQ( 20.f, quads[0].vertices[2].position.y );
    }

    TEST_F( TextFieldTest, TheCharCountNeedsACompiledField )
    {
        TextField * field = this->make( "WORDS", false );

        EXPECT_EQ( 0u, field->getCharCount() );
        EXPECT_TRUE( env->logger().contains( "TextField::getCharCount 'field' not compile" ) );
    }

    TEST_F( TextFieldTest, AFontTakenBeforeTheFieldWasCompiledIsGivenBackWhenItGoes )
    {
        TextField * field = this->make( "WORDS", false );
        EXPECT_EQ( 80.f, field->getTextSize().x );
        EXPECT_EQ( 1u, font( "T" )->countReference() );
        EXPECT_TRUE( font( "T" )->getTextureFont() != nullptr );

        fields.clear();
        field->destroy();

        EXPECT_EQ( 0u, font( "T" )->countReference() );
        EXPECT_TRUE( font( "T" )->getTextureFont() == nullptr );

        // A compiled field gives its font back on release.
        TextField * compiled = this->make( "WORDS" );
        EXPECT_EQ( 1u, this->draw( compiled ).size() );
        EXPECT_EQ( 1u, font( "T" )->countReference() );
        compiled->release();
        EXPECT_EQ( 0u, font( "T" )->countReference() );
    }
}
