/*
 * Draws through the DX9 render system inside the fixture's WIDTH x HEIGHT window and reads back
 * pixels to check clears, viewports, texture sampling, index counts, blending, texture stages,
 * alpha testing and render-target textures. Each case starts a scene, clears, sets state, draws
 * one or more quads and ends the scene before reading. Exact colours are compared with EXPECT_EQ,
 * and blended ones with ColourNear against s_mix's prediction. Most tests finish by unbinding
 * their textures and expecting errors() to be empty.
 */
#include "DX9RenderSystemFixture.h"

namespace
{
    using namespace Tavik;

    class DX9RenderSystemDrawTest
        : public DX9RenderSystemFixture
    {
    };

    // Predicts a blended pixel. For each of the low three bytes it scales source and target by
    // their factors, sums them, clamps at 1, rounds, and forces alpha to 0xFF. With colour
    // 0x80F02010 over 0xFF406080 at alpha 0x80/255, the high byte is 0xF0 × 0.502 + 0x40 × 0.498 →
    // 0.597 × 255 + 0.5 → 0x98.
    std::uint32_t s_mix( std::uint32_t _source, std::uint32_t _target, float _sourceFactor, float _targetFactor )
    {
        std::uint32_t result = 0;
        for( int shift = 0; shift != 24; shift += 8 )
        {
            float s = ((_source >> shift) & 0xFF) / 255.f;
            float d = ((_target >> shift) & 0xFF) / 255.f;
            float value = s * _sourceFactor + d * _targetFactor;
            value = value > 1.f ? 1.f : value;
            result |= static_cast<std::uint32_t>(value * 255.f + 0.5f) << shift;
        }

        return result | 0xFF000000u;
    }
}

TEST_F( DX9RenderSystemDrawTest, ClearsAndBlacksOutsideTheRenderViewport )
{
    ASSERT_TRUE( m_renderSystem->beginScene() );
    m_renderSystem->clear( 0xFF336699u );
    m_renderSystem->endScene();

    // The first clear, with the default viewport, fills every pixel of the window.
    for( std::uint32_t pixel : this->readPixels( 0, 0, WIDTH, HEIGHT ) )
    {
        ASSERT_EQ( 0xFF336699u, pixel );
    }

    // A render viewport within 0.00001 of the window's causes no clear of its own.
    m_renderSystem->setViewport( Viewport( 0.000005f, 0.f, float( WIDTH ) - 0.000005f, float( HEIGHT ) ) );
    ASSERT_TRUE( m_renderSystem->beginScene() );
    m_renderSystem->endScene();
    EXPECT_EQ( 0xFF336699u, this->readPixel( 0, 0 ) );

    // A smaller viewport: each frame first blacks out the whole window, then clears inside.
    m_renderSystem->setViewport( Viewport( 8.f, 4.f, 40.f, 36.f ) );
    ASSERT_TRUE( m_renderSystem->beginScene() );
    m_renderSystem->clear( 0xFF00FF00u );
    m_renderSystem->endScene();

    EXPECT_EQ( 0xFF000000u, this->readPixel( 7, 20 ) );
    EXPECT_EQ( 0xFF00FF00u, this->readPixel( 8, 4 ) );
    EXPECT_EQ( 0xFF00FF00u, this->readPixel( 39, 35 ) );
    EXPECT_EQ( 0xFF000000u, this->readPixel( 40, 35 ) );
    EXPECT_EQ( 0xFF000000u, this->readPixel( 39, 36 ) );

    m_renderSystem->clearFrameBuffer( 1, 0xFF0000FFu, 0.f, 0 );
    // Called after endScene; it still fills pixel 20,20 inside the viewport.
    EXPECT_EQ( 0xFF0000FFu, this->readPixel( 20, 20 ) );

    m_renderSystem->swapBuffers();
    EXPECT_EQ( "", this->errors() );
}

TEST_F( DX9RenderSystemDrawTest, TexturedQuadLandsOnExactPixels )
{
    std::uint32_t texels[16];
    for( std::uint32_t index = 0; index != 16; ++index )
    {
        // Red rises by 16, green falls by 16 and blue rises by 5 per texel, so all 16 texels
        // differ; index 3 gives 0xFF30CF0F.
        texels[index] = 0xFF000000u | (index * 16) << 16 | (255 - index * 16) << 8 | (index * 5);
    }

    RenderImageInterfacePtr image = this->createImage( 4, 4, texels );
    ASSERT_TRUE( image != nullptr );
    EXPECT_EQ( 0u, image->getMode() );
    EXPECT_EQ( 4u, image->getWidth() );
    EXPECT_EQ( 1u, image->getDepth() );

    ASSERT_TRUE( m_renderSystem->beginScene() );
    m_renderSystem->clear( 0xFF000000u );
    m_renderSystem->setTexture( 0, image );
    this->setStage( 0, 1, 3, 1, 1, 3, 1 );
    // Covers pixels 10 to 13 by 20 to 23, one texel per pixel.
    this->drawQuads( {{10.f, 20.f, 14.f, 24.f, 0xFFFFFFFFu}} );
    m_renderSystem->endScene();

    // Linear filtering of a texture drawn one texel per pixel reads each texel exactly.
    std::vector<std::uint32_t> pixels = this->readPixels( 9, 19, 15, 25 );
    for( LONG y = 0; y != 6; ++y )
    {
        for( LONG x = 0; x != 6; ++x )
        {
            std::uint32_t expected = 0xFF000000u;
            if( x >= 1 && x <= 4 && y >= 1 && y <= 4 )
            {
                expected = texels[(y - 1) * 4 + (x - 1)];
            }

            EXPECT_EQ( expected, pixels[y * 6 + x] ) << "pixel " << 9 + x << ", " << 19 + y;
        }
    }

    // A read-only lock hands the texels out and takes no change back.
    std::int32_t pitch = 0;
    // The final true asks for a read-only lock, so the write to memory[0] below must not reach the
    // texture.
    std::uint32_t * memory = static_cast<std::uint32_t *>(image->lock( &pitch, 0, Rect( 0, 0, 4, 4 ), true ));
    ASSERT_NE( nullptr, memory );
    EXPECT_EQ( texels[0], memory[0] );
    memory[0] = 0xFFFFFFFFu;
    EXPECT_TRUE( image->unlock( 0 ) );

    ASSERT_TRUE( m_renderSystem->beginScene() );
    this->drawQuads( {{10.f, 20.f, 14.f, 24.f, 0xFFFFFFFFu}} );
    m_renderSystem->endScene();
    // Redrawn after the unlock, the first texel still shows its original colour.
    EXPECT_EQ( texels[0], this->readPixel( 10, 20 ) );

    m_renderSystem->setTexture( 0, nullptr );
    m_renderSystem->swapBuffers();
    EXPECT_EQ( "", this->errors() );
}

TEST_F( DX9RenderSystemDrawTest, IndexCountsBecomePrimitiveCounts )
{
    this->setStage( 0, 1, 1, 1, 1, 1, 1 );

    // Handle 0 names no buffer: the buffers bound by the fixture stay bound.
    m_renderSystem->setVertexBuffer( 0 );
    // These calls are made only to show that they change nothing; the draws use whatever the
    // fixture bound.
    m_renderSystem->setIndexBuffer( 0, 0 );

    const std::uint32_t white = 0xFFFFFFFFu;
    // Two 8 x 8 quads over 8 vertices, at x 0 and x 16, each split into two triangles.
    this->fillQuads( {{0.f, 0.f, 8.f, 8.f, white}, {16.f, 0.f, 24.f, 8.f, white}} );

    struct Case
    {
        std::uint32_t kind;
        std::uint32_t indexCount;
        bool drawn[4];
    };

    // A point in each triangle of the two quads; the indices of a partial triangle draw nothing.
    const LONG points[4][2] = {{2, 2}, {6, 6}, {18, 2}, {22, 6}};
    // With kind 3, whole triangles are drawn: 3 indices give 1 and 7 give 2, with the leftover
    // index ignored, while 12 give all 4. Kind 6 with 12 indices reaches none of the four points.
    const Case cases[] = {
        {3, 3, {true, false, false, false}},
        {3, 7, {true, true, false, false}},
        {3, 12, {true, true, true, true}},
        {6, 12, {false, false, false, false}},
    };

    for( const Case & c : cases )
    {
        ASSERT_TRUE( m_renderSystem->beginScene() );
        m_renderSystem->clear( 0xFF000000u );
        // Draws from vertex 0 with 8 vertices and start index 0; only the kind and the index count
        // change between cases.
        m_renderSystem->drawIndexedPrimitive( c.kind, 0, 0, 8, 0, c.indexCount );
        m_renderSystem->endScene();

        for( int point = 0; point != 4; ++point )
        {
            std::uint32_t expected = c.drawn[point] == true ? white : 0xFF000000u;
            EXPECT_EQ( expected, this->readPixel( points[point][0], points[point][1] ) ) << "kind " << c.kind << ", " << c.indexCount << " indices, point " << point;
        }
    }

    EXPECT_EQ( "", this->errors() );
}

TEST_F( DX9RenderSystemDrawTest, BlendModesOfTheRenderStages )
{
    struct Case
    {
        bool blend;
        std::uint32_t source;
        std::uint32_t target;
        float sourceFactor;
        float targetFactor;
    };

    const std::uint32_t background = 0xFF406080u;
    const std::uint32_t colour = 0x80F02010u;
    // The colour's alpha as a factor, 0x80 / 255 ≈ 0.502.
    const float alpha = 0x80 / 255.f;

    // Sprite blending, the additive "Intensive" stages, and the unblended "SolidSprite".
    const Case cases[] = {
        {true, 7, 9, alpha, 1.f - alpha},
        {true, 7, 0, alpha, 1.f},
        {true, 0, 1, 1.f, 0.f},
        {false, 7, 9, 1.f, 0.f},
    };

    this->setStage( 0, 1, 1, 1, 1, 1, 1 );

    for( const Case & c : cases )
    {
        ASSERT_TRUE( m_renderSystem->beginScene() );
        m_renderSystem->clear( background );
        m_renderSystem->setAlphaBlendEnable( c.blend );
        m_renderSystem->setSrcBlendFactor( c.source );
        m_renderSystem->setDstBlendFactor( c.target );
        this->drawQuads( {{0.f, 0.f, 8.f, 8.f, colour}} );
        m_renderSystem->endScene();

        EXPECT_TRUE( ColourNear( s_mix( colour, background, c.sourceFactor, c.targetFactor ), this->readPixel( 4, 4 ) ) ) << "blend " << c.source << ", " << c.target;
        // Pixel 8,8 lies just outside the 0 to 7 quad, so it keeps the background in every case.
        EXPECT_EQ( background, this->readPixel( 8, 8 ) );
    }

    EXPECT_EQ( "", this->errors() );
}

TEST_F( DX9RenderSystemDrawTest, TextureStagesOfTheRenderStages )
{
    const std::uint32_t texel = 0x80C08040u;
    RenderImageInterfacePtr image = this->createImage( 1, 1, &texel );
    ASSERT_TRUE( image != nullptr );

    // Two texels whose alpha differs, 0x40 then 0xFF, all stretched across the 8-pixel-wide quad
    // later.
    const std::uint32_t alphaTexels[2] = {0x40FFFFFFu, 0xFFFFFFFFu};
    RenderImageInterfacePtr alphaImage = this->createImage( 2, 1, alphaTexels );
    ASSERT_TRUE( alphaImage != nullptr );

    const std::uint32_t diffuse = 0xFF808080u;

    struct Case
    {
        const char * stage;
        std::uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
        std::uint32_t expected;
    };

    // Drawn with alpha blending over black, so the stage's alpha shows in the colour.
    const Case cases[] = {
        {"BlendSprite", 3, 3, 1, 3, 3, 1, 0xFF302010u},
        {"Accumulator", 1, 3, 1, 3, 3, 1, 0xFF604020u},
        {"OnlyColor", 2, 3, 1, 3, 3, 1, 0xFF404040u},
        {"Debug", 2, 3, 1, 2, 3, 1, 0xFF808080u},
    };

    // Blend factors 7 and 9, as in the sprite case of the blend test, so each stage's alpha scales
    // its colour over the black clear.
    m_renderSystem->setAlphaBlendEnable( true );
    m_renderSystem->setSrcBlendFactor( 7 );
    m_renderSystem->setDstBlendFactor( 9 );
    m_renderSystem->setTexture( 0, image );

    for( const Case & c : cases )
    {
        ASSERT_TRUE( m_renderSystem->beginScene() );
        m_renderSystem->clear( 0xFF000000u );
        this->setStage( 0, c.colorOp, c.colorArg1, c.colorArg2, c.alphaOp, c.alphaArg1, c.alphaArg2 );
        this->drawQuads( {{0.f, 0.f, 4.f, 4.f, diffuse}} );
        m_renderSystem->endScene();

        EXPECT_TRUE( ColourNear( c.expected, this->readPixel( 1, 1 ) ) ) << c.stage;
    }

    // "ExternalAlpha": colour from texture 0 times diffuse; alpha from diffuse times texture 1's
    // alpha, read with the second coordinate set.
    m_renderSystem->setTexture( 1, alphaImage );
    this->setStage( 0, 3, 3, 1, 1, 1, 1 );
    this->setStage( 1, 1, 0, 1, 3, 3, 0 );
    // Stage 1 reads texture coordinate set 1.
    m_renderSystem->setTextureStageTexCoordIndex( 1, 1 );

    ASSERT_TRUE( m_renderSystem->beginScene() );
    m_renderSystem->clear( 0xFF000000u );
    this->drawQuads( {{0.f, 0.f, 8.f, 4.f, diffuse}} );
    m_renderSystem->endScene();

    // Colour 0x604020; left half alpha 0x40, right half alpha 0xFF.
    EXPECT_TRUE( ColourNear( 0xFF181008u, this->readPixel( 1, 1 ) ) );
    EXPECT_TRUE( ColourNear( 0xFF604020u, this->readPixel( 6, 1 ) ) );

    m_renderSystem->setTexture( 0, nullptr );
    m_renderSystem->setTexture( 1, nullptr );
    EXPECT_EQ( "", this->errors() );
}

TEST_F( DX9RenderSystemDrawTest, AlphaTestKeepsTexelsAtOrAboveTheReference )
{
    const std::uint32_t texels[4] = {0x10FF0000u, 0x7FFF0000u, 0x80FF0000u, 0xF0FF0000u};
    RenderImageInterfacePtr image = this->createImage( 4, 1, texels );
    ASSERT_TRUE( image != nullptr );

    m_renderSystem->setTexture( 0, image );
    this->setStage( 0, 1, 3, 1, 1, 3, 1 );
    m_renderSystem->setAlphaTestEnable( true );
    // Reference 0x80: texels with alpha 0x10 and 0x7F are discarded and the 0x80 one, equal to it,
    // is kept.
    m_renderSystem->setAlphaCmpFunc( 6, 0x80 );

    ASSERT_TRUE( m_renderSystem->beginScene() );
    m_renderSystem->clear( 0xFF0000FFu );
    // One pixel per texel, so pixels 0 to 3 each test one alpha value against the blue background.
    this->drawQuads( {{0.f, 0.f, 4.f, 1.f, 0xFFFFFFFFu}} );
    m_renderSystem->endScene();

    std::vector<std::uint32_t> pixels = this->readPixels( 0, 0, 4, 1 );
    EXPECT_EQ( 0xFF0000FFu, pixels[0] );
    EXPECT_EQ( 0xFF0000FFu, pixels[1] );
    EXPECT_EQ( 0xFFFF0000u, pixels[2] );
    EXPECT_EQ( 0xFFFF0000u, pixels[3] );

    m_renderSystem->setTexture( 0, nullptr );
    EXPECT_EQ( "", this->errors() );
}

TEST_F( DX9RenderSystemDrawTest, RenderTargetImageIsDrawnAsATexture )
{
    RenderImageInterfacePtr target = m_renderSystem->createRenderTargetImage( 8, 8, 4, 1, PF_A8R8G8B8 );
    ASSERT_TRUE( target != nullptr );
    // Its mode is 2, unlike the 0 of the plain image in the textured-quad test.
    EXPECT_EQ( 2u, target->getMode() );
    EXPECT_EQ( 8u, target->getWidth() );
    EXPECT_EQ( 8u, target->getHeight() );

    // Fills the target through the fixture before it is bound as texture 0.
    this->fillRenderTarget( target, 0xFFFF8000u );

    ASSERT_TRUE( m_renderSystem->beginScene() );
    m_renderSystem->clear( 0xFF000000u );
    m_renderSystem->setTexture( 0, target );
    this->setStage( 0, 1, 3, 1, 1, 3, 1 );
    this->drawQuads( {{16.f, 16.f, 24.f, 24.f, 0xFFFFFFFFu}} );
    m_renderSystem->endScene();

    EXPECT_EQ( 0xFFFF8000u, this->readPixel( 16, 16 ) );
    EXPECT_EQ( 0xFFFF8000u, this->readPixel( 23, 23 ) );
    // The quad covers pixels 16 to 23, so 24,24 stays black.
    EXPECT_EQ( 0xFF000000u, this->readPixel( 24, 24 ) );

    // A render target is not locked.
    std::int32_t pitch = 0;
    EXPECT_EQ( nullptr, target->lock( &pitch, 0, Rect( 0, 0, 8, 8 ), false ) );

    m_renderSystem->setTexture( 0, nullptr );
}
