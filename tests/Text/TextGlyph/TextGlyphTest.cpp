/*
 * Tests how TextGlyph reads a glyph XML file: font metrics, chars with their offsets and
 * rectangles, and kerning pairs. It also covers how bad values and tags are logged while reading
 * goes on. The fixture stores the XML as glyph.xml and initializes the glyph object from it with
 * the "eng" name and a pak name. Kerning elements attach to the char read last, so the tests check
 * that a refused char does not pass its kernings to the glyph read before it. Tests that run
 * several cases clear the log and make a new TextGlyph for each one.
 */
#include "Support/Text/TextTestEnvironment.h"

#include "Text/TextGlyph/TextGlyph.h"

#include "Foundation/Factory/FactorableUnique.h"

#include <gtest/gtest.h>

#include <string>

namespace Tavik
{
    namespace
    {
        class TextGlyphTest
            : public TextTest
        {
        protected:
            // Any pak name other than "pak" stores the file through putShort. The read-failure
            // test uses this, and initialize then reports reading 18 of 23 bytes.
            bool load( const std::string & _xml, const char * _pak = "pak" )
            {
                if( std::string( _pak ) == "pak" )
                {
                    env->put( "glyph.xml", _xml );
                }
                else
                {
                    env->putShort( "glyph.xml", _xml );
                }

                return glyph->initialize( env->provider(), env->cs( "eng" ), env->cs( _pak ), env->cs( "glyph.xml" ) );
            }

        protected:
            // Tests reassign this pointer to a new object whenever they need a fresh read.
            TextGlyphPtr glyph = new FactorableUnique<TextGlyph>();
        };
    }

    TEST_F( TextGlyphTest, CharsTakeTheirRectangleSizeAndAnOffsetTurnedAroundTheAscender )
    {
        ASSERT_TRUE( this->load( "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<font type=\"GHL\">\n  <description size=\"24\"/>\n"
            "  <metrics ascender=\"20\" height=\"26\" descender=\"-6\"/>\n"
            "  <char id=\"A\" advance=\"14\" offset=\"1 5\" rect=\"10 20 8 12\"/>\n"
            "  <char id=\"\xC3\xA9z\" advance=\"9.5\"/>\n</font>\n" ) );
        EXPECT_TRUE( env->errors().empty() );

        EXPECT_EQ( 24.f, glyph->getSize() );
        EXPECT_EQ( 26.f, glyph->getHeight() );
        EXPECT_EQ( 20.f, glyph->getAscender() );
        EXPECT_EQ( -6.f, glyph->getDescender() );

        const TextGlyphChar * a = glyph->find( 'A' );
        ASSERT_NE( nullptr, a );
        EXPECT_EQ( 14.f, a->getAdvance() );
        EXPECT_EQ( 1.f, a->getOffset().x );
        // The stored y offset is the ascender minus the given y: 20 - 5 = 15, while x stays 1.
        EXPECT_EQ( 15.f, a->getOffset().y );
        EXPECT_EQ( 10.f, a->getRect().x );
        EXPECT_EQ( 20.f, a->getRect().y );
        // z and w are the far edges: 10 + 8 = 18 and 20 + 12 = 32. getSize keeps the width 8 and
        // height 12.
        EXPECT_EQ( 18.f, a->getRect().z );
        EXPECT_EQ( 32.f, a->getRect().w );
        EXPECT_EQ( 8.f, a->getSize().x );
        EXPECT_EQ( 12.f, a->getSize().y );

        // An id of two characters is its first.
        const TextGlyphChar * e = glyph->find( 0xE9 );
        // This char has no offset attribute, so its y is 20 - 0 = 20.
        ASSERT_NE( nullptr, e );
        EXPECT_EQ( 9.5f, e->getAdvance() );
        EXPECT_EQ( 20.f, e->getOffset().y );
        EXPECT_EQ( nullptr, glyph->find( 'z' ) );
    }

    TEST_F( TextGlyphTest, KerningBelongsToTheLastCharBeforeItAndItsFirstValueCounts )
    {
        // The file has a kerning before any char, two V kernings inside A, a W kerning after
        // </char>, a duplicate A followed by T, and then V with its own kerning.
        ASSERT_TRUE( this->load( "<font type=\"GHL\"><kerning id=\"A\" advance=\"-9\"/>"
            "<char id=\"A\" advance=\"10\"><kerning id=\"V\" advance=\"-2\"/><kerning id=\"V\" advance=\"-5\"/></char>"
            "<kerning id=\"W\" advance=\"-1\"/>"
            "<char id=\"A\" advance=\"99\"/><kerning id=\"T\" advance=\"-3\"/>"
            "<char id=\"V\" advance=\"11\"/><kerning id=\"A\" advance=\"-4\"/></font>" ) );

        const TextGlyphChar * a = glyph->find( 'A' );
        ASSERT_NE( nullptr, a );
        // The second A, with advance 99, is refused as a duplicate, so the first A keeps its
        // advance of 10.
        EXPECT_EQ( 10.f, a->getAdvance() );
        // Of the two V kernings inside A, only the first, -2, counts.
        EXPECT_EQ( -2.f, a->getKerning( 'V' ) );
        // W stands outside the char element yet still goes to A, the last char taken.
        EXPECT_EQ( -1.f, a->getKerning( 'W' ) );
        EXPECT_EQ( 0.f, a->getKerning( 'T' ) );
        EXPECT_EQ( 0.f, a->getKerning( 'X' ) );
        EXPECT_EQ( -4.f, glyph->find( 'V' )->getKerning( 'A' ) );

        // The second "A" and the kerning behind it have no glyph to go to; so has the first
        // kerning, before any char.
        EXPECT_EQ( 1u, env->logger().count( "TextGlyph::addGlyphChar code 65 alredy exist!" ) );
        EXPECT_EQ( 2u, env->logger().count( "TextGlyph::initialize pak:glyph.xml invalid kerning m_glyphChar is nullptr" ) );
    }

    TEST_F( TextGlyphTest, ACharNotTakenLeavesItsKerningsWithoutAGlyph )
    {
        // The id plus 64 advance attributes make 65, one more than the scanner holds.
        std::string many = "<char id=\"B\"";
        for( int index = 0; index != 64; ++index )
        {
            many += " advance=\"1\"";
        }
        many += "/>";

        struct Case
        {
            std::string element;
            // Where a malformed tag breaks, found in the text; none for one of too many attributes.
            const char * breaks;
        };

        // The kerning of B must not go to A, the glyph read before it.
        const Case cases[] = {
            {"<char id=\"B\" advance=\"11\" rect/>", "rect/>"},
            // The quote after 11 is missing: the advance would have read "11 rect=".
            {"<char id=\"B\" advance=\"11 rect=\"1\"/>", "1\"/>"},
            {many, nullptr},
        };

        for( const Case & c : cases )
        {
            SCOPED_TRACE( c.element );

            env->logger().clear();
            glyph = new FactorableUnique<TextGlyph>();

            const std::string xml = "<font type=\"GHL\"><char id=\"A\" advance=\"10\"/><kerning id=\"V\" advance=\"-2\"/>\n"
                + c.element + "<kerning id=\"W\" advance=\"-3\"/>\n"
                "<char id=\"C\" advance=\"12\"/><kerning id=\"X\" advance=\"-4\"/></font>";
            ASSERT_TRUE( this->load( xml ) );

            // The byte in the message is where c.breaks first occurs in the XML. The case with too
            // many attributes has no byte, only a count.
            const std::string refusal = c.breaks != nullptr
                ? "malformed element char at byte " + std::to_string( xml.find( c.breaks ) ) + ": not taken"
                : "invalid element char with more than 64 attributes";

            // Exactly two errors are expected: the refusal, then the W kerning that finds no
            // glyph.
            const std::vector<std::string> expected = {
                "TextGlyph::initialize pak:glyph.xml " + refusal,
                "TextGlyph::initialize pak:glyph.xml invalid kerning m_glyphChar is nullptr",
            };
            EXPECT_EQ( expected, env->errors() );

            const TextGlyphChar * a = glyph->find( 'A' );
            ASSERT_NE( nullptr, a );
            EXPECT_EQ( -2.f, a->getKerning( 'V' ) );
            // W does not fall back to A, the char read before the refused B.
            EXPECT_EQ( 0.f, a->getKerning( 'W' ) );
            EXPECT_EQ( nullptr, glyph->find( 'B' ) );

            // The next char takes its own again.
            const TextGlyphChar * next = glyph->find( 'C' );
            ASSERT_NE( nullptr, next );
            // C's own kerning attaches, so the lost state lasts only until the next char that is
            // taken.
            EXPECT_EQ( -4.f, next->getKerning( 'X' ) );
        }
    }

    TEST_F( TextGlyphTest, ACharWrittenUnusuallyIsTakenAsItsAttributesAreReadWithAWarning )
    {
        struct Case
        {
            const char * element;
            // Where it is unusual, found in the text.
            const char * unusual;
        };

        const Case cases[] = {
            // Attributes run together.
            {"<char id=\"D\"advance=\"7\"/>", "advance"},
            // A value without "=".
            {"<char id=\"D\" advance \"7\"/>", "\"7"},
            // Text between the name and the opening quote is passed over.
            {"<char id=\"D\" advance= x \"7\"/>", "x \""},
        };

        for( const Case & c : cases )
        {
            SCOPED_TRACE( c.element );

            env->logger().clear();
            glyph = new FactorableUnique<TextGlyph>();

            // The E kerning after D shows that D became the current char, even though it was
            // written unusually.
            const std::string xml = std::string( "<font type=\"GHL\">\n" ) + c.element + "<kerning id=\"E\" advance=\"-1\"/>\n</font>\n";
            ASSERT_TRUE( this->load( xml ) );

            const TextGlyphChar * d = glyph->find( 'D' );
            ASSERT_NE( nullptr, d );
            EXPECT_EQ( 7.f, d->getAdvance() );
            EXPECT_EQ( -1.f, d->getKerning( 'E' ) );

            // The byte is where c.unusual first occurs in the XML. This is logged as a warning,
            // and the check below confirms that no error is logged.
            EXPECT_TRUE( env->logger().contains( LM_WARNING, "TextGlyph::initialize pak:glyph.xml element char at byte "
                + std::to_string( xml.find( c.unusual ) ) + " is not written as name=\"value\" pairs: taken as read" ) ) << env->logger().text();
            EXPECT_TRUE( env->errors().empty() );
        }
    }

    TEST_F( TextGlyphTest, AFileWithoutTheGhlTypeIsRefusedAfterItsGlyphsWereRead )
    {
        // There is no font element: the chars are still read, but initialize then returns false.
        EXPECT_FALSE( this->load( "<metrics height=\"10\"/><char id=\"A\" advance=\"10\"/>" ) );
        EXPECT_TRUE( env->logger().contains( "TextGlyph::initialize invalid glyph format pak:glyph.xml" ) );
        EXPECT_NE( nullptr, glyph->find( 'A' ) );

        env->logger().clear();
        glyph = new FactorableUnique<TextGlyph>();
        // The type check is case-sensitive, so "ghl" is refused.
        EXPECT_FALSE( this->load( "<font type=\"ghl\"><char id=\"A\" advance=\"10\"/></font>" ) );
        EXPECT_TRUE( env->logger().contains( "TextGlyph::initialize invalid glyph format pak:glyph.xml" ) );

        glyph = new FactorableUnique<TextGlyph>();
        // A GHL font element anywhere in the file is enough, even after one of another type.
        EXPECT_TRUE( this->load( "<font type=\"ghl\"/><font type=\"GHL\"/>" ) );
    }

    TEST_F( TextGlyphTest, UnreadableValuesAreLoggedAndReadingGoesOn )
    {
        ASSERT_TRUE( this->load( "<font type=\"GHL\"><description size=\"big\"/><metrics ascender=\"x\" height=\"10\" descender=\"-\"/>"
            "<char id=\"A\" advance=\"far\" offset=\"3\" rect=\"1 2\"/><char id=\"\" advance=\"1\"/><char id=\"\xC3\" advance=\"2\"/>"
            "<char id=\"B\"><kerning id=\"\" advance=\"none\"/></char></font>" ) );

        // Errors come one per bad value, in file order. The bad advance on A is logged as "width".
        // The empty id and the id "\xC3" both fail utf8 and both give code 0, so the second is
        // refused as a duplicate. B's kerning then fails on both its code and its advance.
        const std::vector<std::string> expected = {
            "TextGlyph::initialize pak:glyph.xml invalid read size big",
            "TextGlyph::initialize pak:glyph.xml invalid read ascender x",
            "TextGlyph::initialize pak:glyph.xml invalid read descender -",
            "TextGlyph::initialize pak:glyph.xml invalid read width far",
            "TextGlyph::initialize pak:glyph.xml invalid read offset 3",
            "TextGlyph::initialize pak:glyph.xml invalid read rect 1 2",
            "TextGlyph::initialize pak:glyph.xml invalid utf8 id ",
            "TextGlyph::initialize pak:glyph.xml invalid utf8 id \xC3",
            "TextGlyph::addGlyphChar code 0 alredy exist!",
            "TextGlyph::initialize pak:glyph.xml invalid utf8 code ",
            "TextGlyph::initialize pak:glyph.xml invalid read advance none",
        };
        EXPECT_EQ( expected, env->errors() );

        EXPECT_EQ( 10.f, glyph->getHeight() );

        // What did read stays.
        const TextGlyphChar * a = glyph->find( 'A' );
        ASSERT_NE( nullptr, a );
        // A value that failed stays 0. From the partial offset "3" the x was kept, and from rect
        // "1 2" the position was kept with a size of 0.
        EXPECT_EQ( 0.f, a->getAdvance() );
        EXPECT_EQ( 3.f, a->getOffset().x );
        EXPECT_EQ( 1.f, a->getRect().x );
        EXPECT_EQ( 2.f, a->getRect().y );
        EXPECT_EQ( 0.f, a->getSize().x );
    }

    TEST_F( TextGlyphTest, AFileThatCannotBeReadWholeOrScannedToItsEndFails )
    {
        // none.xml was never stored, so opening fails.
        EXPECT_FALSE( glyph->initialize( env->provider(), env->cs( "eng" ), env->cs( "pak" ), env->cs( "none.xml" ) ) );
        EXPECT_TRUE( env->logger().contains( "TextGlyph::initialize invalid open file pak:none.xml" ) );

        EXPECT_FALSE( this->load( "<font type=\"GHL\"/>", "shortpak" ) );
        EXPECT_TRUE( env->logger().contains( "TextGlyph::initialize invalid read file shortpak:glyph.xml (18 of 23 bytes)" ) );

        // The char tag is never closed. It starts at byte 18, right after the 18 characters of the
        // font element.
        EXPECT_FALSE( this->load( "<font type=\"GHL\"/><char id=\"A\" advance=\"10\"" ) );
        EXPECT_TRUE( env->logger().contains( "TextGlyph::initialize pak:glyph.xml invalid tag at byte 18" ) );
    }

    TEST_F( TextGlyphTest, AnElementWithMoreAttributesThanTheScannerHoldsIsRefused )
    {
        std::string xml = "<font type=\"GHL\"/><char id=\"A\"";
        for( int index = 0; index != 64; ++index )
        {
            xml += " advance=\"1\"";
        }
        xml += "/><char id=\"B\" advance=\"2\"/>";

        // Loading still succeeds: only A is refused, and B after it is read.
        ASSERT_TRUE( this->load( xml ) );
        EXPECT_EQ( nullptr, glyph->find( 'A' ) );
        EXPECT_NE( nullptr, glyph->find( 'B' ) );
        EXPECT_TRUE( env->logger().contains( "TextGlyph::initialize pak:glyph.xml invalid element char with more than 64 attributes" ) );
    }
}
