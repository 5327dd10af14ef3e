/*
 * Renders through Direct3D 9, loaded from d3d9.dll at run time. initialize picks the adapter,
 * device type and back-buffer formats and checks the caps, and createRenderWindow makes the
 * device. releaseResources_ drops the default-pool buffers and the render textures in
 * m_renderTextures; initLost_ rebuilds them, and restore_ wraps both around a device Reset.
 * beginScene drives that cycle from TestCooperativeLevel and m_restorePending, and
 * changeWindowMode and setVSync use restore_ to apply new parameters.
 */
#include "System/DX9RenderSystem/DX9RenderSystem.h"
#include "System/DX9RenderSystem/DX9CallCheck.h"
#include "System/DX9RenderSystem/DX9PixelShader.h"

#include "Foundation/Factory/MethodFactoryListenerInterface.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

#include "Host/Library/LibraryApi.h"
#include "Host/Threading/SynchApi.h"

#include <cmath>
#include <cstring>
#include <new>

SERVICE_FACTORY( RenderSystem, Tavik::RenderSystemInterface, Tavik::DX9RenderSystem )

namespace Tavik
{
    namespace
    {
        // Ranks the formats that the fullscreen mode search accepts; a higher rank is preferred.
        // Any other format ranks 0 and is never chosen, because the search takes only a rank above
        // the best so far, which starts at 0.
        std::uint32_t s_getFormatRank( D3DFORMAT _format )
        {
            switch( _format )
            {
            case D3DFMT_A8R8G8B8:
                return 5;
            case D3DFMT_X8R8G8B8:
                return 4;
            case D3DFMT_A1R5G5B5:
                return 3;
            case D3DFMT_X1R5G5B5:
                return 2;
            case D3DFMT_R5G6B5:
                return 1;
            default:
                return 0;
            }
        }

        // Maps a rank back to a name for the mode log line; a rank of 6 or more gives "UNKNOWN".
        const char * s_getFormatRankName( std::uint32_t _rank )
        {
            const char * names[] = {"UNKNOWN", "R5G6B5", "X1R5G5B5", "A1R5G5B5", "X8R8G8B8", "A8R8G8B8"};

            return _rank < 6 ? names[_rank] : names[0];
        }

        // Fills only the fields that both modes share; the callers set BackBufferFormat and
        // PresentationInterval. No automatic depth-stencil buffer is requested.
        void s_setPresentParameters( D3DPRESENT_PARAMETERS & _parameters, const Resolution & _resolution, HWND _window, BOOL _windowed )
        {
            _parameters.BackBufferWidth = _resolution.getWidth();
            _parameters.BackBufferHeight = _resolution.getHeight();
            _parameters.BackBufferCount = 1;
            _parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
            _parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
            _parameters.hDeviceWindow = _window;
            _parameters.Windowed = _windowed;
            _parameters.EnableAutoDepthStencil = FALSE;
            _parameters.AutoDepthStencilFormat = D3DFMT_UNKNOWN;
            _parameters.FullScreen_RefreshRateInHz = 0;
        }

        // These split a 32-bit half of the driver version into its upper and lower 16 bits.
        // Example: 0x00060014 gives 6 and 20.
        std::uint32_t s_high( std::uint32_t _value )
        {
            return (_value >> 16) & 0xFFFF;
        }

        std::uint32_t s_low( std::uint32_t _value )
        {
            return _value & 0xFFFF;
        }
    }


    // m_activeParameters starts on the windowed set. createRenderWindow and changeWindowMode point
    // it at whichever mode is in use, and Reset and CreateDevice read it.
    DX9RenderSystem::DX9RenderSystem()
        : m_listener( nullptr )
        , m_library( nullptr )
        , m_windowResolution( 0, 0 )
        , m_fullscreen( false )
        , m_direct3D( nullptr )
        , m_pD3DDevice( nullptr )
        , m_caps()
        , m_windowedParameters()
        , m_fullscreenParameters()
        , m_activeParameters( &m_windowedParameters )
        , m_renderStates()
        , m_textureStageStates()
        , m_samplerStates()
        , m_adapter( 0 )
        , m_deviceType( D3DDEVTYPE_HAL )
        , m_renderViewport( 0.f, 0.f, 0.f, 0.f )
        , m_vertexBufferCounter( 0 )
        , m_currentVertexBuffer( 0 )
        , m_indexBufferCounter( 0 )
        , m_currentIndexBuffer( 0 )
        , m_vsync( false )
        , m_restorePending( false )
    {
        typedef MethodFactoryListenerInterface<DX9RenderSystem, void (DX9RenderSystem::*)(DX9RenderTexture *), DX9RenderTexture> RenderTextureListener;

        // The pool reports each render texture it destroys, so m_renderTextures never keeps a
        // pointer to a destroyed texture.
        m_renderTexturePool.setListener( FactoryListenerInterfacePtr( new RenderTextureListener( this, &DX9RenderSystem::onRenderTextureDestroy_ ) ) );
    }

    DX9RenderSystem::~DX9RenderSystem()
    {
        // Images may outlive the render system: their pool must not call back into it.
        m_renderTexturePool.setListener( nullptr );
        m_renderTextures.clear();
    }

    // Removes the first entry equal to _texture; an unknown pointer changes nothing.
    void DX9RenderSystem::onRenderTextureDestroy_( DX9RenderTexture * _texture )
    {
        for( auto it = m_renderTextures.begin(); it != m_renderTextures.end(); ++it )
        {
            if( *it == _texture )
            {
                m_renderTextures.erase( it );
                return;
            }
        }
    }

    // Returns false, and logs the named operation, when no device has been created or it has been
    // released.
    bool DX9RenderSystem::checkDevice_( const char * _operation ) const
    {
        if( m_pD3DDevice == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s device not created", _operation);

            return false;
        }

        return true;
    }

    bool DX9RenderSystem::initialize()
    {
        // d3d9.dll is loaded here and Direct3DCreate9 is looked up by name; finalize frees the
        // library again, unless its objects are still held.
        m_library = LoadLibraryW( u"d3d9.dll" );
        if( m_library == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Failed to load d3d9.dll");

            return false;
        }

        PFN_Direct3DCreate9 direct3DCreate9 = reinterpret_cast<PFN_Direct3DCreate9>(reinterpret_cast<void *>(GetProcAddress( m_library, "Direct3DCreate9" )));
        if( direct3DCreate9 == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Failed to get Direct3DCreate9 proc address");

            return false;
        }

        LOGGER_INFO( m_serviceProvider )("Initializing DX9RenderSystem...");

        m_direct3D = direct3DCreate9( D3D_SDK_VERSION );
        if( m_direct3D == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Can't create D3D interface");

            return false;
        }

        m_adapter = D3DADAPTER_DEFAULT;
        m_deviceType = D3DDEVTYPE_HAL;

        // The default adapter with hardware processing is the default choice. An adapter whose
        // description contains "PerfHUD" replaces it, with the reference device type, and the
        // search stops there. Adapters whose identifier cannot be read are skipped.
        UINT adapterCount = m_direct3D->GetAdapterCount();
        for( UINT adapter = 0; adapter != adapterCount; ++adapter )
        {
            D3DADAPTER_IDENTIFIER9 identifier;
            if( m_direct3D->GetAdapterIdentifier( adapter, 0, &identifier ) != D3D_OK )
            {
                continue;
            }

            if( std::strstr( identifier.Description, "PerfHUD" ) != nullptr )
            {
                m_adapter = adapter;
                m_deviceType = D3DDEVTYPE_REF;
                break;
            }
        }

        // The identifier is read again for the adapter chosen above, and any failure ends
        // initialize.
        D3DADAPTER_IDENTIFIER9 identifier;
        for( int attempt = 0; attempt != 2; ++attempt )
        {
            if( DX9_CHECK( m_serviceProvider, "GetAdapterIdentifier", m_direct3D->GetAdapterIdentifier( m_adapter, 0, &identifier ) ) == true )
            {
                LOGGER_ERROR( m_serviceProvider )("Can't determine adapter identifier");

                return false;
            }
        }

        // DriverVersion is a 64-bit value; its two halves are printed below as four 16-bit
        // numbers.
        std::uint32_t versionHigh = static_cast<std::uint32_t>(identifier.DriverVersion.u.HighPart);
        std::uint32_t versionLow = identifier.DriverVersion.u.LowPart;

        LOGGER_INFO( m_serviceProvider )("VendorId: %d", identifier.VendorId);
        LOGGER_INFO( m_serviceProvider )("DeviceId: %d", identifier.DeviceId);
        LOGGER_INFO( m_serviceProvider )("D3D Driver: %s", identifier.Driver);
        LOGGER_INFO( m_serviceProvider )("Description: %s", identifier.Description);
        LOGGER_INFO( m_serviceProvider )("Version: %d.%d.%d.%d", s_high( versionHigh ), s_low( versionHigh ), s_high( versionLow ), s_low( versionLow ));

        // The desktop's current mode sets the windowed back-buffer format and the size that a
        // fullscreen mode must match.
        D3DDISPLAYMODE displayMode;
        if( DX9_CHECK( m_serviceProvider, "GetAdapterDisplayMode", m_direct3D->GetAdapterDisplayMode( m_adapter, &displayMode ) ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("Can't determine desktop video mode");

            return false;
        }

        if( displayMode.Format == D3DFMT_UNKNOWN )
        {
            LOGGER_ERROR( m_serviceProvider )("Can't determine desktop video mode D3DFMT_UNKNOWN");

            return false;
        }

        // Zeroing first leaves at 0 every field that neither this code nor s_setPresentParameters
        // sets.
        std::memset( &m_windowedParameters, 0, sizeof( m_windowedParameters ) );
        m_windowedParameters.BackBufferFormat = displayMode.Format;

        D3DFORMAT fullscreenFormat = D3DFMT_UNKNOWN;
        std::uint32_t fullscreenRank = 0;

        // Only modes of exactly the desktop's size count. Among them the best-ranked format wins,
        // and if there is no such mode initialize fails.
        UINT modeCount = m_direct3D->GetAdapterModeCount( m_adapter, D3DFMT_X8R8G8B8 );
        for( UINT index = 0; index != modeCount; ++index )
        {
            D3DDISPLAYMODE mode;
            if( DX9_CHECK( m_serviceProvider, "EnumAdapterModes", m_direct3D->EnumAdapterModes( m_adapter, D3DFMT_X8R8G8B8, index, &mode ) ) == true )
            {
                continue;
            }

            if( mode.Width != displayMode.Width || mode.Height != displayMode.Height )
            {
                continue;
            }

            std::uint32_t rank = s_getFormatRank( mode.Format );
            if( rank > fullscreenRank )
            {
                fullscreenRank = rank;
                fullscreenFormat = mode.Format;
            }
        }

        if( fullscreenFormat == D3DFMT_UNKNOWN )
        {
            LOGGER_ERROR( m_serviceProvider )("Can't find appropriate full screen video mode");

            return false;
        }

        std::memset( &m_fullscreenParameters, 0, sizeof( m_fullscreenParameters ) );
        m_fullscreenParameters.BackBufferFormat = fullscreenFormat;

        // Caps are read for the chosen adapter and device type, and at least two simultaneous
        // texture stages are required.
        if( DX9_CHECK( m_serviceProvider, "GetDeviceCaps", m_direct3D->GetDeviceCaps( m_adapter, m_deviceType, &m_caps ) ) == true )
        {
            return false;
        }

        if( m_caps.MaxSimultaneousTextures <= 1 )
        {
            LOGGER_ERROR( m_serviceProvider )("Render dont't support %d texture stages (%d support)", 2, m_caps.MaxSimultaneousTextures);

            return false;
        }

        return true;
    }

    // Logs and returns when there is no device. Otherwise it unbinds and releases the resources,
    // only logging a failure there.
    void DX9RenderSystem::release_()
    {
        if( m_pD3DDevice == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::release_ m_pD3DDevice is null");

            return;
        }

        if( this->releaseResources_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::release_ invalid release resource");
        }

        // The device goes whatever the unbinding answered: kept, it would outlive the library.
        m_pD3DDevice->Release();
        m_pD3DDevice = nullptr;
    }

    // release_ logs and returns when there is no device, so finalize also works without a render
    // window. Release returns the count left on the Direct3D object, and that count decides below
    // whether the library is freed.
    void DX9RenderSystem::finalize()
    {
        this->release_();

        ULONG alive = 0;
        if( m_direct3D != nullptr )
        {
            alive = m_direct3D->Release();
            m_direct3D = nullptr;
        }

        // Without a loaded library there is nothing to free; initialize may have failed at
        // LoadLibraryW or never run.
        if( m_library == nullptr )
        {
            return;
        }

        // Images and buffers still held by their owners keep the library's objects alive; its
        // code must stay loaded for their last release.
        if( alive != 0 )
        {
            LOGGER_WARNING( m_serviceProvider )("DX9RenderSystem::finalize d3d9.dll stays loaded: %u references to its objects remain", alive);

            return;
        }

        FreeLibrary( m_library );
        m_library = nullptr;
    }

    void DX9RenderSystem::setRenderSystemListener( RenderSystemListener * _listener )
    {
        m_listener = _listener;
    }

    // Needs the m_direct3D that initialize creates; _bits, _option1 and _option2 are not used.
    // Both parameter sets get the window, the size and the vsync interval, so a later switch of
    // mode only changes which set is active.
    bool DX9RenderSystem::createRenderWindow( const Resolution & _resolution, std::uint32_t _bits, bool _fullscreen, HWND _window, bool _waitForVSync, std::int32_t _option1, std::int32_t _option2 )
    {
        (void)_bits;
        (void)_option1;
        (void)_option2;

        if( m_direct3D == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::createRenderWindow not initialized");

            return false;
        }

        m_fullscreen = _fullscreen;
        m_windowResolution = _resolution;
        m_vsync = _waitForVSync;

        // With vsync, Present waits for the display's refresh; without it, each frame is shown at
        // once.
        UINT presentationInterval = m_vsync == true ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;

        s_setPresentParameters( m_windowedParameters, _resolution, _window, TRUE );

        D3DDISPLAYMODE displayMode;
        // The windowed format is read again from the default adapter's current desktop mode, which
        // may have changed since initialize.
        if( DX9_CHECK( m_serviceProvider, "GetAdapterDisplayMode", m_direct3D->GetAdapterDisplayMode( D3DADAPTER_DEFAULT, &displayMode ) ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::createRenderWindow Can't determine desktop video mode");

            return false;
        }

        m_windowedParameters.BackBufferFormat = displayMode.Format;

        s_setPresentParameters( m_fullscreenParameters, _resolution, _window, FALSE );

        m_windowedParameters.PresentationInterval = presentationInterval;
        m_fullscreenParameters.PresentationInterval = presentationInterval;

        m_activeParameters = m_fullscreen == true ? &m_fullscreenParameters : &m_windowedParameters;

        // Tried in order: hardware vertex processing twice, then mixed, then software.
        // D3DCREATE_FPU_PRESERVE stops Direct3D from changing the floating-point precision of the
        // calling thread.
        const DWORD behaviours[4] = {
            D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
            D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
            D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
            D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE
        };

        HRESULT result = D3DERR_NOTAVAILABLE;
        // Each retry after the first waits 100 ms, and the first success stops the loop with
        // m_pD3DDevice set.
        for( std::uint32_t attempt = 0; attempt != 4; ++attempt )
        {
            if( attempt != 0 )
            {
                Sleep( 100 );
            }

            result = m_direct3D->CreateDevice( m_adapter, m_deviceType, _window, behaviours[attempt], m_activeParameters, &m_pD3DDevice );
            if( FAILED( result ) == false )
            {
                break;
            }
        }

        if( FAILED( result ) == true )
        {
            // The pointer is cleared so that checkDevice_ and the other guards see no device.
            m_pD3DDevice = nullptr;

            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::createRenderWindow Can't create D3D device (hr:%u, hwnd:%u)"
                , static_cast<std::uint32_t>(result), static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(_window)));

            return false;
        }

        LOGGER_INFO( m_serviceProvider )("Mode: %d x %d x %s\n"
            , m_windowResolution.getWidth(), m_windowResolution.getHeight(), s_getFormatRankName( s_getFormatRank( m_activeParameters->BackBufferFormat ) ));

        // Builds any default-pool objects already registered and syncs the state cache with the
        // new device.
        if( this->initLost_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::createRenderWindow invalid init lost");

            return false;
        }

        LOGGER_MESSAGE( m_serviceProvider )("DX9RenderSystem initalized successfully!");

        return true;
    }

    // Rebuilds what releaseResources_ dropped: the default-pool vertex and index buffers, from
    // their stored length, usage, format and pool, then each render texture. Managed-pool buffers
    // survive a reset and are skipped. After the first failed buffer the rest are skipped, and the
    // function returns false without touching the render textures.
    bool DX9RenderSystem::initLost_()
    {
        if( m_pD3DDevice == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::initLost_ device not created");

            return false;
        }

        bool successful = true;

        m_vertexBuffers.foreach( [this, &successful]( VBHandle, DX9VertexBuffer & _buffer ) {
            if( successful == false || _buffer.pool == D3DPOOL_MANAGED )
            {
                return;
            }

            if( DX9_CHECK( m_serviceProvider, "CreateVertexBuffer", m_pD3DDevice->CreateVertexBuffer( _buffer.length, _buffer.usage, _buffer.vertexFormat, static_cast<D3DPOOL>(_buffer.pool), &_buffer.buffer, nullptr ) ) == true )
            {
                successful = false;
            }
        } );

        m_indexBuffers.foreach( [this, &successful]( IBHandle, DX9IndexBuffer & _buffer ) {
            if( successful == false || _buffer.pool == D3DPOOL_MANAGED )
            {
                return;
            }

            if( DX9_CHECK( m_serviceProvider, "CreateIndexBuffer", m_pD3DDevice->CreateIndexBuffer( _buffer.length, _buffer.usage, static_cast<D3DFORMAT>(_buffer.format), static_cast<D3DPOOL>(_buffer.pool), &_buffer.buffer, nullptr ) ) == true )
            {
                successful = false;
            }
        } );

        if( successful == false )
        {
            return false;
        }

        // Render targets live in the default pool: they were released before the reset and are
        // made again now, with their contents lost as the device's are. One that cannot be made
        // fails the whole rebuild: an image without a texture must not pass for a working one.
        for( DX9RenderTexture * texture : m_renderTextures )
        {
            IDirect3DTexture9 * dxTexture = nullptr;
            if( DX9_CHECK( m_serviceProvider, "CreateTexture", m_pD3DDevice->CreateTexture( texture->getWidth(), texture->getHeight(), 1, D3DUSAGE_RENDERTARGET, texture->getDXFormat(), D3DPOOL_DEFAULT, &dxTexture, nullptr ) ) == true )
            {
                LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::initLost_ can't restore render texture %dx%d", texture->getWidth(), texture->getHeight());

                return false;
            }

            IDirect3DSurface9 * surface = nullptr;
            if( DX9_CHECK( m_serviceProvider, "GetSurfaceLevel", dxTexture->GetSurfaceLevel( 0, &surface ) ) == true )
            {
                // On a surface failure only the new texture is released; textures restored earlier
                // in the loop keep theirs.
                dxTexture->Release();

                return false;
            }

            texture->restoreDeviceObjects( dxTexture, surface );
        }

        // Runs only when every buffer and render texture was rebuilt.
        this->syncStateCache_();

        return true;
    }

    // Prepares for a reset or a loss. It unbinds the index buffer, the vertex buffer and every
    // texture stage, releases the default-pool buffers and the render targets' device objects, and
    // then tells the listener. Each bound-buffer cache is zeroed before its unbind call, so a
    // failed call still leaves it clear.
    bool DX9RenderSystem::releaseResources_()
    {
        if( m_pD3DDevice == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::restore_ m_pD3DDevice is null");

            return false;
        }

        if( m_currentIndexBuffer != 0 )
        {
            m_currentIndexBuffer = 0;

            if( DX9_CHECK( m_serviceProvider, "SetIndices", m_pD3DDevice->SetIndices( nullptr ) ) == true )
            {
                return false;
            }
        }

        if( m_currentVertexBuffer != 0 )
        {
            m_currentVertexBuffer = 0;

            if( DX9_CHECK( m_serviceProvider, "SetStreamSource", m_pD3DDevice->SetStreamSource( 0, nullptr, 0, 0 ) ) == true )
            {
                return false;
            }
        }

        // Released buffers are set to null, so releasing twice does nothing. initLost_ later
        // recreates every buffer that is not managed.
        auto releaseDefaultPool = []( std::uint32_t, auto & _buffer ) {
            if( _buffer.pool != D3DPOOL_MANAGED && _buffer.buffer != nullptr )
            {
                _buffer.buffer->Release();
                _buffer.buffer = nullptr;
            }
        };

        m_vertexBuffers.foreach( releaseDefaultPool );
        m_indexBuffers.foreach( releaseDefaultPool );

        // A failure on any of the STAGES texture stages stops the release before the render
        // targets and the listener are reached.
        for( std::uint32_t stage = 0; stage != STAGES; ++stage )
        {
            if( DX9_CHECK( m_serviceProvider, "SetTexture", m_pD3DDevice->SetTexture( stage, nullptr ) ) == true )
            {
                LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::releaseResources_ texture %d not reset", stage);

                return false;
            }
        }

        // A reset waits for every default-pool object to be gone: the render targets' too.
        for( DX9RenderTexture * texture : m_renderTextures )
        {
            texture->releaseDeviceObjects();
        }

        // The listener hears of the loss only when every step above succeeded.
        if( m_listener != nullptr )
        {
            m_listener->onRenderSystemDeviceLost();
        }

        return true;
    }

    // Releases, resets with the active parameters, rebuilds and tells the listener. If Reset
    // reports the device lost, it sleeps 100 ms and fails without setting m_restorePending; the
    // next beginScene then tries again from the cooperative level.
    bool DX9RenderSystem::restore_()
    {
        if( m_pD3DDevice == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::restore_ m_pD3DDevice is null");

            return false;
        }

        if( this->releaseResources_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::restore_ release resources");

            return false;
        }

        // Reset reads whichever set m_activeParameters points at, so mode, size and vsync changes
        // made before take effect here.
        HRESULT result = m_pD3DDevice->Reset( m_activeParameters );
        if( result == D3DERR_DEVICELOST )
        {
            Sleep( 100 );

            return false;
        }

        if( FAILED( result ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::restore_ failed to reset device (hr:%p)", reinterpret_cast<void *>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(result))));

            return false;
        }

        // Until the rebuild and the listener succeed, every frame tries the whole restore again.
        m_restorePending = true;

        if( this->initLost_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::restore_ invalid init lost");

            return false;
        }

        if( m_listener != nullptr && m_listener->onRenderSystemDeviceRestored() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::restore_ invalid onRenderSystemDeviceRestored");

            return false;
        }

        m_restorePending = false;

        return true;
    }

    // In windowed mode the back-buffer format follows the desktop's current format before the
    // reset; fullscreen keeps the format chosen in initialize.
    bool DX9RenderSystem::resetDevice_()
    {
        if( m_fullscreen == false )
        {
            D3DDISPLAYMODE displayMode;
            if( DX9_CHECK( m_serviceProvider, "GetAdapterDisplayMode", m_direct3D->GetAdapterDisplayMode( D3DADAPTER_DEFAULT, &displayMode ) ) == true )
            {
                return false;
            }

            if( displayMode.Format == D3DFMT_UNKNOWN )
            {
                LOGGER_ERROR( m_serviceProvider )("Can't determine desktop video mode D3DFMT_UNKNOWN");

                return false;
            }

            m_windowedParameters.BackBufferFormat = displayMode.Format;
        }

        if( this->restore_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::resetDevice_: restore failed");

            return false;
        }

        return true;
    }

    // The result of TestCooperativeLevel decides what happens. Lost: wait 100 ms and skip the
    // frame. Not reset, or a success while a restore is pending: reset now, and skip the frame if
    // that fails. Any other failure: release the resources and skip. Only then is the border
    // cleared and the scene begun; true means BeginScene succeeded.
    bool DX9RenderSystem::beginScene()
    {
        if( m_pD3DDevice == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::beginScene device not created");

            return false;
        }

        HRESULT cooperative = m_pD3DDevice->TestCooperativeLevel();
        if( cooperative == D3DERR_DEVICELOST )
        {
            LOGGER_MESSAGE( m_serviceProvider )("DX9RenderSystem::beginScene: D3DERR_DEVICELOST");

            Sleep( 100 );

            return false;
        }
        else if( cooperative == D3DERR_DEVICENOTRESET || (SUCCEEDED( cooperative ) == true && m_restorePending == true) )
        {
            LOGGER_MESSAGE( m_serviceProvider )("DX9RenderSystem::beginScene: D3DERR_DEVICENOTRESET");

            if( this->resetDevice_() == false )
            {
                Sleep( 50 );

                return false;
            }
        }
        else if( FAILED( cooperative ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::beginScene: invalid TestCooperativeLevel %d", static_cast<std::int32_t>(cooperative));

            if( this->releaseResources_() == false )
            {
                LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::restore_ release resources");
            }

            return false;
        }

        // The full window in pixels, compared edge by edge, within 0.00001, with the viewport last
        // stored by setViewport.
        Viewport window( 0.f, 0.f, static_cast<float>(m_windowResolution.getWidth()), static_cast<float>(m_windowResolution.getHeight()) );

        const float epsilon = 0.00001f;
        bool same = m_renderViewport.begin.x > window.begin.x - epsilon && m_renderViewport.begin.x < window.begin.x + epsilon
            && m_renderViewport.begin.y > window.begin.y - epsilon && m_renderViewport.begin.y < window.begin.y + epsilon
            && m_renderViewport.end.x > window.end.x - epsilon && m_renderViewport.end.x < window.end.x + epsilon
            && m_renderViewport.end.y > window.end.y - epsilon && m_renderViewport.end.y < window.end.y + epsilon;

        if( same == false )
        {
            // Everything outside a smaller render viewport is black, every frame.
            this->setRenderViewport( window );
            // Clearing under the full-window viewport reaches the border, and the caller's
            // viewport is put back before drawing.
            this->clear_( 0 );
            this->setRenderViewport( m_renderViewport );
        }

        return DX9_CHECK( m_serviceProvider, "BeginScene", m_pD3DDevice->BeginScene() ) == false;
    }

    void DX9RenderSystem::endScene()
    {
        if( this->checkDevice_( "endScene" ) == false )
        {
            return;
        }

        DX9_CHECK( m_serviceProvider, "EndScene", m_pD3DDevice->EndScene() );
    }

    // Presents only while the device is usable. A loss during Present releases the default-pool
    // resources, so the next beginScene can reset the device.
    void DX9RenderSystem::swapBuffers()
    {
        if( this->checkDevice_( "swapBuffers" ) == false )
        {
            return;
        }

        HRESULT cooperative = m_pD3DDevice->TestCooperativeLevel();
        if( cooperative == D3DERR_DEVICELOST || cooperative == D3DERR_DEVICENOTRESET )
        {
            return;
        }

        HRESULT result = m_pD3DDevice->Present( nullptr, nullptr, nullptr, nullptr );
        if( result == D3DERR_DEVICELOST )
        {
            this->releaseResources_();
        }
        else if( FAILED( result ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::swapBuffers failed to swap buffers");
        }
    }

    void DX9RenderSystem::clearFrameBuffer( std::uint32_t _frameBufferTypes, std::uint32_t _colour, float _depth, std::uint32_t _stencil )
    {
        if( this->checkDevice_( "clearFrameBuffer" ) == false )
        {
            return;
        }

        // Only the low three bits of _frameBufferTypes reach Clear as its flags; higher bits are
        // dropped.
        DX9_CHECK( m_serviceProvider, "Clear", m_pD3DDevice->Clear( 0, nullptr, _frameBufferTypes & 7, _colour, _depth, _stencil ) );
    }

    void DX9RenderSystem::clear( std::uint32_t _colour )
    {
        this->clear_( _colour );
    }

    // Clears only the render target, and only within the device's current viewport.
    void DX9RenderSystem::clear_( std::uint32_t _colour )
    {
        if( m_pD3DDevice == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::clear_ device not created");

            return;
        }

        DX9_CHECK( m_serviceProvider, "Clear", m_pD3DDevice->Clear( 0, nullptr, D3DCLEAR_TARGET, _colour, 0.f, 0 ) );
    }

    // Stores the viewport that beginScene puts back after clearing the border, then applies it.
    void DX9RenderSystem::setViewport( const Viewport & _viewport )
    {
        m_renderViewport = _viewport;

        this->setRenderViewport( _viewport );
    }

    // Applies a viewport without storing it. Edges are rounded half up: a begin of 10.5 gives X
    // 11, and a width of 799.4 gives 799. Depth always spans 0 to 1.
    void DX9RenderSystem::setRenderViewport( const Viewport & _viewport )
    {
        if( m_pD3DDevice == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::setViewport device not created");

            return;
        }

        D3DVIEWPORT9 viewport;
        viewport.X = static_cast<DWORD>(std::floor( _viewport.begin.x + 0.5f ));
        viewport.Y = static_cast<DWORD>(std::floor( _viewport.begin.y + 0.5f ));
        viewport.Width = static_cast<DWORD>(std::floor( _viewport.getWidth() + 0.5f ));
        viewport.Height = static_cast<DWORD>(std::floor( _viewport.getHeight() + 0.5f ));
        viewport.MinZ = 0.f;
        viewport.MaxZ = 1.f;

        if( DX9_CHECK( m_serviceProvider, "SetViewport", m_pD3DDevice->SetViewport( &viewport ) ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::setRenderViewport: failed viewport (%d, %d, %d, %d)"
                , viewport.X, viewport.Y, viewport.X + viewport.Width, viewport.Y + viewport.Height);
        }
    }

    // Switches the active parameter set, sizes its back buffer and resets the device through
    // restore_; a failed restore is only logged.
    void DX9RenderSystem::changeWindowMode( const Resolution & _resolution, bool _fullscreen )
    {
        m_fullscreen = _fullscreen;
        m_windowResolution = _resolution;

        m_activeParameters = m_fullscreen == true ? &m_fullscreenParameters : &m_windowedParameters;
        m_activeParameters->BackBufferWidth = _resolution.getWidth();
        m_activeParameters->BackBufferHeight = _resolution.getHeight();

        if( this->restore_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::changeWindowMode: Graphics change mode failed");
        }
    }

    // Both parameter sets get the new interval, so a later mode switch keeps it; the device takes
    // it on the reset done by restore_.
    void DX9RenderSystem::setVSync( bool _vsync )
    {
        if( this->checkDevice_( "setVSync" ) == false )
        {
            return;
        }

        m_vsync = _vsync;

        UINT presentationInterval = m_vsync == true ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
        m_windowedParameters.PresentationInterval = presentationInterval;
        m_fullscreenParameters.PresentationInterval = presentationInterval;

        if( this->restore_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::setVSync: Graphics change mode failed");
        }
    }

    // Maps the viewport, shifted by half a pixel, to clip space in row-vector form, with y
    // pointing down the screen and depth 0 at _near and 1 at _far. Example: a viewport from 0,0 to
    // 800,600 gives l 0.5 and r 800.5. So [0][0] is 2/800 = 0.0025 and [3][0] is 801/-800 =
    // -1.00125: x = 0.5 lands on -1, x = 800.5 on +1, and y = 0.5 on +1.
    void DX9RenderSystem::makeProjectionOrthogonal( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far )
    {
        float l = _viewport.begin.x + 0.5f;
        float r = _viewport.end.x + 0.5f;
        float t = _viewport.begin.y + 0.5f;
        float b = _viewport.end.y + 0.5f;

        std::memset( _out.buff(), 0, sizeof( float ) * 16 );
        _out[0][0] = 2.f / (r - l);
        _out[1][1] = 2.f / (t - b);
        _out[2][2] = 1.f / (_far - _near);
        _out[3][0] = (l + r) / (l - r);
        _out[3][1] = (t + b) / (b - t);
        _out[3][2] = _near / (_near - _far);
        _out[3][3] = 1.f;
    }

    // An off-centre perspective frustum over the viewport, in row-vector form. [2][3] = 1 copies
    // view z into w, so z = _near gives depth 0 and z = _far gives 1. Example: near 1 and far 101
    // give [2][2] = 101/100 = 1.01 and [3][2] = 101/-100 = -1.01.
    void DX9RenderSystem::makeProjectionFrustum( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far )
    {
        float l = _viewport.begin.x;
        float r = _viewport.end.x;
        float t = _viewport.begin.y;
        float b = _viewport.end.y;

        std::memset( _out.buff(), 0, sizeof( float ) * 16 );
        _out[0][0] = 2.f * _near / (r - l);
        _out[1][1] = 2.f * _near / (t - b);
        _out[2][0] = (l + r) / (l - r);
        _out[2][1] = (t + b) / (b - t);
        _out[2][2] = _far / (_far - _near);
        _out[2][3] = 1.f;
        _out[3][2] = _near * _far / (_near - _far);
    }

    // A symmetric perspective, where h is the cotangent of half the vertical field of view.
    // Example: a _fovY of pi/2 gives h = 1, and an _aspect of 4/3 gives [0][0] = 0.75. Depth again
    // runs from 0 at _near to 1 at _far.
    void DX9RenderSystem::makeProjectionPerspective( mt::mat4f & _out, float _fovY, float _aspect, float _near, float _far )
    {
        float h = 1.f / std::tan( _fovY * 0.5f );

        std::memset( _out.buff(), 0, sizeof( float ) * 16 );
        _out[0][0] = h / _aspect;
        _out[1][1] = h;
        _out[2][2] = _far / (_far - _near);
        _out[2][3] = 1.f;
        _out[3][2] = -_near * _far / (_far - _near);
    }

    // Ignores _viewport; the view is always the identity.
    void DX9RenderSystem::makeViewMatrixFromViewport( mt::mat4f & _out, const Viewport & _viewport )
    {
        (void)_viewport;

        mt::ident_m4( _out );
    }

    // Builds an orthonormal basis: z is _dir normalised, x is _up crossed with z, and y is z
    // crossed with x. The axes fill the columns of the upper 3x3, and the last row moves _eye to
    // the origin. _sign scales the x column and its offset, so -1 mirrors the view horizontally.
    // _dir must be neither zero nor parallel to _up, since x is divided by its length.
    void DX9RenderSystem::makeViewMatrixLookAt( mt::mat4f & _out, const mt::vec3f & _eye, const mt::vec3f & _dir, const mt::vec3f & _up, float _sign )
    {
        mt::vec3f z = _dir / mt::length_v3( _dir );

        mt::vec3f x( _up.y * z.z - _up.z * z.y, _up.z * z.x - _up.x * z.z, _up.x * z.y - _up.y * z.x );
        x = x / mt::length_v3( x );

        mt::vec3f y( z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x );
        y = y / mt::length_v3( y );

        _out[0] = mt::vec4f( _sign * x.x, y.x, z.x, 0.f );
        _out[1] = mt::vec4f( _sign * x.y, y.y, z.y, 0.f );
        _out[2] = mt::vec4f( _sign * x.z, y.z, z.z, 0.f );
        _out[3] = mt::vec4f( -_sign * mt::dot_v3_v3( x, _eye ), -mt::dot_v3_v3( y, _eye ), -mt::dot_v3_v3( z, _eye ), 1.f );
    }

    // Neither notify nor onWindowClose has anything to do here.
    void DX9RenderSystem::notify()
    {
    }

    void DX9RenderSystem::onWindowClose()
    {
    }
}
