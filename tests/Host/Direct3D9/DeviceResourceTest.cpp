/*
 * Checks that the hosted Direct3D 9 device renders and handles resources as Direct3D defines,
 * covering: alpha test, culling, colour write, fill and shade modes, lighting, texture formats,
 * render-target textures, buffer and texture locks, per-draw buffer contents within one scene,
 * mipmap chains, and sampler addressing and filtering. Each test works through Direct3D9Fixture's
 * helpers. setStage picks the texture-stage operations, drawQuad fills the fixture's vertex buffer
 * and draws a screen-space quad, and readPixel and readPixels read the current render target back
 * as ARGB. The read pixels are compared with values worked out from the inputs. Textures and
 * buffers are unbound before they are released.
 */
#include "Direct3D9Fixture.h"

namespace
{
    // An empty subclass, so these tests are grouped under their own name while reusing the
    // fixture's setup.
    class DeviceResourceTest
        : public Direct3D9Fixture
    {
    };
}

TEST_F( DeviceResourceTest, AlphaTestDropsFragmentsThatFailTheReference )
{
    // Alphas 0x10, 0x7F, 0x80, 0xF0 across four texels.
    const DWORD texels[4] = {0x10FF0000u, 0x7FFF0000u, 0x80FF0000u, 0xF0FF0000u};
    // Four texels in one row, with a pitch of 4 x 4 = 16 bytes.
    IDirect3DTexture9 * texture = this->createTexture( 4, 1, D3DFMT_A8R8G8B8, texels, 16 );
    ASSERT_NE( nullptr, texture );

    m_device->SetTexture( 0, texture );
    this->setStage( 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE );
    m_device->SetRenderState( D3DRS_ALPHATESTENABLE, TRUE );
    // The reference 0x80 is compared with the texel alphas 0x10, 0x7F, 0x80 and 0xF0.
    m_device->SetRenderState( D3DRS_ALPHAREF, 0x80 );

    struct Case
    {
        DWORD function;
        bool drawn[4];
    };

    // The rows follow from those alphas. GREATER passes only 0xF0, because 0x80 > 0x80 is false.
    // EQUAL passes only 0x80, so a comparison off by one would also let 0x7F or nothing through.
    const Case cases[] = {
        {D3DCMP_GREATEREQUAL, {false, false, true, true}},
        {D3DCMP_GREATER, {false, false, false, true}},
        {D3DCMP_LESS, {true, true, false, false}},
        {D3DCMP_EQUAL, {false, false, true, false}},
        {D3DCMP_NOTEQUAL, {true, true, false, true}},
        {D3DCMP_NEVER, {false, false, false, false}},
        {D3DCMP_ALWAYS, {true, true, true, true}},
    };

    for( const Case & c : cases )
    {
        m_device->SetRenderState( D3DRS_ALPHAFUNC, c.function );
        // A blue clear means a dropped fragment reads blue and a drawn one reads opaque red.
        m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 0.f, 0 );
        // The 4 x 1 quad puts each texel on exactly one pixel.
        ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 4.f, 1.f, 0xFFFFFFFFu ) );

        std::vector<DWORD> pixels = this->readPixels( 0, 0, 4, 1 );
        for( int x = 0; x != 4; ++x )
        {
            EXPECT_EQ( c.drawn[x] == true ? 0xFFFF0000u : 0xFF0000FFu, pixels[x] ) << "function " << c.function << " texel " << x;
        }
    }

    // Switched off, every fragment is drawn whatever the function.
    m_device->SetRenderState( D3DRS_ALPHAFUNC, D3DCMP_NEVER );
    m_device->SetRenderState( D3DRS_ALPHATESTENABLE, FALSE );
    m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 0.f, 0 );
    ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 4.f, 1.f, 0xFFFFFFFFu ) );
    EXPECT_EQ( 0xFFFF0000u, this->readPixel( 0, 0 ) );

    m_device->SetTexture( 0, nullptr );
    texture->Release();
}

TEST_F( DeviceResourceTest, CullFillShadeAndColourWriteFollowDirect3D )
{
    // The quad's triangles (top-left, bottom-left, top-right, ...) run counter-clockwise on
    // screen, where y grows downwards.
    struct Case
    {
        DWORD cull;
        bool drawn;
    };

    // The quad winds counter-clockwise on screen, so CCW culling removes it while CW and NONE
    // leave it drawn.
    const Case cases[] = {{D3DCULL_NONE, true}, {D3DCULL_CCW, false}, {D3DCULL_CW, true}};
    for( const Case & c : cases )
    {
        m_device->SetRenderState( D3DRS_CULLMODE, c.cull );
        m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
        ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 4.f, 4.f, 0xFFFFFFFFu ) );
        EXPECT_EQ( c.drawn == true ? 0xFFFFFFFFu : 0xFF000000u, this->readPixel( 1, 1 ) ) << "cull " << c.cull;
    }

    m_device->SetRenderState( D3DRS_CULLMODE, D3DCULL_NONE );
    // Only red and blue are written, so white over black gives 0xFFFF00FF while green keeps its
    // cleared 0.
    m_device->SetRenderState( D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_BLUE );
    m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
    ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 4.f, 4.f, 0xFFFFFFFFu ) );
    EXPECT_EQ( 0xFFFF00FFu, this->readPixel( 1, 1 ) );
    // 0x0F enables all four channels again.
    m_device->SetRenderState( D3DRS_COLORWRITEENABLE, 0x0F );

    // Wireframe leaves the inside of a large quad untouched.
    m_device->SetRenderState( D3DRS_FILLMODE, D3DFILL_WIREFRAME );
    m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
    ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 32.f, 32.f, 0xFFFFFFFFu ) );
    // Pixel (24, 8) is well inside the 32 x 32 quad's outline, so only filled triangles would
    // cover it.
    EXPECT_EQ( 0xFF000000u, this->readPixel( 24, 8 ) );
    m_device->SetRenderState( D3DRS_FILLMODE, D3DFILL_SOLID );

    // Flat shading gives each triangle its first vertex's colour; Gouraud blends the corners.
    const TestVertex corners[4] = {
        {0.f, 0.f, 0.f, 0xFFFF0000u, 0.f, 0.f, 0.f, 0.f},
        {32.f, 0.f, 0.f, 0xFF00FF00u, 0.f, 0.f, 0.f, 0.f},
        {32.f, 32.f, 0.f, 0xFF0000FFu, 0.f, 0.f, 0.f, 0.f},
        {0.f, 32.f, 0.f, 0xFFFFFFFFu, 0.f, 0.f, 0.f, 0.f},
    };
    void * memory = nullptr;
    // A discarding lock replaces the buffer's contents with the four coloured corners, which the
    // indexed draws below read directly without going through drawQuad.
    ASSERT_EQ( D3D_OK, m_vertexBuffer->Lock( 0, sizeof( corners ), &memory, D3DLOCK_DISCARD ) );
    std::memcpy( memory, corners, sizeof( corners ) );
    ASSERT_EQ( D3D_OK, m_vertexBuffer->Unlock() );

    const DWORD shades[] = {D3DSHADE_FLAT, D3DSHADE_GOURAUD};
    for( DWORD shade : shades )
    {
        m_device->SetRenderState( D3DRS_SHADEMODE, shade );
        m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
        m_device->BeginScene();
        ASSERT_EQ( D3D_OK, m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2 ) );
        m_device->EndScene();

        bool flat = shade == D3DSHADE_FLAT;
        // The expectations take the first triangle to start at the red vertex and cover (4, 4),
        // and the second to start at the green vertex and cover (28, 28). Under Gouraud, both
        // points get blended colours, so neither equality holds.
        EXPECT_EQ( flat, this->readPixel( 4, 4 ) == 0xFFFF0000u ) << "shade " << shade;
        EXPECT_EQ( flat, this->readPixel( 28, 28 ) == 0xFF00FF00u ) << "shade " << shade;
    }

    // Lighting without normals leaves only the vertex alpha: colour goes black.
    m_device->SetRenderState( D3DRS_LIGHTING, TRUE );
    m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 0.f, 0 );
    ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 4.f, 4.f, 0xFFFFFFFFu ) );
    // Lighting on without normals turns the colour black but keeps the vertex alpha.
    EXPECT_EQ( 0xFF000000u, this->readPixel( 1, 1 ) );
}

TEST_F( DeviceResourceTest, TextureFormatsReadAsDirect3DDefinesThem )
{
    // bytes holds one texel in memory order, and size is its byte count, passed as the pitch of a
    // 1 x 1 texture.
    struct Case
    {
        D3DFORMAT format;
        BYTE bytes[8];
        UINT size;
        DWORD expected;
    };

    // One texel each; what the stage reads back, as ARGB.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, {0x30, 0x20, 0x10, 0xFF}, 4, 0xFF102030u},
        {D3DFMT_X8R8G8B8, {0x30, 0x20, 0x10, 0x00}, 4, 0xFF102030u},
        {D3DFMT_R8G8B8, {0x30, 0x20, 0x10}, 3, 0xFF102030u},
        {D3DFMT_R5G6B5, {0x1F, 0xF8}, 2, 0xFFFF00FFu},
        {D3DFMT_A1R5G5B5, {0xE0, 0x83}, 2, 0xFF00FF00u},
        {D3DFMT_A4R4G4B4, {0x0F, 0xF0}, 2, 0xFF0000FFu},
        {D3DFMT_R3G3B2, {0xE0}, 1, 0xFFFF0000u},
        {D3DFMT_L8, {0x80}, 1, 0xFF808080u},
        {D3DFMT_A8L8, {0x40, 0xFF}, 2, 0xFF404040u},
        {D3DFMT_A4L4, {0xF8}, 1, 0xFF888888u},
        {D3DFMT_A8, {0xFF}, 1, 0xFF000000u},
        {D3DFMT_G16R16, {0x00, 0x80, 0xFF, 0xFF}, 4, 0xFF80FFFFu},
    };

    // The stage passes the texture's colour and alpha through unchanged.
    this->setStage( 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE );

    for( const Case & c : cases )
    {
        IDirect3DTexture9 * texture = this->createTexture( 1, 1, c.format, c.bytes, c.size );
        ASSERT_NE( nullptr, texture ) << "format " << c.format;

        m_device->SetTexture( 0, texture );
        m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 0.f, 0 );
        ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 2.f, 2.f, 0xFFFFFFFFu ) );
        // ColorNear allows for rounding when narrow channels are widened to 8 bits.
        EXPECT_TRUE( ColorNear( c.expected, this->readPixel( 0, 0 ) ) ) << "format " << c.format;

        m_device->SetTexture( 0, nullptr );
        texture->Release();
    }

    D3DDISPLAYMODE mode;
    ASSERT_EQ( D3D_OK, m_direct3D->GetAdapterDisplayMode( D3DADAPTER_DEFAULT, &mode ) );
    // The DXT1 part runs only when the adapter accepts DXT1 textures on its current display
    // format.
    if( m_direct3D->CheckDeviceFormat( D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1 ) != D3D_OK )
    {
        return;
    }

    // A DXT1 block of 4 x 4: colour 0 red, colour 1 blue; the top row picks 0, the rest 1.
    const BYTE block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0x55, 0x55};
    // One 4 x 4 DXT1 block is 8 bytes, passed as its pitch.
    IDirect3DTexture9 * texture = this->createTexture( 4, 4, D3DFMT_DXT1, block, 8 );
    ASSERT_NE( nullptr, texture );

    m_device->SetTexture( 0, texture );
    ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 4.f, 4.f, 0xFFFFFFFFu ) );
    // x = 2 in row 0 reads colour 0, and the same column in row 1 reads colour 1.
    EXPECT_EQ( 0xFFFF0000u, this->readPixel( 2, 0 ) );
    EXPECT_EQ( 0xFF0000FFu, this->readPixel( 2, 1 ) );

    m_device->SetTexture( 0, nullptr );
    texture->Release();
}

TEST_F( DeviceResourceTest, RenderTargetTextureIsDrawnIntoAndSampledTopDown )
{
    IDirect3DTexture9 * target = nullptr;
    ASSERT_EQ( D3D_OK, m_device->CreateTexture( 8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr ) );

    // Render targets are not locked, and need the default pool.
    D3DLOCKED_RECT locked;
    // A default-pool render target cannot be locked, and a render target in the managed pool is
    // refused.
    EXPECT_EQ( D3DERR_INVALIDCALL, target->LockRect( 0, &locked, nullptr, 0 ) );
    IDirect3DTexture9 * managed = nullptr;
    EXPECT_EQ( D3DERR_INVALIDCALL, m_device->CreateTexture( 8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr ) );

    IDirect3DSurface9 * backBuffer = nullptr;
    // The back buffer is kept so it can be made the target again, and this reference is released
    // at the end.
    ASSERT_EQ( D3D_OK, m_device->GetRenderTarget( 0, &backBuffer ) );

    IDirect3DSurface9 * surface = nullptr;
    ASSERT_EQ( D3D_OK, target->GetSurfaceLevel( 0, &surface ) );
    // Setting the target also sets the viewport to the target's 8 x 8, as the next checks show.
    ASSERT_EQ( D3D_OK, m_device->SetRenderTarget( 0, surface ) );

    // The viewport now covers the target: a red target with a green top-left quarter.
    D3DVIEWPORT9 viewport;
    m_device->GetViewport( &viewport );
    EXPECT_EQ( 8u, viewport.Width );
    EXPECT_EQ( 8u, viewport.Height );

    this->setPixelProjection( 8, 8 );
    m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 0.f, 0 );
    ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 4.f, 4.f, 0xFF00FF00u ) );
    // The quad from 0 to 4 covers pixels 0 to 3, so pixel 3 is green and pixel 4 keeps the red
    // clear.
    EXPECT_EQ( 0xFF00FF00u, this->readPixel( 3, 3 ) );
    EXPECT_EQ( 0xFFFF0000u, this->readPixel( 4, 3 ) );

    ASSERT_EQ( D3D_OK, m_device->SetRenderTarget( 0, backBuffer ) );
    this->setPixelProjection();

    // Drawn onto the back buffer at (20, 20), the green quarter stays top-left.
    m_device->SetTexture( 0, target );
    this->setStage( 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE );
    m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
    // The 8 x 8 quad at 20 to 28 maps one texel to one pixel. Texel (x, y) lands on (20 + x, 20 +
    // y), so row 0 of the target appears at the top, unflipped, and pixel 28 lies outside the
    // quad.
    ASSERT_EQ( D3D_OK, this->drawQuad( 20.f, 20.f, 28.f, 28.f, 0xFFFFFFFFu ) );

    EXPECT_EQ( 0xFF00FF00u, this->readPixel( 20, 20 ) );
    EXPECT_EQ( 0xFF00FF00u, this->readPixel( 23, 23 ) );
    EXPECT_EQ( 0xFFFF0000u, this->readPixel( 24, 20 ) );
    EXPECT_EQ( 0xFFFF0000u, this->readPixel( 20, 24 ) );
    EXPECT_EQ( 0xFF000000u, this->readPixel( 28, 28 ) );

    m_device->SetTexture( 0, nullptr );
    surface->Release();
    backBuffer->Release();
    target->Release();
}

TEST_F( DeviceResourceTest, LocksAndDrawsStayInsideTheirBuffers )
{
    void * memory = nullptr;
    // This is the byte length of four vertices, which the checks treat as the end of the fixture's
    // vertex buffer.
    UINT length = 4 * sizeof( TestVertex );

    // A range that ends exactly at the buffer's end is accepted. The same offset with 8 bytes runs
    // 4 past the end, so it is refused and memory is set to null, and an offset of length + 1
    // starts past the end.
    EXPECT_EQ( D3D_OK, m_vertexBuffer->Lock( length - 4, 4, &memory, 0 ) );
    EXPECT_EQ( D3D_OK, m_vertexBuffer->Unlock() );
    EXPECT_EQ( D3DERR_INVALIDCALL, m_vertexBuffer->Lock( length - 4, 8, &memory, 0 ) );
    EXPECT_EQ( nullptr, memory );
    EXPECT_EQ( D3DERR_INVALIDCALL, m_vertexBuffer->Lock( length + 1, 0, &memory, 0 ) );
    // Offset 8 plus 8 bytes runs past the end of the index buffer.
    EXPECT_EQ( D3DERR_INVALIDCALL, m_indexBuffer->Lock( 8, 8, &memory, 0 ) );
    // Unlocking a buffer that is not locked is refused.
    EXPECT_EQ( D3DERR_INVALIDCALL, m_vertexBuffer->Unlock() );

    // An index past the vertices, a range past the indices, a base past the vertices: refused.
    ASSERT_EQ( D3D_OK, m_indexBuffer->Lock( 0, 0, &memory, 0 ) );
    // Index 4 lies outside vertices 0 to 3, which the draws declare.
    const WORD indices[6] = {0, 3, 1, 1, 3, 4};
    std::memcpy( memory, indices, sizeof( indices ) );
    ASSERT_EQ( D3D_OK, m_indexBuffer->Unlock() );

    m_device->BeginScene();
    // Two triangles read 0, 3, 1, 1, 3, 4, and 4 is not below NumVertices 4, so the draw is
    // refused. One triangle reads only 0, 3, 1 and is accepted. Start index 3 with two triangles
    // needs indices 3 to 8. Base vertex 1 turns 0, 3, 1 into 1, 4, 2. Zero triangles are accepted.
    EXPECT_EQ( D3DERR_INVALIDCALL, m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2 ) );
    EXPECT_EQ( D3D_OK, m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1 ) );
    EXPECT_EQ( D3DERR_INVALIDCALL, m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2 ) );
    EXPECT_EQ( D3DERR_INVALIDCALL, m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 1, 0, 4, 0, 1 ) );
    EXPECT_EQ( D3D_OK, m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 4, 0, 0 ) );
    m_device->EndScene();

    // Drawing needs a scene.
    EXPECT_EQ( D3DERR_INVALIDCALL, m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1 ) );
    EXPECT_EQ( D3DERR_INVALIDCALL, m_device->EndScene() );

    // Texture locks: bounds, a second lock, read-only locks change nothing.
    const DWORD texel = 0xFF112233u;
    IDirect3DTexture9 * texture = this->createTexture( 1, 1, D3DFMT_A8R8G8B8, &texel, 4 );
    ASSERT_NE( nullptr, texture );

    D3DLOCKED_RECT locked;
    RECT outside = {0, 0, 2, 1};
    // The 2 x 1 rectangle exceeds the 1 x 1 texture, and level 1 does not exist.
    EXPECT_EQ( D3DERR_INVALIDCALL, texture->LockRect( 0, &locked, &outside, 0 ) );
    EXPECT_EQ( D3DERR_INVALIDCALL, texture->LockRect( 1, &locked, nullptr, 0 ) );
    ASSERT_EQ( D3D_OK, texture->LockRect( 0, &locked, nullptr, D3DLOCK_READONLY ) );
    // A second lock while the first is held is refused, and the read-only lock shows the stored
    // texel.
    EXPECT_EQ( D3DERR_INVALIDCALL, texture->LockRect( 0, &locked, nullptr, 0 ) );
    EXPECT_EQ( texel, *static_cast<DWORD *>(locked.pBits) );
    EXPECT_EQ( D3D_OK, texture->UnlockRect( 0 ) );
    // A second unlock is refused.
    EXPECT_EQ( D3DERR_INVALIDCALL, texture->UnlockRect( 0 ) );

    texture->Release();
}

TEST_F( DeviceResourceTest, EachDiscardingFillIsDrawnAndPlainLocksChangeTheLatestFill )
{
    // More discarding fills in a row than a buffer keeps stores, the stream set only once: each
    // draw shows the fill just made.
    const DWORD colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFF00u};
    for( DWORD colour : colours )
    {
        m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
        // Each drawQuad makes a discarding fill, so seven draws give seven fills in a row.
        ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 4.f, 4.f, colour ) );
        EXPECT_EQ( colour, this->readPixel( 1, 1 ) ) << std::hex << colour;
    }

    // A lock without discarding rewrites part of the store the last fill went to: the colour of
    // the vertices only, the positions stay.
    void * memory = nullptr;
    // Offset 0 with size 0 and no flags locks the whole store written by the last fill, and the
    // loop changes only the colours of its four quad vertices.
    ASSERT_EQ( D3D_OK, m_vertexBuffer->Lock( 0, 0, &memory, 0 ) );
    TestVertex * vertices = static_cast<TestVertex *>(memory);
    for( int index = 0; index != 4; ++index )
    {
        vertices[index].color = 0xFF808080u;
    }
    ASSERT_EQ( D3D_OK, m_vertexBuffer->Unlock() );

    m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
    m_device->BeginScene();
    ASSERT_EQ( D3D_OK, m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2 ) );
    m_device->EndScene();

    EXPECT_EQ( 0xFF808080u, this->readPixel( 1, 1 ) );
    // Pixel (5, 5) lies outside the 4 x 4 quad, so the kept positions leave it black.
    EXPECT_EQ( 0xFF000000u, this->readPixel( 5, 5 ) );
}

TEST_F( DeviceResourceTest, FillsOfOneSceneAreDrawnAsEachWasWhenItsDrawCame )
{
    // As the render service fills its buffers more than once in a frame: the vertices with
    // discarding locks, the indices with plain locks of part of the buffer.
    IDirect3DVertexBuffer9 * vertexBuffer = nullptr;
    IDirect3DIndexBuffer9 * indexBuffer = nullptr;
    // The dynamic vertex buffer holds 8 vertices and the index buffer 12 indices. Both stay bound
    // for the whole test.
    ASSERT_EQ( D3D_OK, m_device->CreateVertexBuffer( 8 * sizeof( TestVertex ), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, FVF, D3DPOOL_DEFAULT, &vertexBuffer, nullptr ) );
    ASSERT_EQ( D3D_OK, m_device->CreateIndexBuffer( 12 * sizeof( WORD ), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indexBuffer, nullptr ) );
    ASSERT_EQ( D3D_OK, m_device->SetStreamSource( 0, vertexBuffer, 0, sizeof( TestVertex ) ) );
    ASSERT_EQ( D3D_OK, m_device->SetIndices( indexBuffer ) );

    // Quad A on vertices 0 to 3 and quad B on 4 to 7, each over 8 x 8 pixels.
    auto fillVertices = [vertexBuffer]( float _y, DWORD _a, DWORD _b ) {
        void * memory = nullptr;
        // Each fill discards, so every call starts a fresh vertex store.
        ASSERT_EQ( D3D_OK, vertexBuffer->Lock( 0, 0, &memory, D3DLOCK_DISCARD ) );
        TestVertex * v = static_cast<TestVertex *>(memory);
        for( int quad = 0; quad != 2; ++quad )
        {
            // Quad 0 sits at x = 0 and quad 1 at x = 16, both from row _y and 8 pixels wide, with
            // vertices ordered top-left, top-right, bottom-right, bottom-left as the index lists a
            // and b expect.
            float x = quad == 0 ? 0.f : 16.f;
            DWORD colour = quad == 0 ? _a : _b;
            v[quad * 4 + 0] = {x, _y, 0.f, colour, 0.f, 0.f, 0.f, 0.f};
            v[quad * 4 + 1] = {x + 8.f, _y, 0.f, colour, 0.f, 0.f, 0.f, 0.f};
            v[quad * 4 + 2] = {x + 8.f, _y + 8.f, 0.f, colour, 0.f, 0.f, 0.f, 0.f};
            v[quad * 4 + 3] = {x, _y + 8.f, 0.f, colour, 0.f, 0.f, 0.f, 0.f};
        }
        ASSERT_EQ( D3D_OK, vertexBuffer->Unlock() );
    };

    auto fillIndices = [indexBuffer]( UINT _first, std::vector<WORD> _indices ) {
        void * memory = nullptr;
        // The plain lock covers only indices _first to _first + size - 1, given as byte offsets,
        // and the rest of the buffer keeps its earlier contents.
        ASSERT_EQ( D3D_OK, indexBuffer->Lock( _first * sizeof( WORD ), static_cast<UINT>(_indices.size() * sizeof( WORD )), &memory, 0 ) );
        std::memcpy( memory, _indices.data(), _indices.size() * sizeof( WORD ) );
        ASSERT_EQ( D3D_OK, indexBuffer->Unlock() );
    };

    const std::vector<WORD> a = {0, 3, 1, 1, 3, 2};
    const std::vector<WORD> b = {4, 7, 5, 5, 7, 6};

    m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
    ASSERT_EQ( D3D_OK, m_device->BeginScene() );

    fillVertices( 0.f, 0xFFFF0000u, 0xFF00FF00u );
    std::vector<WORD> twiceA = a;
    twiceA.insert( twiceA.end(), a.begin(), a.end() );
    // All 12 indices are written, so both halves draw quad A.
    fillIndices( 0, twiceA );
    // Two triangles from index 0 draw quad A red at rows 0 to 8. Quad B's green vertices are
    // filled but never drawn.
    ASSERT_EQ( D3D_OK, m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 8, 0, 2 ) );

    // The second fill rewrites only the second half of the indices: the first half still draws
    // quad A, the second now quad B.
    fillVertices( 16.f, 0xFF0000FFu, 0xFFFFFFFFu );
    fillIndices( 6, b );
    ASSERT_EQ( D3D_OK, m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 8, 0, 2 ) );
    // Start index 0 still draws quad A, now blue, and start index 6 draws quad B, now white.
    ASSERT_EQ( D3D_OK, m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 8, 6, 2 ) );

    ASSERT_EQ( D3D_OK, m_device->EndScene() );

    // (4, 4) stays red, so the first draw kept its own fill despite the refill. (20, 4) stays
    // black because green B was never drawn.
    EXPECT_EQ( 0xFFFF0000u, this->readPixel( 4, 4 ) );
    EXPECT_EQ( 0xFF000000u, this->readPixel( 20, 4 ) );
    EXPECT_EQ( 0xFF0000FFu, this->readPixel( 4, 20 ) );
    EXPECT_EQ( 0xFFFFFFFFu, this->readPixel( 20, 20 ) );

    // The test's buffers are unbound before they are released.
    ASSERT_EQ( D3D_OK, m_device->SetStreamSource( 0, nullptr, 0, 0 ) );
    ASSERT_EQ( D3D_OK, m_device->SetIndices( nullptr ) );
    vertexBuffer->Release();
    indexBuffer->Release();
}

TEST_F( DeviceResourceTest, MipmappedTextureReportsItsChain )
{
    IDirect3DTexture9 * texture = nullptr;
    // A level count of 0 asks for the full chain.
    ASSERT_EQ( D3D_OK, m_device->CreateTexture( 100, 60, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr ) );

    // 100 x 60 down to 1 x 1: seven levels.
    EXPECT_EQ( 7u, texture->GetLevelCount() );

    D3DSURFACE_DESC desc;
    ASSERT_EQ( D3D_OK, texture->GetLevelDesc( 0, &desc ) );
    EXPECT_EQ( 100u, desc.Width );
    EXPECT_EQ( 60u, desc.Height );
    ASSERT_EQ( D3D_OK, texture->GetLevelDesc( 6, &desc ) );
    EXPECT_EQ( 1u, desc.Width );
    EXPECT_EQ( 1u, desc.Height );

    D3DLOCKED_RECT locked;
    ASSERT_EQ( D3D_OK, texture->LockRect( 2, &locked, nullptr, 0 ) );
    // Level 2 is 25 texels wide at 4 bytes each.
    EXPECT_EQ( 25 * 4, locked.Pitch );
    EXPECT_EQ( D3D_OK, texture->UnlockRect( 2 ) );

    IDirect3DTexture9 * unknown = nullptr;
    // An UNKNOWN format is refused, and the output pointer is set to null.
    EXPECT_EQ( D3DERR_INVALIDCALL, m_device->CreateTexture( 4, 4, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, &unknown, nullptr ) );
    EXPECT_EQ( nullptr, unknown );

    texture->Release();
}

TEST_F( DeviceResourceTest, SamplersAddressAndFilterAsSet )
{
    const DWORD texels[2] = {0xFFFF0000u, 0xFF0000FFu};
    // Two texels with a pitch of 8 bytes.
    IDirect3DTexture9 * texture = this->createTexture( 2, 1, D3DFMT_A8R8G8B8, texels, 8 );
    ASSERT_NE( nullptr, texture );

    m_device->SetTexture( 0, texture );
    this->setStage( 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE );

    const DWORD r = 0xFFFF0000u;
    const DWORD b = 0xFF0000FFu;

    struct Case
    {
        DWORD address;
        DWORD expected[8];
    };

    // Eight pixels over u from 0 to 2, point sampled.
    const Case cases[] = {
        {D3DTADDRESS_WRAP, {r, r, b, b, r, r, b, b}},
        {D3DTADDRESS_CLAMP, {r, r, b, b, b, b, b, b}},
        {D3DTADDRESS_MIRROR, {r, r, b, b, b, b, r, r}},
    };

    for( const Case & c : cases )
    {
        m_device->SetSamplerState( 0, D3DSAMP_ADDRESSU, c.address );
        // With u from 0 to 2, pixel x samples at u = (x + 0.5) / 4. Pixel 4 gets u = 1.125, which
        // wraps to 0.125 (red), clamps to 1 (blue) or mirrors to 0.875 (blue). Pixel 6 gets u =
        // 1.625, which mirrors to 0.375 (red).
        ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 8.f, 1.f, 0xFFFFFFFFu, 2.f ) );

        std::vector<DWORD> pixels = this->readPixels( 0, 0, 8, 1 );
        for( int x = 0; x != 8; ++x )
        {
            EXPECT_EQ( c.expected[x], pixels[x] ) << "address " << c.address << " pixel " << x;
        }
    }

    // Over u from 0 to 1, pixel 3 lies between the texels: linear mixes them, point does not.
    m_device->SetSamplerState( 0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP );
    ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 8.f, 1.f, 0xFFFFFFFFu ) );
    // With point sampling, pixel 3 gets u = 3.5 / 8 = 0.4375, which is texel coordinate 0.875,
    // inside texel 0, so red.
    EXPECT_EQ( r, this->readPixel( 3, 0 ) );

    m_device->SetSamplerState( 0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR );
    m_device->SetSamplerState( 0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR );
    ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 8.f, 1.f, 0xFFFFFFFFu ) );
    // With linear filtering, the texel coordinate 0.4375 x 2 - 0.5 = 0.375 mixes 62.5% red and
    // 37.5% blue, which gives about 0x9F and 0x60. Pixel 0 falls below the first texel centre and
    // clamps to pure red.
    EXPECT_TRUE( ColorNear( 0xFF9F0060u, this->readPixel( 3, 0 ), 2 ) );
    EXPECT_EQ( r, this->readPixel( 0, 0 ) );

    // The texture is unbound before its release.
    m_device->SetTexture( 0, nullptr );
    texture->Release();
}
