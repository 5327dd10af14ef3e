/*
 * Checks which render states the engine sends between draw calls as materials change, and its
 * handling of device restores and built-in textures. The tests cover texture and stage changes,
 * the null texture in empty slots, the full state replay and new buffers after a device restore,
 * the reporting of failures, and the built-in textures' pixels for each device format. SetUp
 * builds two stages and two textures on top of the base fixture, then clears the calls recorded so
 * far. The blend stage uses modulate ops with alpha blending on, and the debug stage uses
 * select-second-argument ops with blending off. callsBeforeDraw reduces the recorded calls to the
 * material state sent just before a chosen draw, which is what most assertions compare.
 */
#include "RenderEngineFixture.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Tavik
{
    namespace
    {
        // Base fixture plus two stages and two textures shared by the state tests.
        class RenderEngineStateTest
            : public RenderEngineFixture
        {
        protected:
            void SetUp() override
            {
                RenderEngineFixture::SetUp();

                blend.textureStages[0].colorOp = TOP_MODULATE;
                blend.textureStages[0].alphaOp = TOP_MODULATE;
                blend.blendSrc = BF_SOURCE_ALPHA;
                blend.blendDst = BF_ONE_MINUS_SOURCE_ALPHA;
                blend.alphaBlendEnable = true;

                debug.textureStages[0].colorOp = TOP_SELECTARG2;
                debug.textureStages[0].alphaOp = TOP_SELECTARG2;
                debug.blendSrc = BF_SOURCE_ALPHA;
                debug.blendDst = BF_ONE_MINUS_SOURCE_ALPHA;
                debug.alphaBlendEnable = false;

                first = env->textureManager()->createTexture( 1, 4, 4, 4, 1, PF_UNKNOWN );
                second = env->textureManager()->createTexture( 1, 4, 4, 4, 1, PF_UNKNOWN );
                // Drops the calls recorded while the textures were created.
                rs->clearCalls();
            }

            // A material with one texture slot holding _texture; it keeps the stage's address, so
            // the stage must outlive it, as the fixture members do.
            TestMaterialPtr textured( std::uint32_t _id, const RenderStage & _stage, const RenderTextureInterfacePtr & _texture )
            {
                TestMaterialPtr result( new TestMaterial( _id, &_stage ) );
                result->setTextures( 1, _texture );
                return result;
            }

            // The material calls between two draw calls: no buffer, viewport or pass matrix calls.
            std::vector<std::string> callsBeforeDraw( std::uint32_t _draw ) const
            {
                std::vector<std::string> all = rs->calls();
                std::vector<std::string> between;
                std::uint32_t draw = 0;

                for( const std::string & line : all )
                {
                    // 20 is the length of "drawIndexedPrimitive", so this is a prefix match on
                    // draw calls.
                    if( line.compare( 0, 20, "drawIndexedPrimitive" ) == 0 )
                    {
                        // Reaching draw number _draw returns the calls gathered since the draw
                        // before it; each earlier draw empties the list. With fewer draws, the
                        // calls after the last draw are returned.
                        if( draw++ == _draw )
                        {
                            break;
                        }

                        between.clear();
                        continue;
                    }

                    bool skipped = false;
                    // Buffer, viewport and matrix calls are dropped by prefix, so only material
                    // state is left.
                    for( const char * prefix : {"lock", "unlock", "setViewport", "setWorldMatrix", "setModelViewMatrix", "setProjectionMatrix", "setIndexBuffer", "setVertexBuffer"} )
                    {
                        skipped = skipped || line.compare( 0, std::strlen( prefix ), prefix ) == 0;
                    }

                    if( skipped == true )
                    {
                        continue;
                    }

                    between.push_back( line );
                }

                return between;
            }

            static std::uint32_t imageId( const RenderTextureInterfacePtr & _texture )
            {
                // The recording image id behind a texture, used to build the expected setTexture
                // lines.
                return static_cast<const RecordingImage *>(_texture->getImage().get())->id;
            }

            static std::string setTexture( std::uint32_t _stage, std::uint32_t _image )
            {
                // Builds the line the recording system logs for binding an image to a texture
                // stage.
                return "setTexture " + std::to_string( _stage ) + " image " + std::to_string( _image );
            }

        protected:
            RenderStage blend;
            RenderStage debug;
            RenderTextureInterfacePtr first;
            RenderTextureInterfacePtr second;
        };

        TEST_F( RenderEngineStateTest, AnUntexturedMaterialAfterATexturedOneDisablesStageZero )
        {
            TestMaterialPtr sprite = textured( 1, blend, first );
            TestMaterialPtr lines( new TestMaterial( 2, &debug ) );

            quad( sprite, 0.f, 0.f, 10.f, 10.f );
            quad( lines, 20.f, 0.f, 30.f, 10.f );
            frame();

            std::vector<std::string> expectedFirst = {
                setTexture( 0, imageId( first ) ),
                "setTextureStageColorOp 0 3 3 1",
                "setTextureStageAlphaOp 0 3 3 1",
                "setAlphaBlendEnable 1",
                "setSrcBlendFactor 7",
                "setDstBlendFactor 9",
            };
            // For the first draw, the texture and stage zero ops are sent, followed by the blend
            // switch and factors of the blend stage.
            EXPECT_EQ( expectedFirst, callsBeforeDraw( 0 ) );

            std::vector<std::string> expectedSecond = {
                "setTexture 0 image 0",
                "setTextureAddressing 0 0 0",
                "setTextureStageColorOp 0 0 3 1",
                "setTextureStageAlphaOp 0 0 3 1",
                "setTextureStageTexCoordIndex 0 0",
                "setTextureMatrix 0 none",
                "setAlphaBlendEnable 0",
            };
            // The untextured material unbinds stage zero and resets its addressing, ops,
            // coordinate index and matrix, then turns blending off for the debug stage; the blend
            // factors, being unchanged, are not sent again.
            EXPECT_EQ( expectedSecond, callsBeforeDraw( 1 ) );
        }

        TEST_F( RenderEngineStateTest, MaterialsOfOneStageOnlyChangeTheirTextures )
        {
            TestMaterialPtr a = textured( 1, blend, first );
            TestMaterialPtr b = textured( 2, blend, second );

            quad( a, 0.f, 0.f, 10.f, 10.f );
            quad( b, 20.f, 0.f, 30.f, 10.f );
            quad( a, 40.f, 0.f, 50.f, 10.f );
            frame();

            // Each material shares the previous draw's stage, so only the texture change is sent.
            EXPECT_EQ( (std::vector<std::string>{setTexture( 0, imageId( second ) )}), callsBeforeDraw( 1 ) );
            EXPECT_EQ( (std::vector<std::string>{setTexture( 0, imageId( first ) )}), callsBeforeDraw( 2 ) );
        }

        TEST_F( RenderEngineStateTest, TheSameMaterialInALaterPassSendsNothing )
        {
            TestMaterialPtr a = textured( 1, blend, first );
            std::unique_ptr<RenderCamera> other = makeTestCamera( Viewport( 0.f, 0.f, 1024.f, 768.f ), true );

            quad( a, 0.f, 0.f, 10.f, 10.f );
            quad( a, 20.f, 0.f, 30.f, 10.f, other.get() );
            frame();

            EXPECT_EQ( 2u, rs->draws.size() );
            // The texture is set once, even though the pass changes between the two draws.
            EXPECT_EQ( 1u, rs->calls( "setTexture " ).size() );
        }

        TEST_F( RenderEngineStateTest, TexturingComesBackAfterAnUntexturedMaterialOfTheSameStage )
        {
            // One stage for both: the stage is the one applied last, yet stage 0 was reset
            // by the untextured material and must be set up again for the textured one.
            TestMaterialPtr a = textured( 1, blend, first );
            TestMaterialPtr plain( new TestMaterial( 2, &blend ) );
            TestMaterialPtr b = textured( 3, blend, second );

            quad( a, 0.f, 0.f, 10.f, 10.f );
            quad( plain, 20.f, 0.f, 30.f, 10.f );
            quad( b, 40.f, 0.f, 50.f, 10.f );
            frame();

            std::vector<std::string> third = callsBeforeDraw( 2 );
            // The third draw must send stage zero's ops again, even though its stage matches the
            // one before it.
            EXPECT_NE( third.end(), std::find( third.begin(), third.end(), "setTextureStageColorOp 0 3 3 1" ) );
            EXPECT_NE( third.end(), std::find( third.begin(), third.end(), "setTextureStageAlphaOp 0 3 3 1" ) );
        }

        TEST_F( RenderEngineStateTest, AnEmptyTextureSlotGetsTheNullTexture )
        {
            // The built-in null texture, fetched by name so that its image id can be compared.
            RenderTextureInterfacePtr nullTexture = env->textureManager()->getTexture( tessel::const_string::none(), env->name( "__null__" ) );
            ASSERT_TRUE( nullTexture != nullptr );

            TestMaterialPtr twoSlots( new TestMaterial( 1, &blend ) );
            // Two slots, the second left null.
            twoSlots->setTextures( 2, first, nullptr );

            quad( twoSlots, 0.f, 0.f, 10.f, 10.f );
            frame();

            // The null slot gets the null texture's image instead of being unbound.
            EXPECT_EQ( (std::vector<std::string>{setTexture( 0, imageId( first ) ), setTexture( 1, imageId( nullTexture ) )}), rs->calls( "setTexture " ) );
        }

        TEST_F( RenderEngineStateTest, ADeviceRestoreMakesNewBuffersAndSendsEveryState )
        {
            TestMaterialPtr a = textured( 1, blend, first );

            quad( a, 0.f, 0.f, 10.f, 10.f );
            frame();
            // Kept to check that the next frame locks a different vertex buffer.
            std::string oldLock = rs->calls( "lockVertexBuffer" ).at( 0 );

            rs->clearCalls();
            env->logger().clear();
            // Changing vsync here leads to a device restore, as the expected log line shows.
            engine->setVSync( true );

            EXPECT_TRUE( env->logger().contains( "RenderEngine::onRenderSystemDeviceRestored" ) );
            EXPECT_EQ( 1u, rs->calls( "releaseIndexBuffer" ).size() );
            EXPECT_EQ( 1u, rs->calls( "releaseVertexBuffer" ).size() );
            // The buffers are created again with the sizes the engine was made with.
            EXPECT_EQ( (std::vector<std::string>{"createIndexBuffer 48000 0"}), rs->calls( "createIndexBuffer" ) );
            EXPECT_EQ( (std::vector<std::string>{"createVertexBuffer 32000 32 1"}), rs->calls( "createVertexBuffer" ) );

            // On restore, each listed state is sent once.
            for( const char * state : {"setCullMode 0", "setFillMode 2", "setDepthBufferTestEnable 0", "setDepthBufferWriteEnable 0", "setDepthBufferCmpFunc 3", "setAlphaTestEnable 0", "setAlphaBlendEnable 1", "setAlphaCmpFunc 6 1", "setLightingEnable 0", "setSrcBlendFactor 7", "setDstBlendFactor 9", "setTextureStageColorOp 0 3 3 1", "setTextureStageFilter 1 2 0", "setTextureStageFilter 1 0 2", "setTextureStageFilter 1 1 2", "setVertexDeclaration 32 0x242"} )
            {
                EXPECT_EQ( 1u, rs->calls( state ).size() ) << state;
            }

            // The new buffers are the ones bound and filled from now on.
            engine->beginScene();
            rs->clearCalls();
            quad( a, 0.f, 0.f, 10.f, 10.f );
            frame();

            EXPECT_NE( oldLock, rs->calls( "lockVertexBuffer" ).at( 0 ) );
            EXPECT_EQ( 1u, rs->calls( "setIndexBuffer" ).size() );
            EXPECT_EQ( 1u, rs->draws.size() );
            // Only the new pair of buffers is still alive.
            EXPECT_EQ( 2u, rs->liveIndexBuffers() + rs->liveVertexBuffers() - 0u );
        }

        TEST_F( RenderEngineStateTest, AFailedRestoreIsReportedToTheRenderSystem )
        {
            rs->failCreateIndexBuffer = true;

            // The restore returns false when the index buffer can't be created, and both failures
            // are logged.
            EXPECT_FALSE( engine->onRenderSystemDeviceRestored() );
            EXPECT_TRUE( env->logger().contains( "RenderEngine::recreate2DBuffers_: can't create index buffer for 48000 indicies" ) );
            EXPECT_TRUE( env->logger().contains( "RenderEngine::onRenderSystemDeviceRestored invalid recreate buffers" ) );
        }

        // One device setup: whether the three-byte format is offered, and the channel count the
        // built-in images should then have.
        struct SolidTextureCase
        {
            const char * name;
            bool supportR8G8B8;
            std::uint32_t channels;
        };

        TEST_F( RenderEngineStateTest, TheBuiltInTexturesAreFilledInEveryDeviceFormat )
        {
            const SolidTextureCase cases[] = {
                {"three-byte device format", true, 3},
                {"four-byte device format", false, 4},
            };

            // Each case rebuilds the texture manager and the engine under its own device formats.
            engine->finalize();
            engine.reset();

            for( const SolidTextureCase & test : cases )
            {
                if( test.supportR8G8B8 == false )
                {
                    // Without three-byte support, the built-in images are expected to use four
                    // bytes.
                    rs->supportedFormats.erase( PF_R8G8B8 );
                }
                env->textureManager()->initialize();

                engine = env->makeRenderEngine();

                RenderTextureInterfacePtr nullTexture = env->textureManager()->getTexture( tessel::const_string::none(), env->name( "__null__" ) );
                RenderTextureInterfacePtr whitePixel = env->textureManager()->getTexture( tessel::const_string::none(), env->name( "WhitePixel" ) );
                ASSERT_TRUE( nullTexture != nullptr ) << test.name;
                ASSERT_TRUE( whitePixel != nullptr ) << test.name;

                const RecordingImage * nullImage = static_cast<const RecordingImage *>(nullTexture->getImage().get());
                const RecordingImage * whiteImage = static_cast<const RecordingImage *>(whitePixel->getImage().get());
                ASSERT_EQ( test.channels, nullImage->getChannels() ) << test.name;

                // Blue, green / red, black; the fourth byte, where there is one, opaque.
                const unsigned char colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 255}};
                for( std::uint32_t pixel = 0; pixel != 4; ++pixel )
                {
                    // Two pixels per row: the row is pixel / 2 at pitch bytes apart and the column
                    // is pixel % 2 at channels bytes apart; for example, pixel 3 in the three-byte
                    // case starts at pitch + 3.
                    std::uint32_t offset = (pixel / 2) * nullImage->pitch + (pixel % 2) * test.channels;

                    for( std::uint32_t channel = 0; channel != test.channels; ++channel )
                    {
                        EXPECT_EQ( colours[pixel][channel], nullImage->pixels[offset + channel] ) << test.name << " pixel " << pixel;
                        // The white pixel image is read at the same offsets, and every byte is
                        // 255.
                        EXPECT_EQ( 255, whiteImage->pixels[offset + channel] ) << test.name << " pixel " << pixel;
                    }
                }

                // Drops the texture references before the engine and manager are torn down.
                nullTexture = nullptr;
                whitePixel = nullptr;
                engine->finalize();
                engine.reset();

                // Resets the render system and the texture manager so the next case starts from a
                // fresh state.
                rs->reset();
                env->textureManager()->initialize();
            }

            // Leaves an engine for TearDown to finalize.
            engine = env->makeRenderEngine();
        }

        TEST_F( RenderEngineStateTest, AWindowWithoutItsBuiltInTexturesIsRefused )
        {
            std::unique_ptr<RenderEngine> failing( new RenderEngine() );
            failing->setServiceProvider( env->provider() );
            failing->initialize( 32000, 48000 );

            // From now on image creation fails, so the null texture can't be made while the window
            // is created.
            rs->failCreateImage = true;
            env->logger().clear();

            Resolution resolution( 64, 48 );
            // The window is refused once the null texture fails, and both the texture manager and
            // the engine log the failure.
            EXPECT_FALSE( failing->createRenderWindow( resolution, resolution, Viewport( 0.f, 0.f, 64.f, 48.f ), 32, false, nullptr, 0, 0 ) );
            EXPECT_TRUE( env->logger().contains( "RenderTextureManager::createNullTexture_ invalid create null texture 2:2" ) );
            EXPECT_TRUE( env->logger().contains( "RenderEngine::createRenderWindow invalid create __null__ texture" ) );

            rs->failCreateImage = false;
            failing->finalize();
            failing.reset();
            // Points the render system listener back at the fixture's engine after the failing
            // engine is gone.
            rs->setRenderSystemListener( engine.get() );
        }
    }
}
