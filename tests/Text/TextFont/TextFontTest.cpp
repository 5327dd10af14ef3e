/*
 * Tests how the text manager reads a fonts INI into named fonts, and how each font then reports
 * its settings, glyphs and textures. The fixture stores the INI text in the test environment under
 * a chosen path and loads it with the "eng" and "pak" names. It looks fonts up through existFont,
 * which leaves the pointer null for an unknown name. Fonts from earlier loads stay, so one test
 * can load several files in turn. getFont compiles a font's images and takes a reference that
 * releaseFont gives back; the textures live only while a reference is held.
 */
#include "Support/Text/TextTestEnvironment.h"

#include "Text/TextFont/TextFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        class TextFontTest
            : public TextTest
        {
        protected:
            // Returns whatever loadFonts returns. Fonts read by earlier calls stay loaded, which
            // the duplicate-name test relies on.
            bool loadFonts( const std::string & _ini, const char * _path = "fonts.ini" )
            {
                env->put( _path, _ini );

                return texts->loadFonts( env->cs( "eng" ), env->cs( "pak" ), env->cs( _path ) );
            }

            // existFont's boolean is dropped: found stays null for an unknown name, so callers
            // test the pointer instead.
            TextFontInterfacePtr font( const char * _name ) const
            {
                TextFontInterfacePtr found;
                texts->existFont( env->cs( _name ), found );

                return found;
            }
        };

        // Collects the name of every font that visitFonts hands over, so a test can count the
        // fonts loaded.
        class NameVisitor
            : public VisitorTextFontInterface
        {
        public:
            void visit( const TextFontInterfacePtr & _font ) override
            {
                names.push_back( _font->getName().c_str() );
            }

            std::vector<std::string> names;
        };
    }

    TEST_F( TextFontTest, TheIniGivesEachFontItsFilesColoursAndSpacing )
    {
        writeTestFont( "Fonts/a", "AV", true );
        writeTestFont( "Fonts/b", "AV", false );

        // Red sets every optional key and Plain sets none. Default picks Plain even though Red is
        // listed first.
        ASSERT_TRUE( this->loadFonts( "[GAME_FONTS]\nFont = Red\nFont = Plain\nDefault = Plain\n"
            "[Red]\nGlyph = Fonts/a.xml\nImage = Fonts/a.png\nOutline = Fonts/a_outline.png\nColorFont = 255 0 0 255\nColorOutline = 1 0 0 1\nLineOffset = 2\nCharOffset = -1.5\n"
            "[Plain]\nGlyph = Fonts/b.xml\nImage = Fonts/b.png\n" ) );
        EXPECT_TRUE( env->errors().empty() );

        EXPECT_STREQ( "Plain", texts->getDefaultFontName().c_str() );

        TextFontInterfacePtr red = this->font( "Red" );
        ASSERT_TRUE( red != nullptr );
        EXPECT_STREQ( "Red", red->getName().c_str() );
        // Each optional key that is present adds its own flag. Plain has none of them, so its
        // params are 0 below.
        EXPECT_EQ( std::uint32_t( EFP_COLOR_FONT | EFP_COLOR_OUTLINE | EFP_LINE_OFFSET | EFP_CHAR_OFFSET ), red->getFontParams() );
        // "255 0 0 255" becomes opaque red in ARGB: alpha FF, red FF, green 00, blue 00.
        EXPECT_EQ( 0xFFFF0000u, red->getColorFont().getAsARGB() );
        // The INI's scale is 0 to 255: "1 0 0 1" is almost black and almost transparent.
        EXPECT_FLOAT_EQ( 1.f / 255.f, red->getColorOutline().getR() );
        EXPECT_FLOAT_EQ( 1.f / 255.f, red->getColorOutline().getA() );
        EXPECT_EQ( 0.f, red->getColorOutline().getG() );
        EXPECT_EQ( 2.f, red->getLineOffset() );
        EXPECT_EQ( -1.5f, red->getCharOffset() );
        // The height of 10 comes from the glyph file that writeTestFont wrote, not from the INI.
        EXPECT_EQ( 10.f, red->getFontHeight() );

        TextFontInterfacePtr plain = this->font( "Plain" );
        ASSERT_TRUE( plain != nullptr );
        EXPECT_EQ( 0u, plain->getFontParams() );
        EXPECT_TRUE( plain->getColorFont().isIdentity() );

        NameVisitor visitor;
        texts->visitFonts( &visitor );
        // Two fonts were declared, so two names are visited. The Default key adds no font.
        EXPECT_EQ( 2u, visitor.names.size() );

        TextFontInterfacePtr missing;
        // An unknown name fails existFont, leaves its out-pointer null, and getFont returns null
        // too.
        EXPECT_FALSE( texts->existFont( env->cs( "Blue" ), missing ) );
        EXPECT_TRUE( missing == nullptr );
        EXPECT_TRUE( texts->getFont( env->cs( "Blue" ) ) == nullptr );
    }

    TEST_F( TextFontTest, GlyphsAndKerningComeFromTheGlyphSet )
    {
        writeTestFont( "Fonts/k", "AV", false );
        ASSERT_TRUE( this->loadFonts( testFontsIni( "K", "Fonts/k", false, "", "" ) ) );

        TextFontInterfacePtr k = this->font( "K" );
        ASSERT_TRUE( k != nullptr );

        EXPECT_TRUE( k->hasGlyph( 'A' ) );
        EXPECT_FALSE( k->hasGlyph( 'B' ) );

        Glyph glyph;
        // getGlyph takes a char and the char after it. The kerning belongs to that ordered pair: A
        // before V gives -2, while V before A below gives 0.
        ASSERT_TRUE( k->getGlyph( 'A', 'V', &glyph ) );
        EXPECT_EQ( -2.f, glyph.kerning );
        EXPECT_EQ( 10.f, glyph.advance );
        EXPECT_EQ( 8.f, glyph.rect.z );
        EXPECT_EQ( 0.f, glyph.offset.y );

        ASSERT_TRUE( k->getGlyph( 'V', 'A', &glyph ) );
        EXPECT_EQ( 0.f, glyph.kerning );
        EXPECT_EQ( 8.f, glyph.rect.x );

        // The sentinel 123 shows that a failed getGlyph leaves the output glyph untouched.
        Glyph untouched;
        untouched.advance = 123.f;
        EXPECT_FALSE( k->getGlyph( 'B', 0, &untouched ) );
        EXPECT_EQ( 123.f, untouched.advance );
    }

    TEST_F( TextFontTest, ImagesAreLoadedFromTheFirstCompileReferenceToTheLast )
    {
        writeTestFont( "Fonts/c", "A", true );
        ASSERT_TRUE( this->loadFonts( testFontsIni( "C", "Fonts/c", true, "", "" ) ) );

        TextFontInterfacePtr c = this->font( "C" );
        ASSERT_TRUE( c != nullptr );
        // Loading the INI by itself loads no texture; the images wait for the first getFont.
        EXPECT_TRUE( c->getTextureFont() == nullptr );

        TextFontInterfacePtr first = texts->getFont( env->cs( "C" ) );
        TextFontInterfacePtr second = texts->getFont( env->cs( "C" ) );
        ASSERT_TRUE( c == first );
        ASSERT_TRUE( c->getTextureFont() != nullptr );
        ASSERT_TRUE( c->getTextureOutline() != nullptr );
        EXPECT_EQ( 256u, c->getTextureFont()->getWidth() );
        // Each getFont adds one reference, so two calls give a count of 2.
        EXPECT_EQ( 2u, static_cast<TextFont *>(c.get())->countReference() );

        // Dropping to one reference keeps the textures. The second release, the last one, frees
        // both the font and the outline texture.
        texts->releaseFont( first );
        EXPECT_TRUE( c->getTextureFont() != nullptr );

        texts->releaseFont( second );
        EXPECT_TRUE( c->getTextureFont() == nullptr );
        EXPECT_TRUE( c->getTextureOutline() == nullptr );
    }

    TEST_F( TextFontTest, AFontWhoseImagesAreMissingDoesNotCompile )
    {
        writeTestFont( "Fonts/d", "A", false );
        ASSERT_TRUE( this->loadFonts( "[GAME_FONTS]\nFont = NoOutline\nFont = NoImage\n"
            "[NoOutline]\nGlyph = Fonts/d.xml\nImage = Fonts/d.png\nOutline = Fonts/d_outline.png\n"
            "[NoImage]\nGlyph = Fonts/d.xml\nImage = Fonts/none.png\n", "missing.ini" ) );

        // Fonts/d was written without its outline image, so compiling fails, getFont returns null
        // and the path is logged.
        EXPECT_TRUE( texts->getFont( env->cs( "NoOutline" ) ) == nullptr );
        EXPECT_TRUE( env->logger().contains( "TextFont::_compile 'NoOutline' can't loaded outline image file 'Fonts/d_outline.png'" ) );

        TextFontInterfacePtr noOutline = this->font( "NoOutline" );
        EXPECT_TRUE( noOutline->getTextureFont() == nullptr );
        // A failed compile holds no reference and keeps no texture.
        EXPECT_EQ( 0u, static_cast<TextFont *>(noOutline.get())->countReference() );

        // No file was ever written for Fonts/none.png, so this font fails at its main image
        // instead.
        EXPECT_TRUE( texts->getFont( env->cs( "NoImage" ) ) == nullptr );
        EXPECT_TRUE( env->logger().contains( "TextFont::_compile 'NoImage' invalid loading font image 'Fonts/none.png'" ) );

        // The next try loads again: the missing image has come.
        writeTestFont( "Fonts/d", "A", true );
        // The earlier failure was not kept: this getFont compiles the font, and releaseFont
        // balances the reference it took.
        TextFontInterfacePtr compiled = texts->getFont( env->cs( "NoOutline" ) );
        ASSERT_TRUE( compiled != nullptr );
        texts->releaseFont( compiled );
    }

    // Each case breaks Bad in a different way. loadFonts then returns false, keeps Good, which was
    // read before Bad, and never reads Later.
    TEST_F( TextFontTest, TheFirstBadFontStopsTheFileAndKeepsTheFontsBeforeIt )
    {
        writeTestFont( "Fonts/e", "A", false );

        struct Case
        {
            const char * section;
            const char * log;
        };

        // The cases are, in order: no [Bad] section at all, no Glyph key, a Glyph file that does
        // not exist, and no Image key.
        const Case cases[] = {
            {"", "TextManager::loadFonts invalid pak:bad.ini section for FONT Bad"},
            {"[Bad]\nImage = Fonts/e.png\n", "TextManager::loadFonts invalid pak:bad.ini font Bad don't setup Glyph"},
            {"[Bad]\nGlyph = Fonts/none.xml\nImage = Fonts/e.png\n", "TextManager::loadFonts invalid pak:bad.ini font Bad don't load Glyph Fonts/none.xml"},
            {"[Bad]\nGlyph = Fonts/e.xml\n", "TextManager::loadFonts invalid pak:bad.ini font Bad dont setup Image"},
        };

        for( const Case & c : cases )
        {
            env->reset();

            EXPECT_FALSE( this->loadFonts( std::string( "[GAME_FONTS]\nFont = Good\nFont = Bad\nFont = Later\nDefault = Good\n"
                "[Good]\nGlyph = Fonts/e.xml\nImage = Fonts/e.png\n[Later]\nGlyph = Fonts/e.xml\nImage = Fonts/e.png\n" ) + c.section, "bad.ini" ) ) << c.log;

            EXPECT_TRUE( env->logger().contains( c.log ) ) << c.log;
            EXPECT_TRUE( this->font( "Good" ) != nullptr );
            EXPECT_TRUE( this->font( "Bad" ) == nullptr );
            EXPECT_TRUE( this->font( "Later" ) == nullptr );
        }
    }

    TEST_F( TextFontTest, TheFirstDeclarationOfANameStaysAndDefaultNeedsNoFonts )
    {
        writeTestFont( "Fonts/f", "A", false );
        writeTestFont( "Fonts/g", "AB", false );

        ASSERT_TRUE( this->loadFonts( testFontsIni( "Same", "Fonts/f", false, "", "" ), "first.ini" ) );
        // Redeclaring Same in a second file logs no error, and the font from first.ini stays,
        // since it has no 'B' glyph.
        ASSERT_TRUE( this->loadFonts( testFontsIni( "Same", "Fonts/g", false, "", "" ), "second.ini" ) );
        EXPECT_TRUE( env->errors().empty() );
        EXPECT_FALSE( this->font( "Same" )->hasGlyph( 'B' ) );

        // A file holding only Default loads, and the name it gives need not belong to any loaded
        // font.
        ASSERT_TRUE( this->loadFonts( "[GAME_FONTS]\nDefault = Nowhere\n", "default.ini" ) );
        EXPECT_STREQ( "Nowhere", texts->getDefaultFontName().c_str() );
    }

    TEST_F( TextFontTest, AFileThatIsNoFontsIniIsRefused )
    {
        // none.ini was never stored, so the open step fails.
        EXPECT_FALSE( texts->loadFonts( env->cs( "eng" ), env->cs( "pak" ), env->cs( "none.ini" ) ) );
        EXPECT_TRUE( env->logger().contains( "TextManager::loadFonts Invalid open settings none.ini" ) );

        // A file of 16384 semicolons opens but fails to load, and is logged as a load error rather
        // than an open error.
        EXPECT_FALSE( this->loadFonts( std::string( 16384, ';' ), "huge.ini" ) );
        EXPECT_TRUE( env->logger().contains( "TextManager::loadFonts Invalid load settings huge.ini" ) );
    }
}
