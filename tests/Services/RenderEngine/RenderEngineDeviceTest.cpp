/*
 * Draws through the real Direct3D 9 render system into a 120 x 100 window and reads pixels back.
 * The tests check that sprites land where their vertices lie, that blending mixes, that frames
 * beyond the buffers still draw every sprite, and that a reset device draws again. DeviceServices
 * builds the render services on first use and keeps them for the whole program, so every test
 * shares one device and one render service. SetUp fetches the white pixel texture and the two
 * materials and clears the shared log. Each test then opens a scene, lays a background quad,
 * queues its quads, ends the scene, reads pixels and swaps buffers.
 */
#include "Support/TestServices.h"

#include "Support/Services/DeviceRenderServices.h"

#include "Services/RenderEngine/RenderEngine.h"

#include "Interface/Render/GraveyardInterface.h"
#include "Interface/Render/RenderMaterialServiceInterface.h"
#include "Interface/Render/RenderSystemInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"

#include "Scene/RenderCamera/RenderCamera.h"

#include "Kernel/Stringize/StringizeHelper.h"

#include "Support/Direct3D9Testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // One pixel for each of 12,000 sprites.
        constexpr std::uint32_t WIDTH = 120;
        constexpr std::uint32_t HEIGHT = 100;

        // The render services over the real render system on a 120 x 100 window, in the shared
        // provider, for the whole program.
        class DeviceServices
            : public DeviceRenderServices
        {
        public:
            static DeviceServices & get()
            {
                // Built on the first call and shared by every test after it.
                static DeviceServices services;
                return services;
            }

        private:
            // Private, so get() is the only way to reach the services.
            DeviceServices()
                : DeviceRenderServices( "RenderEngineDeviceTest", WIDTH, HEIGHT )
            {
            }
        };

        class RenderEngineDeviceTest
            : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                services = &DeviceServices::get();
                render = services->renderService;

                RenderTextureInterfacePtr white = services->textureManager->getTexture( tessel::const_string::none(), services->name( "WhitePixel" ) );
                ASSERT_TRUE( white != nullptr );
                // Both materials take the same texture and triangle-list type; the blend test
                // shows BlendSprite mixing by alpha and SolidSprite ignoring it.
                blend = services->materialManager->getMaterial( services->name( "BlendSprite" ), false, false, PT_TRIANGLELIST, 1, &white );
                solid = services->materialManager->getMaterial( services->name( "SolidSprite" ), false, false, PT_TRIANGLELIST, 1, &white );
                ASSERT_TRUE( blend != nullptr && solid != nullptr );

                // Clearing the shared log here keeps setup messages out of each test's log checks.
                TestServices::get().logger().clear();
            }

            // One quad over the pixel rectangle, the white pixel's centre for every corner.
            void addQuad( RenderServiceInterface * _render, const RenderMaterialInterfacePtr & _material, float _x0, float _y0, float _x1, float _y1, std::uint32_t _colour )
            {
                // Each quad's vertices are owned by quads, so they stay alive until the fixture
                // goes away, past endScene, although addRenderQuad gets only a pointer.
                quads.emplace_back( new RenderVertex2D[4] );
                RenderVertex2D * v = quads.back().get();

                // Corners run clockwise from the top left, in pixel coordinates.
                const float corners[4][2] = {{_x0, _y0}, {_x1, _y0}, {_x1, _y1}, {_x0, _y1}};
                for( std::uint32_t index = 0; index != 4; ++index )
                {
                    v[index].position = mt::vec3f( corners[index][0], corners[index][1], 0.f );
                    v[index].color = _colour;
                    // Every corner samples the centre of the one-pixel texture, in both uv sets.
                    v[index].uv = mt::vec2f( 0.5f, 0.5f );
                    v[index].uv2 = v[index].uv;
                }

                _render->addRenderQuad( &services->viewport, &services->camera, _material, v, 4, nullptr );
            }

            // The clear covers the render system's viewport, which no pass has set before the
            // first frame: the background is a full-window quad instead.
            void background( RenderServiceInterface * _render, std::uint32_t _colour )
            {
                this->addQuad( _render, solid, 0.f, 0.f, float( WIDTH ), float( HEIGHT ), _colour );
            }

            std::uint32_t pixel( LONG _x, LONG _y ) const
            {
                DWORD value = 0;
                RECT rect = {_x, _y, _x + 1, _y + 1};
                EXPECT_EQ( D3D_OK, HostDirect3D9ReadPixels( HostDirect3D9GetActiveDevice(), rect, &value ) );
                // The read is checked here because the caller sees only the colour; alpha is
                // masked off, so comparisons cover red, green and blue.
                return value & 0x00FFFFFF;
            }

            static ::testing::AssertionResult near( std::uint32_t _expected, std::uint32_t _actual )
            {
                // Each of the three 8-bit channels may differ by at most 2, so 0x7F0080 still
                // passes for an expected 0x80007F.
                for( int shift = 0; shift != 24; shift += 8 )
                {
                    int expected = static_cast<int>((_expected >> shift) & 0xFF);
                    int actual = static_cast<int>((_actual >> shift) & 0xFF);
                    if( expected - actual > 2 || actual - expected > 2 )
                    {
                        char text[64];
                        std::snprintf( text, sizeof( text ), "expected %06X, got %06X", _expected, _actual );
                        return ::testing::AssertionFailure() << text;
                    }
                }

                return ::testing::AssertionSuccess();
            }

        protected:
            DeviceServices * services = nullptr;
            RenderServiceInterface * render = nullptr;
            RenderMaterialInterfacePtr blend;
            RenderMaterialInterfacePtr solid;
            // Vertex arrays of every quad added during the test, kept until the fixture is
            // destroyed.
            std::vector<std::unique_ptr<RenderVertex2D[]>> quads;
        };

        TEST_F( RenderEngineDeviceTest, SpritesAreDrawnWhereTheirVerticesLie )
        {
            ASSERT_TRUE( render->beginScene() );
            background( render, 0xFF000000 );
            addQuad( render, solid, 0.f, 0.f, 16.f, 16.f, 0xFFFF0000 );
            addQuad( render, solid, 32.f, 16.f, 48.f, 32.f, 0xFF00FF00 );
            // Beyond the camera: culled, never drawn.
            addQuad( render, solid, 200.f, 200.f, 216.f, 216.f, 0xFF0000FF );
            render->endScene();

            EXPECT_TRUE( near( 0xFF0000, pixel( 8, 8 ) ) );
            EXPECT_TRUE( near( 0x00FF00, pixel( 40, 24 ) ) );
            EXPECT_TRUE( near( 0x000000, pixel( 24, 8 ) ) );
            EXPECT_TRUE( near( 0x000000, pixel( 56, 40 ) ) );
            // The background and both sprites share the solid material and end in one draw call;
            // batch 2 counts the two merges.
            EXPECT_EQ( 1u, render->getDebugInfo().dips );
            EXPECT_EQ( 2u, render->getDebugInfo().batch );

            render->swapBuffers();
        }

        TEST_F( RenderEngineDeviceTest, BlendSpritesMixWithWhatLiesBelow )
        {
            ASSERT_TRUE( render->beginScene() );
            background( render, 0xFF0000FF );
            // Half-alpha red: the blend sprite over blue gives about 0x80 red and 0x7F blue, while
            // the solid sprite beside it stays pure red.
            addQuad( render, blend, 0.f, 0.f, 32.f, 48.f, 0x80FF0000 );
            addQuad( render, solid, 32.f, 0.f, 64.f, 48.f, 0x80FF0000 );
            render->endScene();

            EXPECT_TRUE( near( 0x80007F, pixel( 16, 24 ) ) );
            EXPECT_TRUE( near( 0xFF0000, pixel( 48, 24 ) ) );

            render->swapBuffers();
        }

        TEST_F( RenderEngineDeviceTest, AFrameBeyondTheBuffersIsDrawnInSeveralFills )
        {
            // A service of its own with room for two quads at a time.
            std::unique_ptr<RenderEngine> small( new RenderEngine() );
            small->setServiceProvider( TestServices::get().provider() );
            // 8 vertices hold two quads, so six quads, background included, need several fills.
            small->initialize( 8, 48000 );
            // The window exists: what a device restore does is all it needs, buffers and states.
            small->changeWindowMode( Resolution( WIDTH, HEIGHT ), Resolution( WIDTH, HEIGHT ), Viewport( 0.f, 0.f, float( WIDTH ), float( HEIGHT ) ), false );
            // The restore sends the buffers and render states the small engine draws with.
            ASSERT_TRUE( small->onRenderSystemDeviceRestored() );

            const std::uint32_t colours[5] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};

            ASSERT_TRUE( small->beginScene() );
            background( small.get(), 0xFF000000 );
            for( std::uint32_t index = 0; index != 5; ++index )
            {
                float x = float( index * 12 );
                // Materials alternate between neighbours; quads are 10 wide every 12 pixels, so
                // index 2 spans x 24..34 and its pixel 29 is sampled below.
                addQuad( small.get(), index % 2 == 0 ? solid : blend, x, 0.f, x + 10.f, 10.f, colours[index] );
            }
            small->endScene();

            EXPECT_TRUE( TestServices::get().logger().contains( "RenderEngine::makeBatches_: vertex buffer overflow" ) );
            for( std::uint32_t index = 0; index != 5; ++index )
            {
                // Every colour is opaque, so blend and solid quads alike show their full colour.
                EXPECT_TRUE( near( colours[index] & 0x00FFFFFF, pixel( LONG( index * 12 + 5 ), 5 ) ) ) << index;
            }

            small->swapBuffers();
            small->finalize();
            small.reset();

            // The small service's buffers and states were the device's last: the shared service
            // sends its own again, as after a reset.
            services->renderSystem->setRenderSystemListener( render );
            ASSERT_TRUE( render->onRenderSystemDeviceRestored() );
        }

        TEST_F( RenderEngineDeviceTest, TwelveThousandSpritesAreEachDrawnWhereTheyLie )
        {
            // A sprite on every pixel: more objects than the queue holds at first and more
            // vertices than one fill of the buffers.
            static_assert( WIDTH * HEIGHT == 12000, "one sprite a pixel" );

            auto colour = []( std::uint32_t _x, std::uint32_t _y ) {
                // Red is 2x+8 and green 2y+8, both within a byte for x below 120 and y below 100.
                // Blue alternates 0x40 and 0xC0 like a chessboard, so neighbours differ by more
                // than near allows. At x 3, y 1 the colour is 0x0E0A40.
                return 0xFF000000u | ((_x * 2 + 8) << 16) | ((_y * 2 + 8) << 8) | ((_x + _y) % 2 == 0 ? 0x40u : 0xC0u);
            };

            ASSERT_TRUE( render->beginScene() );
            background( render, 0xFF000000 );
            for( std::uint32_t y = 0; y != HEIGHT; ++y )
            {
                for( std::uint32_t x = 0; x != WIDTH; ++x )
                {
                    addQuad( render, solid, float( x ), float( y ), float( x + 1 ), float( y + 1 ), colour( x, y ) );
                }
            }
            render->endScene();

            std::vector<DWORD> pixels( WIDTH * HEIGHT );
            RECT window = {0, 0, LONG( WIDTH ), LONG( HEIGHT )};
            // One read of the whole window into 12000 pixels, row by row.
            ASSERT_EQ( D3D_OK, HostDirect3D9ReadPixels( HostDirect3D9GetActiveDevice(), window, pixels.data() ) );

            std::uint32_t wrong = 0;
            for( std::uint32_t y = 0; y != HEIGHT; ++y )
            {
                for( std::uint32_t x = 0; x != WIDTH; ++x )
                {
                    ::testing::AssertionResult drawn = near( colour( x, y ) & 0x00FFFFFF, pixels[y * WIDTH + x] & 0x00FFFFFF );
                    // Every wrong pixel is counted, but only the first 10 are reported, so a
                    // broken frame's output stays short.
                    if( drawn == false && ++wrong <= 10 )
                    {
                        ADD_FAILURE() << "sprite at " << x << ", " << y << ": " << drawn.message();
                    }
                }
            }
            EXPECT_EQ( 0u, wrong );

            // The frame's only lines say that it needed more than one fill of the buffers.
            std::vector<TestLogger::Entry> entries = TestServices::get().logger().entries();
            // At most two lines, each a message about buffer overflow; any other line would mean
            // the frame failed elsewhere.
            EXPECT_LE( entries.size(), 2u );
            for( const TestLogger::Entry & entry : entries )
            {
                EXPECT_EQ( LM_MESSAGE, entry.level ) << entry.text;
                EXPECT_NE( std::string::npos, entry.text.find( "buffer overflow" ) ) << entry.text;
            }

            render->swapBuffers();
        }

        TEST_F( RenderEngineDeviceTest, AResetDeviceComesBackWithNewBuffersAndDraws )
        {
            IDirect3DDevice9 * device = HostDirect3D9GetActiveDevice();
            // A lost device makes beginScene fail.
            ASSERT_TRUE( HostDirect3D9SetDeviceState( device, HostDirect3D9DeviceState::Lost ) );
            EXPECT_FALSE( render->beginScene() );

            // In the NotReset state, beginScene succeeds and logs the engine's restore, which
            // gives it new buffers.
            ASSERT_TRUE( HostDirect3D9SetDeviceState( device, HostDirect3D9DeviceState::NotReset ) );
            ASSERT_TRUE( render->beginScene() );
            EXPECT_TRUE( TestServices::get().logger().contains( "RenderEngine::onRenderSystemDeviceRestored" ) );

            background( render, 0xFF000000 );
            addQuad( render, solid, 0.f, 0.f, 64.f, 48.f, 0xFF00FF00 );
            render->endScene();

            // The green quad covers 0..64 by 0..48, so its centre pixel 32,24 must be green.
            EXPECT_TRUE( near( 0x00FF00, pixel( 32, 24 ) ) );

            render->swapBuffers();
        }
    }
}
