#include "DX9RenderSystemFixture.h"

#include "System/DX9RenderSystem/DX9PixelShader.h"

#include <cmath>

namespace
{
    using namespace Tavik;

    class DX9RenderSystemLifetimeTest
        : public DX9RenderSystemFixture
    {
    };

    DWORD s_deviceRenderState( IDirect3DDevice9 * _device, D3DRENDERSTATETYPE _state )
    {
        DWORD value = 0;
        _device->GetRenderState( _state, &value );

        return value;
    }
}

TEST_F( DX9RenderSystemLifetimeTest, LossAndResetRebuildRenderTargetsAndTellTheListener )
{
    RenderImageInterfacePtr target = m_renderSystem->createRenderTargetImage( 8, 8, 4, 1, PF_A8R8G8B8 );
    ASSERT_TRUE( target != nullptr );
    this->fillRenderTarget( target, 0xFFFF0000u );

    // Four more: the fifth live target comes from a second block of their pool.
    std::vector<RenderImageInterfacePtr> others;
    for( int index = 0; index != 4; ++index )
    {
        others.push_back( m_renderSystem->createRenderTargetImage( 4, 4, 4, 1, PF_A8R8G8B8 ) );
        ASSERT_TRUE( others.back() != nullptr );
    }

    // A present that reports the loss lets go of the device's resources at once.
    ASSERT_TRUE( HostDirect3D9SetDeviceState( this->device(), HostDirect3D9DeviceState::LostAtNextPresent ) );
    m_renderSystem->swapBuffers();
    EXPECT_EQ( 1, m_listener.lost );
    EXPECT_EQ( nullptr, static_cast<DX9RenderTexture *>(target.get())->getDXTexture() );

    // Lost: frames are skipped and nothing is presented, so nothing is released again.
    EXPECT_FALSE( m_renderSystem->beginScene() );
    EXPECT_TRUE( this->logged( "DX9RenderSystem::beginScene: D3DERR_DEVICELOST" ) );
    m_renderSystem->swapBuffers();
    EXPECT_FALSE( this->logged( "failed to swap buffers" ) );
    EXPECT_EQ( 1, m_listener.lost );

    // Resettable: the next frame resets the device. The live render target in the default pool
    // must be let go first, or the device refuses the reset.
    ASSERT_TRUE( HostDirect3D9SetDeviceState( this->device(), HostDirect3D9DeviceState::NotReset ) );
    ASSERT_TRUE( m_renderSystem->beginScene() );
    EXPECT_TRUE( this->logged( "DX9RenderSystem::beginScene: D3DERR_DEVICENOTRESET" ) );
    EXPECT_FALSE( this->logged( "failed to reset device" ) );
    EXPECT_EQ( 2, m_listener.lost );
    EXPECT_EQ( 1, m_listener.restored );
    EXPECT_EQ( D3D_OK, this->device()->TestCooperativeLevel() );

    // The state caches were read back from the reset device: the culling the render service
    // switches off again really reaches the device, so its quads are drawn.
    EXPECT_EQ( D3DCULL_CCW, s_deviceRenderState( this->device(), D3DRS_CULLMODE ) );
    this->restoreStates();
    EXPECT_EQ( D3DCULL_NONE, s_deviceRenderState( this->device(), D3DRS_CULLMODE ) );

    // The render targets came back with new textures; they take drawing again.
    ASSERT_NE( nullptr, static_cast<DX9RenderTexture *>(target.get())->getDXTexture() );
    for( const RenderImageInterfacePtr & other : others )
    {
        EXPECT_NE( nullptr, static_cast<DX9RenderTexture *>(other.get())->getDXTexture() );
        EXPECT_NE( nullptr, static_cast<DX9RenderTexture *>(other.get())->getSurface() );
    }
    this->fillRenderTarget( target, 0xFF00FF00u );
    m_renderSystem->setTexture( 0, target );
    this->setStage( 0, 1, 3, 1, 1, 3, 1 );
    m_renderSystem->clear( 0xFF000000u );
    this->drawQuads( {{16.f, 16.f, 24.f, 24.f, 0xFFFFFFFFu}} );
    m_renderSystem->endScene();
    m_renderSystem->swapBuffers();

    EXPECT_EQ( 0xFF00FF00u, this->readPixel( 20, 20 ) );

    m_renderSystem->setTexture( 0, nullptr );
    EXPECT_EQ( "", this->errors() );
}

TEST_F( DX9RenderSystemLifetimeTest, ListenerThatCannotRebuildFailsTheReset )
{
    m_listener.answer = false;

    ASSERT_TRUE( HostDirect3D9SetDeviceState( this->device(), HostDirect3D9DeviceState::NotReset ) );
    EXPECT_FALSE( m_renderSystem->beginScene() );
    EXPECT_TRUE( this->logged( "DX9RenderSystem::restore_ invalid onRenderSystemDeviceRestored" ) );
    EXPECT_TRUE( this->logged( "DX9RenderSystem::resetDevice_: restore failed" ) );

    // The device itself was reset and answers as working; the next frame tries again all the same.
    m_listener.answer = true;
    EXPECT_EQ( D3D_OK, this->device()->TestCooperativeLevel() );
    EXPECT_TRUE( m_renderSystem->beginScene() );
    m_renderSystem->endScene();
    EXPECT_EQ( 2, m_listener.restored );

    // Restored: later frames reset nothing more.
    EXPECT_TRUE( m_renderSystem->beginScene() );
    m_renderSystem->endScene();
    EXPECT_EQ( 2, m_listener.restored );
}

TEST_F( DX9RenderSystemLifetimeTest, VerticalSyncAndWindowModeResetTheDevice )
{
    EXPECT_EQ( 0, HostDirect3D9GetSwapInterval( this->device() ) );

    m_renderSystem->setVSync( true );
    EXPECT_EQ( 1, m_listener.restored );
    int interval = HostDirect3D9GetSwapInterval( this->device() );
    EXPECT_TRUE( interval == 1 || interval == 0 );

    // A smaller window: the back buffer follows, and the frame draws into it.
    m_renderSystem->changeWindowMode( Resolution( 32, 24 ), false );
    EXPECT_EQ( 2, m_listener.restored );
    this->restoreStates();

    ASSERT_TRUE( m_renderSystem->beginScene() );
    m_renderSystem->setViewport( Viewport( 0.f, 0.f, 32.f, 24.f ) );
    m_renderSystem->clear( 0xFF123456u );
    m_renderSystem->endScene();
    EXPECT_EQ( 0xFF123456u, this->readPixel( 31, 23 ) );
    RECT outside = {0, 0, 33, 24};
    DWORD pixels[33 * 24];
    EXPECT_EQ( D3DERR_INVALIDCALL, HostDirect3D9ReadPixels( this->device(), outside, pixels ) );

    // Full screen at a size the display does not offer fails, and only that set was resized.
    m_renderSystem->changeWindowMode( Resolution( 333, 222 ), true );
    EXPECT_TRUE( this->logged( "DX9RenderSystem::changeWindowMode: Graphics change mode failed" ) );

    m_renderSystem->changeWindowMode( Resolution( WIDTH, HEIGHT ), false );
    EXPECT_TRUE( m_renderSystem->beginScene() );
    m_renderSystem->endScene();
}

TEST_F( DX9RenderSystemLifetimeTest, BufferHandlesLocksAndReleases )
{
    VBHandle first = m_renderSystem->createVertexBuffer( 2, 32, false );
    m_renderSystem->releaseVertexBuffer( first );
    VBHandle second = m_renderSystem->createVertexBuffer( 2, 32, false );
    EXPECT_EQ( first + 1, second );

    // 64 bytes: a lock at 32 for 64 is refused, so is one whose end wraps past 2^32.
    EXPECT_EQ( nullptr, m_renderSystem->lockVertexBuffer( second, 32, 64, 0 ) );
    EXPECT_TRUE( this->logged( "DX9RenderSystem::lockVertexBuffer" ) );
    EXPECT_EQ( nullptr, m_renderSystem->lockVertexBuffer( second, 0xFFFFFFF0u, 0x20, 0 ) );
    EXPECT_NE( nullptr, m_renderSystem->lockVertexBuffer( second, 32, 32, 0 ) );
    EXPECT_TRUE( m_renderSystem->unlockVertexBuffer( second ) );

    // Index buffers get the same test.
    IBHandle indices = m_renderSystem->createIndexBuffer( 6, false );
    TestServices::get().logger().clear();
    EXPECT_EQ( nullptr, m_renderSystem->lockIndexBuffer( indices, 8, 8, 0 ) );
    EXPECT_TRUE( this->logged( "DX9RenderSystem::lockIndexBuffer" ) );
    EXPECT_EQ( nullptr, m_renderSystem->lockIndexBuffer( indices, 0xFFFFFFFEu, 4, 0 ) );
    EXPECT_NE( nullptr, m_renderSystem->lockIndexBuffer( indices, 0, 12, 2 ) );
    EXPECT_TRUE( m_renderSystem->unlockIndexBuffer( indices ) );
    m_renderSystem->releaseIndexBuffer( indices );

    TestServices::get().logger().clear();
    EXPECT_EQ( nullptr, m_renderSystem->lockVertexBuffer( first, 0, 32, 0 ) );
    EXPECT_TRUE( this->logged( "DX9RenderSystem::lockVertexBuffer not found" ) );
    EXPECT_FALSE( m_renderSystem->unlockIndexBuffer( indices ) );
    EXPECT_TRUE( this->logged( "DX9RenderSystem::unlockIndexBuffer not found" ) );
    m_renderSystem->releaseVertexBuffer( first );
    EXPECT_TRUE( this->logged( "DX9RenderSystem::releaseVertexBuffer not found vb handle" ) );
    m_renderSystem->setIndexBuffer( indices, 0 );
    EXPECT_TRUE( this->logged( "DX9RenderSystem::setIndexBuffer not found" ) );

    // Releasing the bound buffer unbinds it: a later draw finds no stream instead of drawing
    // from a buffer its owner let go.
    m_renderSystem->releaseVertexBuffer( second );
    VBHandle bound = m_renderSystem->createVertexBuffer( 4, 32, false );
    m_renderSystem->setVertexBuffer( bound );
    m_renderSystem->releaseVertexBuffer( bound );
    TestServices::get().logger().clear();
    ASSERT_TRUE( m_renderSystem->beginScene() );
    m_renderSystem->drawIndexedPrimitive( 3, 0, 0, 4, 0, 3 );
    m_renderSystem->endScene();
    EXPECT_TRUE( this->logged( "DX call 'DrawIndexedPrimitive'" ) );

    // An unknown primitive kind draws nothing and fails nothing.
    m_renderSystem->setVertexBuffer( m_vertexBuffer );
    TestServices::get().logger().clear();
    ASSERT_TRUE( m_renderSystem->beginScene() );
    m_renderSystem->drawIndexedPrimitive( 6, 0, 0, 4, 0, 6 );
    m_renderSystem->endScene();
    EXPECT_EQ( "", this->errors() );
}

TEST_F( DX9RenderSystemLifetimeTest, PixelShadersAndUnlocksAnswerTruthfully )
{
    // This device has no pixel shaders: creation fails with the check's message.
    EXPECT_EQ( nullptr, m_renderSystem->createPixelShader( "code", 4 ) );
    EXPECT_TRUE( this->logged( "DX call 'CreatePixelShader'" ) );

    // True only when a shader was set: the fixed pipeline (a handle without a shader) is.
    DX9PixelShader fixedPipeline( nullptr );
    EXPECT_TRUE( m_renderSystem->setPixelShader( &fixedPipeline ) );
    EXPECT_FALSE( m_renderSystem->setPixelShader( nullptr ) );

    const std::uint32_t texel = 0xFFFFFFFFu;
    RenderImageInterfacePtr image = this->createImage( 1, 1, &texel );
    ASSERT_TRUE( image != nullptr );

    std::int32_t pitch = 0;
    ASSERT_NE( nullptr, image->lock( &pitch, 0, Rect( 0, 0, 1, 1 ), true ) );
    EXPECT_TRUE( image->unlock( 0 ) );
    EXPECT_FALSE( image->unlock( 0 ) );

    // A rectangle outside the level is refused before the device sees it.
    TestServices::get().logger().clear();
    EXPECT_EQ( nullptr, image->lock( &pitch, 0, Rect( 0, 0, 2, 1 ), false ) );
    EXPECT_TRUE( this->logged( "DX9Texture::lock invalid rect" ) );

    // A lock the device refuses (the level is locked already) goes through the error check,
    // from the texture's own source, and leaves the pitch alone.
    TestServices::get().logger().clear();
    ASSERT_NE( nullptr, image->lock( &pitch, 0, Rect( 0, 0, 1, 1 ), false ) );
    pitch = -7;
    EXPECT_EQ( nullptr, image->lock( &pitch, 0, Rect( 0, 0, 1, 1 ), false ) );
    EXPECT_EQ( -7, pitch );
    EXPECT_TRUE( this->logged( "DX call 'LockRect'" ) );
    EXPECT_TRUE( this->logged( "DX9Texture.cpp" ) );
    EXPECT_TRUE( image->unlock( 0 ) );
}

TEST_F( DX9RenderSystemLifetimeTest, RenderTargetThatCannotBeRebuiltFailsTheReset )
{
    RenderImageInterfacePtr first = m_renderSystem->createRenderTargetImage( 8, 8, 4, 1, PF_A8R8G8B8 );
    RenderImageInterfacePtr second = m_renderSystem->createRenderTargetImage( 8, 8, 4, 1, PF_A8R8G8B8 );
    ASSERT_TRUE( first != nullptr && second != nullptr );

    // The card has room for one of the two targets only.
    ASSERT_TRUE( HostDirect3D9SetDeviceState( this->device(), HostDirect3D9DeviceState::NotReset ) );
    ASSERT_TRUE( HostDirect3D9FailTextureCreations( this->device(), 1 ) );
    EXPECT_FALSE( m_renderSystem->beginScene() );
    EXPECT_TRUE( this->logged( "DX9RenderSystem::initLost_ can't restore render texture 8x8" ) );
    EXPECT_TRUE( this->logged( "DX9RenderSystem::restore_ invalid init lost" ) );
    EXPECT_EQ( 0, m_listener.restored );

    EXPECT_EQ( nullptr, static_cast<DX9RenderTexture *>(second.get())->getDXTexture() );

    // The device took the reset and answers as working, but the next frame, with room on the
    // card, tries the restore again and brings both back.
    TestServices::get().logger().clear();
    EXPECT_EQ( D3D_OK, this->device()->TestCooperativeLevel() );
    ASSERT_TRUE( m_renderSystem->beginScene() );
    m_renderSystem->endScene();
    EXPECT_EQ( 1, m_listener.restored );
    EXPECT_NE( nullptr, static_cast<DX9RenderTexture *>(first.get())->getDXTexture() );
    EXPECT_NE( nullptr, static_cast<DX9RenderTexture *>(second.get())->getDXTexture() );
    EXPECT_EQ( "", this->errors() );
}

TEST_F( DX9RenderSystemLifetimeTest, StateCachesAndTheEngineMaps )
{
    IDirect3DDevice9 * device = this->device();

    // A value equal to the cache makes no device call: a change behind the cache's back stays.
    m_renderSystem->setSrcBlendFactor( 7 );
    EXPECT_EQ( D3DBLEND_SRCALPHA, s_deviceRenderState( device, D3DRS_SRCBLEND ) );
    device->SetRenderState( D3DRS_SRCBLEND, D3DBLEND_ONE );
    m_renderSystem->setSrcBlendFactor( 7 );
    EXPECT_EQ( D3DBLEND_ONE, s_deviceRenderState( device, D3DRS_SRCBLEND ) );

    m_renderSystem->setSrcBlendFactor( 10 );
    EXPECT_EQ( D3DBLEND_ZERO, s_deviceRenderState( device, D3DRS_SRCBLEND ) );

    m_renderSystem->setAlphaCmpFunc( 0, 128 );
    EXPECT_EQ( D3DCMP_NEVER, s_deviceRenderState( device, D3DRS_ALPHAFUNC ) );
    EXPECT_EQ( 128u, s_deviceRenderState( device, D3DRS_ALPHAREF ) );

    m_renderSystem->setColorBufferWriteEnable( true, false, true, false );
    EXPECT_EQ( 5u, s_deviceRenderState( device, D3DRS_COLORWRITEENABLE ) );

    m_renderSystem->setCullMode( 1 );
    EXPECT_EQ( D3DCULL_CW, s_deviceRenderState( device, D3DRS_CULLMODE ) );
    m_renderSystem->setFillMode( 7 );
    EXPECT_EQ( D3DFILL_POINT, s_deviceRenderState( device, D3DRS_FILLMODE ) );
    m_renderSystem->setShadeType( 2 );
    EXPECT_EQ( D3DSHADE_PHONG, s_deviceRenderState( device, D3DRS_SHADEMODE ) );

    DWORD value = 0;
    m_renderSystem->setTextureStageColorOp( 1, 9, 7, 3 );
    device->GetTextureStageState( 1, D3DTSS_COLOROP, &value );
    EXPECT_EQ( D3DTOP_DISABLE, value );
    device->GetTextureStageState( 1, D3DTSS_COLORARG1, &value );
    EXPECT_EQ( D3DTA_DIFFUSE, value );
    device->GetTextureStageState( 1, D3DTSS_COLORARG2, &value );
    EXPECT_EQ( D3DTA_TEXTURE, value );

    m_renderSystem->setTextureAddressing( 0, 2, 1 );
    device->GetSamplerState( 0, D3DSAMP_ADDRESSU, &value );
    EXPECT_EQ( D3DTADDRESS_MIRROR, value );
    device->GetSamplerState( 0, D3DSAMP_ADDRESSV, &value );
    EXPECT_EQ( D3DTADDRESS_WRAP, value );
    m_renderSystem->setTextureStageFilter( 0, 2, 5 );
    device->GetSamplerState( 0, D3DSAMP_MIPFILTER, &value );
    EXPECT_EQ( D3DTEXF_GAUSSIANQUAD, value );

    // A stage past the two the caches hold is refused.
    TestServices::get().logger().clear();
    m_renderSystem->setTextureStageTexCoordIndex( 2, 1 );
    m_renderSystem->setTextureMatrix( 5, nullptr );
    EXPECT_EQ( 2u, TestServices::get().logger().count( "invalid stage" ) );

    // Formats: the engine's numbers 3 (A8) and 10 (R8G8B8) are offered, 2 and 35 are not.
    EXPECT_TRUE( m_renderSystem->supportTextureFormat( PF_A8 ) );
    EXPECT_TRUE( m_renderSystem->supportTextureFormat( PF_R8G8B8 ) );
    EXPECT_FALSE( m_renderSystem->supportTextureFormat( static_cast<PixelFormat>(2) ) );
    EXPECT_FALSE( m_renderSystem->supportTextureFormat( static_cast<PixelFormat>(35) ) );

    TestServices::get().logger().clear();
    EXPECT_TRUE( m_renderSystem->createImage( 1, 4, 4, 4, 1, static_cast<PixelFormat>(2) ) == nullptr );
    EXPECT_TRUE( this->logged( "DX9RenderSystem.createImage: can't create texture 4x4 2" ) );

    // A full mip chain reports level 0's size.
    RenderImageInterfacePtr chain = m_renderSystem->createImage( 0, 100, 60, 4, 1, PF_A8R8G8B8 );
    ASSERT_TRUE( chain != nullptr );
    EXPECT_EQ( 100u, chain->getWidth() );
    EXPECT_EQ( 60u, chain->getHeight() );
    EXPECT_TRUE( this->logged( "DX9RenderSystem.createImage: texture created 100x60 21:4" ) );

    // The chain runs down to 1 x 1 at level 6; a level past it is refused.
    std::int32_t pitch = 0;
    EXPECT_NE( nullptr, chain->lock( &pitch, 6, Rect( 0, 0, 1, 1 ), false ) );
    EXPECT_TRUE( chain->unlock( 6 ) );
    EXPECT_EQ( nullptr, chain->lock( &pitch, 7, Rect( 0, 0, 1, 1 ), false ) );

    RenderImageInterfacePtr dynamic = m_renderSystem->createDynamicImage( 16, 16, 4, 1, PF_A8R8G8B8 );
    ASSERT_TRUE( dynamic != nullptr );
    EXPECT_EQ( 1u, dynamic->getMode() );
}

TEST( DX9RenderSystemTest, WithoutADeviceEveryOperationSaysSo )
{
    TestServices::get().logger().clear();

    RenderSystemInterface * renderSystem = nullptr;
    ASSERT_TRUE( serviceCreateRenderSystem( &renderSystem ) );
    EXPECT_FALSE( serviceCreateRenderSystem( nullptr ) );
    renderSystem->setServiceProvider( TestServices::get().provider() );

    renderSystem->setCullMode( 1 );
    EXPECT_TRUE( TestServices::get().logger().contains( "DX9RenderSystem::setCullMode device not created" ) );
    renderSystem->setVSync( true );
    EXPECT_TRUE( TestServices::get().logger().contains( "DX9RenderSystem::setVSync device not created" ) );
    EXPECT_FALSE( renderSystem->beginScene() );
    EXPECT_TRUE( TestServices::get().logger().contains( "DX9RenderSystem::beginScene device not created" ) );
    EXPECT_TRUE( renderSystem->createImage( 1, 4, 4, 4, 1, PF_A8R8G8B8 ) == nullptr );
    EXPECT_TRUE( TestServices::get().logger().contains( "DX9RenderSystem::d3dCreateTexture_ device not created" ) );
    EXPECT_EQ( 0u, renderSystem->createVertexBuffer( 4, 32, true ) );
    EXPECT_FALSE( renderSystem->setPixelShader( nullptr ) );
    renderSystem->setViewport( Viewport( 0.f, 0.f, 8.f, 8.f ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "DX9RenderSystem::setViewport device not created" ) );
    EXPECT_FALSE( renderSystem->passTextureImage( nullptr, 0 ) );
    EXPECT_FALSE( renderSystem->setRenderTarget( nullptr, true ) );

    // The reset finds no device, then the mode change says it failed.
    TestServices::get().logger().clear();
    renderSystem->changeWindowMode( Resolution( 8, 8 ), true );
    const std::vector<TestLogger::Entry> & entries = TestServices::get().logger().entries();
    ASSERT_EQ( 2u, entries.size() );
    EXPECT_NE( std::string::npos, entries[0].text.find( "DX9RenderSystem::restore_ m_pD3DDevice is null" ) );
    EXPECT_NE( std::string::npos, entries[1].text.find( "DX9RenderSystem::changeWindowMode: Graphics change mode failed" ) );

    // Initialised but never given a window: finalize lets go of Direct3D and the library.
    ASSERT_TRUE( renderSystem->initialize() );
    EXPECT_TRUE( TestServices::get().logger().contains( "Initializing DX9RenderSystem..." ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "Description: Direct3D 9 over OpenGL" ) );
    renderSystem->finalize();
    EXPECT_TRUE( TestServices::get().logger().contains( "DX9RenderSystem::release_ m_pD3DDevice is null" ) );
    EXPECT_FALSE( TestServices::get().logger().contains( "stays loaded" ) );

    serviceDestroyRenderSystem( renderSystem );
    serviceDestroyRenderSystem( nullptr );
}

TEST( DX9RenderSystemTest, ViewportSetBeforeTheDeviceFramesTheFirstScene )
{
    TestServices::get().logger().clear();

    HWND window = HostWindow::create( "DX9RenderSystemTest", 16, 16 );
    ASSERT_NE( nullptr, window );

    RenderSystemInterface * renderSystem = nullptr;
    ASSERT_TRUE( serviceCreateRenderSystem( &renderSystem ) );
    renderSystem->setServiceProvider( TestServices::get().provider() );

    renderSystem->setViewport( Viewport( 4.f, 4.f, 12.f, 12.f ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "DX9RenderSystem::setViewport device not created" ) );

    ASSERT_TRUE( renderSystem->initialize() );
    ASSERT_TRUE( renderSystem->createRenderWindow( Resolution( 16, 16 ), 32, false, window, false, 0, 0 ) );

    // The first frame blacks out the window around the kept viewport and clears inside it.
    ASSERT_TRUE( renderSystem->beginScene() );
    renderSystem->clear( 0xFF00FF00u );
    renderSystem->endScene();

    std::uint32_t pixels[16 * 16];
    RECT rect = {0, 0, 16, 16};
    ASSERT_EQ( D3D_OK, HostDirect3D9ReadPixels( HostDirect3D9GetActiveDevice(), rect, reinterpret_cast<DWORD *>(pixels) ) );
    EXPECT_EQ( 0xFF000000u, pixels[3 * 16 + 3] );
    EXPECT_EQ( 0xFF00FF00u, pixels[4 * 16 + 4] );
    EXPECT_EQ( 0xFF00FF00u, pixels[11 * 16 + 11] );
    EXPECT_EQ( 0xFF000000u, pixels[12 * 16 + 12] );

    renderSystem->finalize();
    serviceDestroyRenderSystem( renderSystem );

    HostWindow::destroy( window );
}

TEST( DX9RenderSystemTest, LibraryStaysWhileItsObjectsLive )
{
    TestServices::get().logger().clear();

    HWND window = HostWindow::create( "DX9RenderSystemTest", 16, 16 );
    ASSERT_NE( nullptr, window );

    RenderSystemInterface * renderSystem = nullptr;
    ASSERT_TRUE( serviceCreateRenderSystem( &renderSystem ) );
    renderSystem->setServiceProvider( TestServices::get().provider() );
    ASSERT_TRUE( renderSystem->initialize() );
    ASSERT_TRUE( renderSystem->createRenderWindow( Resolution( 16, 16 ), 32, false, window, true, 0, 0 ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "Mode: 16 x 16 x X8R8G8B8" ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "DX9RenderSystem initalized successfully!" ) );

    RenderImageInterfacePtr image = renderSystem->createImage( 1, 2, 2, 4, 1, PF_A8R8G8B8 );
    RenderImageInterfacePtr target = renderSystem->createRenderTargetImage( 4, 4, 4, 1, PF_A8R8G8B8 );
    ASSERT_TRUE( image != nullptr );
    ASSERT_TRUE( target != nullptr );

    // The images outlive the render system; the library's code must outlive them.
    renderSystem->finalize();
    EXPECT_TRUE( TestServices::get().logger().contains( "d3d9.dll stays loaded" ) );
    serviceDestroyRenderSystem( renderSystem );

    std::int32_t pitch = 0;
    EXPECT_NE( nullptr, image->lock( &pitch, 0, Rect( 0, 0, 2, 2 ), false ) );
    EXPECT_TRUE( image->unlock( 0 ) );

    image = nullptr;
    target = nullptr;
    EXPECT_EQ( nullptr, HostDirect3D9GetActiveDevice() );

    HostWindow::destroy( window );
}

TEST( DX9RenderSystemTest, MatrixMakers )
{
    RenderSystemInterface * renderSystem = nullptr;
    ASSERT_TRUE( serviceCreateRenderSystem( &renderSystem ) );

    mt::mat4f m;
    renderSystem->makeProjectionOrthogonal( m, Viewport( 0.f, 0.f, 64.f, 48.f ), -1.f, 1.f );
    EXPECT_FLOAT_EQ( 2.f / 64.f, m[0][0] );
    EXPECT_FLOAT_EQ( -2.f / 48.f, m[1][1] );
    EXPECT_FLOAT_EQ( 0.5f, m[2][2] );
    EXPECT_FLOAT_EQ( 65.f / -64.f, m[3][0] );
    EXPECT_FLOAT_EQ( 49.f / 48.f, m[3][1] );
    EXPECT_FLOAT_EQ( 0.5f, m[3][2] );
    EXPECT_FLOAT_EQ( 1.f, m[3][3] );
    EXPECT_FLOAT_EQ( 0.f, m[0][3] );

    renderSystem->makeProjectionFrustum( m, Viewport( -1.f, -1.f, 1.f, 1.f ), 1.f, 3.f );
    EXPECT_FLOAT_EQ( 1.f, m[0][0] );
    EXPECT_FLOAT_EQ( -1.f, m[1][1] );
    EXPECT_FLOAT_EQ( 1.5f, m[2][2] );
    EXPECT_FLOAT_EQ( 1.f, m[2][3] );
    EXPECT_FLOAT_EQ( -1.5f, m[3][2] );

    renderSystem->makeProjectionPerspective( m, 3.14159265f * 0.5f, 2.f, 1.f, 3.f );
    EXPECT_NEAR( 0.5f, m[0][0], 1e-5f );
    EXPECT_NEAR( 1.f, m[1][1], 1e-5f );
    EXPECT_FLOAT_EQ( 1.5f, m[2][2] );
    EXPECT_FLOAT_EQ( -1.5f, m[3][2] );

    renderSystem->makeViewMatrixFromViewport( m, Viewport( 3.f, 4.f, 5.f, 6.f ) );
    mt::mat4f identity;
    mt::ident_m4( identity );
    EXPECT_TRUE( m == identity );

    // Looking down +z from (1, 2, -5) with y up: a translation, mirrored in x by the sign.
    renderSystem->makeViewMatrixLookAt( m, mt::vec3f( 1.f, 2.f, -5.f ), mt::vec3f( 0.f, 0.f, 2.f ), mt::vec3f( 0.f, 1.f, 0.f ), -1.f );
    EXPECT_FLOAT_EQ( -1.f, m[0][0] );
    EXPECT_FLOAT_EQ( 1.f, m[1][1] );
    EXPECT_FLOAT_EQ( 1.f, m[2][2] );
    EXPECT_FLOAT_EQ( 1.f, m[3][0] );
    EXPECT_FLOAT_EQ( -2.f, m[3][1] );
    EXPECT_FLOAT_EQ( 5.f, m[3][2] );
    EXPECT_FLOAT_EQ( 1.f, m[3][3] );

    serviceDestroyRenderSystem( renderSystem );
}
