/*
 * A gtest fixture that brings up the DX9 render system on a 64 x 48 host window, with a vertex
 * buffer and an index buffer sized for sixteen quads, and helpers that draw quads, build images,
 * fill render targets and read pixels back. SetUp makes the window, the render system, the device
 * and both buffers, writes the quad index pattern once, then applies restoreStates. TearDown
 * releases the buffers, finalizes and destroys the render system, and destroys the window last.
 * Pixel reads and render target fills go to the host layer's active device directly, not through
 * the render system.
 */
#pragma once

#include "Interface/Render/RenderSystemInterface.h"

#include "System/DX9RenderSystem/DX9RenderTexture.h"

#include "Support/TestServices.h"

#include "Support/Direct3D9Testing.h"
#include "Host/Window/HostWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Tavik
{
    // The engine's 32-byte vertex.
    struct TestVertex2D
    {
        // Three floats, a 32-bit colour and two pairs of texture coordinates: 12 + 4 + 8 + 8 = 32
        // bytes, the stride restoreStates declares and fillQuads locks by.
        float x, y, z;
        std::uint32_t color;
        float u, v;
        float u2, v2;
    };

    // Counts the render system's lost and restored callbacks so tests can check how often each was
    // made.
    class TestRenderListener
        : public RenderSystemListener
    {
    public:
        void onRenderSystemDeviceLost() override
        {
            ++lost;
        }

        bool onRenderSystemDeviceRestored() override
        {
            ++restored;
            return answer;
        }

    public:
        int lost = 0;
        int restored = 0;
        // Returned from every restore callback; setting it false makes the render system's restore
        // fail.
        bool answer = true;
    };

    // A render system on a 64 x 48 window, with the states the render service restores and a
    // projection that maps vertex coordinates to pixels as the engine's cameras do.
    class DX9RenderSystemFixture
        : public ::testing::Test
    {
    protected:
        static constexpr std::uint32_t WIDTH = 64;
        static constexpr std::uint32_t HEIGHT = 48;
        // Capacity of the shared buffers: 16 * 4 = 64 vertices and 16 * 6 = 96 indices.
        static constexpr std::uint32_t QUADS = 16;

        void SetUp() override
        {
            // Clearing first means logged() and errors() see only messages from this test.
            TestServices::get().logger().clear();

            m_window = HostWindow::create( "DX9RenderSystemTest", WIDTH, HEIGHT );
            ASSERT_NE( nullptr, m_window );

            // gtest still runs TearDown after a fatal failure here, which is why TearDown checks
            // for a null render system.
            ASSERT_TRUE( serviceCreateRenderSystem( &m_renderSystem ) );
            m_renderSystem->setServiceProvider( TestServices::get().provider() );
            m_renderSystem->setRenderSystemListener( &m_listener );

            ASSERT_TRUE( m_renderSystem->initialize() );
            ASSERT_TRUE( m_renderSystem->createRenderWindow( Resolution( WIDTH, HEIGHT ), 32, false, m_window, false, 0, 0 ) );

            m_vertexBuffer = m_renderSystem->createVertexBuffer( QUADS * 4, sizeof( TestVertex2D ), true );
            m_indexBuffer = m_renderSystem->createIndexBuffer( QUADS * 6, false );
            ASSERT_NE( 0u, m_vertexBuffer );
            ASSERT_NE( 0u, m_indexBuffer );

            // The whole buffer: 96 indices of 2 bytes each is 192 bytes.
            std::uint16_t * indices = static_cast<std::uint16_t *>(m_renderSystem->lockIndexBuffer( m_indexBuffer, 0, QUADS * 6 * 2, 2 ));
            ASSERT_NE( nullptr, indices );
            for( std::uint32_t quad = 0; quad != QUADS; ++quad )
            {
                std::uint16_t b = static_cast<std::uint16_t>(quad * 4);
                // Two triangles (b, b+3, b+1) and (b+1, b+3, b+2) sharing the diagonal between
                // corners 1 and 3; for quad 1, b = 4 gives 4, 7, 5, 5, 7, 6.
                const std::uint16_t pattern[6] = {b, static_cast<std::uint16_t>(b + 3), static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 3), static_cast<std::uint16_t>(b + 2)};
                std::memcpy( indices + quad * 6, pattern, sizeof( pattern ) );
            }
            ASSERT_TRUE( m_renderSystem->unlockIndexBuffer( m_indexBuffer ) );

            // Every test starts from the states the render service would send after window
            // creation.
            this->restoreStates();
        }

        void TearDown() override
        {
            if( m_renderSystem != nullptr )
            {
                m_renderSystem->releaseVertexBuffer( m_vertexBuffer );
                m_renderSystem->releaseIndexBuffer( m_indexBuffer );
                // Buffers are released before finalize, while the device still exists.
                m_renderSystem->finalize();
                serviceDestroyRenderSystem( m_renderSystem );
            }

            HostWindow::destroy( m_window );
        }

        // What the render service sends after window creation and after every reset.
        void restoreStates()
        {
            RenderSystemInterface * rs = m_renderSystem;

            rs->setVertexBuffer( m_vertexBuffer );
            rs->setIndexBuffer( m_indexBuffer, 0 );
            // The stride 32 matches sizeof( TestVertex2D ).
            rs->setVertexDeclaration( 32, 0x242 );

            mt::mat4f identity;
            mt::ident_m4( identity );
            rs->setModelViewMatrix( identity );
            rs->setWorldMatrix( identity );

            mt::mat4f projection;
            // For 64 x 48 this gives 2/64 and -2/48 on the diagonal and offsets -65/64 and 49/48,
            // so y grows downwards and vertex coordinates land on pixels.
            rs->makeProjectionOrthogonal( projection, Viewport( 0.f, 0.f, float( WIDTH ), float( HEIGHT ) ), -1.f, 1.f );
            rs->setProjectionMatrix( projection );

            rs->setCullMode( 0 );
            rs->setFillMode( 2 );
            rs->setDepthBufferTestEnable( false );
            rs->setDepthBufferWriteEnable( false );
            rs->setDepthBufferCmpFunc( 3 );
            rs->setAlphaTestEnable( false );
            rs->setAlphaBlendEnable( false );
            rs->setAlphaCmpFunc( 6, 1 );
            rs->setLightingEnable( false );

            // Both stages, since the render system's stage caches hold two.
            for( std::uint32_t stage = 0; stage != 2; ++stage )
            {
                rs->setTextureAddressing( stage, 0, 0 );
                rs->setTextureStageColorOp( stage, 0, 3, 1 );
                rs->setTextureStageAlphaOp( stage, 0, 3, 1 );
                rs->setTextureStageTexCoordIndex( stage, 0 );
                rs->setTextureStageFilter( stage, 2, 0 );
                rs->setTextureStageFilter( stage, 0, 2 );
                rs->setTextureStageFilter( stage, 1, 2 );
                rs->setTextureMatrix( stage, nullptr );
            }

            rs->setSrcBlendFactor( 0 );
            rs->setDstBlendFactor( 1 );

            rs->setViewport( Viewport( 0.f, 0.f, float( WIDTH ), float( HEIGHT ) ) );
        }

        // Stage 0 with the engine's numbering: operation(argument 1, argument 2).
        void setStage( std::uint32_t _stage, std::uint32_t _colorOp, std::uint32_t _colorArg1, std::uint32_t _colorArg2, std::uint32_t _alphaOp, std::uint32_t _alphaArg1, std::uint32_t _alphaArg2 )
        {
            m_renderSystem->setTextureStageColorOp( _stage, _colorOp, _colorArg1, _colorArg2 );
            m_renderSystem->setTextureStageAlphaOp( _stage, _alphaOp, _alphaArg1, _alphaArg2 );
        }

        struct Quad
        {
            // Pixel corners, x0/y0 being the top-left with this projection; the one colour goes to
            // all four vertices.
            float x0, y0, x1, y1;
            std::uint32_t color;
        };

        // Fills the dynamic buffer with the quads, one lock, discarding.
        void fillQuads( const std::vector<Quad> & _quads )
        {
            // More than QUADS would write past the 64 vertices the buffer holds.
            ASSERT_LE( _quads.size(), QUADS );

            std::uint32_t vertexCount = static_cast<std::uint32_t>(_quads.size() * 4);
            // Bytes are vertices times the stride: three quads give 12 vertices, 384 bytes.
            TestVertex2D * vertices = static_cast<TestVertex2D *>(m_renderSystem->lockVertexBuffer( m_vertexBuffer, 0, vertexCount * 32, 2 ));
            ASSERT_NE( nullptr, vertices );

            // Corners go top-left, top-right, bottom-right, bottom-left, the order the index
            // pattern assumes, with both texture coordinate sets spanning 0 to 1.
            for( const Quad & q : _quads )
            {
                *vertices++ = TestVertex2D{q.x0, q.y0, 0.f, q.color, 0.f, 0.f, 0.f, 0.f};
                *vertices++ = TestVertex2D{q.x1, q.y0, 0.f, q.color, 1.f, 0.f, 1.f, 0.f};
                *vertices++ = TestVertex2D{q.x1, q.y1, 0.f, q.color, 1.f, 1.f, 1.f, 1.f};
                *vertices++ = TestVertex2D{q.x0, q.y1, 0.f, q.color, 0.f, 1.f, 0.f, 1.f};
            }

            ASSERT_TRUE( m_renderSystem->unlockVertexBuffer( m_vertexBuffer ) );
        }

        // Fills the quads in and draws them as one triangle list.
        void drawQuads( const std::vector<Quad> & _quads )
        {
            this->fillQuads( _quads );

            std::uint32_t quads = static_cast<std::uint32_t>(_quads.size());
            // Draws quads * 6 indices over quads * 4 vertices, both from the start of the buffers.
            m_renderSystem->drawIndexedPrimitive( 3, 0, 0, quads * 4, 0, quads * 6 );
        }

        // _texels holds _height rows of _width 32-bit texels; null comes back if creation or the
        // lock fails.
        RenderImageInterfacePtr createImage( std::uint32_t _width, std::uint32_t _height, const std::uint32_t * _texels )
        {
            RenderImageInterfacePtr image = m_renderSystem->createImage( 1, _width, _height, 4, 1, PF_A8R8G8B8 );
            if( image == nullptr )
            {
                return nullptr;
            }

            std::int32_t pitch = 0;
            void * memory = image->lock( &pitch, 0, Rect( 0, 0, _width, _height ), false );
            if( memory == nullptr )
            {
                return nullptr;
            }

            for( std::uint32_t y = 0; y != _height; ++y )
            {
                // The pitch may exceed _width * 4, so rows are copied one at a time: a 3-texel row
                // copies 12 bytes to offset y * pitch.
                std::memcpy( static_cast<std::uint8_t *>(memory) + y * pitch, _texels + y * _width, _width * 4 );
            }

            // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
            // returning void.
            EXPECT_TRUE( image->unlock( 0 ) );

            return image;
        }

        // The render system does not switch targets: the test fills one through the device.
        void fillRenderTarget( const RenderImageInterfacePtr & _target, std::uint32_t _colour )
        {
            // The target must be a DX9RenderTexture; its surface is the one cleared.
            IDirect3DSurface9 * surface = static_cast<DX9RenderTexture *>(_target.get())->getSurface();
            ASSERT_NE( nullptr, surface );

            IDirect3DSurface9 * backBuffer = nullptr;
            // GetRenderTarget adds a reference to the back buffer, dropped once it is bound again.
            ASSERT_EQ( D3D_OK, this->device()->GetRenderTarget( 0, &backBuffer ) );
            ASSERT_EQ( D3D_OK, this->device()->SetRenderTarget( 0, surface ) );
            // _colour is an A8R8G8B8 value, e.g. 0xFFFF0000 for opaque red.
            EXPECT_EQ( D3D_OK, this->device()->Clear( 0, nullptr, D3DCLEAR_TARGET, _colour, 0.f, 0 ) );
            EXPECT_EQ( D3D_OK, this->device()->SetRenderTarget( 0, backBuffer ) );
            backBuffer->Release();

            // Direct3D 9 resets the viewport to the whole surface on SetRenderTarget, so the
            // window-sized viewport is set again.
            m_renderSystem->setViewport( Viewport( 0.f, 0.f, float( WIDTH ), float( HEIGHT ) ) );
        }

        IDirect3DDevice9 * device() const
        {
            // The host layer's current device, which may be null once the render system is gone.
            return HostDirect3D9GetActiveDevice();
        }

        std::vector<std::uint32_t> readPixels( LONG _left, LONG _top, LONG _right, LONG _bottom ) const
        {
            // One element per pixel of the rectangle; readPixel's 1 x 1 rectangle gives exactly
            // one.
            std::vector<std::uint32_t> pixels( static_cast<size_t>((_right - _left) * (_bottom - _top)) );
            RECT rect = {_left, _top, _right, _bottom};
            // A failed read is recorded but still returns the vector, left zeroed.
            EXPECT_EQ( D3D_OK, HostDirect3D9ReadPixels( this->device(), rect, reinterpret_cast<DWORD *>(pixels.data()) ) );

            return pixels;
        }

        std::uint32_t readPixel( LONG _x, LONG _y ) const
        {
            return this->readPixels( _x, _y, _x + 1, _y + 1 )[0];
        }

        bool logged( const char * _text ) const
        {
            return TestServices::get().logger().contains( _text );
        }

        // The error messages logged since the test began, joined; empty when there were none.
        std::string errors() const
        {
            std::string text;
            for( const TestLogger::Entry & entry : TestServices::get().logger().entries() )
            {
                // Entries at LM_ERROR or lower in number are kept.
                if( entry.level <= LM_ERROR )
                {
                    text += entry.text;
                }
            }

            return text;
        }

    protected:
        HWND m_window = nullptr;
        RenderSystemInterface * m_renderSystem = nullptr;
        // Registered with the render system in SetUp, so it outlives every callback.
        TestRenderListener m_listener;
        VBHandle m_vertexBuffer = 0;
        IBHandle m_indexBuffer = 0;
    };

    // Each of the four bytes must lie within _tolerance: expecting FF00FF00, FE02FF01 passes at
    // the default 2, while FF00FF03 fails on its lowest byte.
    inline ::testing::AssertionResult ColourNear( std::uint32_t _expected, std::uint32_t _actual, int _tolerance = 2 )
    {
        for( int shift = 0; shift != 32; shift += 8 )
        {
            int expected = static_cast<int>((_expected >> shift) & 0xFF);
            int actual = static_cast<int>((_actual >> shift) & 0xFF);
            if( expected - actual > _tolerance || actual - expected > _tolerance )
            {
                char text[64];
                // The message gives both whole values, not just the channel that differed.
                std::snprintf( text, sizeof( text ), "expected %08X, got %08X", _expected, _actual );
                return ::testing::AssertionFailure() << text;
            }
        }

        return ::testing::AssertionSuccess();
    }
}
