#pragma once

#include "Host/Direct3D9/Direct3D9.h"
#include "Host/Direct3D9/HostCombinerProgram.h"
#include "Host/Direct3D9/HostDeviceState.h"
#include "Host/Direct3D9/HostGL.h"

#include <map>
#include <vector>

class HostWindow;
class HostDirect3D9;
class HostDirect3DVertexBuffer9;
class HostDirect3DIndexBuffer9;
class HostDirect3DTexture9;
class HostDirect3DSurface9;
class HostDirect3DResource9;

// The device: one OpenGL context on the window, drawing with Direct3D 9's rules. Rows count from
// the top, pixel centres lie on whole coordinates, clip depth runs from 0 to 1, states start at
// Direct3D's defaults and come back to them on every reset. It never loses itself; tests put it
// into the lost and the resettable states (HostDeviceState.h).
class HostDirect3DDevice9 final
    : public IDirect3DDevice9
{
public:
    static const DWORD MAX_STAGES = 8;
    static const DWORD RENDER_STATES = 256;
    static const DWORD STAGE_STATES = 32;
    static const DWORD SAMPLER_STATES = 16;

public:
    HostDirect3DDevice9( HostDirect3D9 * _direct3D, HostWindow * _window );

public:
    HRESULT initialize( D3DPRESENT_PARAMETERS * _parameters );

    // Every call that touches OpenGL makes the device's context current first.
    void makeCurrent();
    // Binds a texture on the unit kept for uploads, away from the units the stages use.
    void bindUploadTexture( GLuint _texture );

    // The scenes ended so far: what a buffer's unlock needs to tell the stores that the open
    // scene may still draw from.
    UINT getEndedScenes() const;

    // Default-pool resources are kept in view: a reset waits until the caller released them.
    void onResourceCreated( HostDirect3DResource9 * _resource );
    void onResourceDestroyed( HostDirect3DResource9 * _resource );

public:
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset( D3DPRESENT_PARAMETERS * _parameters ) override;
    HRESULT Present( const RECT * _sourceRect, const RECT * _destRect, HWND _destWindow, const void * _dirtyRegion ) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear( DWORD _count, const D3DRECT * _rects, DWORD _flags, D3DCOLOR _color, float _z, DWORD _stencil ) override;
    HRESULT SetViewport( const D3DVIEWPORT9 * _viewport ) override;
    HRESULT GetViewport( D3DVIEWPORT9 * _viewport ) override;

    HRESULT SetRenderState( D3DRENDERSTATETYPE _state, DWORD _value ) override;
    HRESULT GetRenderState( D3DRENDERSTATETYPE _state, DWORD * _value ) override;
    HRESULT SetTextureStageState( DWORD _stage, D3DTEXTURESTAGESTATETYPE _type, DWORD _value ) override;
    HRESULT GetTextureStageState( DWORD _stage, D3DTEXTURESTAGESTATETYPE _type, DWORD * _value ) override;
    HRESULT SetSamplerState( DWORD _sampler, D3DSAMPLERSTATETYPE _type, DWORD _value ) override;
    HRESULT GetSamplerState( DWORD _sampler, D3DSAMPLERSTATETYPE _type, DWORD * _value ) override;
    HRESULT SetTransform( D3DTRANSFORMSTATETYPE _state, const D3DMATRIX * _matrix ) override;

    HRESULT CreateVertexBuffer( UINT _length, DWORD _usage, DWORD _fvf, D3DPOOL _pool, IDirect3DVertexBuffer9 ** _buffer, HANDLE * _sharedHandle ) override;
    HRESULT CreateIndexBuffer( UINT _length, DWORD _usage, D3DFORMAT _format, D3DPOOL _pool, IDirect3DIndexBuffer9 ** _buffer, HANDLE * _sharedHandle ) override;
    HRESULT CreateTexture( UINT _width, UINT _height, UINT _levels, DWORD _usage, D3DFORMAT _format, D3DPOOL _pool, IDirect3DTexture9 ** _texture, HANDLE * _sharedHandle ) override;
    HRESULT CreatePixelShader( const DWORD * _function, IDirect3DPixelShader9 ** _shader ) override;

    HRESULT SetFVF( DWORD _fvf ) override;
    HRESULT SetStreamSource( UINT _stream, IDirect3DVertexBuffer9 * _buffer, UINT _offset, UINT _stride ) override;
    HRESULT SetIndices( IDirect3DIndexBuffer9 * _buffer ) override;
    HRESULT SetTexture( DWORD _stage, IDirect3DBaseTexture9 * _texture ) override;
    HRESULT SetPixelShader( IDirect3DPixelShader9 * _shader ) override;
    HRESULT SetRenderTarget( DWORD _index, IDirect3DSurface9 * _surface ) override;
    HRESULT GetRenderTarget( DWORD _index, IDirect3DSurface9 ** _surface ) override;

    HRESULT DrawIndexedPrimitive( D3DPRIMITIVETYPE _type, INT _baseVertexIndex, UINT _minVertexIndex, UINT _numVertices, UINT _startIndex, UINT _primitiveCount ) override;

private:
    // What only tests do to a device: lose it, fail texture creations, read back what it drew.
    // Reached through the test library (tests/Support/Direct3D9Testing), never by the product.
    friend class HostDirect3D9Testing;

    static HostDirect3DDevice9 * getActiveDevice();
    void setDeviceState( HostDirect3D9DeviceState _state );
    void setTextureFailures( UINT _count );
    HRESULT readPixels( const RECT & _rect, DWORD * _pixels );
    int getSwapInterval();
    // True while render target 0 is the window's own framebuffer (no copy at the present).
    bool drawsToWindow() const;
    // The depth and stencil bits of the window's own framebuffer.
    void getWindowDepthStencilBits( int * _depth, int * _stencil );

private:
    ~HostDirect3DDevice9() override;

    HRESULT checkParameters_( D3DPRESENT_PARAMETERS * _parameters ) const;
    HRESULT applyParameters_( const D3DPRESENT_PARAMETERS & _parameters );
    void setDefaultStates_();
    void releaseBindings_();
    void bindRenderTarget_( HostDirect3DSurface9 * _surface );
    void bindTargetFramebuffer_();
    bool drawsToWindow_() const;
    bool windowChannelsMatch_();
    void checkWindowBackBuffer_();
    void applyViewport_();
    void applyRenderState_( DWORD _state, DWORD _value );
    void applySamplerState_( DWORD _sampler, DWORD _type, DWORD _value );
    void updateTransform_();
    void bindVertexStream_();
    HRESULT selectProgram_( HostCombinerProgram ** _program );
    void sendUniforms_( HostCombinerProgram * _program );

private:
    ULONG m_referenceCount;
    HostDirect3D9 * m_direct3D;
    HostWindow * m_window;
    void * m_context;
    D3DPRESENT_PARAMETERS m_parameters;
    HostDirect3D9DeviceState m_state;
    bool m_loseAtPresent;
    UINT m_textureFailures;
    bool m_inScene;

    DWORD m_renderStates[RENDER_STATES];
    DWORD m_stageStates[MAX_STAGES][STAGE_STATES];
    DWORD m_samplerStates[MAX_STAGES][SAMPLER_STATES];

    D3DMATRIX m_world;
    D3DMATRIX m_view;
    D3DMATRIX m_projection;
    D3DMATRIX m_textureMatrices[HostCombinerKey::STAGES];
    float m_transform[16];
    bool m_transformDirty;
    D3DVIEWPORT9 m_viewport;

    DWORD m_fvf;
    HostDirect3DVertexBuffer9 * m_streamSource;
    UINT m_streamOffset;
    UINT m_streamStride;
    bool m_streamDirty;
    // The store of the stream's buffer that the attributes read: a discarding fill moves the
    // buffer on to another.
    GLuint m_streamStore;
    HostDirect3DIndexBuffer9 * m_indices;
    // The store of the index buffer that OpenGL reads, as for the stream.
    GLuint m_indexStore;
    UINT m_endedScenes;
    HostDirect3DTexture9 * m_textures[MAX_STAGES];
    bool m_texturesDirty;
    HostDirect3DSurface9 * m_backBuffer;
    HostDirect3DSurface9 * m_renderTarget;
    // The back buffer is the window's own framebuffer while the window matches it in size and
    // channels; otherwise it is drawn offscreen and copied into the window at the present.
    bool m_windowBackBuffer;
    bool m_windowChannelsMatch;

    GLuint m_samplers[HostCombinerKey::STAGES];
    std::map<HostCombinerKey, HostCombinerProgram *> m_programs;
    HostCombinerProgram * m_program;
    bool m_programDirty;

    DWORD m_transformSerial;
    DWORD m_textureTransformSerial;
    DWORD m_lightingSerial;
    DWORD m_factorSerial;
    DWORD m_alphaReferenceSerial;

    std::vector<HostDirect3DResource9 *> m_defaultResources;
};
