/*
 * Exercises how the hosted Direct3D 9 device handles loss and reset, presentation intervals and
 * filled-in back-buffer parameters, reference counts between the device and its resources, adapter
 * enumeration and capabilities, and the error-name and module-name helpers. The first three tests
 * run on Direct3D9Fixture, which supplies m_device, m_parameters, m_vertexBuffer and helpers such
 * as createTexture, drawQuad and readPixel. The last two build their own Direct3D object or need
 * none. HostDirect3D9SetDeviceState forces the device into the lost or not-reset state, so the
 * cooperative-level sequence can be driven without a real display change. Rendering checks draw
 * through the device and read the back buffer back pixel by pixel.
 */
#include "Direct3D9Fixture.h"

#include "Host/Direct3D9/Direct3D9Module.h"
#include "Host/Library/LibraryApi.h"

#include <string>

namespace
{
    // An empty subclass, so these tests are grouped under their own name while reusing the
    // fixture's setup and teardown.
    class DeviceLifetimeTest
        : public Direct3D9Fixture
    {
    };

    // Wraps a wide C string from the error helpers in a std::u16string, so EXPECT_EQ compares
    // characters rather than pointers. The constructor needs a non-null, terminated string.
    std::u16string s_text( const WCHAR * _text )
    {
        return std::u16string( _text );
    }
}

TEST_F( DeviceLifetimeTest, LossAndResetGoThroughTheirStates )
{
    IDirect3DTexture9 * managed = nullptr;
    const DWORD texel = 0xFF00FF00u;
    // One texel with a pitch of 4 bytes. This texture is kept across the loss and reset and drawn
    // at the end.
    managed = this->createTexture( 1, 1, D3DFMT_A8R8G8B8, &texel, 4 );
    ASSERT_NE( nullptr, managed );

    IDirect3DTexture9 * target = nullptr;
    // A default-pool render target. While it exists, the reset further down is refused.
    ASSERT_EQ( D3D_OK, m_device->CreateTexture( 8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr ) );

    // Both calls succeed before the forced loss, so the failures that follow come from the state
    // alone.
    EXPECT_EQ( D3D_OK, m_device->TestCooperativeLevel() );
    EXPECT_EQ( D3D_OK, m_device->Present( nullptr, nullptr, nullptr, nullptr ) );

    // Lost: nothing is presented and the device cannot be reset yet.
    ASSERT_TRUE( HostDirect3D9SetDeviceState( m_device, HostDirect3D9DeviceState::Lost ) );
    EXPECT_EQ( D3DERR_DEVICELOST, m_device->TestCooperativeLevel() );
    EXPECT_EQ( D3DERR_DEVICELOST, m_device->Present( nullptr, nullptr, nullptr, nullptr ) );
    // Reset writes back into its parameters (the vertical-sync test checks this), so a copy is
    // passed and m_parameters is left unchanged.
    D3DPRESENT_PARAMETERS parameters = m_parameters;
    EXPECT_EQ( D3DERR_DEVICELOST, m_device->Reset( &parameters ) );

    // Drawing on a lost device succeeds without effect; managed resources stay usable.
    void * memory = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    EXPECT_EQ( D3D_OK, m_vertexBuffer->Lock( 0, 0, &memory, 0 ) );
    EXPECT_EQ( D3D_OK, m_vertexBuffer->Unlock() );
    EXPECT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 4.f, 4.f, 0xFFFFFFFFu ) );

    // Resettable: a reset is refused while a default-pool texture lives, and then succeeds.
    ASSERT_TRUE( HostDirect3D9SetDeviceState( m_device, HostDirect3D9DeviceState::NotReset ) );
    EXPECT_EQ( D3DERR_DEVICENOTRESET, m_device->TestCooperativeLevel() );
    // The refusal is INVALIDCALL, not DEVICENOTRESET, and the next line shows that a refused reset
    // leaves the device still waiting for one.
    EXPECT_EQ( D3DERR_INVALIDCALL, m_device->Reset( &parameters ) );
    EXPECT_EQ( D3DERR_DEVICENOTRESET, m_device->TestCooperativeLevel() );

    target->Release();

    IDirect3DSurface9 * backBuffer = nullptr;
    // GetRenderTarget adds a reference to the back buffer. While it is held the reset is still
    // refused, and it succeeds only after the Release below.
    ASSERT_EQ( D3D_OK, m_device->GetRenderTarget( 0, &backBuffer ) );
    EXPECT_EQ( D3DERR_INVALIDCALL, m_device->Reset( &parameters ) );
    backBuffer->Release();

    // CW is not the default, so reading CCW after the reset shows that the render states were
    // restored.
    m_device->SetRenderState( D3DRS_CULLMODE, D3DCULL_CW );
    ASSERT_EQ( D3D_OK, m_device->Reset( &parameters ) );
    EXPECT_EQ( D3D_OK, m_device->TestCooperativeLevel() );

    // A reset brings back the default states and drops the bindings.
    DWORD value = 0;
    m_device->GetRenderState( D3DRS_CULLMODE, &value );
    EXPECT_EQ( D3DCULL_CCW, value );
    m_device->GetRenderState( D3DRS_LIGHTING, &value );
    EXPECT_EQ( static_cast<DWORD>(TRUE), value );
    // Stage 1's default coordinate index equals its stage number.
    m_device->GetTextureStageState( 1, D3DTSS_TEXCOORDINDEX, &value );
    EXPECT_EQ( 1u, value );
    m_device->GetSamplerState( 0, D3DSAMP_ADDRESSU, &value );
    EXPECT_EQ( D3DTADDRESS_WRAP, value );

    m_device->BeginScene();
    // The reset unbound the stream and index buffer, so this draw has nothing to read and is
    // refused.
    EXPECT_EQ( D3DERR_INVALIDCALL, m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2 ) );
    m_device->EndScene();

    // The managed texture and buffers survive and draw as before.
    this->bindBuffers();
    // The reset also cleared the projection and the sprite states, so they are set again before
    // drawing.
    this->setPixelProjection();
    this->setSpriteStates();
    m_device->SetTexture( 0, managed );
    this->setStage( 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE );
    m_device->Clear( 0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.f, 0 );
    ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 4.f, 4.f, 0xFFFFFFFFu ) );
    // Pixel (1, 1) lies inside the 4 x 4 quad and shows the green texel uploaded before the loss.
    EXPECT_EQ( 0xFF00FF00u, this->readPixel( 1, 1 ) );

    m_device->SetTexture( 0, nullptr );
    managed->Release();
}

TEST_F( DeviceLifetimeTest, PresentsWithAndWithoutVerticalSync )
{
    // The fixture's device starts with a swap interval of 0.
    EXPECT_EQ( 0, HostDirect3D9GetSwapInterval( m_device ) );
    EXPECT_EQ( D3D_OK, m_device->Present( nullptr, nullptr, nullptr, nullptr ) );

    D3DPRESENT_PARAMETERS parameters = this->makeParameters( D3DFMT_X8R8G8B8, D3DPRESENT_INTERVAL_ONE );
    ASSERT_EQ( D3D_OK, m_device->Reset( &parameters ) );

    // Drivers that cannot wait for the display keep presenting at once.
    int interval = HostDirect3D9GetSwapInterval( m_device );
    // Either interval is accepted, since a driver may ignore the request to wait.
    EXPECT_TRUE( interval == 1 || interval == 0 );
    EXPECT_EQ( D3D_OK, m_device->Present( nullptr, nullptr, nullptr, nullptr ) );

    RECT source = {0, 0, 4, 4};
    // This Present refuses a source rectangle.
    EXPECT_EQ( D3DERR_INVALIDCALL, m_device->Present( &source, nullptr, nullptr, nullptr ) );

    // A back buffer of another size is stretched to the window, and the parameters filled in.
    parameters = this->makeParameters( D3DFMT_UNKNOWN, D3DPRESENT_INTERVAL_IMMEDIATE );
    // Zero sizes, a zero count and D3DFMT_UNKNOWN let Reset choose the values. The checks below
    // show it writes back the window's WIDTH x HEIGHT, one buffer and X8R8G8B8.
    parameters.BackBufferWidth = 0;
    parameters.BackBufferHeight = 0;
    parameters.BackBufferCount = 0;
    ASSERT_EQ( D3D_OK, m_device->Reset( &parameters ) );
    EXPECT_EQ( WIDTH, parameters.BackBufferWidth );
    EXPECT_EQ( HEIGHT, parameters.BackBufferHeight );
    EXPECT_EQ( 1u, parameters.BackBufferCount );
    EXPECT_EQ( D3DFMT_X8R8G8B8, parameters.BackBufferFormat );
    EXPECT_EQ( D3D_OK, m_device->Present( nullptr, nullptr, nullptr, nullptr ) );

    // Depth buffers are not offered.
    parameters.EnableAutoDepthStencil = TRUE;
    // A failed reset leaves the device needing one, as TestCooperativeLevel shows next.
    EXPECT_EQ( D3DERR_NOTAVAILABLE, m_device->Reset( &parameters ) );
    EXPECT_EQ( D3DERR_DEVICENOTRESET, m_device->TestCooperativeLevel() );
}

TEST_F( DeviceLifetimeTest, OutsideReferencesKeepTheDeviceBindingsKeepTheResource )
{
    // AddRef returns the new count, so subtracting one gives the count before the call. The
    // Release undoes the increment, which leaves the count unchanged by the probe.
    auto deviceReferences = [this]() { ULONG count = m_device->AddRef() - 1; m_device->Release(); return count; };

    ULONG before = deviceReferences();

    const DWORD texel = 0xFFFF8000u;
    IDirect3DTexture9 * texture = this->createTexture( 1, 1, D3DFMT_A8R8G8B8, &texel, 4 );
    ASSERT_NE( nullptr, texture );
    // A live resource holds one reference on its device.
    EXPECT_EQ( before + 1, deviceReferences() );

    IDirect3DDevice9 * owner = nullptr;
    // GetDevice returns an added reference, which is released at once.
    ASSERT_EQ( D3D_OK, texture->GetDevice( &owner ) );
    EXPECT_EQ( m_device, owner );
    owner->Release();

    // Released while bound: the device no longer counts it, but the binding still draws it.
    m_device->SetTexture( 0, texture );
    // Release reports the texture's own count as 0 even though SetTexture still binds it, and the
    // device's count drops back to its value before the texture was made.
    EXPECT_EQ( 0u, texture->Release() );
    EXPECT_EQ( before, deviceReferences() );

    this->setStage( 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE );
    ASSERT_EQ( D3D_OK, this->drawQuad( 0.f, 0.f, 2.f, 2.f, 0xFFFFFFFFu ) );
    // The 2 x 2 quad still samples the released texture, which shows that the binding keeps its
    // data alive.
    EXPECT_EQ( texel, this->readPixel( 0, 0 ) );

    EXPECT_EQ( D3D_OK, m_device->SetTexture( 0, nullptr ) );
}

TEST( Direct3D9Test, AdapterDescribesTheDisplayAndTheDriver )
{
    // The 16 x 16 window size is what the device's zero back-buffer width picks up later.
    HWND window = HostWindow::create( "Direct3D9Test", 16, 16 );
    ASSERT_NE( nullptr, window );

    // A version other than D3D_SDK_VERSION gets no Direct3D object.
    EXPECT_EQ( nullptr, Direct3DCreate9( 31 ) );

    IDirect3D9 * direct3D = Direct3DCreate9( D3D_SDK_VERSION );
    ASSERT_NE( nullptr, direct3D );

    // There is one adapter, so index 1 below is out of range.
    EXPECT_EQ( 1u, direct3D->GetAdapterCount() );

    D3DADAPTER_IDENTIFIER9 identifier;
    ASSERT_EQ( D3D_OK, direct3D->GetAdapterIdentifier( 0, 0, &identifier ) );
    EXPECT_NE( nullptr, std::strstr( identifier.Description, "OpenGL" ) );
    EXPECT_EQ( D3DERR_INVALIDCALL, direct3D->GetAdapterIdentifier( 1, 0, &identifier ) );

    D3DDISPLAYMODE desktop;
    ASSERT_EQ( D3D_OK, direct3D->GetAdapterDisplayMode( 0, &desktop ) );
    EXPECT_GT( desktop.Width, 0u );

    // The desktop's own size is among the modes of its format.
    bool found = false;
    UINT count = direct3D->GetAdapterModeCount( 0, D3DFMT_X8R8G8B8 );
    // found stays true once any listed mode matches the desktop's width and height.
    for( UINT index = 0; index != count; ++index )
    {
        D3DDISPLAYMODE mode;
        ASSERT_EQ( D3D_OK, direct3D->EnumAdapterModes( 0, D3DFMT_X8R8G8B8, index, &mode ) );
        found = found || (mode.Width == desktop.Width && mode.Height == desktop.Height);
    }
    // An X8R8G8B8 desktop must appear in that list. For any other desktop format, the test expects
    // no match.
    EXPECT_EQ( desktop.Format == D3DFMT_X8R8G8B8, found );
    D3DDISPLAYMODE mode;
    // An index equal to the count is one past the last mode.
    EXPECT_EQ( D3DERR_INVALIDCALL, direct3D->EnumAdapterModes( 0, D3DFMT_X8R8G8B8, count, &mode ) );

    D3DCAPS9 caps;
    ASSERT_EQ( D3D_OK, direct3D->GetDeviceCaps( 0, D3DDEVTYPE_HAL, &caps ) );
    // The device offers exactly two texture stages.
    EXPECT_EQ( 2u, caps.MaxSimultaneousTextures );
    EXPECT_GE( caps.MaxTextureWidth, 2048u );

    EXPECT_EQ( D3D_OK, direct3D->CheckDeviceFormat( 0, D3DDEVTYPE_HAL, desktop.Format, 0, D3DRTYPE_TEXTURE, D3DFMT_A8 ) );
    // UNKNOWN is refused as a texture format, and L8 is refused as a render target, while A8 is
    // accepted as a plain texture.
    EXPECT_EQ( D3DERR_NOTAVAILABLE, direct3D->CheckDeviceFormat( 0, D3DDEVTYPE_HAL, desktop.Format, 0, D3DRTYPE_TEXTURE, D3DFMT_UNKNOWN ) );
    EXPECT_EQ( D3DERR_NOTAVAILABLE, direct3D->CheckDeviceFormat( 0, D3DDEVTYPE_HAL, desktop.Format, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_L8 ) );

    // Devices are made for windows of ours only; a reference device is as good as the other.
    D3DPRESENT_PARAMETERS parameters;
    // The zeroed width and height make CreateDevice fill them in from the window, as the check on
    // BackBufferWidth shows.
    std::memset( &parameters, 0, sizeof( parameters ) );
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;

    IDirect3DDevice9 * device = nullptr;
    // A handle that is not one of the host's windows (here, the address of a local struct) is
    // refused, and the output pointer is set to null.
    EXPECT_EQ( D3DERR_INVALIDCALL, direct3D->CreateDevice( 0, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(&parameters), 0, &parameters, &device ) );
    EXPECT_EQ( nullptr, device );

    // A reference device type is accepted as HAL is, and the new device becomes the active one.
    ASSERT_EQ( D3D_OK, direct3D->CreateDevice( 0, D3DDEVTYPE_REF, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device ) );
    EXPECT_EQ( device, HostDirect3D9GetActiveDevice() );
    EXPECT_EQ( 16u, parameters.BackBufferWidth );

    // The device holds the Direct3D object.
    EXPECT_EQ( 1u, direct3D->Release() );
    EXPECT_EQ( 0u, device->Release() );
    EXPECT_EQ( nullptr, HostDirect3D9GetActiveDevice() );

    HostWindow::destroy( window );
}

TEST( Direct3D9Test, ErrorNamesAndTheLibraryName )
{
    // Known codes map to their macro names.
    EXPECT_EQ( u"D3DERR_INVALIDCALL", s_text( DXGetErrorStringW( D3DERR_INVALIDCALL ) ) );
    EXPECT_EQ( u"D3DERR_DEVICELOST", s_text( DXGetErrorStringW( D3DERR_DEVICELOST ) ) );
    // An unrecognised code gives "Unknown", and descriptions are non-empty for both known and
    // arbitrary codes.
    EXPECT_EQ( u"Unknown", s_text( DXGetErrorStringW( static_cast<HRESULT>(0x88761234u) ) ) );
    EXPECT_FALSE( s_text( DXGetErrorDescriptionW( D3DERR_NOTAVAILABLE ) ).empty() );
    EXPECT_FALSE( s_text( DXGetErrorDescriptionW( 12345 ) ).empty() );

    // Matching ignores case and accepts a missing extension. It rejects another base name, a
    // shortened extension, a prefix and null.
    EXPECT_TRUE( HostDirect3D9IsModuleName( "d3d9.dll" ) );
    EXPECT_TRUE( HostDirect3D9IsModuleName( "D3D9.DLL" ) );
    EXPECT_TRUE( HostDirect3D9IsModuleName( "d3d9" ) );
    EXPECT_TRUE( HostDirect3D9IsModuleNameW( u"D3d9.dll" ) );
    EXPECT_FALSE( HostDirect3D9IsModuleName( "d3d9x.dll" ) );
    EXPECT_FALSE( HostDirect3D9IsModuleName( "d3d9.dl" ) );
    EXPECT_FALSE( HostDirect3D9IsModuleName( "d3d" ) );
    EXPECT_FALSE( HostDirect3D9IsModuleName( nullptr ) );

    // Lookup by name returns the linked Direct3DCreate9 itself. The Ex entry is not exported and
    // yields null.
    PFN_Direct3DCreate9 create = reinterpret_cast<PFN_Direct3DCreate9>(HostDirect3D9GetProcAddress( "Direct3DCreate9" ));
    EXPECT_EQ( &Direct3DCreate9, create );
    EXPECT_EQ( nullptr, HostDirect3D9GetProcAddress( "Direct3DCreate9Ex" ) );

    // The render system's way in: the library by name, the export by name.
    HMODULE library = LoadLibraryW( u"d3d9.dll" );
    ASSERT_NE( nullptr, library );
    // Going through LoadLibraryW and GetProcAddress reaches the same export as the direct lookup.
    EXPECT_EQ( HostDirect3D9GetProcAddress( "Direct3DCreate9" ), reinterpret_cast<void *>(GetProcAddress( library, "Direct3DCreate9" )) );
    EXPECT_TRUE( FreeLibrary( library ) );
}
