/*
 * Sets up, for each test, a WIDTH x HEIGHT window, a Direct3D 9 device on it, and one four-vertex
 * and one six-index buffer bound for drawing, with a projection and states under which drawQuad
 * fills a pixel rectangle in one flat colour. SetUp creates the window and the IDirect3D9 object,
 * then openDevice builds the device, buffers, projection and states in that order, since each step
 * needs the device before it. A subclass may release the device and window and call openDevice
 * again on a new window while m_direct3D stays. readPixels and readPixel fetch the target's
 * colours through HostDirect3D9ReadPixels, and ColorNear compares colours channel by channel.
 */
#pragma once

#include "Host/Direct3D9/Direct3D9.h"
#include "Support/Direct3D9Testing.h"
#include "Host/Window/HostWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// The engine's vertex: position, ARGB colour, two coordinate pairs (format 0x242).
struct TestVertex
{
    // Field order matches FVF: three position floats, the diffuse DWORD, then two coordinate
    // pairs, which drawQuad fills alike.
    float x, y, z;
    DWORD color;
    float u, v;
    float u2, v2;
};

// A window with a device on it, a quad's worth of buffers, and a projection that maps pixel
// coordinates the way the engine's orthogonal projection does.
class Direct3D9Fixture
    : public ::testing::Test
{
protected:
    // Back buffer size in pixels; a full readPixels returns 64 x 48 = 3072 colours.
    static constexpr UINT WIDTH = 64;
    static constexpr UINT HEIGHT = 48;
    // Must agree with TestVertex's layout, since SetFVF and the stream stride of sizeof(
    // TestVertex ) both rely on it.
    static constexpr DWORD FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;

    // A failing ASSERT returns from SetUp; gtest then skips the test body but still runs TearDown,
    // whose null checks cover objects never made.
    void SetUp() override
    {
        m_window = HostWindow::create( "Direct3D9Test", WIDTH, HEIGHT );
        ASSERT_NE( nullptr, m_window );

        m_direct3D = Direct3DCreate9( D3D_SDK_VERSION );
        ASSERT_NE( nullptr, m_direct3D );

        this->openDevice();
    }

    // A device with a WIDTH x HEIGHT back buffer on m_window, with the quad's buffers and states.
    void openDevice()
    {
        // makeParameters reads m_window, so the window must exist before this call; the parameters
        // are kept in m_parameters.
        m_parameters = this->makeParameters( D3DFMT_X8R8G8B8, D3DPRESENT_INTERVAL_IMMEDIATE );

        // If creation fails, m_device stays null and the ASSERT returns before createBuffers would
        // dereference it.
        ASSERT_EQ( D3D_OK, m_direct3D->CreateDevice( D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_parameters, &m_device ) );

        this->createBuffers();
        this->setPixelProjection();
        this->setSpriteStates();
    }

    // Releases buffers before the device that made them and the device before the IDirect3D9
    // object and the window; code that releases any of these early must null the pointer so
    // nothing is released twice.
    void TearDown() override
    {
        if( m_vertexBuffer != nullptr )
        {
            m_vertexBuffer->Release();
        }

        if( m_indexBuffer != nullptr )
        {
            m_indexBuffer->Release();
        }

        if( m_device != nullptr )
        {
            m_device->Release();
        }

        if( m_direct3D != nullptr )
        {
            m_direct3D->Release();
        }

        HostWindow::destroy( m_window );
    }

    D3DPRESENT_PARAMETERS makeParameters( D3DFORMAT _format, UINT _interval ) const
    {
        D3DPRESENT_PARAMETERS parameters;
        // Zeroing leaves every field not set below at zero, so no automatic depth-stencil buffer
        // is requested and no flags are set.
        std::memset( &parameters, 0, sizeof( parameters ) );
        // The back buffer is WIDTH x HEIGHT whatever the window's size, so a window created at
        // another size gets a back buffer unlike itself.
        parameters.BackBufferWidth = WIDTH;
        parameters.BackBufferHeight = HEIGHT;
        parameters.BackBufferFormat = _format;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = m_window;
        parameters.Windowed = TRUE;
        parameters.PresentationInterval = _interval;

        return parameters;
    }

    void createBuffers()
    {
        // Sized for exactly one quad; drawQuad overwrites all four vertices on each call.
        ASSERT_EQ( D3D_OK, m_device->CreateVertexBuffer( 4 * sizeof( TestVertex ), D3DUSAGE_WRITEONLY, FVF, D3DPOOL_MANAGED, &m_vertexBuffer, nullptr ) );
        ASSERT_EQ( D3D_OK, m_device->CreateIndexBuffer( 6 * sizeof( WORD ), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_indexBuffer, nullptr ) );

        void * memory = nullptr;
        ASSERT_EQ( D3D_OK, m_indexBuffer->Lock( 0, 0, &memory, 0 ) );
        // Vertices run top-left 0, top-right 1, bottom-right 2, bottom-left 3; triangles 0-3-1 and
        // 1-3-2 share the 3-1 diagonal and wind the same way, so a cull mode keeps or drops the
        // whole quad.
        const WORD indices[6] = {0, 3, 1, 1, 3, 2};
        std::memcpy( memory, indices, sizeof( indices ) );
        ASSERT_EQ( D3D_OK, m_indexBuffer->Unlock() );

        // Bound once here; anything that binds other buffers must call bindBuffers again before
        // drawQuad.
        this->bindBuffers();
    }

    void bindBuffers()
    {
        ASSERT_EQ( D3D_OK, m_device->SetFVF( FVF ) );
        ASSERT_EQ( D3D_OK, m_device->SetStreamSource( 0, m_vertexBuffer, 0, sizeof( TestVertex ) ) );
        ASSERT_EQ( D3D_OK, m_device->SetIndices( m_indexBuffer ) );
    }

    // The engine's orthogonal projection over the whole target: l, r, t, b shifted by half a pixel.
    void setPixelProjection( UINT _width = WIDTH, UINT _height = HEIGHT )
    {
        // With WIDTH 64, m[0][0] is 2/64 and m[3][0] is 65/-64, so x = 0.5 lands on clip -1 and x
        // = 64.5 on +1; a quad from 10 to 14 spans screen 9.5 to 13.5 and covers the pixel centres
        // 10 through 13. In m[1][1], t - b is negative, so y grows downward and y = 0.5 maps to
        // the top.
        float l = 0.5f;
        float r = _width + 0.5f;
        float t = 0.5f;
        float b = _height + 0.5f;

        D3DMATRIX projection;
        std::memset( &projection, 0, sizeof( projection ) );
        projection.m[0][0] = 2.f / (r - l);
        projection.m[1][1] = 2.f / (t - b);
        projection.m[2][2] = 1.f;
        projection.m[3][0] = (l + r) / (l - r);
        projection.m[3][1] = (t + b) / (b - t);
        projection.m[3][3] = 1.f;

        ASSERT_EQ( D3D_OK, m_device->SetTransform( D3DTS_PROJECTION, &projection ) );
    }

    // What the engine's restore of states sets: no culling, no lighting, linear filters.
    void setSpriteStates()
    {
        // Culling is off so either winding draws; a test that culls must set D3DCULL_NONE again
        // afterwards.
        m_device->SetRenderState( D3DRS_CULLMODE, D3DCULL_NONE );
        m_device->SetRenderState( D3DRS_LIGHTING, FALSE );
        m_device->SetSamplerState( 0, D3DSAMP_MAGFILTER, D3DTEXF_POINT );
        m_device->SetSamplerState( 0, D3DSAMP_MINFILTER, D3DTEXF_POINT );
        m_device->SetSamplerState( 0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP );
        m_device->SetSamplerState( 0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP );
        // Stage 0 takes colour and alpha from the diffuse vertex colour only, so quads come out in
        // exactly the colour passed to drawQuad.
        this->setStage( 0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE );
    }

    void setStage( DWORD _stage, DWORD _colorOp, DWORD _colorArg1, DWORD _colorArg2, DWORD _alphaOp, DWORD _alphaArg1, DWORD _alphaArg2 )
    {
        m_device->SetTextureStageState( _stage, D3DTSS_COLOROP, _colorOp );
        m_device->SetTextureStageState( _stage, D3DTSS_COLORARG1, _colorArg1 );
        m_device->SetTextureStageState( _stage, D3DTSS_COLORARG2, _colorArg2 );
        m_device->SetTextureStageState( _stage, D3DTSS_ALPHAOP, _alphaOp );
        m_device->SetTextureStageState( _stage, D3DTSS_ALPHAARG1, _alphaArg1 );
        m_device->SetTextureStageState( _stage, D3DTSS_ALPHAARG2, _alphaArg2 );
    }

    // A quad over pixels [x0, x1) x [y0, y1), with one colour and coordinates 0..scale.
    HRESULT drawQuad( float _x0, float _y0, float _x1, float _y1, DWORD _color, float _uvScale = 1.f )
    {
        // Each coordinate pair runs from 0 at the top-left vertex to s at the bottom-right one.
        float s = _uvScale;
        TestVertex vertices[4] = {
            {_x0, _y0, 0.f, _color, 0.f, 0.f, 0.f, 0.f},
            {_x1, _y0, 0.f, _color, s, 0.f, s, 0.f},
            {_x1, _y1, 0.f, _color, s, s, s, s},
            {_x0, _y1, 0.f, _color, 0.f, s, 0.f, s},
        };

        void * memory = nullptr;
        // DISCARD replaces the whole buffer contents; a failed lock returns its error before any
        // draw.
        HRESULT result = m_vertexBuffer->Lock( 0, sizeof( vertices ), &memory, D3DLOCK_DISCARD );
        if( result != D3D_OK )
        {
            return result;
        }

        std::memcpy( memory, vertices, sizeof( vertices ) );
        m_vertexBuffer->Unlock();

        // BeginScene's and EndScene's results are not checked; the caller sees only the lock's or
        // the draw's HRESULT.
        m_device->BeginScene();
        // Base vertex 0, minimum index 0, four vertices, start index 0 and two triangles: the six
        // indices set in createBuffers.
        result = m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2 );
        m_device->EndScene();

        return result;
    }

    IDirect3DTexture9 * createTexture( UINT _width, UINT _height, D3DFORMAT _format, const void * _pixels, UINT _rowBytes )
    {
        IDirect3DTexture9 * texture = nullptr;
        // Returns null on any failure; otherwise the caller owns the texture and must release it.
        if( m_device->CreateTexture( _width, _height, 1, 0, _format, D3DPOOL_MANAGED, &texture, nullptr ) != D3D_OK )
        {
            return nullptr;
        }

        D3DLOCKED_RECT locked;
        if( texture->LockRect( 0, &locked, nullptr, 0 ) != D3D_OK )
        {
            texture->Release();
            return nullptr;
        }

        UINT rows = _height;
        // DXT formats store 4x4 blocks, so rows count block rows: height 6 gives (6 + 3) / 4 = 2,
        // and _rowBytes then means bytes per block row.
        if( _format == D3DFMT_DXT1 || _format == D3DFMT_DXT3 || _format == D3DFMT_DXT5 )
        {
            rows = (_height + 3) / 4;
        }

        for( UINT y = 0; y != rows; ++y )
        {
            // Copied row by row because the locked Pitch may exceed _rowBytes; _pixels must hold
            // rows x _rowBytes bytes.
            std::memcpy( static_cast<BYTE *>(locked.pBits) + y * locked.Pitch, static_cast<const BYTE *>(_pixels) + y * _rowBytes, _rowBytes );
        }

        texture->UnlockRect( 0 );

        return texture;
    }

    std::vector<DWORD> readPixels( LONG _left, LONG _top, LONG _right, LONG _bottom )
    {
        // Sized (right - left) x (bottom - top) and zero-filled; callers index it row-major as y *
        // width + x.
        std::vector<DWORD> pixels( static_cast<size_t>((_right - _left) * (_bottom - _top)) );
        RECT rect = {_left, _top, _right, _bottom};
        // EXPECT rather than ASSERT, so the vector is returned even when the read fails.
        EXPECT_EQ( D3D_OK, HostDirect3D9ReadPixels( m_device, rect, pixels.data() ) );

        return pixels;
    }

    DWORD readPixel( LONG _x, LONG _y )
    {
        return this->readPixels( _x, _y, _x + 1, _y + 1 )[0];
    }

protected:
    // Owned by the fixture and released in TearDown; each stays null until created.
    HWND m_window = nullptr;
    IDirect3D9 * m_direct3D = nullptr;
    IDirect3DDevice9 * m_device = nullptr;
    IDirect3DVertexBuffer9 * m_vertexBuffer = nullptr;
    IDirect3DIndexBuffer9 * m_indexBuffer = nullptr;
    // Filled by openDevice and left uninitialised before it.
    D3DPRESENT_PARAMETERS m_parameters;
};

// Channels may differ by one step of rounding between drivers.
inline ::testing::AssertionResult ColorNear( DWORD _expected, DWORD _actual, int _tolerance = 1 )
{
    // Checks the four 8-bit channels at shifts 0, 8, 16 and 24: with tolerance 1, 0xFF808080
    // matches 0xFF817F80 but not 0xFF828080.
    for( int shift = 0; shift != 32; shift += 8 )
    {
        int expected = static_cast<int>((_expected >> shift) & 0xFF);
        int actual = static_cast<int>((_actual >> shift) & 0xFF);
        if( expected - actual > _tolerance || actual - expected > _tolerance )
        {
            // Large enough for the 31-character message.
            char text[64];
            std::snprintf( text, sizeof( text ), "expected %08X, got %08X", _expected, _actual );
            return ::testing::AssertionFailure() << text;
        }
    }

    return ::testing::AssertionSuccess();
}
