/*
 * Declares the Direct3D 9 service behind RenderSystemInterface, reached through ServiceBase.
 * Callers use the public overrides, while the protected helpers and the four buffer templates do
 * the shared work, with the calling method's name passed down as a string. The object holds the
 * Direct3D interface, the device, two present parameter blocks, per-state caches, the vertex and
 * index buffers in keyed vectors with the handle now bound, pools for plain and render-target
 * images, and the list of live render targets. Loss, reset and release all act on this state.
 */
#pragma once

#include "Interface/Render/RenderSystemInterface.h"

#include "System/DX9RenderSystem/DX9Texture.h"
#include "System/DX9RenderSystem/DX9RenderTexture.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/keyed_vector.h"
#include "Foundation/tessel/stl_allocator.h"

#include "Host/Direct3D9/Direct3D9.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // The only code of the program that talks to Direct3D 9: the device and its window, the
    // state caches, the vertex and index buffers, the images, and device loss and reset.
    // Its source is split by concern: the device, frames and loss in DX9RenderSystem.cpp, the
    // state caches, transforms and drawing in DX9RenderSystemStates.cpp, the buffers in
    // DX9RenderSystemBuffers.cpp, the images and render targets in DX9RenderSystemImages.cpp.
    class DX9RenderSystem
        : public ServiceBase<RenderSystemInterface>
    {
    public:
        // Number of texture stages the per-stage caches hold: with 2 stages the texture-stage
        // cache has 2 × 64 = 128 slots and the sampler cache 2 × 16 = 32.
        static const std::uint32_t STAGES = 2;

    public:
        DX9RenderSystem();
        ~DX9RenderSystem() override;

    public:
        bool initialize() override;
        void finalize() override;

        void setRenderSystemListener( RenderSystemListener * _listener ) override;

        // Takes a window handle from the caller rather than making one, and reports the outcome as
        // bool.
        bool createRenderWindow( const Resolution & _resolution, std::uint32_t _bits, bool _fullscreen, HWND _window, bool _waitForVSync, std::int32_t _option1, std::int32_t _option2 ) override;

        void makeProjectionOrthogonal( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far ) override;
        void makeProjectionFrustum( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far ) override;
        void makeProjectionPerspective( mt::mat4f & _out, float _fovY, float _aspect, float _near, float _far ) override;
        void makeViewMatrixFromViewport( mt::mat4f & _out, const Viewport & _viewport ) override;
        void makeViewMatrixLookAt( mt::mat4f & _out, const mt::vec3f & _eye, const mt::vec3f & _dir, const mt::vec3f & _up, float _sign ) override;

        bool passTextureImage( const RenderImageInterfacePtr & _image, std::uint32_t _value ) override;

        void setProjectionMatrix( const mt::mat4f & _projection ) override;
        void setModelViewMatrix( const mt::mat4f & _view ) override;
        void setWorldMatrix( const mt::mat4f & _world ) override;
        void setTextureMatrix( std::uint32_t _stage, const float * _matrix ) override;

        VBHandle createVertexBuffer( std::uint32_t _vertexCount, std::uint32_t _vertexSize, bool _dynamic ) override;
        void releaseVertexBuffer( VBHandle _handle ) override;
        void * lockVertexBuffer( VBHandle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode ) override;
        bool unlockVertexBuffer( VBHandle _handle ) override;
        void setVertexBuffer( VBHandle _handle ) override;

        IBHandle createIndexBuffer( std::uint32_t _indexCount, bool _dynamic ) override;
        void releaseIndexBuffer( IBHandle _handle ) override;
        void * lockIndexBuffer( IBHandle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode ) override;
        bool unlockIndexBuffer( IBHandle _handle ) override;
        void setIndexBuffer( IBHandle _handle, std::uint32_t _baseVertexIndex ) override;

        void setVertexDeclaration( std::uint32_t _vertexSize, std::uint32_t _vertexFormat ) override;

        RenderPixelShaderHandle createPixelShader( const void * _code, std::uint32_t _size ) override;
        bool setPixelShader( RenderPixelShaderHandle _shader ) override;

        void drawIndexedPrimitive( std::uint32_t _primitiveKind, std::uint32_t _baseVertexIndex, std::uint32_t _minIndex, std::uint32_t _vertexCount, std::uint32_t _startIndex, std::uint32_t _indexCount ) override;

        void setTexture( std::uint32_t _stage, const RenderImageInterfacePtr & _image ) override;
        void setTextureAddressing( std::uint32_t _stage, std::uint32_t _modeU, std::uint32_t _modeV ) override;
        void setTextureFactor( std::uint32_t _colour ) override;
        void setSrcBlendFactor( std::uint32_t _factor ) override;
        void setDstBlendFactor( std::uint32_t _factor ) override;
        void setCullMode( std::uint32_t _mode ) override;
        void setDepthBufferTestEnable( bool _enable ) override;
        void setDepthBufferWriteEnable( bool _enable ) override;
        void setDepthBufferCmpFunc( std::uint32_t _function ) override;
        void setFillMode( std::uint32_t _mode ) override;
        void setColorBufferWriteEnable( bool _red, bool _green, bool _blue, bool _alpha ) override;
        void setShadeType( std::uint32_t _type ) override;
        void setAlphaTestEnable( bool _enable ) override;
        void setAlphaBlendEnable( bool _enable ) override;
        // _reference is a single byte, so the alpha reference value lies in 0 to 255.
        void setAlphaCmpFunc( std::uint32_t _function, std::uint8_t _reference ) override;
        void setLightingEnable( bool _enable ) override;
        void setTextureStageColorOp( std::uint32_t _stage, std::uint32_t _operation, std::uint32_t _argument1, std::uint32_t _argument2 ) override;
        void setTextureStageAlphaOp( std::uint32_t _stage, std::uint32_t _operation, std::uint32_t _argument1, std::uint32_t _argument2 ) override;
        void setTextureStageTexCoordIndex( std::uint32_t _stage, std::uint32_t _index ) override;
        void setTextureStageFilter( std::uint32_t _stage, std::uint32_t _filterTarget, std::uint32_t _filter ) override;

        // Three ways to make an image: only createImage takes a mipmap count, and all three hand
        // back a shared image pointer.
        RenderImageInterfacePtr createImage( std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) override;
        RenderImageInterfacePtr createDynamicImage( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) override;
        RenderImageInterfacePtr createRenderTargetImage( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) override;

        bool beginScene() override;
        void endScene() override;
        void swapBuffers() override;
        void clearFrameBuffer( std::uint32_t _frameBufferTypes, std::uint32_t _colour, float _depth, std::uint32_t _stencil ) override;
        void setViewport( const Viewport & _viewport ) override;
        void changeWindowMode( const Resolution & _resolution, bool _fullscreen ) override;

        // Takes the image to draw into and a _clear flag, while resetRenderTarget takes no image
        // at all.
        bool setRenderTarget( const RenderImageInterfacePtr & _image, bool _clear ) override;
        void resetRenderTarget() override;
        void notify() override;

        // Takes a bool, matching the _waitForVSync flag that createRenderWindow receives.
        void setVSync( bool _vsync ) override;
        void clear( std::uint32_t _colour ) override;
        bool supportTextureFormat( PixelFormat _format ) override;

        void onWindowClose() override;

    protected:
        bool initLost_();
        bool releaseResources_();
        bool restore_();
        bool resetDevice_();
        void release_();
        void clear_( std::uint32_t _colour );
        void setRenderViewport( const Viewport & _viewport );
        void syncStateCache_();

        void setRenderState_( D3DRENDERSTATETYPE _state, DWORD _value );
        void setTextureStageState_( std::uint32_t _stage, D3DTEXTURESTAGESTATETYPE _type, DWORD _value );
        void setSamplerState_( std::uint32_t _stage, D3DSAMPLERSTATETYPE _type, DWORD _value );
        // Const checks that return bool and take the calling operation's name; the second also
        // takes the stage number, the dimension that STAGES sizes in the caches.
        bool checkDevice_( const char * _operation ) const;
        bool checkStage_( const char * _operation, std::uint32_t _stage ) const;
        // Hands the new texture back through _texture and reports success by its bool result. The
        // caller chooses the level count, usage flags, pixel format and pool.
        bool createTexture_( const char * _method, std::uint32_t _width, std::uint32_t _height, std::uint32_t _levels, DWORD _usage, PixelFormat _format, D3DPOOL _pool, IDirect3DTexture9 ** _texture );
        // Takes a DX9RenderTexture pointer, the same element type that m_renderTextures holds.
        void onRenderTextureDestroy_( DX9RenderTexture * _texture );
        void setTransform_( const char * _method, D3DTRANSFORMSTATETYPE _state, const mt::mat4f & _matrix );
        RenderImageInterfacePtr createManagedImage_( const char * _method, std::uint32_t _levels, std::uint32_t _mode, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, PixelFormat _format );

        // Vertex and index buffers are kept alike; _kind names the buffer in the log lines.
        template<class Buffers, class Handle, class Unbind>
        void releaseBuffer_( Buffers & _buffers, Handle & _current, Handle _handle, const char * _method, const char * _kind, Unbind _unbind );
        // Returns the locked range as an untyped pointer covering _size bytes from _offset.
        // _lockMode arrives as a plain integer, not a Direct3D flag type.
        template<class Buffers, class Handle>
        void * lockBuffer_( Buffers & _buffers, Handle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode, const char * _method, const char * _kind );
        // Pairs with lockBuffer_ on the same handle and reports the outcome as bool.
        template<class Buffers, class Handle>
        bool unlockBuffer_( Buffers & _buffers, Handle _handle, const char * _method, const char * _kind );
        // Takes the current handle by reference together with a Bind callable, so one body can
        // update whichever current-handle field the caller passes.
        template<class Buffers, class Handle, class Bind>
        void setBuffer_( Buffers & _buffers, Handle & _current, Handle _handle, const char * _method, Bind _bind );

    protected:
        // Record per vertex buffer: the Direct3D buffer pointer plus its length, vertex size,
        // usage, vertex format and pool, all kept as plain 32-bit integers rather than Direct3D
        // enum types.
        struct DX9VertexBuffer
        {
            std::uint32_t length;
            std::uint32_t vertexSize;
            std::uint32_t usage;
            std::uint32_t vertexFormat;
            std::uint32_t pool;
            // A raw COM pointer with no wrapper, so whoever drops the record has to release it.
            IDirect3DVertexBuffer9 * buffer;
        };

        // Same shape as DX9VertexBuffer but without a vertex size; the index format is kept as an
        // integer.
        struct DX9IndexBuffer
        {
            std::uint32_t length;
            std::uint32_t usage;
            std::uint32_t format;
            std::uint32_t pool;
            IDirect3DIndexBuffer9 * buffer;
        };

        RenderSystemListener * m_listener;
        HMODULE m_library;
        Resolution m_windowResolution;
        bool m_fullscreen;
        // m_direct3D is the interface object and m_pD3DDevice the device; both are raw COM
        // pointers.
        IDirect3D9 * m_direct3D;
        IDirect3DDevice9 * m_pD3DDevice;
        // Capability record for the Direct3D device.
        D3DCAPS9 m_caps;
        D3DPRESENT_PARAMETERS m_windowedParameters;
        D3DPRESENT_PARAMETERS m_fullscreenParameters;
        // Has the same type as the two blocks above; being a pointer, it can be aimed at either
        // block without copying it.
        D3DPRESENT_PARAMETERS * m_activeParameters;

        // The cache rows have 256, 64 and 16 slots, so only state values below those sizes have
        // room in them.
        std::uint32_t m_renderStates[256];
        std::uint32_t m_textureStageStates[STAGES][64];
        std::uint32_t m_samplerStates[STAGES][16];

        std::uint32_t m_adapter;
        D3DDEVTYPE m_deviceType;
        Viewport m_renderViewport;

        // Buffers are keyed by their handle type. m_currentVertexBuffer and m_currentIndexBuffer
        // hold the bound handle, the kind of value that releaseBuffer_ and setBuffer_ take by
        // reference as _current.
        tessel::keyed_vector<VBHandle, DX9VertexBuffer> m_vertexBuffers;
        std::uint32_t m_vertexBufferCounter;
        VBHandle m_currentVertexBuffer;
        tessel::keyed_vector<IBHandle, DX9IndexBuffer> m_indexBuffers;
        std::uint32_t m_indexBufferCounter;
        IBHandle m_currentIndexBuffer;

        // Separate pools for the two image kinds, DX9Texture and DX9RenderTexture.
        FactoryPoolStore<DX9Texture, 128> m_texturePool;
        FactoryPoolStore<DX9RenderTexture, 4> m_renderTexturePool;

        bool m_vsync;

        // A reset went through but what lives in the default pool could not be made again: the
        // device answers as working, yet the next frame must reset and rebuild once more.
        bool m_restorePending;

        // The live render-target images: their textures go before every reset and come back
        // after it.
        std::vector<DX9RenderTexture *, tessel::stl_allocator<DX9RenderTexture *>> m_renderTextures;
    };
}
