/*
 * Checks the nine-part window node against a test window resource: drawn pixels, client and window
 * sizes, tile sizes, vertex UVs and colours, and the errors logged for bad calls. Each test gets a
 * fresh resource from SetUp and fills its parts through part(). It then makes a Window child bound
 * to that resource and draws or queries it. TearDown destroys the resource after the base fixture
 * has torn down. Part images are 4x4 unless a test sizes them otherwise.
 */
#include "Support/Nodes/NodeDrawTest.h"
#include "Support/Nodes/TestResourceWindow.h"

#include "Nodes/Window/Window.h"

#include "Foundation/ColourValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Tavik
{
    namespace
    {
        // The colour of each part, background first, then clockwise from the top-left corner.
        const std::uint32_t s_colours[9] = {0xFF202020u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFFFFu, 0xFF808000u};

        // Offsets that put every border part outside the client area, each 4 wide.
        const mt::vec2f s_offsets[9] = {{0.f, 0.f}, {-4.f, -4.f}, {0.f, -4.f}, {4.f, -4.f}, {4.f, 0.f}, {4.f, 4.f}, {0.f, 4.f}, {-4.f, 4.f}, {-4.f, 0.f}};

        class WindowTest
            : public NodeDrawTest
        {
        protected:
            void SetUp() override
            {
                NodeDrawTest::SetUp();

                resource = TestResourceWindow::make( "Frame" );
            }

            void TearDown() override
            {
                NodeDrawTest::TearDown();

                resource->destroy();
            }

            // Makes an image in the part's colour and sets it at _index with that part's offset.
            // Some tests call it again after allParts to give one part another size.
            TestResourceImage * part( std::uint32_t _index, std::uint32_t _width = 4, std::uint32_t _height = 4 )
            {
                TestResourceImage * image = this->image( "Part", _width, _height, s_colours[_index] );
                resource->setPart( _index, image, s_offsets[_index] );

                return image;
            }

            void allParts()
            {
                for( std::uint32_t index = 0; index != 9; ++index )
                {
                    this->part( index );
                }
            }

            Window * window( const char * _name = "Window" )
            {
                // The resource is set in the creation callback.
                Window * window = this->child<Window>( "Window", _name, [this]( Window * _window ) { _window->setResourceWindow( resource ); } );

                return window;
            }

            TestResourceWindow * resource = nullptr;
        };
    }

    TEST_F( WindowTest, NinePartsAroundTheClientArea )
    {
        this->allParts();

        Window * window = this->window();
        window->setLocalPosition( mt::vec3f( 8.f, 8.f, 0.f ) );
        window->setClientSize( mt::vec2f( 16.f, 12.f ) );

        this->draw();

        struct Probe
        {
            std::int32_t x, y;
            std::uint32_t part;
        };

        // The client area is (8, 8)-(24, 20); the frame reaches 4 beyond it.
        const Probe probes[] = {
            {16, 14, 0}, {9, 9, 0}, {23, 19, 0},
            {5, 5, 1}, {16, 5, 2}, {26, 5, 3}, {26, 14, 4},
            {26, 22, 5}, {16, 22, 6}, {5, 22, 7}, {5, 14, 8},
        };

        // Each probed pixel must be near its part's colour, with the alpha byte masked off.
        for( const Probe & probe : probes )
        {
            EXPECT_TRUE( nearColour( s_colours[probe.part] & 0x00FFFFFFu, env->pixel( probe.x, probe.y ) ) ) << probe.x << ":" << probe.y;
        }

        // One pixel past each outer edge of the frame stays black: left of 4, at the right edge
        // 28, and at the bottom edge 24.
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 3, 14 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 28, 14 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 16, 24 ) ) );

        // The box is the client area only.
        const mt::box2f & box = window->getBoundingBox();
        EXPECT_EQ( 8.f, box.minimum.x );
        EXPECT_EQ( 8.f, box.minimum.y );
        EXPECT_EQ( 24.f, box.maximum.x );
        EXPECT_EQ( 20.f, box.maximum.y );
    }

    TEST_F( WindowTest, ClientSizesFromTheBackgroundAndTheCorners )
    {
        this->allParts();
        // The background is now 64x64, the top-left corner 16x16, the bottom-right corner 24x20
        // and the left edge 6x10.
        this->part( 0, 64, 64 );
        this->part( 1, 16, 16 );
        this->part( 5, 24, 20 );
        this->part( 8, 6, 10 );

        Window * window = this->window();

        // Clipping rounds each side up to whole backgrounds. 250/64 is about 3.9, so 4 tiles give
        // 256; 130/64 is about 2.03, so 3 tiles give 192.
        window->setClientSizeClip( mt::vec2f( 250.f, 130.f ) );
        EXPECT_EQ( 256.f, window->getClientSize().x );
        EXPECT_EQ( 192.f, window->getClientSize().y );

        // In tiles the fraction is dropped: 3.9 gives 3 tiles, which is 192, and 2 gives 128.
        window->setClientSizeInTiles( mt::vec2f( 3.9f, 2.f ) );
        EXPECT_EQ( 192.f, window->getClientSize().x );
        EXPECT_EQ( 128.f, window->getClientSize().y );

        // The window size adds the top-left and bottom-right corners: 200+16+24 = 240 and
        // 100+16+20 = 136.
        window->setClientSize( mt::vec2f( 200.f, 100.f ) );
        EXPECT_EQ( 240.f, window->getWindowSize().x );
        EXPECT_EQ( 136.f, window->getWindowSize().y );

        EXPECT_EQ( 6.f, window->getTileSize( 8 ).x );
        EXPECT_EQ( 10.f, window->getTileSize( 8 ).y );

        // Index 9 is one past the last part and -1 is below the first; both give a zero size and
        // an error.
        for( std::int32_t index : {9, -1} )
        {
            EXPECT_EQ( 0.f, window->getTileSize( index ).x );
            EXPECT_TRUE( env->logger().contains( LM_ERROR, "Window::getTileSize: Window invalid tile argument '" + std::to_string( index ) + "'" ) );
        }
    }

    TEST_F( WindowTest, ABackgroundNarrowerThanTheToleranceKeepsTheAskedWidth )
    {
        this->allParts();
        // The told width of 0.0005 is under the tolerance, so clipping keeps the asked 250, while
        // the height still rounds up to 3 backgrounds.
        this->part( 0, 4, 64 )->setToldSize( mt::vec2f( 0.0005f, 64.f ) );

        Window * window = this->window();
        window->setClientSizeClip( mt::vec2f( 250.f, 130.f ) );

        EXPECT_EQ( 250.f, window->getClientSize().x );
        EXPECT_EQ( 192.f, window->getClientSize().y );
    }

    TEST_F( WindowTest, WithoutABackgroundOnlyTheBorderIsDrawnAndSizingByTilesIsRefused )
    {
        for( std::uint32_t index = 1; index != 9; ++index )
        {
            this->part( index );
        }

        Window * window = this->window( "Bare" );
        window->setLocalPosition( mt::vec3f( 8.f, 8.f, 0.f ) );
        window->setClientSize( mt::vec2f( 16.f, 12.f ) );

        this->draw();

        // With no background the client centre stays black, while the top edge is still drawn.
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 16, 14 ) ) );
        EXPECT_TRUE( nearColour( s_colours[2] & 0x00FFFFFFu, env->pixel( 16, 5 ) ) );

        // Both sizing calls are refused, so the width set above stays at 16.
        window->setClientSizeClip( mt::vec2f( 100.f, 100.f ) );
        window->setClientSizeInTiles( mt::vec2f( 2.f, 2.f ) );
        EXPECT_EQ( 16.f, window->getClientSize().x );
        EXPECT_TRUE( env->logger().contains( LM_ERROR, "Window::setClientSizeClip: 'Bare' background not exist" ) );
        EXPECT_TRUE( env->logger().contains( LM_ERROR, "Window::setClientSizeInTiles: 'Bare' background not exist" ) );
        // The missing background leaves no entry from RenderEngine::renderObject2D in the log.
        EXPECT_EQ( 0u, env->logger().count( "RenderEngine::renderObject2D" ) );
    }

    TEST_F( WindowTest, EdgesRepeatTheirImageOverTheWholeClientLength )
    {
        this->allParts();
        // A 32-wide top edge over a 300-wide client repeats 300/32 = 9.375 times.
        TestResourceImage * top = this->part( 2, 32, 4 );

        Window * window = this->window();
        window->setClientSize( mt::vec2f( 300.f, 200.f ) );

        const RenderVertex2D * vertices = window->getVertices();
        const mt::vec4f & uv = top->getUVImage();

        // Vertices 8 to 11 are the quad of part 2, at four vertices per part. The quad's left side
        // starts at the image's left UV, and its right side is stretched by the repeat.
        EXPECT_FLOAT_EQ( uv.x, vertices[8].uv.x );
        EXPECT_FLOAT_EQ( uv.x + (uv.z - uv.x) * 9.375f, vertices[9].uv.x );
        EXPECT_FLOAT_EQ( uv.w, vertices[10].uv.y );
        // The second UV set matches the first on this vertex.
        EXPECT_FLOAT_EQ( vertices[9].uv.x, vertices[9].uv2.x );
    }

    TEST_F( WindowTest, APartOfNoSizeRepeatsNothingInsteadOfDividingByZero )
    {
        this->allParts();
        // The background has no told size and the right edge has no height, so a repeat count from
        // either would divide by zero.
        this->part( 0, 4, 4 )->setToldSize( mt::vec2f( 0.f, 0.f ) );
        this->part( 4, 4, 4 )->setToldSize( mt::vec2f( 4.f, 0.f ) );

        Window * window = this->window();
        window->setClientSize( mt::vec2f( 30.f, 20.f ) );

        const RenderVertex2D * vertices = window->getVertices();

        // Nine parts of four vertices make 36, and every UV must be finite.
        for( std::uint32_t index = 0; index != 36; ++index )
        {
            EXPECT_TRUE( std::isfinite( vertices[index].uv.x ) && std::isfinite( vertices[index].uv.y ) ) << index;
        }
    }

    TEST_F( WindowTest, AColourChangeRebuildsEveryVertex )
    {
        this->allParts();

        Window * window = this->window();
        // Builds the vertices once, so the colour change has to rebuild vertices that already
        // exist.
        window->getVertices();

        window->setLocalColor( ColourValue( 0.5f, 1.f, 1.f, 1.f ) );

        const RenderVertex2D * vertices = window->getVertices();

        ColourValue expected( 0.5f, 1.f, 1.f, 1.f );

        // Every vertex, not just those of some parts, takes the ARGB of the local colour.
        for( std::uint32_t index = 0; index != 36; ++index )
        {
            EXPECT_EQ( expected.getAsARGB(), vertices[index].color ) << index;
        }
    }

    TEST_F( WindowTest, AnUncompiledWindowHasNoSizeAndAResourcelessOneDoesNotCompile )
    {
        // Held outside the scene and never given a resource.
        NodeHolder<Window> window( "Window", "Loose" );

        EXPECT_EQ( 0.f, window->getWindowSize().x );
        EXPECT_TRUE( env->logger().contains( LM_ERROR, "Window::getWindowSize: 'Loose' not compiled" ) );

        window->setClientSizeInTiles( mt::vec2f( 1.f, 1.f ) );
        EXPECT_TRUE( env->logger().contains( LM_ERROR, "Window::setClientSizeInTiles: 'Loose' not compiled." ) );

        // Enabling compiles the node, and that fails because no resource was set.
        EXPECT_FALSE( window->enable() );
        EXPECT_TRUE( env->logger().contains( LM_ERROR, "Window::_compile 'Loose' resource is null" ) );
    }
}
