/*
 * Tests the render material manager. Materials are asked for by stage name, wrap flags, primitive
 * type and a list of textures. Equal requests return one shared object, and ids are recycled once
 * every holder drops a material. The wrap flags pick a stage copy whose address modes are clamp or
 * wrap, and the built-in stages keep fixed states. Unknown stages or too many textures give null.
 * Each test builds its own manager against the shared RenderTestEnvironment after resetting its
 * render system, and makes two textures before clearing the logger.
 */
#include "Support/Services/RenderTestEnvironment.h"

#include "Services/RenderMaterial/RenderMaterial.h"
#include "Services/RenderMaterialManager/RenderMaterialManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tavik
{
    namespace
    {
        // A manager of its own for each test, so that ids start from 1.
        class RenderMaterialManagerTest
            : public ::testing::Test
        {
        protected:
            // The render system is reset before the manager initializes, so no state from an
            // earlier test reaches the new manager's tables; a failed initialize stops the test
            // here.
            void SetUp() override
            {
                env = &RenderTestEnvironment::get();
                env->renderSystem().reset();

                manager.reset( new RenderMaterialManager() );
                manager->setServiceProvider( env->provider() );
                ASSERT_TRUE( manager->initialize() );

                // Both textures have the same parameters but are separate objects, so their ids
                // differ; the tests that tell materials apart by texture identity rely on that.
                textures[0] = env->textureManager()->createTexture( 1, 4, 4, 4, 1, PF_UNKNOWN );
                textures[1] = env->textureManager()->createTexture( 1, 4, 4, 4, 1, PF_UNKNOWN );
                // Cleared after setup so that log checks, such as the zero count for an unknown
                // stage, see only the test's own calls.
                env->logger().clear();
            }

            void TearDown() override
            {
                // Runs even when the test has already called finalize itself, as the last test
                // does.
                manager->finalize();
                manager.reset();
            }

            // Turns the stage's C string into the environment's name type and forwards every other
            // argument unchanged.
            RenderMaterialInterfacePtr get( const char * _stage, bool _wrapU, bool _wrapV, std::uint32_t _primitive, std::uint32_t _count, const RenderTextureInterfacePtr * _textures )
            {
                return manager->getMaterial( env->name( _stage ), _wrapU, _wrapV, _primitive, _count, _textures );
            }

        protected:
            RenderTestEnvironment * env = nullptr;
            std::unique_ptr<RenderMaterialManager> manager;
            RenderTextureInterfacePtr textures[2];
        };

        // Traces ids: first gets 1, again is the same object, other gets 2; once id 1 is freed, a
        // new key takes it and the next new material gets 3.
        TEST_F( RenderMaterialManagerTest, EqualRequestsShareAMaterialAndAFreedIdIsReused )
        {
            RenderMaterialInterfacePtr first = get( "BlendSprite", false, false, PT_TRIANGLELIST, 1, textures );
            RenderMaterialInterfacePtr again = get( "BlendSprite", false, false, PT_TRIANGLELIST, 1, textures );
            RenderMaterialInterfacePtr other = get( "SolidSprite", false, false, PT_TRIANGLELIST, 1, textures );

            ASSERT_TRUE( first != nullptr );
            EXPECT_EQ( first.get(), again.get() );
            EXPECT_EQ( 1u, first->getId() );
            EXPECT_EQ( 2u, other->getId() );

            // Both holders must go before the material is released; dropping first alone would
            // leave again holding id 1.
            first = nullptr;
            again = nullptr;

            // The wrap flags differ from other's, so this is a new material rather than the cached
            // SolidSprite with id 2, and it takes the freed id 1.
            RenderMaterialInterfacePtr third = get( "SolidSprite", true, true, PT_TRIANGLELIST, 1, textures );
            EXPECT_EQ( 1u, third->getId() );

            // The earlier BlendSprite material was released, so an equal request builds a new one
            // with the next unused id, 3, instead of returning the old object.
            RenderMaterialInterfacePtr fourth = get( "BlendSprite", false, false, PT_TRIANGLELIST, 1, textures );
            EXPECT_EQ( 3u, fourth->getId() );
        }

        TEST_F( RenderMaterialManagerTest, WrappingChoosesTheStageCopy )
        {
            // One row of the expected address modes for a pair of wrap flags.
            struct WrapCase
            {
                bool wrapU;
                bool wrapV;
                std::uint32_t addressU;
                std::uint32_t addressV;
            };

            const WrapCase cases[] = {
                {false, false, TAM_CLAMP, TAM_CLAMP},
                {true, false, TAM_WRAP, TAM_CLAMP},
                {false, true, TAM_CLAMP, TAM_WRAP},
                {true, true, TAM_WRAP, TAM_WRAP},
            };

            for( const WrapCase & test : cases )
            {
                // Each of the four flag pairs is a different key, so each row gets a material of
                // its own and its own stage copy.
                RenderMaterialInterfacePtr material = get( "ExternalAlpha", test.wrapU, test.wrapV, PT_TRIANGLELIST, 2, textures );
                const RenderStage * stage = material->getStage();

                // Every texture stage of the copy is checked, not just the two that the two
                // textures use.
                for( const RenderTextureStage & textureStage : stage->textureStages )
                {
                    EXPECT_EQ( test.addressU, textureStage.addressU ) << test.wrapU << test.wrapV;
                    EXPECT_EQ( test.addressV, textureStage.addressV ) << test.wrapU << test.wrapV;
                }
            }
        }

        TEST_F( RenderMaterialManagerTest, TextureOrderAndIdentityMakeDifferentMaterials )
        {
            RenderTextureInterfacePtr swapped[2] = {textures[1], textures[0]};

            // Same stage, flags and primitive, with only the texture order swapped: the key
            // depends on order.
            RenderMaterialInterfacePtr forward = get( "ExternalAlpha", false, false, PT_TRIANGLELIST, 2, textures );
            RenderMaterialInterfacePtr backward = get( "ExternalAlpha", false, false, PT_TRIANGLELIST, 2, swapped );

            EXPECT_NE( forward.get(), backward.get() );
            // In both materials the texture id matches the first texture passed.
            EXPECT_EQ( textures[0]->getId(), static_cast<RenderMaterial *>(forward.get())->getTextureId() );
            EXPECT_EQ( textures[1]->getId(), static_cast<RenderMaterial *>(backward.get())->getTextureId() );

            // Another texture object on an equal image is another material too.
            RenderTextureInterfacePtr copy = env->textureManager()->createRenderTexture( textures[0]->getImage(), 1, 4, 4, 4 );
            // &copy serves as a one-element texture array; copy shares the image of textures[0]
            // but is a different texture object.
            RenderMaterialInterfacePtr copied = get( "BlendSprite", false, false, PT_TRIANGLELIST, 1, &copy );
            RenderMaterialInterfacePtr original = get( "BlendSprite", false, false, PT_TRIANGLELIST, 1, textures );
            EXPECT_NE( copied.get(), original.get() );
        }

        TEST_F( RenderMaterialManagerTest, TheDebugMaterialHasNoTextures )
        {
            // A count of zero with a null array is a valid request for a textureless material.
            RenderMaterialInterfacePtr debug = get( "Debug", false, false, PT_LINELIST, 0, nullptr );

            ASSERT_TRUE( debug != nullptr );
            EXPECT_EQ( 0u, static_cast<RenderMaterial *>(debug.get())->getTextureId() );
            EXPECT_EQ( 0u, debug->getTextureCount() );
            EXPECT_EQ( PT_LINELIST, debug->getPrimitiveType() );
            // Index 0 returns null when the material holds no textures.
            EXPECT_TRUE( debug->getTexture( 0 ) == nullptr );
            EXPECT_EQ( TOP_SELECTARG2, debug->getStage()->textureStages[0].colorOp );
            EXPECT_FALSE( debug->getStage()->alphaBlendEnable );
        }

        TEST_F( RenderMaterialManagerTest, UnknownStagesGiveNothingAndTakenNamesAreKept )
        {
            EXPECT_TRUE( get( "NoSuchStage", false, false, PT_TRIANGLELIST, 0, nullptr ) == nullptr );
            EXPECT_EQ( 0u, env->logger().take().size() );

            // Differs from the built-in BlendSprite in blendDst, so the check after the refused
            // create shows which stage was kept.
            RenderStage replacement;
            replacement.blendDst = BF_ZERO;
            EXPECT_FALSE( manager->createRenderStage( env->name( "BlendSprite" ), replacement ) );
            EXPECT_TRUE( env->logger().contains( "RenderEngine::createRenderStage: RenderStage 'BlendSprite' is already created!" ) );

            RenderMaterialInterfacePtr blend = get( "BlendSprite", false, false, PT_TRIANGLELIST, 1, textures );
            EXPECT_EQ( BF_ONE_MINUS_SOURCE_ALPHA, blend->getStage()->blendDst );

            // More textures than a material holds are refused rather than read past.
            EXPECT_TRUE( get( "BlendSprite", false, false, PT_TRIANGLELIST, 3, textures ) == nullptr );
        }

        // Expected states of one built-in stage; the digit after a field names texture stage 0 or
        // 1, and a second digit names the argument, so colorArg02 is stage 0's colorArg2.
        struct StageCase
        {
            const char * name;
            std::uint32_t colorOp0, colorArg01, colorArg02;
            std::uint32_t alphaOp0;
            std::uint32_t colorOp1, alphaOp1, alphaArg11, alphaArg12;
            std::uint32_t texCoord1;
            std::uint32_t blendSrc, blendDst;
            bool alphaBlend;
        };

        // Besides the per-stage rows, every built-in stage is checked for no depth writes, no
        // alpha test, no mipmap filter, linear magnification and texture coordinate index 0 on
        // stage 0.
        TEST_F( RenderMaterialManagerTest, TheBuiltInStagesHoldTheirStates )
        {
            const StageCase cases[] = {
                {"BlendSprite", TOP_MODULATE, TARG_TEXTURE, TARG_DIFFUSE, TOP_MODULATE, TOP_DISABLE, TOP_DISABLE, TARG_TEXTURE, TARG_DIFFUSE, 0, BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA, true},
                {"SolidSprite", TOP_MODULATE, TARG_TEXTURE, TARG_DIFFUSE, TOP_MODULATE, TOP_DISABLE, TOP_DISABLE, TARG_TEXTURE, TARG_DIFFUSE, 0, BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA, false},
                {"Accumulator", TOP_SELECTARG1, TARG_TEXTURE, TARG_DIFFUSE, TOP_MODULATE, TOP_DISABLE, TOP_DISABLE, TARG_TEXTURE, TARG_DIFFUSE, 0, BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA, true},
                {"ExternalAlphaIntensive", TOP_MODULATE, TARG_TEXTURE, TARG_DIFFUSE, TOP_SELECTARG1, TOP_SELECTARG1, TOP_MODULATE, TARG_TEXTURE, TARG_CURRENT, 1, BF_SOURCE_ALPHA, BF_ONE, true},
                {"ExternalAlpha_OnlyColor", TOP_SELECTARG1, TARG_DIFFUSE, TARG_DIFFUSE, TOP_SELECTARG1, TOP_SELECTARG1, TOP_MODULATE, TARG_TEXTURE, TARG_CURRENT, 1, BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA, true},
                {"OnlyColor", TOP_SELECTARG2, TARG_TEXTURE, TARG_DIFFUSE, TOP_MODULATE, TOP_DISABLE, TOP_DISABLE, TARG_TEXTURE, TARG_DIFFUSE, 0, BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA, true},
                {"ParticleIntensive", TOP_MODULATE, TARG_TEXTURE, TARG_DIFFUSE, TOP_MODULATE, TOP_DISABLE, TOP_DISABLE, TARG_TEXTURE, TARG_DIFFUSE, 0, BF_SOURCE_ALPHA, BF_ONE, true},
            };

            for( const StageCase & test : cases )
            {
                // Asked with no textures: the stage states checked here do not depend on the
                // texture list.
                RenderMaterialInterfacePtr material = get( test.name, false, false, PT_TRIANGLELIST, 0, nullptr );
                // ASSERT inside the loop ends the whole test at the first stage name that gives
                // null.
                ASSERT_TRUE( material != nullptr ) << test.name;

                const RenderStage & stage = *material->getStage();
                EXPECT_EQ( test.colorOp0, stage.textureStages[0].colorOp ) << test.name;
                EXPECT_EQ( test.colorArg01, stage.textureStages[0].colorArg1 ) << test.name;
                EXPECT_EQ( test.colorArg02, stage.textureStages[0].colorArg2 ) << test.name;
                EXPECT_EQ( test.alphaOp0, stage.textureStages[0].alphaOp ) << test.name;
                EXPECT_EQ( 0u, stage.textureStages[0].texCoordIndex ) << test.name;
                EXPECT_EQ( test.colorOp1, stage.textureStages[1].colorOp ) << test.name;
                EXPECT_EQ( test.alphaOp1, stage.textureStages[1].alphaOp ) << test.name;
                EXPECT_EQ( test.alphaArg11, stage.textureStages[1].alphaArg1 ) << test.name;
                EXPECT_EQ( test.alphaArg12, stage.textureStages[1].alphaArg2 ) << test.name;
                EXPECT_EQ( test.texCoord1, stage.textureStages[1].texCoordIndex ) << test.name;
                EXPECT_EQ( test.blendSrc, stage.blendSrc ) << test.name;
                EXPECT_EQ( test.blendDst, stage.blendDst ) << test.name;
                EXPECT_EQ( test.alphaBlend, stage.alphaBlendEnable ) << test.name;
                EXPECT_FALSE( stage.depthBufferWriteEnable ) << test.name;
                EXPECT_FALSE( stage.alphaTestEnable ) << test.name;
                EXPECT_EQ( TF_NONE, stage.textureStages[0].mipmap ) << test.name;
                EXPECT_EQ( TF_LINEAR, stage.textureStages[0].magnification ) << test.name;
            }
        }

        TEST_F( RenderMaterialManagerTest, MaterialsOutlivingTheTablesStillFreeTheirIds )
        {
            RenderMaterialInterfacePtr kept = get( "BlendSprite", false, false, PT_TRIANGLELIST, 1, textures );

            // After finalize the manager hands out nothing, even for a key that a live material
            // still matches.
            manager->finalize();
            EXPECT_TRUE( get( "BlendSprite", false, false, PT_TRIANGLELIST, 1, textures ) == nullptr );

            // Releasing a material after its manager is finalized must free its id without logging
            // anything.
            kept = nullptr;
            EXPECT_EQ( 0u, env->logger().take().size() );

            // And a material dropped after its manager is gone calls nothing back.
            RenderMaterialManager * orphan = new RenderMaterialManager();
            orphan->setServiceProvider( env->provider() );
            // The result is not checked; the test only needs a material from this manager.
            orphan->initialize();
            RenderMaterialInterfacePtr late = orphan->getMaterial( env->name( "Debug" ), false, false, PT_LINELIST, 0, nullptr );
            // The manager is deleted while late still holds its material, so the release on the
            // next line happens after the manager is gone.
            delete orphan;
            late = nullptr;
        }
    }
}
