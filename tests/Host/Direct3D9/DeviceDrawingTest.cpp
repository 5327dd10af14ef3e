/*
 * Pixel-level tests of the host's Direct3D 9 device, built on the Direct3D9Fixture helpers for
 * textures, quads, stage setup and back-buffer reads. Each test draws (clears, textured quads,
 * blends, texture-stage operations, a long indexed triangle list), reads the back buffer and
 * compares it with values computed here. s_blend recomputes the blend equation in floats per 8-bit
 * channel, so results are checked with ColorNear and a small tolerance. Textures and buffers a
 * test creates are unbound and released at its end.
 */
#include "Direct3D9Fixture.h"

#include <cstdio>

namespace
{
    class DeviceDrawingTest
        : public Direct3D9Fixture
    {
    };

    // Works channel by channel over shifts 0, 8, 16 and 24 (blue, green, red, alpha). Each byte is
    // scaled to 0..1, the sum source × factor + target × factor2 is formed and clamped at 1, then
    // rounded back to a byte. For SRCALPHA and INVSRCALPHA with the red bytes used below: 240/255
    // × 192/255 + 64/255 × 63/255 ≈ 0.7707, and 0.7707 × 255 + 0.5 truncates to 197 (0xC5).
    DWORD s_blend( DWORD _source, DWORD _target, float ( *_factor )( DWORD, DWORD, int ), float ( *_factor2 )( DWORD, DWORD, int ) )
    {
        DWORD result = 0;
        for( int shift = 0; shift != 32; shift += 8 )
        {
            float s = ((_source >> shift) & 0xFF) / 255.f;
            float d = ((_target >> shift) & 0xFF) / 255.f;
            float value = s * _factor( _source, _target, shift ) + d * _factor2( _source, _target, shift );
            // Only an upper clamp is needed because every factor here is non-negative, but sums
            // such as SRCALPHA with ONE can pass 1.
            value = value > 1.f ? 1.f : value;
            result |= static_cast<DWORD>(value * 255.f + 0.5f) << shift;
        }

        return result;
    }

    float s_channel( DWORD _colour, int _shift )
    {
        return ((_colour >> _shift) & 0xFF) / 255.f;
    }
}

TEST_F( DeviceDrawingTest, ClearFillsTheViewportWithTheColour )
{
    ASSERT_EQ( D3D_OK, m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 0.f, 0 ) );

    for( DWORD pixel : this->readPixels( 0, 0, WIDTH, HEIGHT ) )
    {
        ASSERT_EQ( 0xFF336699u, pixel );
    }

    // A smaller viewport bounds the clear; the colour write mask does not.
    D3DVIEWPORT9 viewport = {8, 4, 16, 8, 0.f, 1.f};
    ASSERT_EQ( D3D_OK, m_device->SetViewport( &viewport ) );
    m_device->SetRenderState( D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED );
    ASSERT_EQ( D3D_OK, m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 0.f, 0 ) );

    // The viewport covers x 8 to 23 and y 4 to 11. These five pixels sit just outside or just
    // inside each of its edges.
    EXPECT_EQ( 0xFF336699u, this->readPixel( 7, 4 ) );
    EXPECT_EQ( 0xFF00FF00u, this->readPixel( 8, 4 ) );
    EXPECT_EQ( 0xFF00FF00u, this->readPixel( 23, 11 ) );
    EXPECT_EQ( 0xFF336699u, this->readPixel( 24, 11 ) );
    EXPECT_EQ( 0xFF336699u, this->readPixel( 23, 12 ) );

    // There is no depth buffer to clear.
    EXPECT_EQ( D3DERR_INVALIDCALL, m_device->Clear( 0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.f, 0 ) );

    // A viewport reaching past the back buffer is refused, not clipped.
    D3DVIEWPORT9 outside = {60, 0, 8, 8, 0.f, 1.f};
    EXPECT_EQ( D3DERR_INVALIDCALL, m_device->SetViewport( &outside ) );
}

TEST_F( DeviceDrawingTest, TexturedQuadLandsOnExactPixelsFromTheTopLeft )
{
    // A 4 x 4 texture whose every texel is distinct; row 0 is the top row.
    DWORD texels[16];
    for( DWORD index = 0; index != 16; ++index )
    {
        // Red is index × 16, green is 255 minus that, and blue is index × 7. For index 5 this
        // gives 0xFF50AF23.
        texels[index] = 0xFF000000u | (index * 16) << 16 | (255 - index * 16) << 8 | (index * 7);
    }

    IDirect3DTexture9 * texture = this->createTexture( 4, 4, D3DFMT_A8R8G8B8, texels, 16 );
    ASSERT_NE( nullptr, texture );

    m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
    m_device->SetTexture( 0, texture );
    // Colour and alpha both come from the texture alone, so the white diffuse has no effect.
    this->setStage( 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE );

    // Corners on whole pixel coordinates cover exactly pixels 10 to 13 by 20 to 23, one texel per
    // pixel.
    ASSERT_EQ( D3D_OK, this->drawQuad( 10.f, 20.f, 14.f, 24.f, 0xFFFFFFFFu ) );

    // A 6 × 6 read gives a one-pixel black frame around the quad, so any bleed past its edges
    // shows.
    std::vector<DWORD> pixels = this->readPixels( 9, 19, 15, 25 );
    for( LONG y = 0; y != 6; ++y )
    {
        for( LONG x = 0; x != 6; ++x )
        {
            DWORD expected = 0xFF000000u;
            if( x >= 1 && x <= 4 && y >= 1 && y <= 4 )
            {
                // Texture row 0 must land on screen row 20, the quad's top.
                expected = texels[(y - 1) * 4 + (x - 1)];
            }

            EXPECT_EQ( expected, pixels[y * 6 + x] ) << "pixel " << 9 + x << ", " << 19 + y;
        }
    }

    texture->Release();
}

TEST_F( DeviceDrawingTest, BlendFactorsMixSourceAndTarget )
{
    // Captureless lambdas convert to the plain function pointers that s_blend and Factors take.
    auto one = []( DWORD, DWORD, int ) { return 1.f; };
    auto zero = []( DWORD, DWORD, int ) { return 0.f; };
    auto srcAlpha = []( DWORD _s, DWORD, int ) { return s_channel( _s, 24 ); };
    auto invSrcAlpha = []( DWORD _s, DWORD, int ) { return 1.f - s_channel( _s, 24 ); };
    auto destColor = []( DWORD, DWORD _d, int _shift ) { return s_channel( _d, _shift ); };
    auto srcColor = []( DWORD _s, DWORD, int _shift ) { return s_channel( _s, _shift ); };
    auto invDestColor = []( DWORD, DWORD _d, int _shift ) { return 1.f - s_channel( _d, _shift ); };
    auto invSrcColor = []( DWORD _s, DWORD, int _shift ) { return 1.f - s_channel( _s, _shift ); };
    auto destAlpha = []( DWORD, DWORD _d, int ) { return s_channel( _d, 24 ); };
    auto invDestAlpha = []( DWORD, DWORD _d, int ) { return 1.f - s_channel( _d, 24 ); };

    struct Factors
    {
        DWORD source;
        DWORD target;
        float ( *sourceFactor )( DWORD, DWORD, int );
        float ( *targetFactor )( DWORD, DWORD, int );
    };

    // Every factor the engine's blend map produces, in the pairs its stages use and beyond.
    const Factors cases[] = {
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, srcAlpha, invSrcAlpha},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, srcAlpha, one},
        {D3DBLEND_ONE, D3DBLEND_ZERO, one, zero},
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, destColor, zero},
        {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, zero, srcColor},
        {D3DBLEND_INVDESTCOLOR, D3DBLEND_INVSRCCOLOR, invDestColor, invSrcColor},
        {D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, destAlpha, invDestAlpha},
    };

    // An A8R8G8B8 back buffer, so that destination alpha is kept.
    m_vertexBuffer->Release();
    m_indexBuffer->Release();
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
    // Reset returns the device to default states, so the fixture's buffers are released first and
    // recreated afterwards, and the projection and sprite states are set again.
    D3DPRESENT_PARAMETERS parameters = this->makeParameters( D3DFMT_A8R8G8B8, D3DPRESENT_INTERVAL_IMMEDIATE );
    ASSERT_EQ( D3D_OK, m_device->Reset( &parameters ) );
    this->createBuffers();
    this->setPixelProjection();
    this->setSpriteStates();

    // The target's alpha 0x80 survives in the A8R8G8B8 buffer, so DESTALPHA and INVDESTALPHA give
    // values other than 0 and 1.
    const DWORD target = 0x80406080u;
    const DWORD source = 0xC0F02010u;

    m_device->SetRenderState( D3DRS_ALPHABLENDENABLE, TRUE );
    for( const Factors & factors : cases )
    {
        m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, target, 0.f, 0 );
        m_device->SetRenderState( D3DRS_SRCBLEND, factors.source );
        m_device->SetRenderState( D3DRS_DESTBLEND, factors.target );
        ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 8.f, 8.f, source ) );

        DWORD expected = s_blend( source, target, factors.sourceFactor, factors.targetFactor );
        EXPECT_TRUE( ColorNear( expected, this->readPixel( 3, 3 ), 2 ) ) << "blend " << factors.source << ", " << factors.target;
        // The quad covers pixels 0 to 7, so pixel (8, 8) must keep the cleared target.
        EXPECT_EQ( target, this->readPixel( 8, 8 ) );
    }

    // Blending off writes the source as it is.
    m_device->SetRenderState( D3DRS_ALPHABLENDENABLE, FALSE );
    m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, target, 0.f, 0 );
    ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 8.f, 8.f, source ) );
    // Matches exactly, alpha 0xC0 included.
    EXPECT_EQ( source, this->readPixel( 3, 3 ) );
}

TEST_F( DeviceDrawingTest, TextureStagesModulateSelectAndChain )
{
    const DWORD texel = 0xFF80C040u;
    IDirect3DTexture9 * texture = this->createTexture( 1, 1, D3DFMT_A8R8G8B8, &texel, 4 );
    ASSERT_NE( nullptr, texture );

    // Second texture: alpha only, read through the second coordinate set.
    const DWORD alphaTexels[2] = {0x40FFFFFFu, 0xC0FFFFFFu};
    IDirect3DTexture9 * alphaTexture = this->createTexture( 2, 1, D3DFMT_A8R8G8B8, alphaTexels, 8 );
    ASSERT_NE( nullptr, alphaTexture );

    const DWORD diffuse = 0x80808080u;
    m_device->SetTexture( 0, texture );
    m_device->SetRenderState( D3DRS_TEXTUREFACTOR, 0xFF102030u );

    struct Case
    {
        DWORD colorOp, colorArg1, colorArg2;
        DWORD alphaOp, alphaArg1, alphaArg2;
        DWORD expected;
    };

    // MODULATE gives 0x80 × 0x80 ≈ 0x40 for red, 0x60 for green, 0x20 for blue and 0x80 for alpha.
    // ADD saturates red and green at 0xFF, with blue 0x40 + 0x80 = 0xC0. SUBTRACT clamps blue 0x40
    // - 0x80 at 0. In stage 0, CURRENT is the diffuse colour.
    const Case cases[] = {
        {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x80406020u},
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF80C040u},
        {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x80808080u},
        {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE, 0x80FFFFC0u},
        {D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF004000u},
        {D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0xFF102030u},
        {D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT, 0x80808080u},
    };

    for( const Case & c : cases )
    {
        m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
        this->setStage( 0, c.colorOp, c.colorArg1, c.colorArg2, c.alphaOp, c.alphaArg1, c.alphaArg2 );
        ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 4.f, 4.f, diffuse ) );

        // The X8 back buffer keeps no alpha: read it through a blend against black instead.
        DWORD pixel = this->readPixel( 1, 1 );
        EXPECT_TRUE( ColorNear( c.expected | 0xFF000000u, pixel ) ) << "operation " << c.colorOp;
    }

    // The stage's alpha shows in blending: modulate alpha 0xFF * 0x80 over black.
    m_device->SetRenderState( D3DRS_ALPHABLENDENABLE, TRUE );
    m_device->SetRenderState( D3DRS_SRCBLEND, D3DBLEND_SRCALPHA );
    m_device->SetRenderState( D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA );
    m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
    this->setStage( 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE );
    ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 4.f, 4.f, diffuse ) );
    // The selected colour 0x80C040 scaled by alpha 0x80 over black gives about 0x406020.
    EXPECT_TRUE( ColorNear( 0xFF406020u, this->readPixel( 1, 1 ) ) );

    // Two stages as the engine's external-alpha stage: colour from texture 0 times diffuse,
    // alpha from diffuse times texture 1's alpha, read with the second coordinate set.
    m_device->SetTexture( 1, alphaTexture );
    // Point filtering keeps each of the two alpha texels over its own half of the quad, so pixels
    // 1 and 6 get no mix of the two.
    m_device->SetSamplerState( 1, D3DSAMP_MAGFILTER, D3DTEXF_POINT );
    m_device->SetSamplerState( 1, D3DSAMP_MINFILTER, D3DTEXF_POINT );
    this->setStage( 0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE );
    // Stage 0 gives colour 0x80C040 × 0x808080 ≈ 0x406020 with alpha 0xFF. Stage 1 keeps that
    // colour and multiplies the alpha by texture 1's. Blending from above is still on, so 0x406020
    // × 0x40/255 ≈ 0x101808 and 0x406020 × 0xC0/255 ≈ 0x304818.
    this->setStage( 1, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT );
    m_device->SetTextureStageState( 1, D3DTSS_TEXCOORDINDEX, 1 );

    const DWORD opaque = 0xFF808080u;
    m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
    ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 8.f, 4.f, opaque ) );

    // Colour 0x406020; left half alpha 0x40 over black, right half alpha 0xC0.
    EXPECT_TRUE( ColorNear( 0xFF101808u, this->readPixel( 1, 1 ), 2 ) );
    EXPECT_TRUE( ColorNear( 0xFF304818u, this->readPixel( 6, 1 ), 2 ) );

    m_device->SetTexture( 0, nullptr );
    m_device->SetTexture( 1, nullptr );
    texture->Release();
    alphaTexture->Release();
}

// firstIndex and baseVertex place the indices and vertices further into their buffers, so
// DrawIndexedPrimitive's start index and base vertex are both exercised.
struct LongListCase
{
    const char * name;
    UINT firstIndex;
    INT baseVertex;
};

TEST_F( DeviceDrawingTest, LongTriangleListsAreDrawnWholeAndInOrder )
{
    // 600 quads of one pixel each over the top of the window, each of its own colour: a list of
    // 3,600 indices, longer than what goes to OpenGL in one call, and not a multiple of it.
    const UINT quads = 600;
    const LongListCase cases[] = {
        {"from the start", 0, 0},
        {"after other indices, on vertices further on", 6, 4},
    };

    IDirect3DVertexBuffer9 * vertexBuffer = nullptr;
    IDirect3DIndexBuffer9 * indexBuffer = nullptr;
    // One quad more than drawn leaves room for the second case's offsets of 6 indices and 4
    // vertices.
    ASSERT_EQ( D3D_OK, m_device->CreateVertexBuffer( (quads + 1) * 4 * sizeof( TestVertex ), D3DUSAGE_WRITEONLY, FVF, D3DPOOL_MANAGED, &vertexBuffer, nullptr ) );
    ASSERT_EQ( D3D_OK, m_device->CreateIndexBuffer( (quads + 1) * 6 * sizeof( WORD ), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indexBuffer, nullptr ) );
    ASSERT_EQ( D3D_OK, m_device->SetStreamSource( 0, vertexBuffer, 0, sizeof( TestVertex ) ) );
    ASSERT_EQ( D3D_OK, m_device->SetIndices( indexBuffer ) );

    auto colour = []( UINT _quad ) {
        // Red and green repeat every 256 quads, but blue cycles through 0x40, 0x80 and 0xC0 with
        // quad % 3, and 256 and 512 are not multiples of 3. So all 600 colours differ, and none is
        // the black background.
        return 0xFF000000u | ((_quad * 37u) & 0xFFu) << 16 | ((_quad * 11u) & 0xFFu) << 8 | (0x40u + _quad % 3u * 0x40u);
    };

    for( const LongListCase & test : cases )
    {
        void * memory = nullptr;
        ASSERT_EQ( D3D_OK, vertexBuffer->Lock( 0, 0, &memory, 0 ) );
        TestVertex * vertices = static_cast<TestVertex *>(memory) + test.baseVertex;
        for( UINT quad = 0; quad != quads; ++quad )
        {
            // Quad n covers pixel n in row-major order, matching the pixel index checked below.
            float x = float( quad % WIDTH );
            float y = float( quad / WIDTH );
            vertices[quad * 4 + 0] = {x, y, 0.f, colour( quad ), 0.f, 0.f, 0.f, 0.f};
            vertices[quad * 4 + 1] = {x + 1.f, y, 0.f, colour( quad ), 0.f, 0.f, 0.f, 0.f};
            vertices[quad * 4 + 2] = {x + 1.f, y + 1.f, 0.f, colour( quad ), 0.f, 0.f, 0.f, 0.f};
            vertices[quad * 4 + 3] = {x, y + 1.f, 0.f, colour( quad ), 0.f, 0.f, 0.f, 0.f};
        }
        ASSERT_EQ( D3D_OK, vertexBuffer->Unlock() );

        ASSERT_EQ( D3D_OK, indexBuffer->Lock( 0, 0, &memory, 0 ) );
        WORD * indices = static_cast<WORD *>(memory) + test.firstIndex;
        for( UINT quad = 0; quad != quads; ++quad )
        {
            WORD b = static_cast<WORD>(quad * 4);
            // Two triangles per quad: top-left, bottom-left, top-right, then top-right,
            // bottom-left, bottom-right. The indices stay relative to the quad's own vertices; the
            // base vertex passed to the draw adds the offset.
            const WORD pattern[6] = {b, static_cast<WORD>(b + 3), static_cast<WORD>(b + 1), static_cast<WORD>(b + 1), static_cast<WORD>(b + 3), static_cast<WORD>(b + 2)};
            std::memcpy( indices + quad * 6, pattern, sizeof( pattern ) );
        }
        ASSERT_EQ( D3D_OK, indexBuffer->Unlock() );

        m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
        m_device->BeginScene();
        ASSERT_EQ( D3D_OK, m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, test.baseVertex, 0, quads * 4, test.firstIndex, quads * 2 ) );
        m_device->EndScene();

        std::vector<DWORD> pixels = this->readPixels( 0, 0, WIDTH, HEIGHT );
        UINT wrong = 0;
        for( UINT pixel = 0; pixel != WIDTH * HEIGHT; ++pixel )
        {
            DWORD expected = pixel < quads ? colour( pixel ) : 0xFF000000u;
            // Every mismatch is counted, but only the first five are reported, to keep the output
            // short.
            if( pixels[pixel] != expected && ++wrong <= 5 )
            {
                ADD_FAILURE() << test.name << ": pixel " << pixel << " is " << std::hex << pixels[pixel] << ", not " << expected;
            }
        }
        EXPECT_EQ( 0u, wrong ) << test.name;
    }

    // Unbinds the stream and indices before releasing the buffers, so the device is left holding
    // neither.
    ASSERT_EQ( D3D_OK, m_device->SetStreamSource( 0, nullptr, 0, 0 ) );
    ASSERT_EQ( D3D_OK, m_device->SetIndices( nullptr ) );
    vertexBuffer->Release();
    indexBuffer->Release();
}
