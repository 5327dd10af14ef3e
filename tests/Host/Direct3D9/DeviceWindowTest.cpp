#include "Direct3D9Fixture.h"

#include <SDL2/SDL.h>

namespace
{
    class DeviceWindowTest
        : public Direct3D9Fixture
    {
    protected:
        // The device again, on a window twice the back buffer's size.
        void reopenInLargerWindow()
        {
            m_vertexBuffer->Release();
            m_vertexBuffer = nullptr;
            m_indexBuffer->Release();
            m_indexBuffer = nullptr;
            m_device->Release();
            m_device = nullptr;
            HostWindow::destroy( m_window );
            m_window = nullptr;

            m_window = HostWindow::create( "Direct3D9Test", WIDTH * 2, HEIGHT * 2 );
            ASSERT_NE( nullptr, m_window );
            this->openDevice();
        }

        // Draws the same scene through whichever path the device takes and checks it from the
        // top left: a clear bounded by a viewport, a quad, and a triangle culled by its winding.
        void checkOrientation()
        {
            m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );

            D3DRECT rect = {2, 3, 6, 5};
            ASSERT_EQ( D3D_OK, m_device->Clear( 1, &rect, D3DCLEAR_TARGET, 0xFF0000FFu, 0.f, 0 ) );

            ASSERT_EQ( D3D_OK, this->drawQuad( 10.f, 4.f, 14.f, 6.f, 0xFFFF0000u ) );

            // The quad's triangles run counter-clockwise on screen: culling those drops it,
            // culling clockwise ones keeps it.
            m_device->SetRenderState( D3DRS_CULLMODE, D3DCULL_CCW );
            ASSERT_EQ( D3D_OK, this->drawQuad( 20.f, 2.f, 24.f, 6.f, 0xFF00FF00u ) );
            m_device->SetRenderState( D3DRS_CULLMODE, D3DCULL_CW );
            ASSERT_EQ( D3D_OK, this->drawQuad( 30.f, 2.f, 34.f, 6.f, 0xFF00FF00u ) );
            m_device->SetRenderState( D3DRS_CULLMODE, D3DCULL_NONE );

            D3DVIEWPORT9 viewport = {40, 30, 8, 6, 0.f, 1.f};
            ASSERT_EQ( D3D_OK, m_device->SetViewport( &viewport ) );
            ASSERT_EQ( D3D_OK, m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFFFFFF00u, 0.f, 0 ) );

            std::vector<DWORD> pixels = this->readPixels( 0, 0, WIDTH, HEIGHT );
            auto at = [&pixels]( UINT _x, UINT _y ) { return pixels[_y * WIDTH + _x]; };

            EXPECT_EQ( 0xFF0000FFu, at( 2, 3 ) );
            EXPECT_EQ( 0xFF0000FFu, at( 5, 4 ) );
            EXPECT_EQ( 0xFF000000u, at( 5, 5 ) );
            EXPECT_EQ( 0xFF000000u, at( 2, 2 ) );

            EXPECT_EQ( 0xFFFF0000u, at( 10, 4 ) );
            EXPECT_EQ( 0xFFFF0000u, at( 13, 5 ) );
            EXPECT_EQ( 0xFF000000u, at( 13, 6 ) );
            EXPECT_EQ( 0xFF000000u, at( 10, 3 ) );

            EXPECT_EQ( 0xFF000000u, at( 21, 3 ) );
            EXPECT_EQ( 0xFF00FF00u, at( 31, 3 ) );

            EXPECT_EQ( 0xFFFFFF00u, at( 40, 30 ) );
            EXPECT_EQ( 0xFFFFFF00u, at( 47, 35 ) );
            EXPECT_EQ( 0xFF000000u, at( 47, 36 ) );
            EXPECT_EQ( 0xFF000000u, at( 39, 30 ) );
        }
    };
}

namespace
{
    // Direct3D's pixel centres lie on whole coordinates, and a pixel whose centre lies exactly on
    // an edge belongs to the shape on the edge's top or left side only: quads whose corners are
    // pixel centres cover [x0, x1) x [y0, y1), on the window and on render targets alike.
    class DevicePixelCentreTest
        : public DeviceWindowTest
    {
    protected:
        // A projection without the engine's half-pixel shift: coordinate N is pixel N's centre.
        void setCentreProjection()
        {
            D3DMATRIX projection;
            std::memset( &projection, 0, sizeof( projection ) );
            projection.m[0][0] = 2.f / WIDTH;
            projection.m[1][1] = -2.f / HEIGHT;
            projection.m[2][2] = 1.f;
            projection.m[3][0] = -1.f;
            projection.m[3][1] = 1.f;
            projection.m[3][3] = 1.f;

            ASSERT_EQ( D3D_OK, m_device->SetTransform( D3DTS_PROJECTION, &projection ) );
        }

        void checkCentres( const char * _path )
        {
            this->setCentreProjection();

            struct Quad
            {
                float x0, y0, x1, y1;
            };

            const Quad quads[] = {{20.f, 20.f, 24.f, 24.f}, {0.f, 0.f, 1.f, 1.f}, {40.f, 30.f, 41.f, 33.f}, {WIDTH - 2.f, HEIGHT - 1.f, WIDTH - 0.f, HEIGHT - 0.f}};

            for( const Quad & quad : quads )
            {
                m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
                ASSERT_EQ( D3D_OK, this->drawQuad( quad.x0, quad.y0, quad.x1, quad.y1, 0xFFFFFFFFu ) );

                std::vector<DWORD> pixels = this->readPixels( 0, 0, WIDTH, HEIGHT );

                for( UINT y = 0; y != HEIGHT; ++y )
                {
                    for( UINT x = 0; x != WIDTH; ++x )
                    {
                        bool inside = x >= quad.x0 && x < quad.x1 && y >= quad.y0 && y < quad.y1;
                        ASSERT_EQ( inside == true ? 0xFFFFFFFFu : 0xFF000000u, pixels[y * WIDTH + x] )
                            << _path << ": quad (" << quad.x0 << ", " << quad.y0 << ")-(" << quad.x1 << ", " << quad.y1 << ") at pixel " << x << ", " << y;
                    }
                }
            }
        }
    };
}

TEST_F( DevicePixelCentreTest, EdgesOnPixelCentresFollowTheTopLeftRuleOnEveryPath )
{
    ASSERT_TRUE( HostDirect3D9DrawsToWindow( m_device ) );
    this->checkCentres( "window" );

    IDirect3DTexture9 * texture = nullptr;
    ASSERT_EQ( D3D_OK, m_device->CreateTexture( WIDTH, HEIGHT, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr ) );
    IDirect3DSurface9 * surface = nullptr;
    ASSERT_EQ( D3D_OK, texture->GetSurfaceLevel( 0, &surface ) );
    IDirect3DSurface9 * backBuffer = nullptr;
    ASSERT_EQ( D3D_OK, m_device->GetRenderTarget( 0, &backBuffer ) );

    ASSERT_EQ( D3D_OK, m_device->SetRenderTarget( 0, surface ) );
    this->checkCentres( "render target" );

    ASSERT_EQ( D3D_OK, m_device->SetRenderTarget( 0, backBuffer ) );
    backBuffer->Release();
    surface->Release();
    texture->Release();
}

TEST_F( DevicePixelCentreTest, EdgesOnPixelCentresFollowTheTopLeftRuleOffscreen )
{
    // A window of another size: the back buffer is drawn offscreen and copied.
    this->reopenInLargerWindow();

    ASSERT_FALSE( HostDirect3D9DrawsToWindow( m_device ) );
    this->checkCentres( "offscreen back buffer" );
}

TEST_F( DeviceWindowTest, BackBufferOfTheWindowsSizeIsDrawnStraightIntoIt )
{
    EXPECT_TRUE( HostDirect3D9DrawsToWindow( m_device ) );
    this->checkOrientation();

    // A frame presented, the next one lands the same way.
    ASSERT_EQ( D3D_OK, m_device->Present( nullptr, nullptr, nullptr, nullptr ) );
    D3DVIEWPORT9 full = {0, 0, WIDTH, HEIGHT, 0.f, 1.f};
    ASSERT_EQ( D3D_OK, m_device->SetViewport( &full ) );
    this->checkOrientation();
}

TEST_F( DeviceWindowTest, BackBufferOfAnotherSizeIsDrawnOffscreenAndCopied )
{
    this->reopenInLargerWindow();

    EXPECT_FALSE( HostDirect3D9DrawsToWindow( m_device ) );
    this->checkOrientation();
    ASSERT_EQ( D3D_OK, m_device->Present( nullptr, nullptr, nullptr, nullptr ) );
}

TEST_F( DeviceWindowTest, RenderTargetTexturesStayOffscreen )
{
    IDirect3DTexture9 * texture = nullptr;
    ASSERT_EQ( D3D_OK, m_device->CreateTexture( WIDTH, HEIGHT, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr ) );
    IDirect3DSurface9 * surface = nullptr;
    ASSERT_EQ( D3D_OK, texture->GetSurfaceLevel( 0, &surface ) );
    IDirect3DSurface9 * backBuffer = nullptr;
    ASSERT_EQ( D3D_OK, m_device->GetRenderTarget( 0, &backBuffer ) );

    ASSERT_EQ( D3D_OK, m_device->SetRenderTarget( 0, surface ) );
    EXPECT_FALSE( HostDirect3D9DrawsToWindow( m_device ) );
    this->checkOrientation();

    ASSERT_EQ( D3D_OK, m_device->SetRenderTarget( 0, backBuffer ) );
    EXPECT_TRUE( HostDirect3D9DrawsToWindow( m_device ) );
    this->checkOrientation();

    backBuffer->Release();
    surface->Release();
    texture->Release();
}

TEST_F( DeviceWindowTest, TheWindowHasNoDepthOrStencilBufferWhateverWasAskedBefore )
{
    // The device draws without them, and a depth buffer on the window doubles what the software
    // rasteriser does per pixel even unused. Another user of SDL may have asked for them.
    SDL_GL_SetAttribute( SDL_GL_DEPTH_SIZE, 24 );
    SDL_GL_SetAttribute( SDL_GL_STENCIL_SIZE, 8 );
    this->reopenInLargerWindow();

    int depth = -1;
    int stencil = -1;
    ASSERT_TRUE( HostDirect3D9GetWindowDepthStencilBits( m_device, &depth, &stencil ) );
    EXPECT_EQ( 0, depth );
    EXPECT_EQ( 0, stencil );

    // Asking changed nothing of the drawing.
    this->checkOrientation();
}
