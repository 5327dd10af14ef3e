/*
 * Tests the render texture manager against a recording render environment shared by the whole
 * program. Each test resets the recording render system, clears the logger and uses the
 * environment's shared texture manager, except the format test, which builds its own manager per
 * case. The tests check how requested sizes are rounded to power-of-two device images and UV
 * ranges, how edge pixels are copied into padding, how formats are picked from what the device
 * supports, and how failures are logged. They also cover the file cache by group and name, and how
 * a released cached texture is revived from the graveyard with its old image.
 */
#include "Support/Services/RenderTestEnvironment.h"

#include "Services/RenderTextureManager/RenderTextureManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tavik
{
    namespace
    {
        class RenderTextureManagerTest
            : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                // The environment is a singleton, so its render system, logger and graveyard carry
                // over between tests unless reset here and in TearDown.
                env = &RenderTestEnvironment::get();
                // Clears failure flags and recorded calls a previous test may have left, such as
                // failCreateImage.
                env->renderSystem().reset();
                textures = env->textureManager();
                env->logger().clear();
            }

            void TearDown() override
            {
                // Nothing buried by one test is found by the next.
                env->graveyard()->update( 1000.f );
            }

            // Assumes every image comes from the recording render system, so the cast exposes its
            // pixel buffer and pitch to the test.
            static RecordingImage * image( const RenderTextureInterfacePtr & _texture )
            {
                return static_cast<RecordingImage *>(_texture->getImage().get());
            }

        protected:
            RenderTestEnvironment * env = nullptr;
            RenderTextureServiceInterface * textures = nullptr;
        };

        // One size case: the requested size, the power-of-two device size it should round to, and
        // the UV maximum, which is requested over device size.
        struct SizeCase
        {
            std::uint32_t width;
            std::uint32_t height;
            std::uint32_t hwWidth;
            std::uint32_t hwHeight;
            float u;
            float v;
        };

        TEST_F( RenderTextureManagerTest, DeviceImagesArePowersOfTwoAndTheUVCoverThePicture )
        {
            // For example 100x60 rounds to 128x64, giving u = 100/128 = 0.78125 and v = 60/64 =
            // 0.9375; 64 is already a power of two and keeps u = 1; 3 rounds to 4, giving v =
            // 0.75.
            const SizeCase cases[] = {
                {100, 60, 128, 64, 0.78125f, 0.9375f},
                {64, 64, 64, 64, 1.f, 1.f},
                {64, 3, 64, 4, 1.f, 0.75f},
                {1, 1, 1, 1, 1.f, 1.f},
            };

            for( const SizeCase & test : cases )
            {
                RenderTextureInterfacePtr texture = textures->createTexture( 1, test.width, test.height, 4, 1, PF_UNKNOWN );
                ASSERT_TRUE( texture != nullptr );

                EXPECT_EQ( test.hwWidth, texture->getImage()->getWidth() ) << test.width << "x" << test.height;
                EXPECT_EQ( test.hwHeight, texture->getImage()->getHeight() ) << test.width << "x" << test.height;
                // The hardware rect follows the device image, while getRect keeps the requested
                // size.
                EXPECT_EQ( test.hwWidth, texture->getHWRect().right );
                EXPECT_EQ( test.hwHeight, texture->getHWRect().bottom );
                EXPECT_EQ( test.width, texture->getRect().right );
                EXPECT_EQ( test.height, texture->getRect().bottom );

                const float * uv = texture->getUV();
                EXPECT_EQ( 0.f, uv[0] );
                EXPECT_EQ( 0.f, uv[1] );
                EXPECT_FLOAT_EQ( test.u, uv[2] );
                EXPECT_FLOAT_EQ( test.v, uv[3] );
                // A texture made straight from a size has no file name until it is cached under
                // one.
                EXPECT_TRUE( texture->getFileName().size() == 0 );
            }
        }

        // Padding the 100x60 picture inside a 128x64 image should copy its last column into column
        // 100 and its last row into row 60, and leave all other padding alone.
        TEST_F( RenderTextureManagerTest, ImageQualityRepeatsTheLastColumnAndRow )
        {
            RenderTextureInterfacePtr texture = textures->createTexture( 1, 100, 60, 4, 1, PF_UNKNOWN );
            RecordingImage * recorded = image( texture );

            // Each byte gets x + 3y + c, so neighbouring columns and rows differ and a wrong copy
            // shows.
            for( std::uint32_t y = 0; y != 60; ++y )
            {
                for( std::uint32_t x = 0; x != 100; ++x )
                {
                    for( std::uint32_t c = 0; c != 4; ++c )
                    {
                        recorded->pixels[y * recorded->pitch + x * 4 + c] = static_cast<unsigned char>(x + y * 3 + c);
                    }
                }
            }

            // Runs the padding fill directly on the image's own buffer, with its real pitch in
            // bytes per row.
            textures->imageQuality_( texture, recorded->pixels.data(), recorded->pitch );

            for( std::uint32_t y = 0; y != 60; ++y )
            {
                for( std::uint32_t c = 0; c != 4; ++c )
                {
                    // Column 99 is the picture's last column, and column 100 is the first padding
                    // column, which should repeat it on every row.
                    EXPECT_EQ( recorded->pixels[y * recorded->pitch + 99 * 4 + c], recorded->pixels[y * recorded->pitch + 100 * 4 + c] ) << "row " << y;
                }
            }

            // Goes to 101 so the corner pixel at column 100 is also checked to be copied down into
            // row 60; only channel 0 is compared here.
            for( std::uint32_t x = 0; x != 101; ++x )
            {
                EXPECT_EQ( recorded->pixels[59 * recorded->pitch + x * 4], recorded->pixels[60 * recorded->pitch + x * 4] ) << "column " << x;
            }

            // Beyond that one column and row the padding is untouched.
            EXPECT_EQ( 0xCD, recorded->pixels[101 * 4] );
            // Pixel 101 of row 0 and the start of row 61 lie past the single copied column and
            // row.
            EXPECT_EQ( 0xCD, recorded->pixels[61 * recorded->pitch] );

            // The log shows the picture and device sizes the fill worked from, 100 of 128 wide and
            // 60 of 64 high.
            EXPECT_TRUE( env->logger().contains( "imageQuality_ width 100 - 128" ) );
            EXPECT_TRUE( env->logger().contains( "imageQuality_ height 60 - 64" ) );
        }

        // A three-channel texture gets an R8G8B8 image here, and the padding fill leaves its bytes
        // exactly as they were.
        TEST_F( RenderTextureManagerTest, ImageQualityLeavesOtherFormatsAlone )
        {
            RenderTextureInterfacePtr texture = textures->createTexture( 1, 100, 60, 3, 1, PF_UNKNOWN );
            RecordingImage * recorded = image( texture );
            ASSERT_EQ( PF_R8G8B8, recorded->getPixelFormat() );

            std::vector<unsigned char> before = recorded->pixels;
            textures->imageQuality_( texture, recorded->pixels.data(), recorded->pitch );

            EXPECT_EQ( before, recorded->pixels );
        }

        // One format case: the requested channel count, which formats the device offers, and the
        // format and device channel count expected to be picked.
        struct FormatCase
        {
            const char * name;
            std::uint32_t channels;
            bool supportA8;
            bool supportR8G8B8;
            PixelFormat format;
            std::uint32_t deviceChannels;
        };

        TEST_F( RenderTextureManagerTest, FormatZeroTakesWhatTheDeviceOffers )
        {
            // One channel takes A8 when it is offered and falls back to X8R8G8B8 otherwise; three
            // channels take R8G8B8 or fall back the same way; four channels always get A8R8G8B8.
            const FormatCase cases[] = {
                {"one channel with A8", 1, true, true, PF_A8, 1},
                {"one channel without A8", 1, false, true, PF_X8R8G8B8, 4},
                {"three channels with R8G8B8", 3, true, true, PF_R8G8B8, 3},
                {"three channels without R8G8B8", 3, true, false, PF_X8R8G8B8, 4},
                {"four channels", 4, false, false, PF_A8R8G8B8, 4},
            };

            for( const FormatCase & test : cases )
            {
                RecordingRenderSystem & rs = env->renderSystem();
                rs.reset();
                // Each case starts from the full supported set after reset and removes only the
                // formats it lacks.
                if( test.supportA8 == false )
                {
                    rs.supportedFormats.erase( PF_A8 );
                }
                if( test.supportR8G8B8 == false )
                {
                    rs.supportedFormats.erase( PF_R8G8B8 );
                }

                // A fresh manager is initialized after the supported set has been changed, so each
                // case's manager works against that case's device.
                RenderTextureManager manager;
                manager.setServiceProvider( env->provider() );
                manager.initialize();

                RenderTextureInterfacePtr texture = manager.createTexture( 1, 30, 30, test.channels, 1, PF_UNKNOWN );
                ASSERT_TRUE( texture != nullptr ) << test.name;
                EXPECT_EQ( test.format, texture->getImage()->getPixelFormat() ) << test.name;
                EXPECT_EQ( test.deviceChannels, texture->getImage()->getChannels() ) << test.name;
                // The texture keeps the requested channel count even when the device image has
                // more.
                EXPECT_EQ( test.channels, texture->getChannels() ) << test.name;

                // 30 rounds up to 32, so memory is 32*32*device channels; for a one-channel
                // request without A8 that is 32*32*4 = 4096, not 1024.
                std::uint32_t expectedMemory = 32 * 32 * test.deviceChannels;
                EXPECT_EQ( expectedMemory, manager.getImageMemoryUse( 30, 30, test.channels, 1, PF_UNKNOWN ) ) << test.name;
                EXPECT_EQ( expectedMemory, texture->getMemoryUse() ) << test.name;

                // The texture is dropped before finalize so the manager is not torn down while one
                // of its textures is still referenced.
                texture = nullptr;
                manager.finalize();
            }

            // Restores the full supported set for the tests that use the shared manager.
            env->renderSystem().reset();
        }

        // When image creation fails, each of the three creation paths returns null and logs the
        // rounded device size, not the requested one: 100x60 becomes 128x64 and 10x10 becomes
        // 16x16.
        TEST_F( RenderTextureManagerTest, AFailedImageIsReportedWithTheRoundedSize )
        {
            env->renderSystem().failCreateImage = true;

            EXPECT_TRUE( textures->createTexture( 1, 100, 60, 4, 1, PF_UNKNOWN ) == nullptr );
            EXPECT_TRUE( env->logger().contains( "RenderEngine::createTexture_ invalid create image 128x64" ) );

            EXPECT_TRUE( textures->createDynamicTexture( 100, 60, 3, 1, PF_UNKNOWN ) == nullptr );
            EXPECT_TRUE( env->logger().contains( "RenderEngine::createDynamicTexture couldn't create image 128x64 channels 3" ) );

            EXPECT_TRUE( textures->createRenderTargetTexture( 10, 10, 4, 1, PF_UNKNOWN ) == nullptr );
            EXPECT_TRUE( env->logger().contains( "RenderTextureManager::createRenderTargetTexture couldn't create RenderTargetTexture 16x16 4" ) );
        }

        // Caching under the same group and name a second time keeps the first texture, while the
        // same name in another group is a separate entry.
        TEST_F( RenderTextureManagerTest, TheCacheKeepsTheFirstTextureOfAGroupAndName )
        {
            tessel::const_string group = env->name( "pak" );
            tessel::const_string otherGroup = env->name( "other" );
            tessel::const_string name = env->name( "images/a.png" );

            RenderTextureInterfacePtr first = textures->createTexture( 1, 8, 8, 4, 1, PF_UNKNOWN );
            RenderTextureInterfacePtr second = textures->createTexture( 1, 8, 8, 4, 1, PF_UNKNOWN );
            RenderTextureInterfacePtr elsewhere = textures->createTexture( 1, 8, 8, 4, 1, PF_UNKNOWN );

            textures->cacheFileTexture( group, name, first );
            textures->cacheFileTexture( group, name, second );
            textures->cacheFileTexture( otherGroup, name, elsewhere );

            std::vector<std::string> lines = env->logger().take();
            // All three cache calls log, including the second one that does not replace the first.
            EXPECT_EQ( 3u, std::count_if( lines.begin(), lines.end(), []( const std::string & _line ) { return _line.find( "RenderEngine::cacheFileTexture cache texture images/a.png" ) != std::string::npos; } ) );

            EXPECT_EQ( first.get(), textures->getTexture( group, name ).get() );
            EXPECT_EQ( elsewhere.get(), textures->getTexture( otherGroup, name ).get() );
            // loadTexture with a cached group and name returns the cached texture instead of
            // making a new one.
            EXPECT_EQ( first.get(), textures->loadTexture( group, name, env->name( "pngImage" ) ).get() );

            // out starts non-null so the test can see that a failed hasTexture lookup resets it to
            // null.
            RenderTextureInterfacePtr out = second;
            EXPECT_TRUE( textures->hasTexture( group, name, nullptr ) );
            EXPECT_FALSE( textures->hasTexture( group, env->name( "missing.png" ), &out ) );
            EXPECT_TRUE( out == nullptr );
            EXPECT_TRUE( textures->hasTexture( otherGroup, name, &out ) );
            EXPECT_EQ( elsewhere.get(), out.get() );
            out = nullptr;

            // The second texture was never listed: its end leaves the first one cached.
            second = nullptr;
            EXPECT_EQ( first.get(), textures->getTexture( group, name ).get() );

            first = nullptr;
            // Releasing the last reference to the first texture removes its entry, and the other
            // group's entry is untouched.
            EXPECT_TRUE( textures->getTexture( group, name ) == nullptr );
            EXPECT_TRUE( textures->getTexture( otherGroup, name ) != nullptr );
        }

        // A cached file texture that is released is kept in the graveyard, and loading it again
        // gives a new texture object, with a new id, on the same image, without creating a new
        // device image.
        TEST_F( RenderTextureManagerTest, AReleasedFileTextureComesBackFromTheGraveyardOnItsImage )
        {
            tessel::const_string group = env->name( "pak" );
            tessel::const_string name = env->name( "images/b.png" );

            RenderTextureInterfacePtr texture = textures->createTexture( 1, 100, 60, 4, 1, PF_UNKNOWN );
            textures->cacheFileTexture( group, name, texture );

            std::uint32_t oldId = texture->getId();
            const RenderImageInterface * oldImage = texture->getImage().get();
            texture = nullptr;

            // 999 stays below the 1000 that TearDown uses to empty the graveyard, so the buried
            // texture is still there.
            env->graveyard()->update( 999.f );

            // Forgets earlier calls so the createImage count below covers only the reload.
            env->renderSystem().clearCalls();
            RenderTextureInterfacePtr again = textures->loadTexture( group, name, env->name( "pngImage" ) );
            ASSERT_TRUE( again != nullptr );
            EXPECT_NE( oldId, again->getId() );
            EXPECT_EQ( oldImage, again->getImage().get() );
            EXPECT_EQ( 100u, again->getWidth() );
            EXPECT_EQ( 60u, again->getHeight() );
            EXPECT_EQ( 0u, env->renderSystem().calls( "createImage" ).size() );
            EXPECT_EQ( again.get(), textures->getTexture( group, name ).get() );

            // The same name in another group is not that texture.
            EXPECT_TRUE( textures->getTexture( env->name( "other" ), name ) == nullptr );
        }

        // A texture with no file name does not go to the graveyard when released, so nothing else
        // keeps its image alive.
        TEST_F( RenderTextureManagerTest, AnUnnamedTextureIsNeverBuried )
        {
            RenderTextureInterfacePtr texture = textures->createTexture( 1, 8, 8, 4, 1, PF_UNKNOWN );
            RenderImageInterfacePtr image = texture->getImage();
            texture = nullptr;

            // Only this test's reference is left on the image.
            EXPECT_EQ( 1u, image->getReference() );
        }

        // Collects the file name of each texture the manager visits.
        class CountingVisitor
            : public VisitorRenderTextureInterface
        {
        public:
            void visitRenderTexture( RenderTextureInterface * _texture ) override
            {
                names.push_back( _texture->getFileName().c_str() );
            }

            std::vector<std::string> names;
        };

        // Caching a 16x16 RGBA texture raises the debug count by one and the memory by 16*16*4 =
        // 1024 bytes, and releasing it brings both back.
        TEST_F( RenderTextureManagerTest, VisitorsSeeTheCachedTexturesAndTheDebugCountsFollowThem )
        {
            // Counts are taken as differences because textures from earlier tests may still be
            // counted in the shared manager.
            std::uint32_t countBefore = textures->getTextureDebugInfo().textureCount;
            std::uint32_t memoryBefore = textures->getTextureDebugInfo().textureMemory;

            RenderTextureInterfacePtr texture = textures->createTexture( 1, 16, 16, 4, 1, PF_UNKNOWN );
            textures->cacheFileTexture( env->name( "pak" ), env->name( "visited.png" ), texture );

            EXPECT_EQ( countBefore + 1, textures->getTextureDebugInfo().textureCount );
            EXPECT_EQ( memoryBefore + 16 * 16 * 4, textures->getTextureDebugInfo().textureMemory );

            CountingVisitor visitor;
            textures->visitTexture( &visitor );
            EXPECT_NE( visitor.names.end(), std::find( visitor.names.begin(), visitor.names.end(), "visited.png" ) );

            texture = nullptr;
            EXPECT_EQ( countBefore, textures->getTextureDebugInfo().textureCount );
            EXPECT_EQ( memoryBefore, textures->getTextureDebugInfo().textureMemory );
        }
    }
}
