// A text field drawn through the real render service, with a font the glyph-font tool makes from
// a Debian font: the read-back shows every glyph of the font image where the layout puts it.

#include "Support/Codecs/PngFileReader.h"

#include "Support/Direct3D9Testing.h"
#include "Support/TestServices.h"

#include "Support/Services/DeviceRenderServices.h"

#include "Text/TextField/TextField.h"
#include "Text/TextManager/TextManager.h"
#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"

#include "Codecs/ImageCodecPlugin/ImageCodecPlugin.h"
#include "System/Win32FileGroup/Win32FileGroupPlugin.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Tests a text field drawn on a real device by checking the drawn pixels against an image built in
// software. A process-wide DeviceServices singleton sets up the text, node, codec and file
// services and mounts a temporary folder as the pak "pak". It then spawns the glyph-font tool to
// write a font into that folder and loads fonts.ini and texts.xml from it. Each test makes a
// TextField for a text key, and draw() renders it over a grey quad and reads the window back.
// compose() builds the expected image from the font's glyph metrics and the tool's PNG coverage,
// and compare() bounds the largest channel difference and counts lit pixels.
extern char ** environ;

namespace Tavik
{
    namespace
    {
        // The window's size in pixels. The read-back rectangle, the background quad and every
        // image vector use it, so pixel (x, y) sits at index y * WIDTH + x.
        constexpr std::uint32_t WIDTH = 160;
        constexpr std::uint32_t HEIGHT = 64;

        // SetUp skips every test when this file is absent, and makeFont_ hands it to the tool as
        // --font.
        const char * const s_debianFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

        // A pixel as three channels in 0..255 held as floats, so the blended expected image and
        // the read-back compare in the same units. compare's tolerance of 3 is in these units.
        struct Rgb
        {
            float r;
            float g;
            float b;
        };

        // The font image as the tool wrote it: alpha by pixel.
        struct Coverage
            : public DovalineTest::PngPixels
        {
            // Fills the inherited PngPixels fields from the file and returns whatever readPngFile
            // returned.
            bool read( const std::string & _path )
            {
                return DovalineTest::readPngFile( _path, *this );
            }

            // Reads the fourth of each pixel's four bytes, scaled to 0..1, from rows of width
            // pixels laid end to end. For x = 3, y = 2 and width 100 that is byte (2 * 100 + 3) *
            // 4 + 3 = 815. The caller keeps x and y inside the image, since nothing here checks
            // them.
            float alpha( std::int32_t _x, std::int32_t _y ) const
            {
                return float( rgba[(std::size_t( _y ) * width + std::size_t( _x )) * 4 + 3] ) / 255.f;
            }
        };

        // The services of the text and render layers over the real render system, a window, and
        // a pak with the tool's font, for the whole program.
        class DeviceServices
            : public DeviceRenderServices
        {
        public:
            // A function-local static: built by the first SetUp that gets past the font check,
            // shared by every later test, and destroyed at program exit. The window, the fonts and
            // the folder are therefore made once.
            static DeviceServices & get()
            {
                static DeviceServices services;
                return services;
            }

            // Set in the constructor from what services.add and the plugin init functions return.
            // The destructor finalizes and destroys the two plugins.
            FileServiceInterface * fileService = nullptr;
            PluginInterface * folders = nullptr;
            PluginInterface * imageCodecs = nullptr;
            TextManager * textService = nullptr;

            // The directory mkdtemp made under the system temp path. It is mounted as the pak
            // "pak", holds the tool's output and the INI and XML files, and is removed with its
            // contents by the destructor.
            std::filesystem::path folder;
            // Empty when the font was made and loaded, otherwise a message. SetUp's ASSERT_EQ
            // shows that message, so a failing tool fails each test instead of ending the program.
            std::string toolError;

        private:
            DeviceServices()
                : DeviceRenderServices( "TextFieldDeviceTest", WIDTH, HEIGHT )
            {
                TestServices & services = TestServices::get();
                ServiceProviderInterface * provider = services.provider();

                services.cacheService();
                services.add<Consts>( &serviceCreateConsts )->initialize();
                services.add<PrototypeServiceInterface>( &serviceCreatePrototypeService );
                services.add<NodeServiceInterface>( &serviceCreateNodeService )->initialize();
                services.add<CodecServiceInterface>( &serviceCreateCodecService )->initialize();
                fileService = services.add<FileServiceInterface>( &serviceCreateFileService );
                // Kept as the concrete TextManager that the static_cast takes the factory's result
                // to be; the tests call loadFonts, loadResource and existFont through it.
                textService = static_cast<TextManager *>(services.add<TextServiceInterface>( &serviceCreateTextService ));

                // mkdtemp replaces the trailing XXXXXX in the buffer with a unique name and
                // creates that directory, so each run writes into a folder of its own.
                std::string pattern = (std::filesystem::temp_directory_path() / "dovaline-text-device-XXXXXX").string();
                folder = ::mkdtemp( pattern.data() );

                // The && chain stops at the first step that fails, and any failure aborts the
                // program, because no test here can run without these services. The mount makes
                // "pak" a "dir" file group over folder, so pak paths such as fonts.ini and
                // Fonts/Sans.xml resolve inside it. The mount comes before makeFont_, which loads
                // through it.
                bool successful = fileService->initialize()
                    && initPluginWin32FileGroup( &folders )
                    && folders->initialize( provider )
                    && initPluginImageCodec( &imageCodecs )
                    && imageCodecs->initialize( provider )
                    && fileService->mountFileSystem( this->name( "pak" ), this->name( (folder.string() + "/").c_str() ), this->name( "dir" ) )
                    && textService->initialize()
                    && registerApplicationNodePrototypes( provider );

                if( successful == false )
                {
                    std::abort();
                }

                this->makeFont_();
            }

            // Runs at program exit. The text service is finalized before the pak it loaded from is
            // unmounted, and each plugin is finalized before it is destroyed.
            ~DeviceServices()
            {
                textService->finalize();
                graveyard->update( 1000.f );

                fileService->unmountFileGroup( this->name( "pak" ) );
                imageCodecs->finalize();
                imageCodecs->destroy();
                folders->finalize();
                folders->destroy();

                // With an error_code, remove_all reports a failure instead of throwing, so nothing
                // escapes this destructor.
                std::error_code ignored;
                std::filesystem::remove_all( folder, ignored );
            }

            // As a game maker does: the tool's files, a fonts INI and a texts XML in the pak.
            void makeFont_()
            {
                // Created before the tool runs; fonts.ini and SetUp expect the tool's output there
                // as Sans.xml, Sans.png and Sans_outline.png.
                std::filesystem::create_directories( folder / "Fonts" );

                std::string out = (folder / "Fonts" / "Sans").string();
                // Size 20 with outline 2, over only the characters the two texts below use: H, e,
                // l, o, W, r, d, ! and the space for "Hello World!", and A and V for "AVA". The
                // list ends with nullptr as posix_spawn requires, and GLYPH_FONT_TOOL is both the
                // program and argv[0].
                const char * arguments[] = {GLYPH_FONT_TOOL, "--font", s_debianFont, "--size", "20", "--outline", "2", "--chars", "HeloWrdAV! ", "--out", out.c_str(), "--name", "Sans", nullptr};

                pid_t pid = 0;
                int status = 0;
                // Fails if the spawn fails, if waitpid returns anything but the child, or if the
                // tool did not exit normally with status 0. Short-circuiting means waitpid runs
                // only for a child that was spawned; the child gets this process's environment.
                if( posix_spawn( &pid, GLYPH_FONT_TOOL, nullptr, nullptr, const_cast<char **>(arguments), environ ) != 0
                    || waitpid( pid, &status, 0 ) != pid || WIFEXITED( status ) == false || WEXITSTATUS( status ) != 0 )
                {
                    toolError = "glyph-font failed";

                    return;
                }

                // Sans is the only font and the default, so a field with no font name uses it. Its
                // colours, 255 255 0 and 0 0 255, are the Rgb values the tests blend glyphs and
                // outlines with.
                std::ofstream( folder / "fonts.ini" ) << "[GAME_FONTS]\nFont = Sans\nDefault = Sans\n"
                    "[Sans]\nGlyph = Fonts/Sans.xml\nImage = Fonts/Sans.png\nOutline = Fonts/Sans_outline.png\n"
                    "ColorFont = 255 255 0 255\nColorOutline = 0 0 255 255\n";

                // HELLO and AV hold the strings the tests compose by hand, "Hello World!" and
                // "AVA", so a change here must be matched there.
                std::ofstream( folder / "texts.xml" ) << "<Texts><Text Key=\"HELLO\" Value=\"Hello World!\"/><Text Key=\"AV\" Value=\"AVA\"/></Texts>";

                // Both load in locale eng from the pak. If either fails, toolError says so and
                // SetUp fails each test.
                if( textService->loadFonts( this->name( "eng" ), this->name( "pak" ), this->name( "fonts.ini" ) ) == false
                    || textService->loadResource( this->name( "eng" ), this->name( "pak" ), this->name( "texts.xml" ) ) == false )
                {
                    toolError = "the tool's font does not load";
                }
            }
        };

        class TextFieldDeviceTest
            : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                // Checked before DeviceServices::get, so on a machine without the font the window
                // and services are never made.
                if( std::filesystem::exists( s_debianFont ) == false )
                {
                    GTEST_SKIP() << s_debianFont << " is missing: scripts/install-deps.sh installs fonts-dejavu-core";
                }

                services = &DeviceServices::get();
                ASSERT_EQ( "", services->toolError );

                // The material the background quad draws with: SolidSprite over the single
                // WhitePixel texture.
                RenderTextureInterfacePtr white = services->textureManager->getTexture( tessel::const_string::none(), services->name( "WhitePixel" ) );
                ASSERT_TRUE( white != nullptr );
                solid = services->materialManager->getMaterial( services->name( "SolidSprite" ), false, false, PT_TRIANGLELIST, 1, &white );

                // The tool's two images give the coverage compose blends with, read again for each
                // test.
                ASSERT_TRUE( glyphs.read( (services->folder / "Fonts" / "Sans.png").string() ) );
                ASSERT_TRUE( outlines.read( (services->folder / "Fonts" / "Sans_outline.png").string() ) );

                // Clearing the log here leaves only the lines logged by the test body for its
                // error check.
                TestServices::get().logger().clear();
            }

            void TearDown() override
            {
                // Each test has its own fixture, so field is still nullptr when SetUp skipped or
                // stopped before make ran.
                if( field != nullptr )
                {
                    field->destroy();
                }
            }

            TextField * make( const char * _key, float _x, float _y )
            {
                // Created through the node service by the prototype name that
                // registerApplicationNodePrototypes registered.
                field = dynamic_cast<TextField *>(Helper::getService<NodeServiceInterface>( TestServices::get().provider() )->createNode( services->name( "TextField" ) ));
                EXPECT_TRUE( field != nullptr );

                field->setTextID( services->name( _key ) );
                // The position is the node's. With pixel snapping, the tests expect (6.3, 12.7) to
                // draw at (6, 13).
                field->setLocalPosition( mt::vec3f( _x, _y, 0.f ) );
                EXPECT_TRUE( field->enable() );

                return field;
            }

            // Draws the field over a grey background and reads the window back.
            std::vector<Rgb> draw()
            {
                RenderServiceInterface * render = services->renderService;

                EXPECT_TRUE( render->beginScene() );

                // The grey quad is queued before the field so the text blends over it. Its corners
                // cover the whole window, and every uv is the texture's centre.
                const float corners[4][2] = {{0.f, 0.f}, {float( WIDTH ), 0.f}, {float( WIDTH ), float( HEIGHT )}, {0.f, float( HEIGHT )}};
                for( std::uint32_t index = 0; index != 4; ++index )
                {
                    background[index].position = mt::vec3f( corners[index][0], corners[index][1], 0.f );
                    // 0xFF404040 gives 64 in each colour channel: the Rgb{64, 64, 64} the tests
                    // start the expected image from, and the grey compare treats as background.
                    background[index].color = 0xFF404040;
                    background[index].uv = mt::vec2f( 0.5f, 0.5f );
                    background[index].uv2 = background[index].uv;
                }
                render->addRenderQuad( &services->viewport, &services->camera, solid, background, 4, nullptr );

                // The field adds its passes after the background, with the services' viewport and
                // camera.
                field->render( &services->viewport, &services->camera, 0 );

                render->endScene();

                std::vector<DWORD> pixels( WIDTH * HEIGHT );
                RECT rect = {0, 0, LONG( WIDTH ), LONG( HEIGHT )};
                // Read after endScene and before swapBuffers, over the whole window.
                EXPECT_EQ( D3D_OK, HostDirect3D9ReadPixels( HostDirect3D9GetActiveDevice(), rect, pixels.data() ) );

                render->swapBuffers();

                std::vector<Rgb> image;
                for( DWORD pixel : pixels )
                {
                    // Red is taken from bits 16 to 23, green from 8 to 15 and blue from 0 to 7;
                    // the top byte is dropped. 0xFF404040 gives 64, 64, 64.
                    image.push_back( Rgb{float( (pixel >> 16) & 0xFF ), float( (pixel >> 8) & 0xFF ), float( pixel & 0xFF )} );
                }

                return image;
            }

            // What the window must show: the background, then the glyphs of _text laid out from
            // (_x, _y) as the font's metrics say, each blended in with its coverage in _image.
            void compose( std::vector<Rgb> & _expected, const Coverage & _image, const char * _text, float _x, float _y, const Rgb & _colour ) const
            {
                TextFontInterfacePtr font;
                ASSERT_TRUE( services->textService->existFont( services->name( "Sans" ), font ) );

                // pen sums the advances of the glyphs placed so far. kerning is a running total
                // that is never reset, so each glyph moves by every kerning met up to and
                // including its own.
                float pen = 0.f;
                float kerning = 0.f;

                for( const char * it = _text; *it != '\0'; ++it )
                {
                    Glyph glyph;
                    // The glyph is asked for together with the next character, or '\0' at the end,
                    // and its kerning is added before the glyph is placed.
                    ASSERT_TRUE( font->getGlyph( std::uint32_t( *it ), std::uint32_t( it[1] ), &glyph ) );

                    kerning += glyph.kerning;

                    // Rounds as floor(v + 0.5). With _x = 6, pen 0, offset.x 1.4 and no kerning,
                    // left is floor(7.9) = 7. The vertical position uses only _y and offset.y, so
                    // every glyph stays on the one line.
                    std::int32_t left = std::int32_t( std::floor( _x + pen + glyph.offset.x + kerning + 0.5f ) );
                    std::int32_t top = std::int32_t( std::floor( _y + glyph.offset.y + 0.5f ) );

                    for( std::int32_t y = 0; y != std::int32_t( glyph.size.y ); ++y )
                    {
                        for( std::int32_t x = 0; x != std::int32_t( glyph.size.x ); ++x )
                        {
                            std::int32_t px = left + x;
                            std::int32_t py = top + y;

                            // Pixels of a glyph that fall outside the window are skipped, so text
                            // may run off an edge.
                            if( px < 0 || py < 0 || px >= std::int32_t( WIDTH ) || py >= std::int32_t( HEIGHT ) )
                            {
                                continue;
                            }

                            // Coverage comes from the glyph's rectangle in the font image, offset
                            // by the pixel within the glyph.
                            float a = _image.alpha( std::int32_t( glyph.rect.x ) + x, std::int32_t( glyph.rect.y ) + y );

                            Rgb & out = _expected[std::size_t( py ) * WIDTH + std::size_t( px )];
                            // Blends over what is already there, so an outline composed first lies
                            // under the glyphs. Coverage 0.5 of 255 over 64 gives 64 * 0.5 + 255 *
                            // 0.5 = 159.5.
                            out.r = out.r * (1.f - a) + _colour.r * a;
                            out.g = out.g * (1.f - a) + _colour.g * a;
                            out.b = out.b * (1.f - a) + _colour.b * a;
                        }
                    }

                    pen += glyph.advance;
                }
            }

            // The largest difference of a channel, and how many pixels are not background.
            void compare( const std::vector<Rgb> & _expected, const std::vector<Rgb> & _actual, std::uint32_t _minimumLit ) const
            {
                float largest = 0.f;
                std::uint32_t worst = 0;
                std::uint32_t lit = 0;

                for( std::uint32_t index = 0; index != WIDTH * HEIGHT; ++index )
                {
                    const Rgb & e = _expected[index];
                    const Rgb & a = _actual[index];

                    // The largest of the three channel differences. worst keeps the first index
                    // with the overall largest, reported below as x = index % WIDTH and y = index
                    // / WIDTH.
                    float difference = std::max( {std::fabs( e.r - a.r ), std::fabs( e.g - a.g ), std::fabs( e.b - a.b )} );
                    if( difference > largest )
                    {
                        largest = difference;
                        worst = index;
                    }

                    // A pixel counts as lit when its expected colour's distances from grey 64 sum
                    // to over 30. Only the expected image is counted, so _minimumLit checks that
                    // compose put enough of the text inside the window.
                    if( std::fabs( e.r - 64.f ) + std::fabs( e.g - 64.f ) + std::fabs( e.b - 64.f ) > 30.f )
                    {
                        ++lit;
                    }
                }

                EXPECT_LE( largest, 3.f ) << "at " << worst % WIDTH << ", " << worst / WIDTH
                    << ": expected " << _expected[worst].r << " " << _expected[worst].g << " " << _expected[worst].b
                    << ", drawn " << _actual[worst].r << " " << _actual[worst].g << " " << _actual[worst].b;
                EXPECT_GE( lit, _minimumLit );
            }

        protected:
            DeviceServices * services = nullptr;
            RenderMaterialInterfacePtr solid;
            RenderVertex2D background[4];
            Coverage glyphs;
            Coverage outlines;
            TextField * field = nullptr;
        };

        TEST_F( TextFieldDeviceTest, TheGlyphsOfTheFontImageShowWhereTheLayoutPutsThem )
        {
            // Snapping moves the node from (6.3, 12.7) to the whole pixel (6, 13), where compose
            // lays out the same text. At least 300 pixels must be lit.
            this->make( "HELLO", 6.3f, 12.7f );

            std::vector<Rgb> expected( WIDTH * HEIGHT, Rgb{64.f, 64.f, 64.f} );
            this->compose( expected, glyphs, "Hello World!", 6.f, 13.f, Rgb{255.f, 255.f, 0.f} );

            this->compare( expected, this->draw(), 300 );
            // Fails on any error line with "Text" that was logged during the test, and prints the
            // log.
            EXPECT_FALSE( TestServices::get().logger().contains( LM_ERROR, "Text" ) ) << TestServices::get().logger().text();
        }

        TEST_F( TextFieldDeviceTest, TheOutlinePassLiesUnderTheGlyphsAndKerningMovesThem )
        {
            this->make( "AV", 20.f, 20.f );
            field->enableOutline( true );

            std::vector<Rgb> expected( WIDTH * HEIGHT, Rgb{64.f, 64.f, 64.f} );
            // The outline is composed first, in blue from its own image, then the yellow glyphs
            // over it: the order in which the field draws its two passes. Both follow the same
            // layout, kerning included.
            this->compose( expected, outlines, "AVA", 20.f, 20.f, Rgb{0.f, 0.f, 255.f} );
            this->compose( expected, glyphs, "AVA", 20.f, 20.f, Rgb{255.f, 255.f, 0.f} );

            this->compare( expected, this->draw(), 300 );
        }
    }
}
