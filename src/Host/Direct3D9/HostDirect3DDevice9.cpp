/*
 * Implements the Direct3D 9 device over one OpenGL 3.3 compatibility context per device. Set calls
 * record Direct3D state in arrays and raise dirty flags or serials. DrawIndexedPrimitive validates
 * first, then sends OpenGL only what changed: the combiner program chosen by key, the combined
 * transform with its y and half-pixel corrections, uniforms by serial, texture units and vertex
 * attributes, and draws lists in runs. A frame is drawn either into an offscreen back-buffer
 * surface, which Present blits upside down into the window, or straight into the window when the
 * window's size and channel depths match. Viewport, scissor and read-back math follow whichever
 * case is active. Devices sit in a process-wide list, and Reset rebuilds the back buffer and every
 * state, but only once no default-pool resource or back-buffer reference is still held.
 */
#include "Host/Direct3D9/HostDirect3DDevice9.h"
#include "Host/Direct3D9/HostDirect3D9.h"
#include "Host/Direct3D9/HostDirect3DVertexBuffer9.h"
#include "Host/Direct3D9/HostDirect3DIndexBuffer9.h"
#include "Host/Direct3D9/HostDirect3DTexture9.h"
#include "Host/Direct3D9/HostDirect3DSurface9.h"
#include "Host/Direct3D9/HostTextureFormat.h"
#include "Host/Window/HostWindow.h"

#include <SDL2/SDL.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
    // Used only for uploads. Draws use units 0 and 1, so a texture bound here for an upload never
    // displaces a stage's texture.
    const GLuint s_uploadUnit = 7;

    // Mesa's software rasteriser draws a list of 1,200 indices at twice the cost per triangle
    // of the same list in calls of 1,020: longer lists go to OpenGL in runs of this many,
    // whole quads, line segments and triangles each.
    const UINT s_listRun = 1020;

    // The software rasteriser takes its binning memory afresh in every frame and frees it at
    // the frame's end. Left to itself, glibc hands the top of the heap back to the system each
    // time and the next frame faults it in again page by page, at more cost than the drawing;
    // this much freed memory stays for the next frame instead.
    const int s_keptHeapTop = 64 * 1024 * 1024;

    // Devices in creation order. The list is built on first use, so it exists before the first
    // constructor registers.
    std::vector<HostDirect3DDevice9 *> & s_devices()
    {
        static std::vector<HostDirect3DDevice9 *> devices;
        return devices;
    }

    const D3DMATRIX s_identity = {{{1.f, 0.f, 0.f, 0.f}, {0.f, 1.f, 0.f, 0.f}, {0.f, 0.f, 1.f, 0.f}, {0.f, 0.f, 0.f, 1.f}}};

    // Row-major product _out = _a × _b. With Direct3D's row vectors, world × view × projection
    // applies the world first. _out must be distinct from both inputs, because it is written while
    // they are still being read.
    void s_multiply( const D3DMATRIX & _a, const D3DMATRIX & _b, D3DMATRIX & _out )
    {
        for( int row = 0; row != 4; ++row )
        {
            for( int column = 0; column != 4; ++column )
            {
                float value = 0.f;
                for( int k = 0; k != 4; ++k )
                {
                    value += _a.m[row][k] * _b.m[k][column];
                }
                _out.m[row][column] = value;
            }
        }
    }

    // Vertices of 0x242 and its kin: a position, optional colours, up to two pairs of coordinates.
    bool s_isSupportedFVF( DWORD _fvf )
    {
        // Any bit outside plain position, diffuse, specular and texture count is refused, for
        // example normals. The position must be exactly XYZ, which rules out pretransformed or
        // blended positions.
        const DWORD known = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;
        if( (_fvf & ~known) != 0 || (_fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ )
        {
            return false;
        }

        return ((_fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) <= 2;
    }

    UINT s_vertexSize( DWORD _fvf )
    {
        // Example: XYZ | DIFFUSE | TEX1 gives 12 + 4 + 8 = 24 bytes. Each coordinate set is two
        // floats, matching the pointers set in bindVertexStream_.
        UINT size = 12;
        size += (_fvf & D3DFVF_DIFFUSE) != 0 ? 4 : 0;
        size += (_fvf & D3DFVF_SPECULAR) != 0 ? 4 : 0;
        size += ((_fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) * 8;

        return size;
    }

    bool s_primitive( D3DPRIMITIVETYPE _type, UINT _primitiveCount, GLenum * _mode, UINT * _indexCount )
    {
        // Index counts for a given primitive count: 10 triangles take 30 indices as a list but 12
        // as a strip or fan, and 5 line-strip segments take 6. Any other type is refused.
        switch( _type )
        {
        case D3DPT_POINTLIST:
            *_mode = GL_POINTS;
            *_indexCount = _primitiveCount;
            return true;
        case D3DPT_LINELIST:
            *_mode = GL_LINES;
            *_indexCount = _primitiveCount * 2;
            return true;
        case D3DPT_LINESTRIP:
            *_mode = GL_LINE_STRIP;
            *_indexCount = _primitiveCount + 1;
            return true;
        case D3DPT_TRIANGLELIST:
            *_mode = GL_TRIANGLES;
            *_indexCount = _primitiveCount * 3;
            return true;
        case D3DPT_TRIANGLESTRIP:
            *_mode = GL_TRIANGLE_STRIP;
            *_indexCount = _primitiveCount + 2;
            return true;
        case D3DPT_TRIANGLEFAN:
            *_mode = GL_TRIANGLE_FAN;
            *_indexCount = _primitiveCount + 2;
            return true;
        default:
            return false;
        }
    }

    // A new buffer handed out once its memory is there; released again when it is not.
    template<class Buffer, class Interface>
    HRESULT s_initializeBuffer( Buffer * _buffer, UINT _length, Interface ** _out )
    {
        // On failure the only reference is released, which deletes the buffer, and *_out keeps the
        // null the caller already stored.
        if( _buffer->initialize( _length ) == false )
        {
            _buffer->Release();
            return E_OUTOFMEMORY;
        }

        *_out = _buffer;

        return D3D_OK;
    }

    template<class T>
    void s_rebind( T *& _slot, T * _object )
    {
        // Setting the same object again does nothing, so repeated Sets cost no bind/unbind pair.
        if( _slot == _object )
        {
            return;
        }

        // The new object's bind runs before the old one's unbind; the slot already holds the new
        // object when unbind runs.
        if( _object != nullptr )
        {
            _object->bind();
        }

        T * previous = _slot;
        _slot = _object;

        if( previous != nullptr )
        {
            previous->unbind();
        }
    }
}

HostDirect3DDevice9 * HostDirect3DDevice9::getActiveDevice()
{
    const std::vector<HostDirect3DDevice9 *> & devices = s_devices();

    // The most recently created device still alive, or null when there is none.
    return devices.empty() == true ? nullptr : devices.back();
}

HostDirect3DDevice9::HostDirect3DDevice9( HostDirect3D9 * _direct3D, HostWindow * _window )
    : m_referenceCount( 1 )
    , m_direct3D( _direct3D )
    , m_window( _window )
    , m_context( nullptr )
    , m_parameters()
    , m_state( HostDirect3D9DeviceState::Operational )
    , m_loseAtPresent( false )
    , m_textureFailures( 0 )
    , m_inScene( false )
    , m_renderStates()
    , m_stageStates()
    , m_samplerStates()
    , m_world( s_identity )
    , m_view( s_identity )
    , m_projection( s_identity )
    , m_textureMatrices{s_identity, s_identity}
    , m_transform()
    , m_transformDirty( true )
    , m_viewport()
    , m_fvf( 0 )
    , m_streamSource( nullptr )
    , m_streamOffset( 0 )
    , m_streamStride( 0 )
    , m_streamDirty( true )
    , m_streamStore( 0 )
    , m_indices( nullptr )
    , m_indexStore( 0 )
    , m_endedScenes( 0 )
    , m_textures()
    , m_texturesDirty( true )
    , m_backBuffer( nullptr )
    , m_renderTarget( nullptr )
    , m_windowBackBuffer( false )
    , m_windowChannelsMatch( false )
    , m_samplers()
    , m_program( nullptr )
    , m_programDirty( true )
    , m_transformSerial( 1 )
    , m_textureTransformSerial( 1 )
    , m_lightingSerial( 1 )
    , m_factorSerial( 1 )
    , m_alphaReferenceSerial( 1 )
{
    // The reference on the Direct3D object keeps it alive as long as this device.
    m_direct3D->AddRef();
    s_devices().push_back( this );
}

HostDirect3DDevice9::~HostDirect3DDevice9()
{
    std::vector<HostDirect3DDevice9 *> & devices = s_devices();
    // Always found, since the constructor registered every device.
    devices.erase( std::find( devices.begin(), devices.end(), this ) );

    // A null context means initialize failed before creating one, so there are no OpenGL objects
    // to free.
    if( m_context != nullptr )
    {
        // Every deletion below must run in this device's context.
        this->makeCurrent();

        // Bindings are dropped before anything is deleted, so each bound object sees its unbind.
        this->releaseBindings_();

        for( const std::pair<const HostCombinerKey, HostCombinerProgram *> & entry : m_programs )
        {
            delete entry.second;
        }

        HostGL::glDeleteSamplers( HostCombinerKey::STAGES, m_samplers );

        delete m_backBuffer;

        // The context stops being current before it is deleted.
        SDL_GL_MakeCurrent( m_window->getSDLWindow(), nullptr );
        SDL_GL_DeleteContext( static_cast<SDL_GLContext>(m_context) );
    }

    // Last, because it may delete the Direct3D object.
    m_direct3D->Release();
}

HRESULT HostDirect3DDevice9::initialize( D3DPRESENT_PARAMETERS * _parameters )
{
    // checkParameters_ may write defaults back into the caller's struct, and applyParameters_
    // below uses those filled-in values.
    HRESULT result = this->checkParameters_( _parameters );
    if( result != D3D_OK )
    {
        return result;
    }

    // The setting applies to the whole process's allocator, not just this device.
    mallopt( M_TRIM_THRESHOLD, s_keptHeapTop );

    SDL_GL_SetAttribute( SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY );
    SDL_GL_SetAttribute( SDL_GL_CONTEXT_MAJOR_VERSION, 3 );
    SDL_GL_SetAttribute( SDL_GL_CONTEXT_MINOR_VERSION, 3 );
    SDL_GL_SetAttribute( SDL_GL_DOUBLEBUFFER, 1 );
    // No depth or stencil, in line with checkParameters_ refusing an automatic depth-stencil
    // buffer.
    SDL_GL_SetAttribute( SDL_GL_DEPTH_SIZE, 0 );
    SDL_GL_SetAttribute( SDL_GL_STENCIL_SIZE, 0 );

    SDL_GLContext context = SDL_GL_CreateContext( m_window->getSDLWindow() );
    if( context == nullptr )
    {
        std::fprintf( stderr, "HostDirect3DDevice9::initialize: no OpenGL context: %s\n", SDL_GetError() );
        return D3DERR_NOTAVAILABLE;
    }

    // Stored before any later failure, so the destructor deletes the context when CreateDevice
    // releases a device that failed here.
    m_context = context;
    this->makeCurrent();

    // Only now, with this context holding the driver, does the probe give up its library
    // reference.
    HostDirect3D9::releaseProbeLibrary();

    const char * missing = nullptr;
    // On failure, missing names what OpenGL lacks.
    if( HostGL::load( &missing ) == false )
    {
        std::fprintf( stderr, "HostDirect3DDevice9::initialize: OpenGL lacks %s\n", missing );
        return D3DERR_NOTAVAILABLE;
    }

    // One sampler object per stage, bound to units 0 and 1 for the context's whole life.
    HostGL::glGenSamplers( HostCombinerKey::STAGES, m_samplers );
    for( GLuint stage = 0; stage != HostCombinerKey::STAGES; ++stage )
    {
        HostGL::glBindSampler( stage, m_samplers[stage] );
    }

    // Flat shading takes the colour of a triangle's first vertex, as Direct3D does.
    HostGL::glProvokingVertex( GL_FIRST_VERTEX_CONVENTION );
    glFrontFace( GL_CCW );

    // A failure here is the device's failure; the context stays in m_context for the destructor.
    return this->applyParameters_( *_parameters );
}

void HostDirect3DDevice9::makeCurrent()
{
    // Skips the switch when this context is already current. Several devices can share the thread,
    // so each entry point that touches OpenGL calls this first.
    if( SDL_GL_GetCurrentContext() != m_context )
    {
        SDL_GL_MakeCurrent( m_window->getSDLWindow(), static_cast<SDL_GLContext>(m_context) );
    }
}

void HostDirect3DDevice9::bindUploadTexture( GLuint _texture )
{
    // Leaves unit 7 active; the draw path selects each stage's unit explicitly before binding to
    // it.
    HostGL::glActiveTexture( GL_TEXTURE0 + s_uploadUnit );
    glBindTexture( GL_TEXTURE_2D, _texture );
}

void HostDirect3DDevice9::onResourceCreated( HostDirect3DResource9 * _resource )
{
    // Only default-pool resources are tracked, because Reset refuses while any of them is still
    // referenced.
    if( _resource->getPool() == D3DPOOL_DEFAULT )
    {
        m_defaultResources.push_back( _resource );
    }
}

void HostDirect3DDevice9::onResourceDestroyed( HostDirect3DResource9 * _resource )
{
    // Resources that were never tracked, such as managed ones, are not found, and nothing happens.
    std::vector<HostDirect3DResource9 *>::iterator it = std::find( m_defaultResources.begin(), m_defaultResources.end(), _resource );
    if( it != m_defaultResources.end() )
    {
        m_defaultResources.erase( it );
    }
}

void HostDirect3DDevice9::setDeviceState( HostDirect3D9DeviceState _state )
{
    // Only arms the flag; m_state stays as it is until the next Present.
    if( _state == HostDirect3D9DeviceState::LostAtNextPresent )
    {
        m_loseAtPresent = true;
        return;
    }

    // Any other state cancels a pending loss.
    m_loseAtPresent = false;
    m_state = _state;
}

void HostDirect3DDevice9::setTextureFailures( UINT _count )
{
    // The next _count CreateTexture calls that pass the size and pool checks fail with out of
    // video memory, each one counting down by one.
    m_textureFailures = _count;
}

HRESULT HostDirect3DDevice9::readPixels( const RECT & _rect, DWORD * _pixels )
{
    // The rectangle must be non-empty and lie inside the render target. _pixels must hold width ×
    // height DWORDs.
    if( _rect.left < 0 || _rect.top < 0 || _rect.left >= _rect.right || _rect.top >= _rect.bottom
        || _rect.right > static_cast<LONG>(m_renderTarget->getWidth()) || _rect.bottom > static_cast<LONG>(m_renderTarget->getHeight()) )
    {
        return D3DERR_INVALIDCALL;
    }

    this->makeCurrent();

    GLsizei width = static_cast<GLsizei>(_rect.right - _rect.left);
    GLsizei height = static_cast<GLsizei>(_rect.bottom - _rect.top);

    // Rows of DWORDs are always four-byte aligned, so rows are packed with no padding between
    // them.
    glPixelStorei( GL_PACK_ALIGNMENT, 4 );

    if( this->drawsToWindow_() == false )
    {
        // Offscreen targets already store rows top first, as Direct3D does, so they need no
        // reordering.
        glReadPixels( _rect.left, _rect.top, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, _pixels );

        return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
    }

    // The window's rows run upwards: read the same rows, then put them top first.
    GLint y = static_cast<GLint>(m_renderTarget->getHeight()) - static_cast<GLint>(_rect.bottom);
    // Example: for a target 480 rows high and a rect with top 10 and bottom 30, reading starts at
    // window row 450 and gets rows 450 to 469 bottom up.
    glReadPixels( _rect.left, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, _pixels );

    // Reverses the row order. With 20 rows it swaps 0↔19 through 9↔10; an odd middle row stays
    // where it is.
    for( GLsizei top = 0, bottom = height - 1; top < bottom; ++top, --bottom )
    {
        std::swap_ranges( _pixels + top * width, _pixels + (top + 1) * width, _pixels + bottom * width );
    }

    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

bool HostDirect3DDevice9::drawsToWindow() const
{
    return this->drawsToWindow_();
}

void HostDirect3DDevice9::getWindowDepthStencilBits( int * _depth, int * _stencil )
{
    this->makeCurrent();

    GLint bound = 0;
    GLint depth = 0;
    GLint stencil = 0;

    // Queries the default framebuffer, which is the window, whatever is bound, then restores the
    // previous binding.
    glGetIntegerv( GL_FRAMEBUFFER_BINDING, &bound );
    HostGL::glBindFramebuffer( GL_FRAMEBUFFER, 0 );
    glGetIntegerv( GL_DEPTH_BITS, &depth );
    glGetIntegerv( GL_STENCIL_BITS, &stencil );
    HostGL::glBindFramebuffer( GL_FRAMEBUFFER, static_cast<GLuint>(bound) );

    *_depth = depth;
    *_stencil = stencil;
}

int HostDirect3DDevice9::getSwapInterval()
{
    this->makeCurrent();

    return SDL_GL_GetSwapInterval();
}

ULONG HostDirect3DDevice9::AddRef()
{
    return ++m_referenceCount;
}

ULONG HostDirect3DDevice9::Release()
{
    // A count already at zero returns 0 without deleting again.
    if( m_referenceCount == 0 )
    {
        return 0;
    }

    ULONG count = --m_referenceCount;
    if( count == 0 )
    {
        delete this;
    }

    return count;
}

HRESULT HostDirect3DDevice9::checkParameters_( D3DPRESENT_PARAMETERS * _parameters ) const
{
    if( _parameters == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    if( _parameters->MultiSampleType != D3DMULTISAMPLE_NONE || _parameters->EnableAutoDepthStencil == TRUE )
    {
        // The engine draws 2D without depth; this device offers neither depth nor multisampling.
        return D3DERR_NOTAVAILABLE;
    }

    // Every swap effect is presented the same way; any value outside the three is refused.
    if( _parameters->SwapEffect != D3DSWAPEFFECT_DISCARD && _parameters->SwapEffect != D3DSWAPEFFECT_FLIP && _parameters->SwapEffect != D3DSWAPEFFECT_COPY )
    {
        return D3DERR_INVALIDCALL;
    }

    // Only DEFAULT, ONE and IMMEDIATE are accepted. applyParameters_ turns IMMEDIATE into swap
    // interval 0 and the others into 1.
    if( _parameters->PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT && _parameters->PresentationInterval != D3DPRESENT_INTERVAL_ONE
        && _parameters->PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE )
    {
        return D3DERR_INVALIDCALL;
    }

    // A device window other than this device's own is refused, so a reset cannot move the device
    // to another window.
    if( _parameters->hDeviceWindow != nullptr && HostWindow::fromHandle( _parameters->hDeviceWindow ) != m_window )
    {
        return D3DERR_INVALIDCALL;
    }

    D3DDISPLAYMODE desktop;
    // The desktop mode supplies the windowed default format; without it, creation fails.
    if( m_direct3D->GetAdapterDisplayMode( D3DADAPTER_DEFAULT, &desktop ) != D3D_OK )
    {
        return D3DERR_NOTAVAILABLE;
    }

    if( _parameters->Windowed == TRUE )
    {
        if( _parameters->BackBufferFormat == D3DFMT_UNKNOWN )
        {
            _parameters->BackBufferFormat = desktop.Format;
        }

        // Example: width 800 and height 0 with a 1024×768 client area gives 800×768.
        if( _parameters->BackBufferWidth == 0 || _parameters->BackBufferHeight == 0 )
        {
            int width = 0;
            int height = 0;
            m_window->getClientSize( &width, &height );
            _parameters->BackBufferWidth = _parameters->BackBufferWidth == 0 ? static_cast<UINT>(width) : _parameters->BackBufferWidth;
            _parameters->BackBufferHeight = _parameters->BackBufferHeight == 0 ? static_cast<UINT>(height) : _parameters->BackBufferHeight;
        }
    }
    else
    {
        // Full screen takes one of the adapter's modes, in a display format.
        if( HostTextureFormat::isDisplayFormat( _parameters->BackBufferFormat ) == false
            && _parameters->BackBufferFormat != D3DFMT_A8R8G8B8 && _parameters->BackBufferFormat != D3DFMT_A1R5G5B5 )
        {
            // Besides display formats, full screen also takes A8R8G8B8 and A1R5G5B5.
            return D3DERR_INVALIDCALL;
        }

        // A full-screen size must be one of the adapter's modes, at any refresh rate or format.
        if( m_direct3D->hasMode( _parameters->BackBufferWidth, _parameters->BackBufferHeight ) == false )
        {
            return D3DERR_INVALIDCALL;
        }
    }

    // This applies to windowed and full-screen alike, defaults included.
    if( HostTextureFormat::isRenderTargetFormat( _parameters->BackBufferFormat ) == false )
    {
        return D3DERR_INVALIDCALL;
    }

    // A zero here also catches a client area of zero size. The back buffer may not exceed the
    // driver's maximum texture size.
    if( _parameters->BackBufferWidth == 0 || _parameters->BackBufferHeight == 0
        || _parameters->BackBufferWidth > m_direct3D->getMaxTextureSize() || _parameters->BackBufferHeight > m_direct3D->getMaxTextureSize() )
    {
        return D3DERR_INVALIDCALL;
    }

    if( _parameters->BackBufferCount == 0 )
    {
        // The count is only normalised; frames always go through one back buffer.
        _parameters->BackBufferCount = 1;
    }

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::applyParameters_( const D3DPRESENT_PARAMETERS & _parameters )
{
    // The new back buffer is made before the old one is deleted, so a failure leaves the device's
    // current back buffer untouched. Framebuffer 0 signals that creation failed.
    HostDirect3DSurface9 * backBuffer = new HostDirect3DSurface9( this, _parameters.BackBufferWidth, _parameters.BackBufferHeight, _parameters.BackBufferFormat );
    if( backBuffer->getFramebuffer() == 0 )
    {
        delete backBuffer;
        return D3DERR_OUTOFVIDEOMEMORY;
    }

    SDL_Window * window = m_window->getSDLWindow();
    if( _parameters.Windowed == TRUE )
    {
        SDL_SetWindowFullscreen( window, 0 );
    }
    else
    {
        SDL_DisplayMode mode;
        // The desktop mode serves as a template: only its size changes, so refresh rate and format
        // stay the desktop's. If the query fails, SDL chooses the full-screen mode itself.
        if( SDL_GetDesktopDisplayMode( 0, &mode ) == 0 )
        {
            mode.w = static_cast<int>(_parameters.BackBufferWidth);
            mode.h = static_cast<int>(_parameters.BackBufferHeight);
            SDL_SetWindowDisplayMode( window, &mode );
        }

        SDL_SetWindowFullscreen( window, SDL_WINDOW_FULLSCREEN );
    }

    // Drivers without control of the interval keep their own; presenting still works.
    SDL_GL_SetSwapInterval( _parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1 );

    delete m_backBuffer;
    m_backBuffer = backBuffer;
    m_parameters = _parameters;
    // Straight into the window only where the clip control can turn its rows round.
    m_windowChannelsMatch = HostGL::glClipControl != nullptr && this->windowChannelsMatch_();
    // Starting false makes bindRenderTarget_ bind the offscreen back buffer first;
    // checkWindowBackBuffer_ then decides whether to switch to the window.
    m_windowBackBuffer = false;

    this->bindRenderTarget_( m_backBuffer );
    this->checkWindowBackBuffer_();
    // States reset last, once the new target and its full viewport are bound.
    this->setDefaultStates_();

    return D3D_OK;
}

void HostDirect3DDevice9::setDefaultStates_()
{
    // Every state not set below starts at zero.
    std::memset( m_renderStates, 0, sizeof( m_renderStates ) );
    std::memset( m_stageStates, 0, sizeof( m_stageStates ) );
    std::memset( m_samplerStates, 0, sizeof( m_samplerStates ) );

    m_renderStates[D3DRS_ZENABLE] = D3DZB_FALSE;
    m_renderStates[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_renderStates[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    m_renderStates[D3DRS_ZWRITEENABLE] = TRUE;
    m_renderStates[D3DRS_ALPHATESTENABLE] = FALSE;
    m_renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_renderStates[D3DRS_ALPHAREF] = 0;
    m_renderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    m_renderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
    m_renderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    m_renderStates[D3DRS_LIGHTING] = TRUE;
    m_renderStates[D3DRS_COLORWRITEENABLE] = 0x0Fu;

    // Stage 0 modulates the texture with the current colour and takes the texture's alpha; later
    // stages are disabled. Each stage reads the coordinate set of its own number.
    for( DWORD stage = 0; stage != MAX_STAGES; ++stage )
    {
        m_stageStates[stage][D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        m_stageStates[stage][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        m_stageStates[stage][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        m_stageStates[stage][D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        m_stageStates[stage][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        m_stageStates[stage][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        m_stageStates[stage][D3DTSS_TEXCOORDINDEX] = stage;
        m_stageStates[stage][D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;

        m_samplerStates[stage][D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        m_samplerStates[stage][D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        m_samplerStates[stage][D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        m_samplerStates[stage][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        m_samplerStates[stage][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    }

    // Pushes every render state to OpenGL, so OpenGL matches the arrays whatever it held before.
    for( DWORD state = 0; state != RENDER_STATES; ++state )
    {
        this->applyRenderState_( state, m_renderStates[state] );
    }

    // Only address and filter states go to the two sampler objects; the mip filter is not applied
    // here.
    for( DWORD sampler = 0; sampler != HostCombinerKey::STAGES; ++sampler )
    {
        this->applySamplerState_( sampler, D3DSAMP_ADDRESSU, m_samplerStates[sampler][D3DSAMP_ADDRESSU] );
        this->applySamplerState_( sampler, D3DSAMP_ADDRESSV, m_samplerStates[sampler][D3DSAMP_ADDRESSV] );
        this->applySamplerState_( sampler, D3DSAMP_MAGFILTER, m_samplerStates[sampler][D3DSAMP_MAGFILTER] );
        this->applySamplerState_( sampler, D3DSAMP_MINFILTER, m_samplerStates[sampler][D3DSAMP_MINFILTER] );
    }

    m_world = s_identity;
    m_view = s_identity;
    m_projection = s_identity;
    m_textureMatrices[0] = s_identity;
    m_textureMatrices[1] = s_identity;
    m_fvf = 0;

    // Every dirty flag and serial is raised, so the next draw rebuilds everything and each cached
    // program sends its uniforms again. The transform serial advances through updateTransform_
    // when the dirty transform is rebuilt.
    m_transformDirty = true;
    m_streamDirty = true;
    m_texturesDirty = true;
    m_programDirty = true;
    ++m_textureTransformSerial;
    ++m_lightingSerial;
    ++m_factorSerial;
    ++m_alphaReferenceSerial;
}

void HostDirect3DDevice9::releaseBindings_()
{
    // Goes through s_rebind, so each bound object sees its unbind.
    s_rebind<HostDirect3DVertexBuffer9>( m_streamSource, nullptr );
    s_rebind<HostDirect3DIndexBuffer9>( m_indices, nullptr );

    for( DWORD stage = 0; stage != MAX_STAGES; ++stage )
    {
        s_rebind<HostDirect3DTexture9>( m_textures[stage], nullptr );
    }

    if( m_renderTarget != nullptr && m_renderTarget->getTexture() != nullptr )
    {
        m_renderTarget->getTexture()->unbind();
    }

    // m_renderTarget is null afterwards. A target must be bound before anything reads it, as
    // applyParameters_ and Reset's failure path both do.
    m_renderTarget = nullptr;
    m_streamOffset = 0;
    m_streamStride = 0;
}

void HostDirect3DDevice9::bindRenderTarget_( HostDirect3DSurface9 * _surface )
{
    // The new target's texture is bound before the old one's is unbound, the same order as
    // s_rebind.
    if( _surface->getTexture() != nullptr )
    {
        _surface->getTexture()->bind();
    }

    if( m_renderTarget != nullptr && m_renderTarget->getTexture() != nullptr )
    {
        m_renderTarget->getTexture()->unbind();
    }

    m_renderTarget = _surface;

    // A new render target comes with a viewport over all of it.
    m_viewport.X = 0;
    m_viewport.Y = 0;
    m_viewport.Width = m_renderTarget->getWidth();
    m_viewport.Height = m_renderTarget->getHeight();
    m_viewport.MinZ = 0.f;
    m_viewport.MaxZ = 1.f;

    this->bindTargetFramebuffer_();
}

void HostDirect3DDevice9::bindTargetFramebuffer_()
{
    bool window = this->drawsToWindow_();

    // Framebuffer 0 is the window.
    HostGL::glBindFramebuffer( GL_FRAMEBUFFER, window == true ? 0 : m_renderTarget->getFramebuffer() );

    // The window's rows run upwards, an offscreen target's downwards as Direct3D's do. The clip
    // control turns the window round, so that one transform, one winding and one fill rule
    // serve both: flipping the transform instead would give pixels whose centres lie on an edge
    // to the shape below it, not above it as Direct3D does.
    if( HostGL::glClipControl != nullptr )
    {
        HostGL::glClipControl( window == true ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE );
    }

    // The viewport's y depends on which framebuffer is bound, so it is applied again.
    this->applyViewport_();
}

bool HostDirect3DDevice9::drawsToWindow_() const
{
    return m_windowBackBuffer == true && m_renderTarget == m_backBuffer;
}

bool HostDirect3DDevice9::windowChannelsMatch_()
{
    // Fewer or more bits per channel in the window would change what the back buffer holds.
    const GLenum channels[4] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS};
    GLint windowBits[4] = {};
    GLint backBufferBits[4] = {};

    // Reads the window's channel bits, then the back buffer's. This leaves the back buffer's
    // framebuffer bound, which applyParameters_'s bindRenderTarget_ then replaces.
    HostGL::glBindFramebuffer( GL_FRAMEBUFFER, 0 );
    for( int index = 0; index != 4; ++index )
    {
        glGetIntegerv( channels[index], &windowBits[index] );
    }

    HostGL::glBindFramebuffer( GL_FRAMEBUFFER, m_backBuffer->getFramebuffer() );
    for( int index = 0; index != 4; ++index )
    {
        glGetIntegerv( channels[index], &backBufferBits[index] );
    }

    // All four channels must agree. For example, a window with 8,8,8,0 bits against a back buffer
    // with 8,8,8,8 fails and keeps the blit path.
    return std::equal( windowBits, windowBits + 4, backBufferBits );
}

void HostDirect3DDevice9::checkWindowBackBuffer_()
{
    // Between frames only: the window can change size at any time, and a frame is drawn whole
    // into one place or the other.
    int width = 0;
    int height = 0;
    // The drawable size is in pixels, which can differ from the window's size on high-density
    // displays.
    SDL_GL_GetDrawableSize( m_window->getSDLWindow(), &width, &height );

    // Example: with an 800×600 back buffer, an 800×600 drawable draws straight into the window,
    // while resizing the window to 1024×768 sends frames offscreen and Present scales the blit.
    bool windowBackBuffer = m_windowChannelsMatch == true
        && width == static_cast<int>(m_backBuffer->getWidth()) && height == static_cast<int>(m_backBuffer->getHeight());

    // An unchanged choice needs no rebinding.
    if( windowBackBuffer == m_windowBackBuffer )
    {
        return;
    }

    m_windowBackBuffer = windowBackBuffer;

    // When another target is current, the switch takes effect the next time the back buffer is
    // bound through bindRenderTarget_.
    if( m_renderTarget == m_backBuffer )
    {
        this->bindTargetFramebuffer_();
    }
}

void HostDirect3DDevice9::applyViewport_()
{
    // Direct3D's rows count from the top; offscreen targets store them that way, the window
    // counts from the bottom.
    GLint y = static_cast<GLint>(m_viewport.Y);
    if( this->drawsToWindow_() == true )
    {
        // Example: for a target 480 high and a viewport with Y 100 and Height 200, the OpenGL y is
        // 480 − 300 = 180.
        y = static_cast<GLint>(m_renderTarget->getHeight()) - static_cast<GLint>(m_viewport.Y + m_viewport.Height);
    }

    glViewport( static_cast<GLint>(m_viewport.X), y, static_cast<GLsizei>(m_viewport.Width), static_cast<GLsizei>(m_viewport.Height) );
    glDepthRange( m_viewport.MinZ, m_viewport.MaxZ );

    // The transform's half-pixel terms divide by the viewport's size, so any viewport change needs
    // a new transform.
    m_transformDirty = true;
}

HRESULT HostDirect3DDevice9::TestCooperativeLevel()
{
    // A pending loss is kept as a flag, not in m_state, so a device waiting to be lost at its next
    // Present still answers OK.
    switch( m_state )
    {
    case HostDirect3D9DeviceState::Lost:
        return D3DERR_DEVICELOST;
    case HostDirect3D9DeviceState::NotReset:
        return D3DERR_DEVICENOTRESET;
    default:
        return D3D_OK;
    }
}

HRESULT HostDirect3DDevice9::Reset( D3DPRESENT_PARAMETERS * _parameters )
{
    if( m_state == HostDirect3D9DeviceState::Lost )
    {
        return D3DERR_DEVICELOST;
    }

    // Everything in the default pool must be gone first, the caller's back-buffer references too.
    for( HostDirect3DResource9 * resource : m_defaultResources )
    {
        // Any default-pool resource that still has references leaves the device NotReset and the
        // call refused.
        if( resource->getReferenceCount() != 0 )
        {
            m_state = HostDirect3D9DeviceState::NotReset;
            return D3DERR_INVALIDCALL;
        }
    }

    if( m_backBuffer->getOutsideReferences() != 0 )
    {
        m_state = HostDirect3D9DeviceState::NotReset;
        return D3DERR_INVALIDCALL;
    }

    // Refused parameters also leave the device NotReset; the caller can try again with other ones.
    HRESULT result = this->checkParameters_( _parameters );
    if( result != D3D_OK )
    {
        m_state = HostDirect3D9DeviceState::NotReset;
        return result;
    }

    this->makeCurrent();
    // Bindings go before applyParameters_ replaces the back buffer they may point into.
    this->releaseBindings_();

    result = this->applyParameters_( *_parameters );
    if( result != D3D_OK )
    {
        // applyParameters_ failed before replacing the back buffer, so the old one is still there.
        // Binding it gives m_renderTarget, null since releaseBindings_, a target again.
        this->bindRenderTarget_( m_backBuffer );
        m_state = HostDirect3D9DeviceState::NotReset;
        return result;
    }

    // A reset ends any open scene.
    m_inScene = false;
    m_state = HostDirect3D9DeviceState::Operational;

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::Present( const RECT * _sourceRect, const RECT * _destRect, HWND _destWindow, const void * _dirtyRegion )
{
    // A loss shows first where Direct3D reports it first: at the present.
    if( m_loseAtPresent == true )
    {
        m_loseAtPresent = false;
        m_state = HostDirect3D9DeviceState::Lost;
    }

    if( m_state != HostDirect3D9DeviceState::Operational )
    {
        // Lost or NotReset devices present nothing.
        return D3DERR_DEVICELOST;
    }

    // Only whole-buffer presents to the device's own window are accepted.
    if( _sourceRect != nullptr || _destRect != nullptr || _dirtyRegion != nullptr
        || (_destWindow != nullptr && HostWindow::fromHandle( _destWindow ) != m_window) )
    {
        return D3DERR_INVALIDCALL;
    }

    this->makeCurrent();

    SDL_Window * window = m_window->getSDLWindow();

    // The frame is already in the window: the swap shows it, then a check decides whether the next
    // frame can still go there.
    if( m_windowBackBuffer == true )
    {
        SDL_GL_SwapWindow( window );
        this->checkWindowBackBuffer_();

        return D3D_OK;
    }

    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize( window, &width, &height );

    GLsizei sourceWidth = static_cast<GLsizei>(m_backBuffer->getWidth());
    GLsizei sourceHeight = static_cast<GLsizei>(m_backBuffer->getHeight());

    // The back buffer's rows run downwards; the window's run upwards.
    glColorMask( GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE );
    HostGL::glBindFramebuffer( GL_READ_FRAMEBUFFER, m_backBuffer->getFramebuffer() );
    HostGL::glBindFramebuffer( GL_DRAW_FRAMEBUFFER, 0 );
    // A destination y from height down to 0 turns the rows over. Same size copies with nearest
    // sampling; any scaling filters linearly.
    HostGL::glBlitFramebuffer( 0, 0, sourceWidth, sourceHeight, 0, height, width, 0, GL_COLOR_BUFFER_BIT
        , sourceWidth == width && sourceHeight == height ? GL_NEAREST : GL_LINEAR );

    SDL_GL_SwapWindow( window );

    // In this branch the target is offscreen, so its framebuffer is bound again for drawing.
    HostGL::glBindFramebuffer( GL_FRAMEBUFFER, m_renderTarget->getFramebuffer() );
    // Replaces the full colour mask set for the blit with the device's own write mask.
    this->applyRenderState_( D3DRS_COLORWRITEENABLE, m_renderStates[D3DRS_COLORWRITEENABLE] );
    // A window resized to the back buffer's size lets the next frame go straight into it.
    this->checkWindowBackBuffer_();

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::BeginScene()
{
    // Scenes do not nest.
    if( m_inScene == true )
    {
        return D3DERR_INVALIDCALL;
    }

    m_inScene = true;

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::EndScene()
{
    if( m_inScene == false )
    {
        return D3DERR_INVALIDCALL;
    }

    m_inScene = false;
    // Ended scenes are counted even on a lost device; getEndedScenes reports the count.
    ++m_endedScenes;

    if( m_state == HostDirect3D9DeviceState::Operational )
    {
        this->makeCurrent();
        // Flushes only while the device works.
        glFlush();
    }

    return D3D_OK;
}

UINT HostDirect3DDevice9::getEndedScenes() const
{
    return m_endedScenes;
}

HRESULT HostDirect3DDevice9::Clear( DWORD _count, const D3DRECT * _rects, DWORD _flags, D3DCOLOR _color, float _z, DWORD _stencil )
{
    (void)_z;
    (void)_stencil;

    if( (_flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 )
    {
        // There is never a depth or stencil buffer to clear.
        return D3DERR_INVALIDCALL;
    }

    // A non-zero count needs rectangles; a zero count with or without them means the whole
    // viewport.
    if( _count != 0 && _rects == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    // Without the target flag, or on a device that is not operational, the call succeeds and
    // clears nothing.
    if( (_flags & D3DCLEAR_TARGET) == 0 || m_state != HostDirect3D9DeviceState::Operational )
    {
        return D3D_OK;
    }

    this->makeCurrent();

    LONG left = static_cast<LONG>(m_viewport.X);
    LONG top = static_cast<LONG>(m_viewport.Y);
    LONG right = left + static_cast<LONG>(m_viewport.Width);
    LONG bottom = top + static_cast<LONG>(m_viewport.Height);

    // Clears ignore the colour write mask; they stay inside the viewport. A mask that writes
    // every channel and a viewport over the whole target need no state of their own.
    bool masked = (m_renderStates[D3DRS_COLORWRITEENABLE] & 0xF) != 0xF;
    // The scissor is needed whenever there are rectangles or the viewport is smaller than the
    // target.
    bool scissored = _count != 0 || left != 0 || top != 0
        || right != static_cast<LONG>(m_renderTarget->getWidth()) || bottom != static_cast<LONG>(m_renderTarget->getHeight());

    if( masked == true )
    {
        glColorMask( GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE );
    }

    // The colour is ARGB: 0x80FF0000 clears to red 1, green 0, blue 0 and alpha 128/255.
    glClearColor( ((_color >> 16) & 0xFF) / 255.f, ((_color >> 8) & 0xFF) / 255.f, (_color & 0xFF) / 255.f, ((_color >> 24) & 0xFF) / 255.f );

    if( scissored == true )
    {
        glEnable( GL_SCISSOR_TEST );
    }

    // A count of zero makes a single pass over the viewport.
    DWORD count = _count == 0 ? 1 : _count;
    for( DWORD index = 0; index != count; ++index )
    {
        LONG x1 = left;
        LONG y1 = top;
        LONG x2 = right;
        LONG y2 = bottom;

        if( _count != 0 )
        {
            // Each rectangle is cut to the viewport. With a 640×480 viewport at the origin, the
            // rectangle (600,400)-(700,500) clears (600,400)-(640,480).
            x1 = std::max( x1, _rects[index].x1 );
            y1 = std::max( y1, _rects[index].y1 );
            x2 = std::min( x2, _rects[index].x2 );
            y2 = std::min( y2, _rects[index].y2 );
        }

        // A rectangle outside the viewport clears nothing.
        if( x1 >= x2 || y1 >= y2 )
        {
            continue;
        }

        if( scissored == true )
        {
            // The window counts rows upwards. For a target 480 high, y2 = 480 gives scissor y 0.
            GLint y = this->drawsToWindow_() == true ? static_cast<GLint>(m_renderTarget->getHeight()) - y2 : y1;
            glScissor( x1, y, x2 - x1, y2 - y1 );
        }

        glClear( GL_COLOR_BUFFER_BIT );
    }

    if( scissored == true )
    {
        glDisable( GL_SCISSOR_TEST );
    }

    if( masked == true )
    {
        // The device's write mask comes back after the clear.
        this->applyRenderState_( D3DRS_COLORWRITEENABLE, m_renderStates[D3DRS_COLORWRITEENABLE] );
    }

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::SetViewport( const D3DVIEWPORT9 * _viewport )
{
    if( _viewport == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    // The viewport must lie inside the render target; an empty one draws nothing.
    if( _viewport->X + _viewport->Width > m_renderTarget->getWidth() || _viewport->X + _viewport->Width < _viewport->X
        || _viewport->Y + _viewport->Height > m_renderTarget->getHeight() || _viewport->Y + _viewport->Height < _viewport->Y )
    {
        // Unsigned sums that wrap are caught: X = 0xFFFFFFF0 with Width 0x20 sums to 0x10, which
        // is less than X.
        return D3DERR_INVALIDCALL;
    }

    // The same viewport again changes nothing that OpenGL or the transform hold.
    if( std::memcmp( &m_viewport, _viewport, sizeof( D3DVIEWPORT9 ) ) == 0 )
    {
        // Compares every byte, MinZ and MaxZ included.
        return D3D_OK;
    }

    m_viewport = *_viewport;

    this->makeCurrent();
    this->applyViewport_();

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::GetViewport( D3DVIEWPORT9 * _viewport )
{
    if( _viewport == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    *_viewport = m_viewport;

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::SetTransform( D3DTRANSFORMSTATETYPE _state, const D3DMATRIX * _matrix )
{
    if( _matrix == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    D3DMATRIX * transform = nullptr;

    switch( _state )
    {
    case D3DTS_WORLD:
        transform = &m_world;
        break;
    case D3DTS_VIEW:
        transform = &m_view;
        break;
    case D3DTS_PROJECTION:
        transform = &m_projection;
        break;
    case D3DTS_TEXTURE0:
    case D3DTS_TEXTURE1:
        // Only the two texture stages; each call advances the serial, with no comparison against
        // the old matrix.
        m_textureMatrices[_state - D3DTS_TEXTURE0] = *_matrix;
        ++m_textureTransformSerial;
        return D3D_OK;
    default:
        return D3DERR_INVALIDCALL;
    }

    // The same matrix again leaves the combined transform as it was.
    if( std::memcmp( transform, _matrix, sizeof( D3DMATRIX ) ) != 0 )
    {
        *transform = *_matrix;
        // Only a changed world, view or projection rebuilds the combined transform at the next
        // draw.
        m_transformDirty = true;
    }

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::CreateVertexBuffer( UINT _length, DWORD _usage, DWORD _fvf, D3DPOOL _pool, IDirect3DVertexBuffer9 ** _buffer, HANDLE * _sharedHandle )
{
    // Pools past system memory, such as scratch, are refused, as are zero lengths and shared
    // handles.
    if( _buffer == nullptr || _sharedHandle != nullptr || _length == 0 || _pool > D3DPOOL_SYSTEMMEM )
    {
        return D3DERR_INVALIDCALL;
    }

    *_buffer = nullptr;

    // Whatever OpenGL work creating the buffer involves happens in this device's context.
    this->makeCurrent();

    return s_initializeBuffer( new HostDirect3DVertexBuffer9( this, _usage, _fvf, _pool ), _length, _buffer );
}

HRESULT HostDirect3DDevice9::CreateIndexBuffer( UINT _length, DWORD _usage, D3DFORMAT _format, D3DPOOL _pool, IDirect3DIndexBuffer9 ** _buffer, HANDLE * _sharedHandle )
{
    // Index formats are 16 or 32 bits only.
    if( _buffer == nullptr || _sharedHandle != nullptr || _length == 0 || _pool > D3DPOOL_SYSTEMMEM
        || (_format != D3DFMT_INDEX16 && _format != D3DFMT_INDEX32) )
    {
        return D3DERR_INVALIDCALL;
    }

    *_buffer = nullptr;

    this->makeCurrent();

    return s_initializeBuffer( new HostDirect3DIndexBuffer9( this, _usage, _format, _pool ), _length, _buffer );
}

HRESULT HostDirect3DDevice9::CreateTexture( UINT _width, UINT _height, UINT _levels, DWORD _usage, D3DFORMAT _format, D3DPOOL _pool, IDirect3DTexture9 ** _texture, HANDLE * _sharedHandle )
{
    if( _texture == nullptr || _sharedHandle != nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    *_texture = nullptr;

    if( _width == 0 || _height == 0 || _width > m_direct3D->getMaxTextureSize() || _height > m_direct3D->getMaxTextureSize() )
    {
        return D3DERR_INVALIDCALL;
    }

    if( _pool != D3DPOOL_DEFAULT && _pool != D3DPOOL_MANAGED )
    {
        return D3DERR_INVALIDCALL;
    }

    // Simulated failures are counted only for calls that passed the size and pool checks, before
    // the format is looked up.
    if( m_textureFailures != 0 )
    {
        --m_textureFailures;
        return D3DERR_OUTOFVIDEOMEMORY;
    }

    const HostTextureFormat * format = HostTextureFormat::find( _format );
    if( format == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    // Render-target textures must be in the default pool and in a render-target format.
    if( (_usage & D3DUSAGE_RENDERTARGET) != 0 && (_pool != D3DPOOL_DEFAULT || HostTextureFormat::isRenderTargetFormat( _format ) == false) )
    {
        return D3DERR_INVALIDCALL;
    }

    // Dynamic textures cannot be managed.
    if( (_usage & D3DUSAGE_DYNAMIC) != 0 && _pool == D3DPOOL_MANAGED )
    {
        return D3DERR_INVALIDCALL;
    }

    this->makeCurrent();

    HostDirect3DTexture9 * texture = new HostDirect3DTexture9( this, format, _usage, _pool );
    if( texture->initialize( _width, _height, _levels ) == false )
    {
        texture->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }

    *_texture = texture;

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::CreatePixelShader( const DWORD * _function, IDirect3DPixelShader9 ** _shader )
{
    if( _function == nullptr || _shader == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    *_shader = nullptr;

    // The caps report no pixel-shader version: this device draws with the fixed pipeline only.
    return D3DERR_NOTAVAILABLE;
}

HRESULT HostDirect3DDevice9::SetFVF( DWORD _fvf )
{
    // A refused FVF leaves the previous one in place.
    if( s_isSupportedFVF( _fvf ) == false )
    {
        return D3DERR_INVALIDCALL;
    }

    // Setting the same FVF does not force the attributes to be rebound.
    if( m_fvf != _fvf )
    {
        m_fvf = _fvf;
        m_streamDirty = true;
    }

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::SetStreamSource( UINT _stream, IDirect3DVertexBuffer9 * _buffer, UINT _offset, UINT _stride )
{
    // Stream 0 only.
    if( _stream != 0 )
    {
        return D3DERR_INVALIDCALL;
    }

    HostDirect3DVertexBuffer9 * buffer = nullptr;
    if( _buffer != nullptr )
    {
        buffer = dynamic_cast<HostDirect3DVertexBuffer9 *>(_buffer);
        // The buffer must come from this device, and the offset must lie inside it. The stride is
        // checked only at draw time.
        if( buffer == nullptr || buffer->getHostDevice() != this || _offset >= buffer->getStorage().getLength() )
        {
            return D3DERR_INVALIDCALL;
        }
    }

    this->makeCurrent();

    s_rebind( m_streamSource, buffer );
    // Setting null unbinds the stream and zeroes offset and stride.
    m_streamOffset = buffer != nullptr ? _offset : 0;
    m_streamStride = buffer != nullptr ? _stride : 0;
    m_streamDirty = true;

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::SetIndices( IDirect3DIndexBuffer9 * _buffer )
{
    HostDirect3DIndexBuffer9 * buffer = nullptr;
    if( _buffer != nullptr )
    {
        buffer = dynamic_cast<HostDirect3DIndexBuffer9 *>(_buffer);
        if( buffer == nullptr || buffer->getHostDevice() != this )
        {
            return D3DERR_INVALIDCALL;
        }
    }

    this->makeCurrent();

    s_rebind( m_indices, buffer );

    // The element buffer is bound at once, 0 when null, and remembered for the draw's comparison.
    m_indexStore = buffer != nullptr ? buffer->getStorage().getBuffer() : 0;
    HostGL::glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, m_indexStore );

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::SetTexture( DWORD _stage, IDirect3DBaseTexture9 * _texture )
{
    // Stages up to MAX_STAGES are accepted, though draws bind only the first two.
    if( _stage >= MAX_STAGES )
    {
        return D3DERR_INVALIDCALL;
    }

    HostDirect3DTexture9 * texture = nullptr;
    if( _texture != nullptr )
    {
        texture = dynamic_cast<HostDirect3DTexture9 *>(_texture);
        if( texture == nullptr || texture->getHostDevice() != this )
        {
            return D3DERR_INVALIDCALL;
        }
    }

    // The same texture again does not rebuild the program.
    if( m_textures[_stage] == texture )
    {
        return D3D_OK;
    }

    this->makeCurrent();

    s_rebind( m_textures[_stage], texture );
    m_texturesDirty = true;
    // The program key records whether a texture is bound, so a bind or unbind can change the
    // program.
    m_programDirty = true;

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::SetPixelShader( IDirect3DPixelShader9 * _shader )
{
    // No shader can have come from this device; only the fixed pipeline can be chosen.
    return _shader == nullptr ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT HostDirect3DDevice9::SetRenderTarget( DWORD _index, IDirect3DSurface9 * _surface )
{
    if( _index != 0 || _surface == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    HostDirect3DSurface9 * surface = dynamic_cast<HostDirect3DSurface9 *>(_surface);
    if( surface == nullptr || surface->isRenderTarget() == false )
    {
        return D3DERR_INVALIDCALL;
    }

    IDirect3DDevice9 * owner = nullptr;
    // GetDevice adds a reference, released at once; only the pointer is compared.
    surface->GetDevice( &owner );
    owner->Release();
    if( owner != this )
    {
        return D3DERR_INVALIDCALL;
    }

    this->makeCurrent();

    // The current target stays, its framebuffer bound again, and the call is refused.
    if( surface->getFramebuffer() == 0 )
    {
        HostGL::glBindFramebuffer( GL_FRAMEBUFFER, this->drawsToWindow_() == true ? 0 : m_renderTarget->getFramebuffer() );
        return D3DERR_INVALIDCALL;
    }

    this->bindRenderTarget_( surface );

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::GetRenderTarget( DWORD _index, IDirect3DSurface9 ** _surface )
{
    if( _index != 0 || _surface == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    // The caller owns a reference and must release it. Until it does, Reset refuses, because the
    // back buffer has outside references.
    m_renderTarget->AddRef();
    *_surface = m_renderTarget;

    return D3D_OK;
}

void HostDirect3DDevice9::updateTransform_()
{
    D3DMATRIX worldView;
    // World, then view, then projection, as Direct3D applies them to row vectors.
    s_multiply( m_world, m_view, worldView );

    D3DMATRIX combined;
    s_multiply( worldView, m_projection, combined );

    // From Direct3D's clip space to OpenGL's: y runs the other way in targets whose rows go
    // downwards (offscreen ones, and the window turned round by the clip control), depth 0..1
    // becomes -1..1, and everything moves half a pixel right and down so that pixel centres fall
    // on whole coordinates.
    float width = static_cast<float>(m_viewport.Width);
    float height = static_cast<float>(m_viewport.Height);

    for( int row = 0; row != 4; ++row )
    {
        // OpenGL reads the 16 floats column by column, so each Direct3D row here becomes a column
        // of the uniform matrix.
        const float * m = combined.m[row];
        // Adds w / width to x, so x/w moves by 1/width in normalised coordinates. A pixel spans
        // 2/width, so with width 640 that is half a pixel.
        m_transform[row * 4 + 0] = m[0] + m[3] / width;
        // Negates y and adds w / height, which flips the rows and moves everything half a pixel
        // down.
        m_transform[row * 4 + 1] = m[3] / height - m[1];
        // z' = 2z − w maps z/w of 0 to −1 and 1 to 1.
        m_transform[row * 4 + 2] = 2.f * m[2] - m[3];
        m_transform[row * 4 + 3] = m[3];
    }

    m_transformDirty = false;
    // A new serial makes every program send this transform again before it draws.
    ++m_transformSerial;
}

void HostDirect3DDevice9::bindVertexStream_()
{
    const GLuint attributes[4] = {HostCombinerProgram::ATTRIBUTE_POSITION, HostCombinerProgram::ATTRIBUTE_COLOR
        , HostCombinerProgram::ATTRIBUTE_TEXCOORD0, HostCombinerProgram::ATTRIBUTE_TEXCOORD1};

    // The storage's current buffer name is recorded; the draw compares it to notice storage that
    // was replaced.
    m_streamStore = m_streamSource->getStorage().getBuffer();
    HostGL::glBindBuffer( GL_ARRAY_BUFFER, m_streamStore );

    GLsizei stride = static_cast<GLsizei>(m_streamStride);
    UINT offset = m_streamOffset;

    HostGL::glEnableVertexAttribArray( attributes[0] );
    HostGL::glVertexAttribPointer( attributes[0], 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void *>(static_cast<uintptr_t>(offset)) );
    offset += 12;

    if( (m_fvf & D3DFVF_DIFFUSE) != 0 )
    {
        // The colour is a DWORD ARGB, bytes B, G, R, A in memory.
        HostGL::glEnableVertexAttribArray( attributes[1] );
        HostGL::glVertexAttribPointer( attributes[1], GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void *>(static_cast<uintptr_t>(offset)) );
        offset += 4;
    }
    else
    {
        // Without diffuse colour, the disabled attribute reads a constant opaque white.
        HostGL::glDisableVertexAttribArray( attributes[1] );
        HostGL::glVertexAttrib4f( attributes[1], 1.f, 1.f, 1.f, 1.f );
    }

    if( (m_fvf & D3DFVF_SPECULAR) != 0 )
    {
        // Specular bytes are skipped; no attribute reads them.
        offset += 4;
    }

    DWORD texcoords = (m_fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for( DWORD set = 0; set != 2; ++set )
    {
        if( set < texcoords )
        {
            HostGL::glEnableVertexAttribArray( attributes[2 + set] );
            HostGL::glVertexAttribPointer( attributes[2 + set], 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void *>(static_cast<uintptr_t>(offset)) );
            offset += 8;
        }
        else
        {
            HostGL::glDisableVertexAttribArray( attributes[2 + set] );
            // A missing coordinate set reads as (0, 0, 0, 1).
            HostGL::glVertexAttrib4f( attributes[2 + set], 0.f, 0.f, 0.f, 1.f );
        }
    }

    m_streamDirty = false;
}

void HostDirect3DDevice9::sendUniforms_( HostCombinerProgram * _program )
{
    // Each program keeps the serial of the values it last received, and the device advances a
    // serial when a value changes. Switching programs then sends each one only what it lacks.
    if( _program->transformSerial != m_transformSerial )
    {
        HostGL::glUniformMatrix4fv( _program->transformLocation, 1, GL_FALSE, m_transform );
        _program->transformSerial = m_transformSerial;
    }

    if( _program->textureTransformSerial != m_textureTransformSerial )
    {
        for( DWORD stage = 0; stage != HostCombinerKey::STAGES; ++stage )
        {
            // With texture transforms disabled for a stage, its matrix is the identity, whatever
            // was set.
            const D3DMATRIX & matrix = m_stageStates[stage][D3DTSS_TEXTURETRANSFORMFLAGS] == D3DTTFF_DISABLE ? s_identity : m_textureMatrices[stage];
            HostGL::glUniformMatrix4fv( _program->textureTransformLocation[stage], 1, GL_FALSE, &matrix.m[0][0] );
        }

        _program->textureTransformSerial = m_textureTransformSerial;
    }

    if( _program->lightingSerial != m_lightingSerial )
    {
        HostGL::glUniform1f( _program->lightingLocation, m_renderStates[D3DRS_LIGHTING] != 0 ? 1.f : 0.f );
        _program->lightingSerial = m_lightingSerial;
    }

    if( _program->factorSerial != m_factorSerial )
    {
        DWORD factor = m_renderStates[D3DRS_TEXTUREFACTOR];
        // ARGB bytes become RGBA in 0..1; 0xFFFFFFFF gives opaque white.
        HostGL::glUniform4f( _program->factorLocation, ((factor >> 16) & 0xFF) / 255.f, ((factor >> 8) & 0xFF) / 255.f, (factor & 0xFF) / 255.f, ((factor >> 24) & 0xFF) / 255.f );
        _program->factorSerial = m_factorSerial;
    }

    if( _program->alphaReferenceSerial != m_alphaReferenceSerial )
    {
        // Only the low byte is sent, unscaled, in 0..255.
        HostGL::glUniform1f( _program->alphaReferenceLocation, static_cast<float>(m_renderStates[D3DRS_ALPHAREF] & 0xFF) );
        _program->alphaReferenceSerial = m_alphaReferenceSerial;
    }
}

HRESULT HostDirect3DDevice9::DrawIndexedPrimitive( D3DPRIMITIVETYPE _type, INT _baseVertexIndex, UINT _minVertexIndex, UINT _numVertices, UINT _startIndex, UINT _primitiveCount )
{
    (void)_minVertexIndex;
    (void)_numVertices;

    // Drawing needs an open scene, a stream, indices and an FVF.
    if( m_inScene == false || m_streamSource == nullptr || m_indices == nullptr || m_fvf == 0 )
    {
        return D3DERR_INVALIDCALL;
    }

    GLenum mode = GL_POINTS;
    UINT indexCount = 0;
    if( s_primitive( _type, _primitiveCount, &mode, &indexCount ) == false )
    {
        return D3DERR_INVALIDCALL;
    }

    // Zero primitives are valid and draw nothing; the type is still checked first.
    if( _primitiveCount == 0 )
    {
        return D3D_OK;
    }

    // Nothing is read past either buffer: every index must name a whole vertex of the stream.
    UINT vertexSize = s_vertexSize( m_fvf );
    UINT length = m_streamSource->getStorage().getLength();
    // The stride must hold a whole vertex, and at least one vertex must fit after the offset.
    if( m_streamStride < vertexSize || length - m_streamOffset < vertexSize )
    {
        return D3DERR_INVALIDCALL;
    }

    // Example: length 100, offset 4, vertex size 24 and stride 24 give (100 − 4 − 24) / 24 + 1 = 4
    // vertices, the last at bytes 76 to 99.
    UINT vertexCount = (length - m_streamOffset - vertexSize) / m_streamStride + 1;
    if( m_indices->checkRange( _startIndex, indexCount, _baseVertexIndex, vertexCount ) == false )
    {
        return D3DERR_INVALIDCALL;
    }

    // Checks run even on a lost device; then a lost device, or an empty viewport, succeeds without
    // drawing.
    if( m_state != HostDirect3D9DeviceState::Operational || m_viewport.Width == 0 || m_viewport.Height == 0 )
    {
        return D3D_OK;
    }

    this->makeCurrent();

    if( m_programDirty == true )
    {
        HostCombinerProgram * program = nullptr;
        // On failure m_programDirty stays true, so the next draw tries again.
        HRESULT result = this->selectProgram_( &program );
        if( result != D3D_OK )
        {
            return result;
        }

        // glUseProgram runs only when the chosen program differs from the one in use.
        if( program != m_program )
        {
            HostGL::glUseProgram( program->program );
            m_program = program;
        }

        m_programDirty = false;
    }

    if( m_transformDirty == true )
    {
        this->updateTransform_();
    }

    // Called after updateTransform_, so a rebuilt transform's new serial goes out in the same
    // draw.
    this->sendUniforms_( m_program );

    if( m_texturesDirty == true )
    {
        // Only units 0 and 1 are bound; stages beyond them never reach OpenGL.
        for( DWORD stage = 0; stage != HostCombinerKey::STAGES; ++stage )
        {
            HostGL::glActiveTexture( GL_TEXTURE0 + stage );
            glBindTexture( GL_TEXTURE_2D, m_textures[stage] != nullptr ? m_textures[stage]->getGLTexture() : 0 );
        }

        m_texturesDirty = false;
    }

    // Rebinds on a changed FVF or stream, and also when the stream's storage now has another
    // buffer name.
    if( m_streamDirty == true || m_streamStore != m_streamSource->getStorage().getBuffer() )
    {
        this->bindVertexStream_();
    }

    // Likewise for the index storage, whose element buffer name may have changed since SetIndices.
    if( m_indexStore != m_indices->getStorage().getBuffer() )
    {
        m_indexStore = m_indices->getStorage().getBuffer();
        HostGL::glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, m_indexStore );
    }

    UINT indexSize = m_indices->getIndexSize();
    GLenum indexType = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;

    // Strips and fans share their vertices across any cut: they go whole.
    bool list = mode == GL_TRIANGLES || mode == GL_LINES || mode == GL_POINTS;
    // Example: a 1,200-index triangle list draws as 1,020 then 180 indices, while a 300-index
    // strip draws in one call.
    UINT run = list == true ? s_listRun : indexCount;

    for( UINT first = 0; first < indexCount; first += run )
    {
        UINT count = std::min( run, indexCount - first );

        // The byte offset counts from the start index: with 16-bit indices, start 100 and the
        // second run, it is (100 + 1020) × 2 = 2240. The base vertex is added to every index.
        HostGL::glDrawElementsBaseVertex( mode, static_cast<GLsizei>(count), indexType
            , reinterpret_cast<const void *>(static_cast<uintptr_t>(_startIndex + first) * indexSize), _baseVertexIndex );
    }

    return D3D_OK;
}
