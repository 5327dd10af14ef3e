/*
 * Drives TextManager's loading of XML text files, and its font checks, through a fixture that
 * writes each file into the test environment and loads it as language eng from pak. Texts are
 * looked up with existText, which stays silent on a missing key, and with getTextEntry, which
 * logs. Each entry carries a key, value, font, offsets, colours, a maximum length and a bit set of
 * the settings its Text element gave. The tests pin down the exact error and warning lines for
 * unreadable files, bad UTF-8, duplicate keys, bad settings and malformed or unclosed markup. They
 * also show which texts survive each case. All loads go into the same manager, so a later file
 * meets the keys of earlier ones.
 */
#include "Support/Text/TextTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        class TextManagerTest
            : public TextTest
        {
        protected:
            // Stores the XML under the given path and loads it. The pak and language names are
            // fixed, so error lines read pak:<path>.
            bool load( const std::string & _xml, const char * _path = "texts.xml" )
            {
                env->put( _path, _xml );

                return texts->loadResource( env->cs( "eng" ), env->cs( "pak" ), env->cs( _path ) );
            }

            // Returns null when the key is unknown. existText is used so that a missing key logs
            // nothing.
            const TextEntryInterface * entry( const char * _key ) const
            {
                const TextEntryInterface * found = nullptr;
                texts->existText( env->cs( _key ), &found );

                return found;
            }

            std::string value( const char * _key ) const
            {
                const TextEntryInterface * found = this->entry( _key );

                // <missing> tells an absent key apart from a text whose value is empty.
                return found != nullptr ? found->getValue().c_str() : "<missing>";
            }
        };
    }

    TEST_F( TextManagerTest, ATextGivesEveryAttributeAndTheBitsOfTheSettingsItGave )
    {
        // HELLO sets every attribute, while PLAIN sets only Key and Value, to show the defaults.
        ASSERT_TRUE( this->load( "<Texts><Text Key=\"HELLO\" Value=\"Hello %1%!\" Font=\"Main\" CharOffset=\"1.5\" LineOffset=\"2\" "
            "Color=\"1 0.5 0 0.25\" ColorOutline=\"0 0 1 1\" MaxLength=\"300\"/><Text Key=\"PLAIN\" Value=\"plain\"/></Texts>" ) );
        EXPECT_TRUE( env->errors().empty() );

        const TextEntryInterface * hello = this->entry( "HELLO" );
        ASSERT_NE( nullptr, hello );
        EXPECT_STREQ( "HELLO", hello->getKey().c_str() );
        EXPECT_STREQ( "Hello %1%!", hello->getValue().c_str() );
        EXPECT_STREQ( "Main", hello->getFont().c_str() );
        EXPECT_EQ( 1.5f, hello->getCharOffset() );
        EXPECT_EQ( 2.f, hello->getLineOffset() );
        EXPECT_EQ( 300.f, hello->getMaxLength() );
        // Color is read as red, green, blue, alpha. The expected ColourValue is built alpha first
        // from the same numbers: 0.25, 1, 0.5, 0.
        EXPECT_EQ( ColourValue( 0.25f, 1.f, 0.5f, 0.f ).getAsARGB(), hello->getColorFont().getAsARGB() );
        EXPECT_EQ( 0xFF0000FFu, hello->getColorOutline().getAsARGB() );
        // Each attribute that is given sets its bit, whether or not its value differs from the
        // default.
        EXPECT_EQ( std::uint32_t( EFP_FONT | EFP_COLOR_FONT | EFP_COLOR_OUTLINE | EFP_LINE_OFFSET | EFP_CHAR_OFFSET | EFP_MAX_LENGTH ), hello->getParams() );

        const TextEntryInterface * plain = this->entry( "PLAIN" );
        ASSERT_NE( nullptr, plain );
        // A Text without settings gets no bits, an empty font, the identity colour and a MaxLength
        // of 0.
        EXPECT_EQ( 0u, plain->getParams() );
        EXPECT_EQ( 0u, plain->getFont().size() );
        EXPECT_TRUE( plain->getColorFont().isIdentity() );
        EXPECT_EQ( 0.f, plain->getMaxLength() );
    }

    TEST_F( TextManagerTest, AByteOrderMarkAndTheFileLayoutChangeNothing )
    {
        const std::string texts = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- greetings -->\n<Texts>\n"
            "  <Text Key=\"A\"\n        Value=\"one\"/>\n  <Text Key=\"B\" Value=\"a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos;&nbsp;&#233;&#x263A;\"/>\n</Texts>\n";

        // Prefixed with the UTF-8 byte order mark. The declaration, the comment, the line breaks
        // inside a tag and the entity and character references must read the same with or without
        // it.
        ASSERT_TRUE( this->load( "\xEF\xBB\xBF" + texts, "bom.xml" ) );
        EXPECT_EQ( "one", this->value( "A" ) );
        EXPECT_EQ( "a <b> & \"c\" 'd'\xC2\xA0\xC3\xA9\xE2\x98\xBA", this->value( "B" ) );

        env->reset();

        // The same texts again without the mark, from another path.
        ASSERT_TRUE( this->load( texts, "plain.xml" ) );
        EXPECT_EQ( "one", this->value( "A" ) );
        EXPECT_EQ( "a <b> & \"c\" 'd'\xC2\xA0\xC3\xA9\xE2\x98\xBA", this->value( "B" ) );
    }

    TEST_F( TextManagerTest, DecimalCharacterReferencesReadTheLettersAToFAsDigits )
    {
        // 6 x 10 + 10 is "F", 1 x 10 + 10 a control character; the hexadecimal form is as usual.
        ASSERT_TRUE( this->load( "<Text Key=\"D\" Value=\"&#6a;&#x6a;&#1A;\"/>" ) );
        // &#x6a; is hexadecimal 106, the letter j, while &#6a; and &#1A; give 70 and 20.
        EXPECT_EQ( "Fj\x14", this->value( "D" ) );
    }

    TEST_F( TextManagerTest, InvalidUtf8IsReplacedAndBothLinesAreLogged )
    {
        // Value comes before Key in the element, and the byte after x is not valid UTF-8.
        ASSERT_TRUE( this->load( "<Text Value=\"x\xC3(\" Key=\"K\"/>" ) );

        EXPECT_EQ( "x\xEF\xBF\xBD(", this->value( "K" ) );

        // The value came before the key: its lines name an empty key.
        const std::vector<std::string> lines = env->errors();
        ASSERT_EQ( 2u, lines.size() );
        // The first line quotes the whole value, then the bytes from the bad one on. The second
        // line shows the value after replacement, which is what the entry keeps.
        EXPECT_EQ( "TextManager::loadResource pak:texts.xml invalid read text key  value |x\xC3(| invalid utf8 char |\xC3(|", lines[0] );
        EXPECT_EQ( "replace to |x\xEF\xBF\xBD(|", lines[1] );
    }

    TEST_F( TextManagerTest, ASecondTextOfAKeyNeedsOverrideAndThenReplacesEveryField )
    {
        // Four texts of key A in one file: one plain, then one with no Override, one with Override
        // 0 and one with an unreadable Override yes.
        ASSERT_TRUE( this->load( "<Text Key=\"A\" Value=\"first\" Color=\"1 0 0 1\" Font=\"Main\"/>"
            "<Text Key=\"A\" Value=\"second\"/>"
            "<Text Key=\"A\" Value=\"third\" Override=\"0\"/>"
            "<Text Key=\"A\" Value=\"fourth\" Override=\"yes\"/>" ) );

        EXPECT_EQ( "first", this->value( "A" ) );
        // Each of the three later texts is logged as a duplicate that quotes the kept text,
        // 'first', and the value stays first. Override="0" behaves like no Override.
        EXPECT_EQ( 3u, env->logger().count( "TextManager::addTextEntry: duplicate key found A with text:" ) );
        EXPECT_EQ( 3u, env->logger().count( "'first'" ) );
        // An Override that does not read is logged with its raw value, and that text is still
        // refused as a duplicate.
        EXPECT_TRUE( env->logger().contains( "TextManager::loadResource pak:texts.xml invalid read for text A Override yes" ) );

        env->logger().clear();

        // A later file replaces through Override only, and then in every field.
        ASSERT_TRUE( this->load( "<Text Key=\"A\" Value=\"replaced\" Override=\"1\"/>", "later.xml" ) );
        EXPECT_TRUE( env->errors().empty() );

        const TextEntryInterface * a = this->entry( "A" );
        ASSERT_NE( nullptr, a );
        EXPECT_STREQ( "replaced", a->getValue().c_str() );
        // The replacing text gave no settings, so the bits, colour and font from first are not
        // kept.
        EXPECT_EQ( 0u, a->getParams() );
        EXPECT_TRUE( a->getColorFont().isIdentity() );
        EXPECT_EQ( 0u, a->getFont().size() );
    }

    TEST_F( TextManagerTest, OnlyTextElementsWithAttributesAddTexts )
    {
        // Element names are matched case-sensitively. <Text> and <Text/> with no attributes add
        // nothing and log nothing, even though the first is never closed.
        ASSERT_TRUE( this->load( "<text Key=\"lower\" Value=\"x\"/><TEXT Key=\"upper\" Value=\"x\"/><Text><Text/>"
            "<Text Key=\"novalue\"/><Text Key=\"empty\" Value=\"\"/><Text Value=\"nokey\"/>" ) );

        EXPECT_FALSE( texts->existText( env->cs( "lower" ), nullptr ) );
        EXPECT_FALSE( texts->existText( env->cs( "upper" ), nullptr ) );

        // A missing Value gives an empty text without a message. An explicit empty Value gives the
        // same text plus one error line.
        EXPECT_EQ( "", this->value( "novalue" ) );
        EXPECT_EQ( "", this->value( "empty" ) );
        // A Text without a Key is stored under the empty key.
        EXPECT_EQ( "nokey", this->value( "" ) );

        const std::vector<std::string> lines = env->errors();
        // This is the only error line the file produces.
        const std::vector<std::string> expected = {"TextManager::loadResource pak:texts.xml invalid text key empty value is empty"};
        EXPECT_EQ( expected, lines );
    }

    TEST_F( TextManagerTest, UnreadableSettingsAreLoggedAndCountAsZeroOrWhiteWithTheirBitsSet )
    {
        // The readable CharOffset before the unreadable one shows that the later one gives 0.
        ASSERT_TRUE( this->load( "<Text Key=\"K\" Value=\"v\" CharOffset=\"3\" CharOffset=\"wide\" LineOffset=\"\" Color=\"1 0 0\" ColorOutline=\"red\" MaxLength=\"long\" Size=\"12\"/>" ) );

        const TextEntryInterface * k = this->entry( "K" );
        ASSERT_NE( nullptr, k );
        // Every known setting that appears sets its bit even when its value does not read. The
        // unknown Size sets none.
        EXPECT_EQ( std::uint32_t( EFP_CHAR_OFFSET | EFP_LINE_OFFSET | EFP_COLOR_FONT | EFP_COLOR_OUTLINE | EFP_MAX_LENGTH ), k->getParams() );
        // The second CharOffset replaces the readable 3 with 0, so the later attribute wins.
        EXPECT_EQ( 0.f, k->getCharOffset() );
        EXPECT_EQ( 0.f, k->getLineOffset() );
        EXPECT_EQ( 0.f, k->getMaxLength() );

        // A colour takes the components that read; the rest keep the default white's 1.
        EXPECT_EQ( 0xFFFF0000u, k->getColorFont().getAsARGB() );
        // Color 1 0 0 reads red, green and blue and keeps alpha at 1, giving 0xFFFF0000, yet it is
        // still logged. ColorOutline red reads nothing and stays white.
        EXPECT_EQ( 0xFFFFFFFFu, k->getColorOutline().getAsARGB() );

        const std::vector<std::string> expected = {
            "TextManager::loadResource pak:texts.xml invalid read for text K charOffset wide",
            "TextManager::loadResource pak:texts.xml invalid read for text K lineOffset ",
            "TextManager::loadResource pak:texts.xml invalid read for text K Color 1 0 0",
            "TextManager::loadResource pak:texts.xml invalid read for text K ColorOutline red",
            "TextManager::loadResource pak:texts.xml invalid read for text K MaxLength long",
            "TextManager::loadResource pak:texts.xml invalid tag Size for text K",
        };
        // One line per unreadable setting, in attribute order, and the unknown Size last with its
        // own wording.
        EXPECT_EQ( expected, env->errors() );

        // Components are read in the order red, green, blue, alpha, up to the first that does not read.
        struct Case
        {
            const char * color;
            std::uint32_t argb;
        };

        // Traced in ARGB: 0 sets red to 0, giving 0xFF00FFFF, and 0 0 also clears green. 0 x 0 0
        // stops at x, so only red is 0. Four zeros clear alpha as well, and an empty string keeps
        // white.
        const Case cases[] = {
            {"", 0xFFFFFFFFu},
            {"0", 0xFF00FFFFu},
            {"0 0", 0xFF0000FFu},
            {"0 x 0 0", 0xFF00FFFFu},
            {"0 0 0 0", 0x00000000u},
        };

        std::string xml;
        for( std::size_t index = 0; index != sizeof( cases ) / sizeof( cases[0] ); ++index )
        {
            // Each case becomes its own key, C0 to C4, with the same text for Color and
            // ColorOutline, all in one file.
            xml += "<Text Key=\"C" + std::to_string( index ) + "\" Value=\"v\" Color=\"" + cases[index].color + "\" ColorOutline=\"" + cases[index].color + "\"/>";
        }
        ASSERT_TRUE( this->load( xml, "colors.xml" ) );

        for( std::size_t index = 0; index != sizeof( cases ) / sizeof( cases[0] ); ++index )
        {
            const TextEntryInterface * c = this->entry( ("C" + std::to_string( index )).c_str() );
            ASSERT_NE( nullptr, c ) << cases[index].color;
            EXPECT_EQ( cases[index].argb, c->getColorFont().getAsARGB() ) << cases[index].color;
            EXPECT_EQ( cases[index].argb, c->getColorOutline().getAsARGB() ) << cases[index].color;
            // The bits are set even for the empty string, which reads no component.
            EXPECT_EQ( std::uint32_t( EFP_COLOR_FONT | EFP_COLOR_OUTLINE ), c->getParams() ) << cases[index].color;
        }
    }

    TEST_F( TextManagerTest, AFileThatCannotBeReadWholeFails )
    {
        // A path that does not exist fails before any parsing.
        EXPECT_FALSE( texts->loadResource( env->cs( "eng" ), env->cs( "pak" ), env->cs( "missing.xml" ) ) );
        EXPECT_TRUE( env->logger().contains( "TextManager::loadResource invalid open file pak:missing.xml" ) );

        env->putShort( "short.xml", "<Text Key=\"S\" Value=\"s\"/>" );
        EXPECT_FALSE( texts->loadResource( env->cs( "eng" ), env->cs( "shortpak" ), env->cs( "short.xml" ) ) );
        // Only 25 of 30 bytes are read, so the load fails as a whole. S is not added, although its
        // element is complete within those 25 bytes.
        EXPECT_TRUE( env->logger().contains( "TextManager::loadResource invalid read file shortpak:short.xml (25 of 30 bytes)" ) );
        EXPECT_FALSE( texts->existText( env->cs( "S" ), nullptr ) );

        // Saved as UTF-16 by mistake.
        EXPECT_FALSE( this->load( std::string( "<\0T\0e\0x\0t\0 \0K\0e\0y\0=\0\"\0u\0\"\0/\0>\0", 30 ), "wide.xml" ) );
        // The second byte is zero, so the load fails and reports byte 1.
        EXPECT_TRUE( env->logger().contains( "TextManager::loadResource pak:wide.xml invalid NUL byte at byte 1" ) );
    }

    TEST_F( TextManagerTest, AnUnclosedPieceFailsTheLoadAndKeepsTheTextsBeforeIt )
    {
        // The first Text is 25 bytes and a line break follows it, so the unclosed comment starts
        // at byte 26.
        EXPECT_FALSE( this->load( "<Text Key=\"A\" Value=\"a\"/>\n<!-- <Text Key=\"B\" Value=\"b\"/>" ) );
        EXPECT_TRUE( env->logger().contains( "TextManager::loadResource pak:texts.xml invalid comment at byte 26" ) );
        // Texts read before the broken part stay loaded, even though the load returns false.
        EXPECT_EQ( "a", this->value( "A" ) );
        EXPECT_FALSE( texts->existText( env->cs( "B" ), nullptr ) );

        EXPECT_FALSE( this->load( "<Text Key=\"C\" Value=\"c\"/><Text Key=\"D\" Value=\"d", "tag.xml" ) );
        // The unclosed tag starts right after the 25-byte first text, at byte 25.
        EXPECT_TRUE( env->logger().contains( "TextManager::loadResource pak:tag.xml invalid tag at byte 25" ) );
        EXPECT_EQ( "c", this->value( "C" ) );
        EXPECT_FALSE( texts->existText( env->cs( "D" ), nullptr ) );
    }

    TEST_F( TextManagerTest, AMalformedTextIsLoggedWithItsPlaceAndNotTaken )
    {
        struct Case
        {
            const char * text;
            // Where the tag breaks, found in the text.
            const char * breaks;
            // The text that is not taken.
            const char * key;
            // A text of the same line that is taken all the same, or none.
            const char * taken;
        };

        // Each case sits between <Texts> and a well-formed NEXT. The reported byte is where breaks
        // first occurs in the whole file.
        const Case cases[] = {
            // The quote after Start is missing: a button would have read "Start Font=".
            {"<Text Key=\"START\" Value=\"Start Font=\"Main\"/>", "Main", "START", nullptr},
            // The quote before Open is missing: the value would run on over the next line's
            // opening, up to the quote after its Key, which then stands in a name.
            {"<Text Key=\"OPEN\" Value=Open\"/>", "NEXT", "OPEN", nullptr},
            {"<Text Key=\"BARE\" Value=\"bare\" Font/>", "Font", "BARE", nullptr},
            // The closing quote is missing: the value runs on over the next line's opening.
            {"<Text Key=\"CUT\" Value=\"cut/>\n  <Text Key=\"HIDDEN\" Value=\"hidden\"/>", "HIDDEN", "CUT", "HIDDEN"},
        };

        for( const Case & c : cases )
        {
            env->reset();

            const std::string xml = std::string( "<Texts>\n  " ) + c.text + "\n  <Text Key=\"NEXT\" Value=\"next\"/>\n</Texts>\n";
            // A malformed element does not fail the load: the broken text is dropped and NEXT is
            // still read.
            ASSERT_TRUE( this->load( xml ) ) << c.text;

            EXPECT_FALSE( texts->existText( env->cs( c.key ), nullptr ) ) << c.text;
            EXPECT_EQ( "next", this->value( "NEXT" ) ) << c.text;
            if( c.taken != nullptr )
            {
                EXPECT_TRUE( texts->existText( env->cs( c.taken ), nullptr ) ) << c.text;
            }

            // Exactly one error line per case, naming the byte where the element breaks.
            const std::vector<std::string> expected = {"TextManager::loadResource pak:texts.xml malformed element Text at byte "
                + std::to_string( xml.find( c.breaks ) ) + ": not taken"};
            EXPECT_EQ( expected, env->errors() ) << c.text;
        }
    }

    TEST_F( TextManagerTest, ATextWrittenUnusuallyIsTakenAsTheAttributesAreReadWithAWarning )
    {
        struct Case
        {
            const char * text;
            // Where it is unusual, found in the text.
            const char * unusual;
            const char * key;
            const char * value;
        };

        // In each case the value still comes out as written, and the warning names the byte where
        // the unusual form starts.
        const Case cases[] = {
            // Attributes run together.
            {"<Text Key=\"RUN\"Value=\"run\"/>", "Value", "RUN", "run"},
            // A value without "=".
            {"<Text Key=\"SAY\" Value \"say\"/>", "\"say", "SAY", "say"},
            // Text between the name and the opening quote is passed over.
            {"<Text Key=\"PASS\" Value= x \"pass\"/>", "x \"", "PASS", "pass"},
        };

        for( const Case & c : cases )
        {
            env->reset();

            const std::string xml = std::string( "<Texts>\n  " ) + c.text + "\n  <Text Key=\"NEXT\" Value=\"next\"/>\n</Texts>\n";
            ASSERT_TRUE( this->load( xml ) ) << c.text;

            EXPECT_EQ( c.value, this->value( c.key ) ) << c.text;
            EXPECT_EQ( "next", this->value( "NEXT" ) ) << c.text;
            // The warning is checked at warning level. On failure the whole log is printed to show
            // what was written instead.
            EXPECT_TRUE( env->logger().contains( LM_WARNING, "TextManager::loadResource pak:texts.xml element Text at byte "
                + std::to_string( xml.find( c.unusual ) ) + " is not written as name=\"value\" pairs: taken as read" ) ) << c.text << "\n" << env->logger().text();
            // These forms log warnings only, never errors.
            EXPECT_TRUE( env->errors().empty() ) << c.text;
        }
    }

    TEST_F( TextManagerTest, ATextWithMoreAttributesThanTheScannerHoldsIsRefused )
    {
        // MANY, plus 70 repeated Override attributes, makes 72 attributes, more than the 64 the
        // scanner holds.
        std::string xml = "<Text Key=\"MANY\" Value=\"many\"";
        for( int index = 0; index != 70; ++index )
        {
            xml += " Override=\"1\"";
        }
        xml += "/><Text Key=\"NEXT\" Value=\"next\"/>";

        // The load still succeeds: MANY is refused and the NEXT after it is read.
        ASSERT_TRUE( this->load( xml ) );

        EXPECT_FALSE( texts->existText( env->cs( "MANY" ), nullptr ) );
        EXPECT_EQ( "next", this->value( "NEXT" ) );
        EXPECT_TRUE( env->logger().contains( "TextManager::loadResource pak:texts.xml invalid text with more than 64 attributes" ) );
    }

    TEST_F( TextManagerTest, AMissingKeyIsLoggedByGetTextEntryOnly )
    {
        ASSERT_TRUE( this->load( "<Text Key=\"A\" Value=\"a\"/>" ) );

        // existText on a missing key returns false without logging.
        EXPECT_FALSE( texts->existText( env->cs( "NONE" ), nullptr ) );
        EXPECT_TRUE( env->errors().empty() );

        // getTextEntry returns null for a missing key and logs that key.
        EXPECT_EQ( nullptr, texts->getTextEntry( env->cs( "NONE" ) ) );
        EXPECT_TRUE( env->logger().contains( "TextManager::getTextEntry: TextManager can't find string associated with key - 'NONE'" ) );

        const TextEntryInterface * a = texts->getTextEntry( env->cs( "A" ) );
        ASSERT_NE( nullptr, a );
        EXPECT_STREQ( "a", a->getValue().c_str() );

        // finalize empties the table, so even A is gone afterwards.
        texts->finalize();
        EXPECT_FALSE( texts->existText( env->cs( "A" ), nullptr ) );
    }

    TEST_F( TextManagerTest, ValidateReportsEveryMissingFont )
    {
        // The fonts file loads Main from Fonts/valid, and validate later reports the default font
        // Missing as not found.
        writeTestFont( "Fonts/valid", "ab", false );
        env->put( "fonts.ini", testFontsIni( "Main", "Fonts/valid", false, "", "Missing" ) );
        ASSERT_TRUE( texts->loadFonts( env->cs( "eng" ), env->cs( "pak" ), env->cs( "fonts.ini" ) ) );

        ASSERT_TRUE( this->load( "<Text Key=\"A\" Value=\"a\" Font=\"Main\"/><Text Key=\"B\" Value=\"b\" Font=\"Other\"/>"
            "<Text Key=\"C\" Value=\"c\" Font=\"Third\"/><Text Key=\"D\" Value=\"d\"/>" ) );

        // B and C name fonts that were never loaded, so validate fails and reports each of them
        // along with the default.
        EXPECT_FALSE( texts->validate() );
        EXPECT_TRUE( env->logger().contains( "TextManager::validate not found default font Missing" ) );
        EXPECT_TRUE( env->logger().contains( "TextManager::loadResource not found font Other for text B" ) );
        EXPECT_TRUE( env->logger().contains( "TextManager::loadResource not found font Third for text C" ) );

        env->logger().clear();
        // A second fonts file sets Default to Main, then B is overridden to use Main and C to use
        // no font.
        env->put( "fonts2.ini", "[GAME_FONTS]\nDefault = Main\n" );
        ASSERT_TRUE( texts->loadFonts( env->cs( "eng" ), env->cs( "pak" ), env->cs( "fonts2.ini" ) ) );
        ASSERT_TRUE( this->load( "<Text Key=\"B\" Value=\"b\" Font=\"Main\" Override=\"1\"/><Text Key=\"C\" Value=\"c\" Override=\"1\"/>", "fixed.xml" ) );

        // With a loaded default and each text's font known or absent, validate passes and logs no
        // error.
        EXPECT_TRUE( texts->validate() );
        EXPECT_TRUE( env->errors().empty() );
    }
}
