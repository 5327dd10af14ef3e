/*
 * Implements the Direct3D 9 entry object on top of SDL and OpenGL. Direct3DCreate9 builds one
 * object; its initialisation starts SDL video and probes the driver once per process into a
 * file-wide record that every instance reads. Adapter queries answer for the single default
 * adapter: they list the SDL desktop display's modes in Direct3D formats, and they take their caps
 * and limits from the probed maximum texture size and the format tables. CreateDevice resolves the
 * target window and returns a device that holds a reference on this object. The probe keeps its
 * own library reference, which a device's initialisation gives back through releaseProbeLibrary.
 */
#include "Host/Direct3D9/HostDirect3D9.h"
#include "Host/Direct3D9/HostDirect3DDevice9.h"
#include "Host/Direct3D9/HostTextureFormat.h"
#include "Host/Window/HostWindow.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
    // Filled once by s_probeDriver. probed is set before any work, so a failed probe is never
    // retried. available is set only after a full success. libraryHeld records whether this code
    // still owns an SDL_GL_LoadLibrary reference.
    struct DriverInfo
    {
        bool probed;
        bool available;
        bool libraryHeld;
        std::string renderer;
        int major;
        int minor;
        UINT maxTextureSize;
    };

    // All zero and empty until the first probe, so caps read before it report a maximum texture
    // size of 0.
    DriverInfo s_driver = {false, false, false, std::string(), 0, 0, 0};

    // Asks the driver what it offers, once per process.
    bool s_probeDriver()
    {
        // Second and later calls return the first outcome, failure included.
        if( s_driver.probed == true )
        {
            return s_driver.available;
        }

        s_driver.probed = true;

        // The caller's current window and context are saved so they can be made current again once
        // the probe's own context is gone.
        SDL_Window * previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext previousContext = SDL_GL_GetCurrentContext();

        // A reference of its own to the driver library: destroying the probe's window would
        // otherwise unload it, and the device's window load and start it all over again.
        s_driver.libraryHeld = SDL_GL_LoadLibrary( nullptr ) == 0;

        // A hidden 1×1 window exists only to host a context to query.
        SDL_Window * window = SDL_CreateWindow( "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN );
        if( window == nullptr )
        {
            // Gives back the library reference taken above, so a failed probe does not keep the
            // library loaded.
            HostDirect3D9::releaseProbeLibrary();
            std::fprintf( stderr, "HostDirect3D9: no window for OpenGL: %s\n", SDL_GetError() );
            return false;
        }

        // The same profile and version that the device's context asks for, so the probe sees what
        // a device will get.
        SDL_GL_SetAttribute( SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY );
        SDL_GL_SetAttribute( SDL_GL_CONTEXT_MAJOR_VERSION, 3 );
        SDL_GL_SetAttribute( SDL_GL_CONTEXT_MINOR_VERSION, 3 );

        SDL_GLContext context = SDL_GL_CreateContext( window );
        if( context == nullptr )
        {
            std::fprintf( stderr, "HostDirect3D9: no OpenGL 3.3 compatibility context: %s\n", SDL_GetError() );
            SDL_DestroyWindow( window );
            HostDirect3D9::releaseProbeLibrary();
            return false;
        }

        const char * renderer = reinterpret_cast<const char *>(glGetString( GL_RENDERER ));
        const char * version = reinterpret_cast<const char *>(glGetString( GL_VERSION ));
        s_driver.renderer = renderer != nullptr ? renderer : "unknown";
        // A version string such as "4.6 ..." gives major 4 and minor 6; a missing or unparsable
        // string leaves 0.0.
        if( version == nullptr || std::sscanf( version, "%d.%d", &s_driver.major, &s_driver.minor ) != 2 )
        {
            s_driver.major = 0;
            s_driver.minor = 0;
        }

        GLint maxTextureSize = 0;
        glGetIntegerv( GL_MAX_TEXTURE_SIZE, &maxTextureSize );
        s_driver.maxTextureSize = static_cast<UINT>(maxTextureSize);

        // The format table learns about compression support here, before any device exists.
        HostTextureFormat::setCompressionSupported( SDL_GL_ExtensionSupported( "GL_EXT_texture_compression_s3tc" ) == SDL_TRUE );

        // The probe's context is released before it is deleted, then its window goes.
        SDL_GL_MakeCurrent( window, nullptr );
        SDL_GL_DeleteContext( context );
        SDL_DestroyWindow( window );

        // When nothing was current before, nothing is made current again.
        if( previousContext != nullptr )
        {
            SDL_GL_MakeCurrent( previousWindow, previousContext );
        }

        // On success the library reference stays held until a device releases it.
        s_driver.available = true;

        return true;
    }

    // Only the 16-bit SDL formats map to 16-bit Direct3D formats; every other format reads as
    // X8R8G8B8.
    D3DFORMAT s_displayFormat( Uint32 _format )
    {
        switch( _format )
        {
        case SDL_PIXELFORMAT_RGB565:
            return D3DFMT_R5G6B5;
        case SDL_PIXELFORMAT_RGB555:
        case SDL_PIXELFORMAT_ARGB1555:
            return D3DFMT_X1R5G5B5;
        default:
            return D3DFMT_X8R8G8B8;
        }
    }

    // The display's modes as Direct3D lists them. Some SDL drivers (the offscreen one) list a
    // mode of no size; the desktop's own mode is always among them.
    std::vector<D3DDISPLAYMODE> s_displayModes()
    {
        // The desktop mode goes in first, so it leads the list and its repeats from SDL's list are
        // dropped.
        std::vector<D3DDISPLAYMODE> modes;

        SDL_DisplayMode desktop;
        if( SDL_GetDesktopDisplayMode( 0, &desktop ) == 0 && desktop.w > 0 && desktop.h > 0 )
        {
            modes.push_back( D3DDISPLAYMODE{static_cast<UINT>(desktop.w), static_cast<UINT>(desktop.h), static_cast<UINT>(desktop.refresh_rate), s_displayFormat( desktop.format )} );
        }

        int count = SDL_GetNumDisplayModes( 0 );
        for( int index = 0; index < count; ++index )
        {
            SDL_DisplayMode mode;
            if( SDL_GetDisplayMode( 0, index, &mode ) != 0 || mode.w <= 0 || mode.h <= 0 )
            {
                continue;
            }

            D3DDISPLAYMODE entry = {static_cast<UINT>(mode.w), static_cast<UINT>(mode.h), static_cast<UINT>(mode.refresh_rate), s_displayFormat( mode.format )};

            // Linear scan; an entry equal in size, refresh rate and format to one already listed
            // is skipped.
            bool known = false;
            for( const D3DDISPLAYMODE & other : modes )
            {
                known = known || (other.Width == entry.Width && other.Height == entry.Height && other.RefreshRate == entry.RefreshRate && other.Format == entry.Format);
            }

            if( known == false )
            {
                modes.push_back( entry );
            }
        }

        return modes;
    }

    // Copies at most _capacity - 1 characters and always terminates, cutting longer text short.
    void s_copyText( char * _target, size_t _capacity, const std::string & _text )
    {
        std::strncpy( _target, _text.c_str(), _capacity - 1 );
        _target[_capacity - 1] = '\0';
    }
}

IDirect3D9 * Direct3DCreate9( UINT _sdkVersion )
{
    // A caller built against another SDK version gets null, as from Direct3D.
    if( _sdkVersion != D3D_SDK_VERSION )
    {
        return nullptr;
    }

    HostDirect3D9 * direct3D = new HostDirect3D9;
    // Release drops the only reference, deleting the object.
    if( direct3D->initialize() == false )
    {
        direct3D->Release();
        return nullptr;
    }

    return direct3D;
}

void HostDirect3D9::releaseProbeLibrary()
{
    // Releases at most once; later calls, and calls after a probe that took no reference, do
    // nothing.
    if( s_driver.libraryHeld == true )
    {
        s_driver.libraryHeld = false;

        SDL_GL_UnloadLibrary();
    }
}

HostDirect3D9::HostDirect3D9()
    : m_referenceCount( 1 )
{
}

HostDirect3D9::~HostDirect3D9() = default;

bool HostDirect3D9::initialize()
{
    if( HostWindow::initializeVideo() == false )
    {
        return false;
    }

    return s_probeDriver();
}

bool HostDirect3D9::s_isDeviceType( D3DDEVTYPE _deviceType )
{
    // HAL and REF are both accepted and get the same device.
    return _deviceType == D3DDEVTYPE_HAL || _deviceType == D3DDEVTYPE_REF;
}

bool HostDirect3D9::hasMode( UINT _width, UINT _height ) const
{
    // Rebuilds the mode list on every call and accepts any format and refresh rate at that size.
    for( const D3DDISPLAYMODE & mode : s_displayModes() )
    {
        if( mode.Width == _width && mode.Height == _height )
        {
            return true;
        }
    }

    return false;
}

UINT HostDirect3D9::getMaxTextureSize() const
{
    return s_driver.maxTextureSize;
}

ULONG HostDirect3D9::AddRef()
{
    return ++m_referenceCount;
}

ULONG HostDirect3D9::Release()
{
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

UINT HostDirect3D9::GetAdapterCount()
{
    return 1;
}

HRESULT HostDirect3D9::GetAdapterIdentifier( UINT _adapter, DWORD _flags, D3DADAPTER_IDENTIFIER9 * _identifier )
{
    (void)_flags;

    if( _adapter != D3DADAPTER_DEFAULT || _identifier == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    std::memset( _identifier, 0, sizeof( D3DADAPTER_IDENTIFIER9 ) );
    s_copyText( _identifier->Driver, sizeof( _identifier->Driver ), "opengl" );
    s_copyText( _identifier->Description, sizeof( _identifier->Description ), "Direct3D 9 over OpenGL (" + s_driver.renderer + ")" );
    s_copyText( _identifier->DeviceName, sizeof( _identifier->DeviceName ), "DISPLAY1" );
    // Example: driver version 3.3 gives HighPart 0x00030003.
    _identifier->DriverVersion.u.HighPart = static_cast<LONG>((static_cast<DWORD>(s_driver.major) << 16) | static_cast<DWORD>(s_driver.minor));
    _identifier->DriverVersion.u.LowPart = 0;

    return D3D_OK;
}

UINT HostDirect3D9::GetAdapterModeCount( UINT _adapter, D3DFORMAT _format )
{
    if( _adapter != D3DADAPTER_DEFAULT )
    {
        return 0;
    }

    UINT count = 0;
    for( const D3DDISPLAYMODE & mode : s_displayModes() )
    {
        // Counts only modes whose format equals _format exactly.
        count += mode.Format == _format ? 1 : 0;
    }

    return count;
}

HRESULT HostDirect3D9::EnumAdapterModes( UINT _adapter, D3DFORMAT _format, UINT _mode, D3DDISPLAYMODE * _displayMode )
{
    if( _adapter != D3DADAPTER_DEFAULT || _displayMode == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    UINT found = 0;
    for( const D3DDISPLAYMODE & mode : s_displayModes() )
    {
        // found counts matching modes only, so _mode indexes within that format. With formats
        // X8R8G8B8, R5G6B5, X8R8G8B8, asking for X8R8G8B8 mode 1 returns the third entry.
        if( mode.Format == _format && found++ == _mode )
        {
            *_displayMode = mode;
            return D3D_OK;
        }
    }

    return D3DERR_INVALIDCALL;
}

HRESULT HostDirect3D9::GetAdapterDisplayMode( UINT _adapter, D3DDISPLAYMODE * _displayMode )
{
    if( _adapter != D3DADAPTER_DEFAULT || _displayMode == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    SDL_DisplayMode mode;
    // Reads the live desktop mode, not the deduplicated list.
    if( SDL_GetDesktopDisplayMode( 0, &mode ) != 0 )
    {
        return D3DERR_NOTAVAILABLE;
    }

    _displayMode->Width = static_cast<UINT>(mode.w);
    _displayMode->Height = static_cast<UINT>(mode.h);
    _displayMode->RefreshRate = static_cast<UINT>(mode.refresh_rate);
    _displayMode->Format = s_displayFormat( mode.format );

    return D3D_OK;
}

HRESULT HostDirect3D9::CheckDeviceFormat( UINT _adapter, D3DDEVTYPE _deviceType, D3DFORMAT _adapterFormat, DWORD _usage, D3DRESOURCETYPE _resourceType, D3DFORMAT _checkFormat )
{
    // A bad adapter format is an invalid call; an unsupported check format below is merely not
    // available.
    if( _adapter != D3DADAPTER_DEFAULT || s_isDeviceType( _deviceType ) == false || HostTextureFormat::isDisplayFormat( _adapterFormat ) == false )
    {
        return D3DERR_INVALIDCALL;
    }

    // Only textures and surfaces can be checked.
    if( _resourceType != D3DRTYPE_TEXTURE && _resourceType != D3DRTYPE_SURFACE )
    {
        return D3DERR_NOTAVAILABLE;
    }

    if( HostTextureFormat::find( _checkFormat ) == nullptr )
    {
        return D3DERR_NOTAVAILABLE;
    }

    if( (_usage & D3DUSAGE_RENDERTARGET) != 0 && HostTextureFormat::isRenderTargetFormat( _checkFormat ) == false )
    {
        return D3DERR_NOTAVAILABLE;
    }

    return D3D_OK;
}

HRESULT HostDirect3D9::GetDeviceCaps( UINT _adapter, D3DDEVTYPE _deviceType, D3DCAPS9 * _caps )
{
    if( _adapter != D3DADAPTER_DEFAULT || s_isDeviceType( _deviceType ) == false || _caps == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    // Every cap not set below reads as zero.
    std::memset( _caps, 0, sizeof( D3DCAPS9 ) );
    _caps->DeviceType = _deviceType;
    _caps->AdapterOrdinal = _adapter;
    _caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    _caps->MaxTextureWidth = s_driver.maxTextureSize;
    _caps->MaxTextureHeight = s_driver.maxTextureSize;
    _caps->MaxTextureBlendStages = 2;
    _caps->MaxSimultaneousTextures = 2;
    // Version 0.0: no pixel shaders.
    _caps->PixelShaderVersion = 0xFFFF0000u;

    return D3D_OK;
}

HRESULT HostDirect3D9::CreateDevice( UINT _adapter, D3DDEVTYPE _deviceType, HWND _focusWindow, DWORD _behaviorFlags, D3DPRESENT_PARAMETERS * _parameters, IDirect3DDevice9 ** _device )
{
    (void)_behaviorFlags;

    if( _device == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    *_device = nullptr;

    if( _adapter != D3DADAPTER_DEFAULT || s_isDeviceType( _deviceType ) == false || _parameters == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    // The device window takes precedence over the focus window.
    HWND handle = _parameters->hDeviceWindow != nullptr ? _parameters->hDeviceWindow : _focusWindow;
    HostWindow * window = HostWindow::fromHandle( handle );
    if( window == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    // The new device takes its own reference on this object.
    HostDirect3DDevice9 * device = new HostDirect3DDevice9( this, window );

    HRESULT result = device->initialize( _parameters );
    if( result != D3D_OK )
    {
        // Deletes the half-made device, which also drops its reference on this object.
        device->Release();
        return result;
    }

    *_device = device;

    return D3D_OK;
}
