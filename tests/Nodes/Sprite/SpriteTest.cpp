/*
 * Tests Sprite drawing and material choice on top of NodeDrawTest. Each sprite is made as a child
 * with an image resource and rendered inside one frame. Its material is then compared with the one
 * the material manager returns for an expected stage name and texture count. Other tests check the
 * drawn pixels, resource reference and compile counts, custom sizing, and the errors logged when
 * there is no image, the image fails to compile or a stage is missing.
 */
#include "Support/Nodes/NodeDrawTest.h"

#include "Nodes/Sprite/Sprite.h"

#include "Interface/Render/EPrimitiveType.h"

#include "Foundation/ColourValue.h"
#include "Kernel/Consts/Consts.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tavik
{
    namespace
    {

        class SpriteTest
            : public NodeDrawTest
        {
        protected:
            // A sprite of the image under the root: placed under a parent, a node learns
            // whether it is opaque.
            Sprite * sprite( ResourceImage * _image, const char * _name = "Sprite" )
            {
                Sprite * sprite = this->child<Sprite>( "Sprite", _name, [_image]( Sprite * _sprite ) { _sprite->setResourceImage( _image ); } );

                return sprite;
            }

            // Renders the node inside one env frame; the ASSERT fails the test if frame returns
            // false.
            void draw( Node * _node )
            {
                ASSERT_TRUE( env->frame( [&]()
                {
                    _node->render( env->fullViewport(), env->windowCamera(), 0 );
                } ) );
            }

            // Builds the expected material with the image's texture and alpha texture; _count is
            // how many of the two the stage should use, 1 meaning the image texture only.
            RenderMaterialInterfacePtr material( const char * _stage, const ResourceImage * _image, std::uint32_t _count ) const
            {
                RenderTextureInterfacePtr textures[2] = {_image->getTexture(), _image->getTextureAlpha()};

                return env->materialManager()->getMaterial( env->name( _stage ), _image->isWrapU(), _image->isWrapV(), PT_TRIANGLELIST, _count, textures );
            }

        };
    }

    TEST_F( SpriteTest, IsMadeByTypeName )
    {
        // The sprite is made from the type name alone, without an image.
        NodeHolder<Sprite> sprite( "Sprite" );

        ASSERT_NE( nullptr, sprite.get() );
        EXPECT_EQ( "Sprite", std::string( sprite->getType().c_str() ) );
    }

    TEST_F( SpriteTest, DrawsItsImageTexelForTexelAtOneUnitPerPixel )
    {
        std::vector<std::uint32_t> texels;
        for( std::uint32_t index = 0; index != 16; ++index )
        {
            // Each texel has its top byte set. For index 4, bits 16–23 get 64, bits 8–15 get 255 −
            // 64 = 191, and the low byte gets 0xFF because 4 % 4 is 0; the other indexes get 0x40
            // there.
            texels.push_back( 0xFF000000u | ((index * 16u) << 16) | ((255u - index * 16u) << 8) | (index % 4 == 0 ? 0xFFu : 0x40u) );
        }

        TestResourceImage * image = this->image( "Checker" );
        image->setPicture( 4, 4, texels );

        Sprite * sprite = this->sprite( image );
        // At one unit per pixel, texel (x, y) lands on pixel (10 + x, 8 + y).
        sprite->setLocalPosition( mt::vec3f( 10.f, 8.f, 0.f ) );
        ASSERT_TRUE( sprite->enable() );

        this->draw( sprite );

        for( std::uint32_t y = 0; y != 4; ++y )
        {
            for( std::uint32_t x = 0; x != 4; ++x )
            {
                // The mask drops the top byte, so only the lower three bytes are compared with the
                // pixel.
                EXPECT_TRUE( nearColour( texels[y * 4 + x] & 0x00FFFFFFu, env->pixel( 10 + x, 8 + y ) ) ) << x << ":" << y;
            }
        }

        // Pixels just left of, right of and below the 4×4 block stay black: the block covers x
        // from 10 to 13 and y from 8 to 11.
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 9, 8 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 14, 8 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 10, 12 ) ) );

        // An opaque node over an image without alpha draws solid.
        EXPECT_EQ( this->material( "SolidSprite", image, 1 ), sprite->getMaterial() );
    }

    TEST_F( SpriteTest, MaterialFollowsAlphaTextureBlendColourAndOpacity )
    {
        struct Case
        {
            // The inputs come first; stage and textures are the material expected from them.
            bool alphaTexture;
            bool blendAdd;
            bool onlyColor;
            bool isAlpha;
            float alpha;
            const char * stage;
            std::uint32_t textures;
        };

        // For example, an alpha texture with additive blend on an opaque node whose image has no
        // alpha gives ParticleIntensive with 1 texture. The same row at alpha 0.5 gives
        // ExternalAlphaIntensive with 2 textures, so the alpha texture comes back into use.
        const Case cases[] = {
            {true, true, true, false, 1.f, "ExternalAlphaIntensive_OnlyColor", 2},
            {true, true, false, true, 1.f, "ExternalAlphaIntensive", 2},
            {true, true, false, false, 1.f, "ParticleIntensive", 1},
            {true, true, false, false, 0.5f, "ExternalAlphaIntensive", 2},
            {true, false, true, true, 1.f, "ExternalAlpha_OnlyColor", 2},
            {true, false, false, true, 1.f, "ExternalAlpha", 2},
            // The alpha texture is ignored for an opaque node whose image claims no alpha.
            {true, false, false, false, 1.f, "SolidSprite", 1},
            {true, false, false, false, 0.5f, "ExternalAlpha", 2},
            // Without an alpha texture, additive wins over colour only.
            {false, true, true, true, 1.f, "ParticleIntensive", 1},
            {false, false, true, false, 1.f, "OnlyColor", 1},
            {false, false, false, true, 1.f, "BlendSprite", 1},
            {false, false, false, false, 1.f, "SolidSprite", 1},
            {false, false, false, false, 0.99f, "BlendSprite", 1},
        };

        for( const Case & c : cases )
        {
            // Each case gets its own image, so settings from earlier rows cannot carry over.
            TestResourceImage * image = this->image( "Table" );
            image->setAlpha( c.isAlpha );
            if( c.alphaTexture == true )
            {
                // Sixteen entries, one for each texel of the default 4×4 picture.
                image->setAlphaPicture( std::vector<std::uint32_t>( 16, 0xFFFFFFFFu ) );
            }

            Sprite * sprite = this->sprite( image );
            sprite->setBlendAdd( c.blendAdd );
            sprite->disableTextureColor( c.onlyColor );
            sprite->setPersonalAlpha( c.alpha );
            ASSERT_TRUE( sprite->enable() );

            this->draw( sprite );

            // The stage is printed with a failure to show which row failed.
            EXPECT_EQ( this->material( c.stage, image, c.textures ), sprite->getMaterial() ) << c.stage;
            EXPECT_TRUE( sprite->getMaterial() != nullptr ) << c.stage;
        }
    }

    TEST_F( SpriteTest, OpacityChangeSwitchesBetweenSolidAndBlend )
    {
        TestResourceImage * image = this->image( "Opaque" );

        Sprite * sprite = this->sprite( image );
        ASSERT_TRUE( sprite->enable() );

        this->draw( sprite );
        EXPECT_EQ( this->material( "SolidSprite", image, 1 ), sprite->getMaterial() );

        // Any local alpha below one, 0.99 here, is enough to switch to blending.
        sprite->setLocalAlpha( 0.99f );
        this->draw( sprite );
        EXPECT_EQ( this->material( "BlendSprite", image, 1 ), sprite->getMaterial() );

        // Back at full alpha the material returns to solid, so it is chosen again after each
        // change.
        sprite->setLocalAlpha( 1.f );
        this->draw( sprite );
        EXPECT_EQ( this->material( "SolidSprite", image, 1 ), sprite->getMaterial() );
    }

    TEST_F( SpriteTest, AnotherImageReleasesTheOldOneFirstAndTheSameImageDoesNothing )
    {
        TestResourceImage * first = this->image( "First", 8, 4 );
        TestResourceImage * second = this->image( "Second", 2, 6 );

        Sprite * sprite = this->sprite( first );
        ASSERT_TRUE( sprite->enable() );
        EXPECT_EQ( 1u, first->countReference() );
        // compiles counts how often the image resource itself was compiled.
        EXPECT_EQ( 1u, first->compiles );

        // Setting the same image again neither recompiles it nor takes a second reference.
        sprite->setResourceImage( first );
        EXPECT_EQ( 1u, first->compiles );
        EXPECT_EQ( 1u, first->countReference() );

        sprite->setResourceImage( second );
        // The old image is given back and uncompiled, while the sprite stays compiled and active
        // with the new one.
        EXPECT_EQ( 0u, first->countReference() );
        EXPECT_FALSE( first->isCompile() );
        EXPECT_EQ( 1u, second->countReference() );
        EXPECT_TRUE( sprite->isCompile() );
        EXPECT_TRUE( sprite->isActivate() );
        // The size now comes from the second image, 2 by 6.
        EXPECT_EQ( mt::vec2f( 2.f, 6.f ).x, sprite->getSize().x );
        EXPECT_EQ( 6.f, sprite->getSize().y );

        // Released: the image goes back, the picture stays chosen for the next compile.
        sprite->release();
        EXPECT_EQ( 0u, second->countReference() );
        EXPECT_EQ( second, sprite->getResourceImage() );
        // The release also drops the material.
        EXPECT_TRUE( sprite->getMaterial() == nullptr );
    }

    TEST_F( SpriteTest, CustomSizeReplacesSizeAndMaxSizeAndAlwaysRecompiles )
    {
        TestResourceImage * image = this->image( "Trimmed", 10, 6 );
        image->setOffset( mt::vec2f( 3.f, 2.f ) );
        // The image's own offset and max size, which the sprite reports until a custom size is
        // set.
        image->setMaxSize( mt::vec2f( 16.f, 10.f ) );

        Sprite * sprite = this->sprite( image );
        ASSERT_TRUE( sprite->enable() );
        EXPECT_EQ( 16.f, sprite->getMaxSize().x );
        EXPECT_EQ( 3.f, sprite->getOffset().x );

        sprite->setCustomSize( mt::vec2f( 20.f, 30.f ) );
        // Setting a custom size recompiled the image, bringing its count from 1 to 2.
        EXPECT_EQ( 2u, image->compiles );
        EXPECT_EQ( 20.f, sprite->getSize().x );
        EXPECT_EQ( 30.f, sprite->getSize().y );
        EXPECT_EQ( 20.f, sprite->getMaxSize().x );
        EXPECT_EQ( 30.f, sprite->getMaxSize().y );
        // The offset of the image stays.
        EXPECT_EQ( 3.f, sprite->getOffset().x );
        EXPECT_EQ( 2.f, sprite->getOffset().y );

        sprite->setCustomSize( mt::vec2f( 20.f, 30.f ) );
        // The same size again still recompiles, bringing the count to 3.
        EXPECT_EQ( 3u, image->compiles );
    }

    TEST_F( SpriteTest, CompileWithoutImageOrWithABrokenImageFailsAndHoldsNothing )
    {
        NodeHolder<Sprite> empty( "Sprite", "Empty" );
        // Without an image, enable fails and logs the error with the node's name.
        EXPECT_FALSE( empty->enable() );
        EXPECT_TRUE( env->logger().contains( LM_ERROR, "Sprite::compileResource_ 'Empty' image resource null" ) );

        TestResourceImage * broken = this->image( "Broken" );
        // Makes the test image fail its own compile.
        broken->failCompile = true;

        Sprite * sprite = this->sprite( broken, "Hero" );
        EXPECT_FALSE( sprite->enable() );
        EXPECT_TRUE( env->logger().contains( LM_ERROR, "Sprite::compileResource_ 'Hero' image resource Broken not compile" ) );
        // The failed compile keeps no reference to the image.
        EXPECT_EQ( 0u, broken->countReference() );

        // Changing the image afterwards gives back nothing it never took.
        sprite->setResourceImage( nullptr );
        EXPECT_EQ( 0u, broken->countReference() );
    }

    TEST_F( SpriteTest, AMissingStageIsToldOnceNotEveryFrame )
    {
        // Points the solid stage name at a stage that does not exist; the saved name is put back
        // after the draws.
        Consts * consts = const_cast<Consts *>(env->consts());
        tessel::const_string solid = consts->c_SolidSprite;
        consts->c_SolidSprite = env->name( "NoSuchStage" );

        TestResourceImage * image = this->image( "Stageless" );

        Sprite * sprite = this->sprite( image, "Ghost" );
        ASSERT_TRUE( sprite->enable() );

        for( int frame = 0; frame != 3; ++frame )
        {
            this->draw( sprite );
        }

        consts->c_SolidSprite = solid;

        // Three frames but one log line, and the renderer never gets a null material, so the
        // sprite skips drawing and the pixel stays black.
        EXPECT_EQ( 1u, env->logger().count( "Sprite::updateMaterial_ Ghost resource Stageless m_material is NULL" ) );
        EXPECT_EQ( 0u, env->logger().count( "RenderEngine::renderObject2D _material == NULL" ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 1, 1 ) ) );

        // A change that asks for the material again finds the stage back.
        sprite->setLocalAlpha( 0.5f );
        sprite->setLocalAlpha( 1.f );
        this->draw( sprite );
        EXPECT_EQ( this->material( "SolidSprite", image, 1 ), sprite->getMaterial() );
        // With a material found, the sprite draws again.
        EXPECT_TRUE( nearColour( 0xFF0000, env->pixel( 1, 1 ) ) );
    }
}
