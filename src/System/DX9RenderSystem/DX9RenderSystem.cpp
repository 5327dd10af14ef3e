#include "System/DX9RenderSystem/DX9RenderSystem.h"
#include "System/DX9RenderSystem/DX9CallCheck.h"
#include "System/DX9RenderSystem/DX9PixelShader.h"

#include "Foundation/Factory/MethodFactoryListenerInterface.h"
#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceCreator.h"

#include "Host/Library/LibraryApi.h"
#include "Host/Threading/ProcessThreadsApi.h"

#include <cmath>
#include <cstring>
#include <new>

SERVICE_FACTORY( RenderSystem, Tavik::RenderSystemInterface, Tavik::DX9RenderSystem )

namespace Tavik
{
    namespace
    {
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

        const char * s_getFormatRankName( std::uint32_t _rank )
        {
            const char * names[] = {"UNKNOWN", "R5G6B5", "X1R5G5B5", "A1R5G5B5", "X8R8G8B8", "A8R8G8B8"};

            return _rank < 6 ? names[_rank] : names[0];
        }

        D3DFORMAT s_toD3DFormat( PixelFormat _format )
        {
            switch( _format )
            {
            case PF_L8:
                return D3DFMT_L8;
            case PF_A8:
                return D3DFMT_A8;
            case PF_A4L4:
                return D3DFMT_A4L4;
            case PF_A8L8:
                return D3DFMT_A8L8;
            case PF_R5G6B5:
                return D3DFMT_R5G6B5;
            case PF_A4R4G4B4:
                return D3DFMT_A4R4G4B4;
            case PF_A1R5G5B5:
                return D3DFMT_A1R5G5B5;
            case PF_R8G8B8:
                return D3DFMT_R8G8B8;
            case PF_A8R8G8B8:
                return D3DFMT_A8R8G8B8;
            case PF_DXT1:
                return D3DFMT_DXT1;
            case PF_DXT2:
                return D3DFMT_DXT2;
            case PF_DXT3:
                return D3DFMT_DXT3;
            case PF_DXT4:
                return D3DFMT_DXT4;
            case PF_DXT5:
                return D3DFMT_DXT5;
            case PF_X8R8G8B8:
                return D3DFMT_X8R8G8B8;
            case PF_R3G3B2:
                return D3DFMT_R3G3B2;
            case PF_G16R16:
                return D3DFMT_G16R16;
            default:
                return D3DFMT_UNKNOWN;
            }
        }

        DWORD s_toD3DBlend( std::uint32_t _factor )
        {
            switch( _factor )
            {
            case BF_ONE:
                return D3DBLEND_ONE;
            case BF_ZERO:
                return D3DBLEND_ZERO;
            case BF_DEST_COLOUR:
                return D3DBLEND_DESTCOLOR;
            case BF_SOURCE_COLOUR:
                return D3DBLEND_SRCCOLOR;
            case BF_ONE_MINUS_DEST_COLOUR:
                return D3DBLEND_INVDESTCOLOR;
            case BF_ONE_MINUS_SOURCE_COLOUR:
                return D3DBLEND_INVSRCCOLOR;
            case BF_DEST_ALPHA:
                return D3DBLEND_DESTALPHA;
            case BF_SOURCE_ALPHA:
                return D3DBLEND_SRCALPHA;
            case BF_ONE_MINUS_DEST_ALPHA:
                return D3DBLEND_INVDESTALPHA;
            case BF_ONE_MINUS_SOURCE_ALPHA:
                return D3DBLEND_INVSRCALPHA;
            default:
                return D3DBLEND_ZERO;
            }
        }

        DWORD s_toD3DCmpFunc( std::uint32_t _function )
        {
            switch( _function )
            {
            case CMPF_ALWAYS:
                return D3DCMP_ALWAYS;
            case CMPF_LESS:
                return D3DCMP_LESS;
            case CMPF_LESS_EQUAL:
                return D3DCMP_LESSEQUAL;
            case CMPF_EQUAL:
                return D3DCMP_EQUAL;
            case CMPF_NOT_EQUAL:
                return D3DCMP_NOTEQUAL;
            case CMPF_GREATER_EQUAL:
                return D3DCMP_GREATEREQUAL;
            case CMPF_GREATER:
                return D3DCMP_GREATER;
            default:
                return D3DCMP_NEVER;
            }
        }

        DWORD s_toD3DTextureOp( std::uint32_t _operation )
        {
            switch( _operation )
            {
            case TOP_SELECTARG1:
                return D3DTOP_SELECTARG1;
            case TOP_SELECTARG2:
                return D3DTOP_SELECTARG2;
            case TOP_MODULATE:
                return D3DTOP_MODULATE;
            case TOP_ADD:
                return D3DTOP_ADD;
            case TOP_SUBTRACT:
                return D3DTOP_SUBTRACT;
            default:
                return D3DTOP_DISABLE;
            }
        }

        DWORD s_toD3DTextureArg( std::uint32_t _argument )
        {
            switch( _argument )
            {
            case TARG_CURRENT:
                return D3DTA_CURRENT;
            case TARG_SPECULAR:
                return D3DTA_SPECULAR;
            case TARG_TEXTURE:
                return D3DTA_TEXTURE;
            case TARG_TFACTOR:
                return D3DTA_TFACTOR;
            default:
                return D3DTA_DIFFUSE;
            }
        }

        DWORD s_toD3DTextureAddress( std::uint32_t _mode )
        {
            switch( _mode )
            {
            case TAM_WRAP:
                return D3DTADDRESS_WRAP;
            case TAM_MIRROR:
                return D3DTADDRESS_MIRROR;
            default:
                return D3DTADDRESS_CLAMP;
            }
        }

        DWORD s_toD3DTextureFilter( std::uint32_t _filter )
        {
            switch( _filter )
            {
            case TF_POINT:
                return D3DTEXF_POINT;
            case TF_LINEAR:
                return D3DTEXF_LINEAR;
            case TF_ANISOTROPIC:
                return D3DTEXF_ANISOTROPIC;
            case TF_PYRAMIDALQUAD:
                return D3DTEXF_PYRAMIDALQUAD;
            case TF_GAUSSIANQUAD:
                return D3DTEXF_GAUSSIANQUAD;
            default:
                return D3DTEXF_NONE;
            }
        }

        DWORD s_toD3DLockFlags( std::uint32_t _lockMode )
        {
            switch( _lockMode )
            {
            case BLF_LOCK_DISCARD:
                return D3DLOCK_DISCARD;
            case BLF_LOCK_NOOVERWRITE:
                return D3DLOCK_NOOVERWRITE;
            case BLF_LOCK_NOSYSLOCK:
                return D3DLOCK_NOSYSLOCK;
            default:
                return 0;
            }
        }

        void s_toD3DMatrix( const mt::mat4f & _matrix, D3DMATRIX & _out )
        {
            std::memcpy( _out.m, _matrix.buff(), sizeof( _out.m ) );
        }

        // Whether [offset, offset + size) lies inside a buffer of the length, without wrapping.
        bool s_isInside( std::uint32_t _offset, std::uint32_t _size, std::uint32_t _length )
        {
            return _size <= _length && _offset <= _length - _size;
        }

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

        std::uint32_t s_high( std::uint32_t _value )
        {
            return (_value >> 16) & 0xFFFF;
        }

        std::uint32_t s_low( std::uint32_t _value )
        {
            return _value & 0xFFFF;
        }
    }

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
    {
        typedef MethodFactoryListenerInterface<DX9RenderSystem, void (DX9RenderSystem::*)(DX9RenderTexture *), DX9RenderTexture> RenderTextureListener;

        m_renderTexturePool.setListener( FactoryListenerInterfacePtr( new RenderTextureListener( this, &DX9RenderSystem::onRenderTextureDestroy_ ) ) );
    }

    DX9RenderSystem::~DX9RenderSystem()
    {
        // Images may outlive the render system: their pool must not call back into it.
        m_renderTexturePool.setListener( nullptr );
        m_renderTextures.clear();
    }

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

        D3DADAPTER_IDENTIFIER9 identifier;
        for( int attempt = 0; attempt != 2; ++attempt )
        {
            if( DX9_CHECK( m_serviceProvider, "GetAdapterIdentifier", m_direct3D->GetAdapterIdentifier( m_adapter, 0, &identifier ) ) == true )
            {
                LOGGER_ERROR( m_serviceProvider )("Can't determine adapter identifier");

                return false;
            }
        }

        std::uint32_t versionHigh = static_cast<std::uint32_t>(identifier.DriverVersion.u.HighPart);
        std::uint32_t versionLow = identifier.DriverVersion.u.LowPart;

        LOGGER_INFO( m_serviceProvider )("VendorId: %d", identifier.VendorId);
        LOGGER_INFO( m_serviceProvider )("DeviceId: %d", identifier.DeviceId);
        LOGGER_INFO( m_serviceProvider )("D3D Driver: %s", identifier.Driver);
        LOGGER_INFO( m_serviceProvider )("Description: %s", identifier.Description);
        LOGGER_INFO( m_serviceProvider )("Version: %d.%d.%d.%d", s_high( versionHigh ), s_low( versionHigh ), s_high( versionLow ), s_low( versionLow ));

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

        std::memset( &m_windowedParameters, 0, sizeof( m_windowedParameters ) );
        m_windowedParameters.BackBufferFormat = displayMode.Format;

        D3DFORMAT fullscreenFormat = D3DFMT_UNKNOWN;
        std::uint32_t fullscreenRank = 0;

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

    void DX9RenderSystem::finalize()
    {
        this->release_();

        ULONG alive = 0;
        if( m_direct3D != nullptr )
        {
            alive = m_direct3D->Release();
            m_direct3D = nullptr;
        }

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

        UINT presentationInterval = m_vsync == true ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;

        s_setPresentParameters( m_windowedParameters, _resolution, _window, TRUE );

        D3DDISPLAYMODE displayMode;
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

        const DWORD behaviours[4] = {
            D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
            D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
            D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
            D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE
        };

        HRESULT result = D3DERR_NOTAVAILABLE;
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
            m_pD3DDevice = nullptr;

            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::createRenderWindow Can't create D3D device (hr:%u, hwnd:%u)"
                , static_cast<std::uint32_t>(result), static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(_window)));

            return false;
        }

        LOGGER_INFO( m_serviceProvider )("Mode: %d x %d x %s\n"
            , m_windowResolution.getWidth(), m_windowResolution.getHeight(), s_getFormatRankName( s_getFormatRank( m_activeParameters->BackBufferFormat ) ));

        if( this->initLost_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::createRenderWindow invalid init lost");

            return false;
        }

        LOGGER_MESSAGE( m_serviceProvider )("DX9RenderSystem initalized successfully!");

        return true;
    }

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
                dxTexture->Release();

                return false;
            }

            texture->restoreDeviceObjects( dxTexture, surface );
        }

        this->syncStateCache_();

        return true;
    }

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

        auto releaseDefaultPool = []( std::uint32_t, auto & _buffer ) {
            if( _buffer.pool != D3DPOOL_MANAGED && _buffer.buffer != nullptr )
            {
                _buffer.buffer->Release();
                _buffer.buffer = nullptr;
            }
        };

        m_vertexBuffers.foreach( releaseDefaultPool );
        m_indexBuffers.foreach( releaseDefaultPool );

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

        if( m_listener != nullptr )
        {
            m_listener->onRenderSystemDeviceLost();
        }

        return true;
    }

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

        return true;
    }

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
        else if( cooperative == D3DERR_DEVICENOTRESET )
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

        DX9_CHECK( m_serviceProvider, "Clear", m_pD3DDevice->Clear( 0, nullptr, _frameBufferTypes & 7, _colour, _depth, _stencil ) );
    }

    void DX9RenderSystem::clear( std::uint32_t _colour )
    {
        this->clear_( _colour );
    }

    void DX9RenderSystem::clear_( std::uint32_t _colour )
    {
        if( m_pD3DDevice == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::clear_ device not created");

            return;
        }

        DX9_CHECK( m_serviceProvider, "Clear", m_pD3DDevice->Clear( 0, nullptr, D3DCLEAR_TARGET, _colour, 0.f, 0 ) );
    }

    void DX9RenderSystem::setViewport( const Viewport & _viewport )
    {
        m_renderViewport = _viewport;

        this->setRenderViewport( _viewport );
    }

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

    void DX9RenderSystem::makeViewMatrixFromViewport( mt::mat4f & _out, const Viewport & _viewport )
    {
        (void)_viewport;

        mt::ident_m4( _out );
    }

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

    bool DX9RenderSystem::passTextureImage( const RenderImageInterfacePtr & _image, std::uint32_t _value )
    {
        (void)_image;
        (void)_value;

        return false;
    }

    void DX9RenderSystem::setTransform_( const char * _method, D3DTRANSFORMSTATETYPE _state, const mt::mat4f & _matrix )
    {
        if( this->checkDevice_( _method ) == false )
        {
            return;
        }

        D3DMATRIX matrix;
        s_toD3DMatrix( _matrix, matrix );

        DX9_CHECK( m_serviceProvider, "SetTransform", m_pD3DDevice->SetTransform( _state, &matrix ) );
    }

    void DX9RenderSystem::setProjectionMatrix( const mt::mat4f & _projection )
    {
        this->setTransform_( "setProjectionMatrix", D3DTS_PROJECTION, _projection );
    }

    void DX9RenderSystem::setModelViewMatrix( const mt::mat4f & _view )
    {
        this->setTransform_( "setModelViewMatrix", D3DTS_VIEW, _view );
    }

    void DX9RenderSystem::setWorldMatrix( const mt::mat4f & _world )
    {
        this->setTransform_( "setWorldMatrix", D3DTS_WORLD, _world );
    }

    void DX9RenderSystem::setTextureMatrix( std::uint32_t _stage, const float * _matrix )
    {
        if( this->checkDevice_( "setTextureMatrix" ) == false )
        {
            return;
        }

        if( this->checkStage_( "setTextureMatrix", _stage ) == false )
        {
            return;
        }

        std::uint32_t & flags = m_textureStageStates[_stage][D3DTSS_TEXTURETRANSFORMFLAGS];

        if( _matrix == nullptr )
        {
            if( flags != D3DTTFF_DISABLE )
            {
                flags = D3DTTFF_DISABLE;
                DX9_CHECK( m_serviceProvider, "SetTextureStageState", m_pD3DDevice->SetTextureStageState( _stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE ) );
            }

            return;
        }

        if( flags != D3DTTFF_COUNT2 )
        {
            flags = D3DTTFF_COUNT2;
            if( DX9_CHECK( m_serviceProvider, "SetTextureStageState", m_pD3DDevice->SetTextureStageState( _stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2 ) ) == true )
            {
                return;
            }
        }

        D3DMATRIX matrix;
        std::memcpy( matrix.m, _matrix, sizeof( matrix.m ) );

        DX9_CHECK( m_serviceProvider, "SetTransform", m_pD3DDevice->SetTransform( static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + _stage), &matrix ) );
    }

    VBHandle DX9RenderSystem::createVertexBuffer( std::uint32_t _vertexCount, std::uint32_t _vertexSize, bool _dynamic )
    {
        (void)_dynamic;

        if( this->checkDevice_( "createVertexBuffer" ) == false )
        {
            return 0;
        }

        DX9VertexBuffer record;
        record.length = _vertexCount * _vertexSize;
        record.vertexSize = _vertexSize;
        record.usage = D3DUSAGE_WRITEONLY;
        record.vertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;
        record.pool = D3DPOOL_MANAGED;
        record.buffer = nullptr;

        if( DX9_CHECK( m_serviceProvider, "CreateVertexBuffer", m_pD3DDevice->CreateVertexBuffer( record.length, record.usage, record.vertexFormat, D3DPOOL_MANAGED, &record.buffer, nullptr ) ) == true )
        {
            return 0;
        }

        VBHandle handle = ++m_vertexBufferCounter;
        m_vertexBuffers.insert( handle, record );

        return handle;
    }

    template<class Buffers, class Handle, class Unbind>
    void DX9RenderSystem::releaseBuffer_( Buffers & _buffers, Handle & _current, Handle _handle, const char * _method, const char * _kind, Unbind _unbind )
    {
        if( _handle == 0 )
        {
            return;
        }

        auto * record = _buffers.find( _handle );
        if( record == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s not found %s handle %d", _method, _kind, _handle);

            return;
        }

        // A released buffer is no longer the bound one, and the device lets go of it too.
        if( _current == _handle )
        {
            _current = 0;

            if( m_pD3DDevice != nullptr )
            {
                _unbind();
            }
        }

        if( record->buffer != nullptr )
        {
            record->buffer->Release();
        }

        _buffers.erase( _handle );
    }

    template<class Buffers, class Handle>
    void * DX9RenderSystem::lockBuffer_( Buffers & _buffers, Handle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode, const char * _method, const char * _kind )
    {
        auto * record = _buffers.find( _handle );
        if( record == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s not found %d", _method, _handle);

            return nullptr;
        }

        // A lock past the end would be written past it.
        if( s_isInside( _offset, _size, record->length ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s %d lock %d size %d", _method, _handle, _offset + _size, record->length);

            return nullptr;
        }

        if( record->buffer == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s %s %d invalid", _method, _kind, _handle);

            return nullptr;
        }

        void * memory = nullptr;
        if( DX9_CHECK( m_serviceProvider, "Lock", record->buffer->Lock( _offset, _size, &memory, s_toD3DLockFlags( _lockMode ) ) ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s %s %d invalid", _method, _kind, _handle);

            return nullptr;
        }

        return memory;
    }

    template<class Buffers, class Handle>
    bool DX9RenderSystem::unlockBuffer_( Buffers & _buffers, Handle _handle, const char * _method, const char * _kind )
    {
        auto * record = _buffers.find( _handle );
        if( record == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s not found %d", _method, _handle);

            return false;
        }

        if( record->buffer == nullptr || DX9_CHECK( m_serviceProvider, "Unlock", record->buffer->Unlock() ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s %s %d invalid", _method, _kind, _handle);

            return false;
        }

        return true;
    }

    template<class Buffers, class Handle, class Bind>
    void DX9RenderSystem::setBuffer_( Buffers & _buffers, Handle & _current, Handle _handle, const char * _method, Bind _bind )
    {
        if( this->checkDevice_( _method ) == false )
        {
            return;
        }

        if( _handle == 0 )
        {
            return;
        }

        auto * record = _buffers.find( _handle );
        if( record == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s not found %d", _method, _handle);

            return;
        }

        // _bind answers as the device checks do: true on failure, and the binding stays as it was.
        if( _bind( *record ) == true )
        {
            return;
        }

        _current = _handle;
    }

    void DX9RenderSystem::releaseVertexBuffer( VBHandle _handle )
    {
        this->releaseBuffer_( m_vertexBuffers, m_currentVertexBuffer, _handle, "releaseVertexBuffer", "vb", [this]() {
            DX9_CHECK( m_serviceProvider, "SetStreamSource", m_pD3DDevice->SetStreamSource( 0, nullptr, 0, 0 ) );
        } );
    }

    void * DX9RenderSystem::lockVertexBuffer( VBHandle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode )
    {
        return this->lockBuffer_( m_vertexBuffers, _handle, _offset, _size, _lockMode, "lockVertexBuffer", "vertex buffer" );
    }

    bool DX9RenderSystem::unlockVertexBuffer( VBHandle _handle )
    {
        return this->unlockBuffer_( m_vertexBuffers, _handle, "unlockVertexBuffer", "vertex buffer" );
    }

    void DX9RenderSystem::setVertexBuffer( VBHandle _handle )
    {
        this->setBuffer_( m_vertexBuffers, m_currentVertexBuffer, _handle, "setVertexBuffer", [this]( const DX9VertexBuffer & _record ) {
            return DX9_CHECK( m_serviceProvider, "SetStreamSource", m_pD3DDevice->SetStreamSource( 0, _record.buffer, 0, _record.vertexSize ) );
        } );
    }

    IBHandle DX9RenderSystem::createIndexBuffer( std::uint32_t _indexCount, bool _dynamic )
    {
        (void)_dynamic;

        if( this->checkDevice_( "createIndexBuffer" ) == false )
        {
            return 0;
        }

        DX9IndexBuffer record;
        record.length = _indexCount * 2;
        record.usage = D3DUSAGE_WRITEONLY;
        record.format = D3DFMT_INDEX16;
        record.pool = D3DPOOL_MANAGED;
        record.buffer = nullptr;

        if( DX9_CHECK( m_serviceProvider, "CreateIndexBuffer", m_pD3DDevice->CreateIndexBuffer( record.length, record.usage, D3DFMT_INDEX16, D3DPOOL_MANAGED, &record.buffer, nullptr ) ) == true )
        {
            return 0;
        }

        IBHandle handle = ++m_indexBufferCounter;
        m_indexBuffers.insert( handle, record );

        return handle;
    }

    void DX9RenderSystem::releaseIndexBuffer( IBHandle _handle )
    {
        this->releaseBuffer_( m_indexBuffers, m_currentIndexBuffer, _handle, "releaseIndexBuffer", "ib", [this]() {
            DX9_CHECK( m_serviceProvider, "SetIndices", m_pD3DDevice->SetIndices( nullptr ) );
        } );
    }

    void * DX9RenderSystem::lockIndexBuffer( IBHandle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode )
    {
        return this->lockBuffer_( m_indexBuffers, _handle, _offset, _size, _lockMode, "lockIndexBuffer", "index buffer" );
    }

    bool DX9RenderSystem::unlockIndexBuffer( IBHandle _handle )
    {
        return this->unlockBuffer_( m_indexBuffers, _handle, "unlockIndexBuffer", "index buffer" );
    }

    void DX9RenderSystem::setIndexBuffer( IBHandle _handle, std::uint32_t _baseVertexIndex )
    {
        (void)_baseVertexIndex;

        this->setBuffer_( m_indexBuffers, m_currentIndexBuffer, _handle, "setIndexBuffer", [this]( const DX9IndexBuffer & _record ) {
            return DX9_CHECK( m_serviceProvider, "SetIndices", m_pD3DDevice->SetIndices( _record.buffer ) );
        } );
    }

    void DX9RenderSystem::setVertexDeclaration( std::uint32_t _vertexSize, std::uint32_t _vertexFormat )
    {
        (void)_vertexSize;

        if( this->checkDevice_( "setVertexDeclaration" ) == false )
        {
            return;
        }

        DX9_CHECK( m_serviceProvider, "SetFVF", m_pD3DDevice->SetFVF( _vertexFormat ) );
    }

    RenderPixelShaderHandle DX9RenderSystem::createPixelShader( const void * _code, std::uint32_t _size )
    {
        (void)_size;

        if( m_pD3DDevice == nullptr )
        {
            return nullptr;
        }

        IDirect3DPixelShader9 * shader = nullptr;
        if( DX9_CHECK( m_serviceProvider, "CreatePixelShader", m_pD3DDevice->CreatePixelShader( static_cast<const DWORD *>(_code), &shader ) ) == true )
        {
            return nullptr;
        }

        return new DX9PixelShader( shader );
    }

    bool DX9RenderSystem::setPixelShader( RenderPixelShaderHandle _shader )
    {
        // True only when the shader was set: no device or no shader sets nothing.
        if( m_pD3DDevice == nullptr || _shader == nullptr )
        {
            return false;
        }

        DX9PixelShader * shader = static_cast<DX9PixelShader *>(_shader);

        return DX9_CHECK( m_serviceProvider, "SetPixelShader", m_pD3DDevice->SetPixelShader( shader->getDXShader() ) ) == false;
    }

    void DX9RenderSystem::drawIndexedPrimitive( std::uint32_t _primitiveKind, std::uint32_t _baseVertexIndex, std::uint32_t _minIndex, std::uint32_t _vertexCount, std::uint32_t _startIndex, std::uint32_t _indexCount )
    {
        if( this->checkDevice_( "drawIndexedPrimitive" ) == false )
        {
            return;
        }

        D3DPRIMITIVETYPE type = D3DPT_POINTLIST;
        std::uint32_t count = 0;

        switch( _primitiveKind )
        {
        case PT_POINTLIST:
            type = D3DPT_POINTLIST;
            count = _indexCount;
            break;
        case PT_LINELIST:
            type = D3DPT_LINELIST;
            count = _indexCount / 2;
            break;
        case PT_LINESTRIP:
            type = D3DPT_LINESTRIP;
            count = _indexCount - 1;
            break;
        case PT_TRIANGLELIST:
            type = D3DPT_TRIANGLELIST;
            count = _indexCount / 3;
            break;
        case PT_TRIANGLESTRIP:
            type = D3DPT_TRIANGLESTRIP;
            count = _indexCount - 2;
            break;
        case PT_TRIANGLEFAN:
            type = D3DPT_TRIANGLEFAN;
            count = _indexCount - 2;
            break;
        default:
            break;
        }

        DX9_CHECK( m_serviceProvider, "DrawIndexedPrimitive", m_pD3DDevice->DrawIndexedPrimitive( type, static_cast<INT>(_baseVertexIndex), _minIndex, _vertexCount, _startIndex, count ) );
    }

    void DX9RenderSystem::setTexture( std::uint32_t _stage, const RenderImageInterfacePtr & _image )
    {
        if( this->checkDevice_( "setTexture" ) == false )
        {
            return;
        }

        IDirect3DTexture9 * texture = nullptr;
        if( _image != nullptr )
        {
            texture = static_cast<DX9Texture *>(_image.get())->getDXTexture();
        }

        DX9_CHECK( m_serviceProvider, "SetTexture", m_pD3DDevice->SetTexture( _stage, texture ) );
    }

    void DX9RenderSystem::setRenderState_( D3DRENDERSTATETYPE _state, DWORD _value )
    {
        std::uint32_t & cached = m_renderStates[_state];
        if( cached == _value )
        {
            return;
        }

        cached = _value;

        DX9_CHECK( m_serviceProvider, "SetRenderState", m_pD3DDevice->SetRenderState( _state, _value ) );
    }

    bool DX9RenderSystem::checkStage_( const char * _operation, std::uint32_t _stage ) const
    {
        // The caches hold two stages; a stage past them is refused, not written past the cache.
        if( _stage >= STAGES )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s invalid stage %u", _operation, _stage);

            return false;
        }

        return true;
    }

    void DX9RenderSystem::setTextureStageState_( std::uint32_t _stage, D3DTEXTURESTAGESTATETYPE _type, DWORD _value )
    {
        std::uint32_t & cached = m_textureStageStates[_stage][_type];
        if( cached == _value )
        {
            return;
        }

        cached = _value;

        DX9_CHECK( m_serviceProvider, "SetTextureStageState", m_pD3DDevice->SetTextureStageState( _stage, _type, _value ) );
    }

    void DX9RenderSystem::setSamplerState_( std::uint32_t _stage, D3DSAMPLERSTATETYPE _type, DWORD _value )
    {
        std::uint32_t & cached = m_samplerStates[_stage][_type];
        if( cached == _value )
        {
            return;
        }

        cached = _value;

        DX9_CHECK( m_serviceProvider, "SetSamplerState", m_pD3DDevice->SetSamplerState( _stage, _type, _value ) );
    }

    void DX9RenderSystem::setTextureAddressing( std::uint32_t _stage, std::uint32_t _modeU, std::uint32_t _modeV )
    {
        if( this->checkDevice_( "setTextureAddressing" ) == false )
        {
            return;
        }

        if( this->checkStage_( "setTextureAddressing", _stage ) == false )
        {
            return;
        }

        this->setSamplerState_( _stage, D3DSAMP_ADDRESSU, s_toD3DTextureAddress( _modeU ) );
        this->setSamplerState_( _stage, D3DSAMP_ADDRESSV, s_toD3DTextureAddress( _modeV ) );
    }

    void DX9RenderSystem::setTextureFactor( std::uint32_t _colour )
    {
        if( this->checkDevice_( "setTextureFactor" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_TEXTUREFACTOR, _colour );
    }

    void DX9RenderSystem::setSrcBlendFactor( std::uint32_t _factor )
    {
        if( this->checkDevice_( "setSrcBlendFactor" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_SRCBLEND, s_toD3DBlend( _factor ) );
    }

    void DX9RenderSystem::setDstBlendFactor( std::uint32_t _factor )
    {
        if( this->checkDevice_( "setDstBlendFactor" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_DESTBLEND, s_toD3DBlend( _factor ) );
    }

    void DX9RenderSystem::setCullMode( std::uint32_t _mode )
    {
        if( this->checkDevice_( "setCullMode" ) == false )
        {
            return;
        }

        DWORD mode = _mode == CM_CULL_CW ? D3DCULL_CW : (_mode == CM_CULL_CCW ? D3DCULL_CCW : D3DCULL_NONE);

        this->setRenderState_( D3DRS_CULLMODE, mode );
    }

    void DX9RenderSystem::setDepthBufferTestEnable( bool _enable )
    {
        if( this->checkDevice_( "setDepthBufferTestEnable" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_ZENABLE, _enable == true ? 1 : 0 );
    }

    void DX9RenderSystem::setDepthBufferWriteEnable( bool _enable )
    {
        if( this->checkDevice_( "setDepthBufferWriteEnable" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_ZWRITEENABLE, _enable == true ? 1 : 0 );
    }

    void DX9RenderSystem::setDepthBufferCmpFunc( std::uint32_t _function )
    {
        if( this->checkDevice_( "setDepthBufferCmpFunc" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_ZFUNC, s_toD3DCmpFunc( _function ) );
    }

    void DX9RenderSystem::setFillMode( std::uint32_t _mode )
    {
        if( this->checkDevice_( "setFillMode" ) == false )
        {
            return;
        }

        DWORD mode = _mode == FM_WIREFRAME ? D3DFILL_WIREFRAME : (_mode == FM_SOLID ? D3DFILL_SOLID : D3DFILL_POINT);

        this->setRenderState_( D3DRS_FILLMODE, mode );
    }

    void DX9RenderSystem::setColorBufferWriteEnable( bool _red, bool _green, bool _blue, bool _alpha )
    {
        if( this->checkDevice_( "setColorBufferWriteEnable" ) == false )
        {
            return;
        }

        DWORD value = 0;
        value |= _red == true ? D3DCOLORWRITEENABLE_RED : 0;
        value |= _green == true ? D3DCOLORWRITEENABLE_GREEN : 0;
        value |= _blue == true ? D3DCOLORWRITEENABLE_BLUE : 0;
        value |= _alpha == true ? D3DCOLORWRITEENABLE_ALPHA : 0;

        this->setRenderState_( D3DRS_COLORWRITEENABLE, value );
    }

    void DX9RenderSystem::setShadeType( std::uint32_t _type )
    {
        if( this->checkDevice_( "setShadeType" ) == false )
        {
            return;
        }

        DWORD type = _type == SHT_GOURAUD ? D3DSHADE_GOURAUD : (_type == SHT_PHONG ? D3DSHADE_PHONG : D3DSHADE_FLAT);

        this->setRenderState_( D3DRS_SHADEMODE, type );
    }

    void DX9RenderSystem::setAlphaTestEnable( bool _enable )
    {
        if( this->checkDevice_( "setAlphaTestEnable" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_ALPHATESTENABLE, _enable == true ? 1 : 0 );
    }

    void DX9RenderSystem::setAlphaBlendEnable( bool _enable )
    {
        if( this->checkDevice_( "setAlphaBlendEnable" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_ALPHABLENDENABLE, _enable == true ? 1 : 0 );
    }

    void DX9RenderSystem::setAlphaCmpFunc( std::uint32_t _function, std::uint8_t _reference )
    {
        if( this->checkDevice_( "setAlphaCmpFunc" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_ALPHAFUNC, s_toD3DCmpFunc( _function ) );
        this->setRenderState_( D3DRS_ALPHAREF, _reference );
    }

    void DX9RenderSystem::setLightingEnable( bool _enable )
    {
        if( this->checkDevice_( "setLightingEnable" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_LIGHTING, _enable == true ? 1 : 0 );
    }

    void DX9RenderSystem::setTextureStageColorOp( std::uint32_t _stage, std::uint32_t _operation, std::uint32_t _argument1, std::uint32_t _argument2 )
    {
        if( this->checkDevice_( "setTextureStageColorOp" ) == false )
        {
            return;
        }

        if( this->checkStage_( "setTextureStageColorOp", _stage ) == false )
        {
            return;
        }

        this->setTextureStageState_( _stage, D3DTSS_COLOROP, s_toD3DTextureOp( _operation ) );
        this->setTextureStageState_( _stage, D3DTSS_COLORARG1, s_toD3DTextureArg( _argument1 ) );
        this->setTextureStageState_( _stage, D3DTSS_COLORARG2, s_toD3DTextureArg( _argument2 ) );
    }

    void DX9RenderSystem::setTextureStageAlphaOp( std::uint32_t _stage, std::uint32_t _operation, std::uint32_t _argument1, std::uint32_t _argument2 )
    {
        if( this->checkDevice_( "setTextureStageAlphaOp" ) == false )
        {
            return;
        }

        if( this->checkStage_( "setTextureStageAlphaOp", _stage ) == false )
        {
            return;
        }

        this->setTextureStageState_( _stage, D3DTSS_ALPHAOP, s_toD3DTextureOp( _operation ) );
        this->setTextureStageState_( _stage, D3DTSS_ALPHAARG1, s_toD3DTextureArg( _argument1 ) );
        this->setTextureStageState_( _stage, D3DTSS_ALPHAARG2, s_toD3DTextureArg( _argument2 ) );
    }

    void DX9RenderSystem::setTextureStageTexCoordIndex( std::uint32_t _stage, std::uint32_t _index )
    {
        if( this->checkDevice_( "setTextureStageTexCoordIndex" ) == false )
        {
            return;
        }

        if( this->checkStage_( "setTextureStageTexCoordIndex", _stage ) == false )
        {
            return;
        }

        this->setTextureStageState_( _stage, D3DTSS_TEXCOORDINDEX, _index );
    }

    void DX9RenderSystem::setTextureStageFilter( std::uint32_t _stage, std::uint32_t _filterTarget, std::uint32_t _filter )
    {
        if( this->checkDevice_( "setTextureStageFilter" ) == false )
        {
            return;
        }

        if( this->checkStage_( "setTextureStageFilter", _stage ) == false )
        {
            return;
        }

        D3DSAMPLERSTATETYPE state = _filterTarget == TFT_MINIFICATION ? D3DSAMP_MINFILTER : (_filterTarget == TFT_MIPMAP ? D3DSAMP_MIPFILTER : D3DSAMP_MAGFILTER);

        this->setSamplerState_( _stage, state, s_toD3DTextureFilter( _filter ) );
    }

    void DX9RenderSystem::syncStateCache_()
    {
        const D3DRENDERSTATETYPE renderStates[] = {D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_CULLMODE, D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_ZFUNC
            , D3DRS_FILLMODE, D3DRS_COLORWRITEENABLE, D3DRS_SHADEMODE, D3DRS_ALPHATESTENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_ALPHAFUNC
            , D3DRS_ALPHAREF, D3DRS_LIGHTING, D3DRS_TEXTUREFACTOR};

        for( D3DRENDERSTATETYPE state : renderStates )
        {
            DWORD value = 0;
            if( DX9_CHECK( m_serviceProvider, "GetRenderState", m_pD3DDevice->GetRenderState( state, &value ) ) == false )
            {
                m_renderStates[state] = value;
            }
        }

        const D3DTEXTURESTAGESTATETYPE stageStates[] = {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1
            , D3DTSS_ALPHAARG2, D3DTSS_TEXCOORDINDEX, D3DTSS_TEXTURETRANSFORMFLAGS};

        for( std::uint32_t stage = 0; stage != STAGES; ++stage )
        {
            for( D3DTEXTURESTAGESTATETYPE type : stageStates )
            {
                DWORD value = 0;
                if( DX9_CHECK( m_serviceProvider, "GetTextureStageState", m_pD3DDevice->GetTextureStageState( stage, type, &value ) ) == false )
                {
                    m_textureStageStates[stage][type] = value;
                }
            }
        }

        const D3DSAMPLERSTATETYPE samplerStates[] = {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER};

        for( std::uint32_t stage = 0; stage != STAGES; ++stage )
        {
            for( D3DSAMPLERSTATETYPE type : samplerStates )
            {
                DWORD value = 0;
                if( DX9_CHECK( m_serviceProvider, "GetSamplerState", m_pD3DDevice->GetSamplerState( stage, type, &value ) ) == false )
                {
                    m_samplerStates[stage][type] = value;
                }
            }
        }
    }

    bool DX9RenderSystem::createTexture_( const char * _method, std::uint32_t _width, std::uint32_t _height, std::uint32_t _levels, DWORD _usage, PixelFormat _format, D3DPOOL _pool, IDirect3DTexture9 ** _texture )
    {
        (void)_method;

        if( m_pD3DDevice == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::d3dCreateTexture_ device not created");

            return false;
        }

        return DX9_CHECK( m_serviceProvider, "CreateTexture", m_pD3DDevice->CreateTexture( _width, _height, _levels, _usage, s_toD3DFormat( _format ), _pool, _texture, nullptr ) ) == false;
    }

    RenderImageInterfacePtr DX9RenderSystem::createManagedImage_( const char * _method, std::uint32_t _levels, std::uint32_t _mode, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, PixelFormat _format )
    {
        IDirect3DTexture9 * dxTexture = nullptr;
        if( this->createTexture_( _method, _width, _height, _levels, 0, _format, D3DPOOL_MANAGED, &dxTexture ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem.%s: can't create texture %dx%d %d", _method, _width, _height, _format);

            return nullptr;
        }

        D3DSURFACE_DESC desc;
        if( DX9_CHECK( m_serviceProvider, "GetLevelDesc", dxTexture->GetLevelDesc( 0, &desc ) ) == true )
        {
            dxTexture->Release();

            return nullptr;
        }

        DX9Texture * texture = m_texturePool.createObject();
        texture->initialize( m_serviceProvider, dxTexture, _mode, desc.Width, desc.Height, _channels, _format );

        LOGGER_INFO( m_serviceProvider )("DX9RenderSystem.%s: texture created %dx%d %d:%d", _method, desc.Width, desc.Height, desc.Format, _channels);

        return texture;
    }

    RenderImageInterfacePtr DX9RenderSystem::createImage( std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format )
    {
        (void)_depth;

        return this->createManagedImage_( "createImage", _mipmaps, 0, _width, _height, _channels, _format );
    }

    RenderImageInterfacePtr DX9RenderSystem::createDynamicImage( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format )
    {
        (void)_depth;

        return this->createManagedImage_( "createDynamicImage", 1, 1, _width, _height, _channels, _format );
    }

    RenderImageInterfacePtr DX9RenderSystem::createRenderTargetImage( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format )
    {
        (void)_depth;

        IDirect3DTexture9 * dxTexture = nullptr;
        if( this->createTexture_( "createRenderTargetImage", _width, _height, 1, D3DUSAGE_RENDERTARGET, _format, D3DPOOL_DEFAULT, &dxTexture ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem.createRenderTargetImage: can't  create render texture %dx%d %d", _width, _height, _format);

            return nullptr;
        }

        IDirect3DSurface9 * surface = nullptr;
        if( DX9_CHECK( m_serviceProvider, "GetSurfaceLevel", dxTexture->GetSurfaceLevel( 0, &surface ) ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem.createRenderTargetImage: can't get surface level %dx%d %d", _width, _height, _format);

            dxTexture->Release();

            return nullptr;
        }

        D3DSURFACE_DESC desc;
        if( DX9_CHECK( m_serviceProvider, "GetLevelDesc", dxTexture->GetLevelDesc( 0, &desc ) ) == true )
        {
            surface->Release();
            dxTexture->Release();

            return nullptr;
        }

        DX9RenderTexture * texture = m_renderTexturePool.createObject();
        texture->initialize( m_serviceProvider, dxTexture, 2, desc.Width, desc.Height, _channels, _format );
        texture->setSurface( surface );
        texture->setDXFormat( desc.Format );

        m_renderTextures.push_back( texture );

        LOGGER_INFO( m_serviceProvider )("DX9RenderSystem.createRenderTargetImage: texture created %dx%d %d", desc.Width, desc.Height, desc.Format);

        return texture;
    }

    bool DX9RenderSystem::setRenderTarget( const RenderImageInterfacePtr & _image, bool _clear )
    {
        (void)_image;
        (void)_clear;

        return false;
    }

    void DX9RenderSystem::resetRenderTarget()
    {
    }

    void DX9RenderSystem::notify()
    {
    }

    bool DX9RenderSystem::supportTextureFormat( PixelFormat _format )
    {
        if( m_direct3D == nullptr )
        {
            return false;
        }

        HRESULT result = m_direct3D->CheckDeviceFormat( D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_windowedParameters.BackBufferFormat, 0, D3DRTYPE_TEXTURE, s_toD3DFormat( _format ) );
        if( result == D3DERR_NOTAVAILABLE )
        {
            return false;
        }

        return DX9_CHECK( m_serviceProvider, "CheckDeviceFormat", result ) == false;
    }

    void DX9RenderSystem::onWindowClose()
    {
    }
}
