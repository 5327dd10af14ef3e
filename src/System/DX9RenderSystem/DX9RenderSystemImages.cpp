/*
 * Creates Direct3D 9 textures for the engine's image interface and reports which pixel formats the
 * adapter can sample. Ordinary and dynamic images go through createManagedImage_, which makes a
 * managed-pool texture, reads back the level-0 description and wraps the texture in a pooled
 * DX9Texture. Render targets are built in the default pool with render-target usage, keep their
 * level-0 surface and are also kept in m_renderTextures. createTexture_ is the one place that
 * checks for a device and turns an engine pixel format into a D3D one.
 */
#include "System/DX9RenderSystem/DX9RenderSystem.h"
#include "System/DX9RenderSystem/DX9CallCheck.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    namespace
    {
        // Unlisted engine formats map to D3DFMT_UNKNOWN, which texture creation and
        // supportTextureFormat pass on to the device as is.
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
    }

    bool DX9RenderSystem::createTexture_( const char * _method, std::uint32_t _width, std::uint32_t _height, std::uint32_t _levels, DWORD _usage, PixelFormat _format, D3DPOOL _pool, IDirect3DTexture9 ** _texture )
    {
        (void)_method;

        if( m_pD3DDevice == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::d3dCreateTexture_ device not created");

            return false;
        }

        // Returns true on success, the opposite sense of DX9_CHECK.
        return DX9_CHECK( m_serviceProvider, "CreateTexture", m_pD3DDevice->CreateTexture( _width, _height, _levels, _usage, s_toD3DFormat( _format ), _pool, _texture, nullptr ) ) == false;
    }

    RenderImageInterfacePtr DX9RenderSystem::createManagedImage_( const char * _method, std::uint32_t _levels, std::uint32_t _mode, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, PixelFormat _format )
    {
        IDirect3DTexture9 * dxTexture = nullptr;
        // Usage 0 in the managed pool gives a plain sampled texture; _levels is passed straight to
        // the device.
        if( this->createTexture_( _method, _width, _height, _levels, 0, _format, D3DPOOL_MANAGED, &dxTexture ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem.%s: can't create texture %dx%d %d", _method, _width, _height, _format);

            return nullptr;
        }

        D3DSURFACE_DESC desc;
        // On failure the texture is released here, since nothing else holds it yet.
        if( DX9_CHECK( m_serviceProvider, "GetLevelDesc", dxTexture->GetLevelDesc( 0, &desc ) ) == true )
        {
            dxTexture->Release();

            return nullptr;
        }

        DX9Texture * texture = m_texturePool.createObject();
        // The image records the width and height the device reports for level 0, not the size
        // asked for; the mode is 0 for createImage and 1 for createDynamicImage.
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

        // A dynamic image always has a single level.
        return this->createManagedImage_( "createDynamicImage", 1, 1, _width, _height, _channels, _format );
    }

    RenderImageInterfacePtr DX9RenderSystem::createRenderTargetImage( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format )
    {
        (void)_depth;

        IDirect3DTexture9 * dxTexture = nullptr;
        // Render targets use the default pool, one level and render-target usage.
        if( this->createTexture_( "createRenderTargetImage", _width, _height, 1, D3DUSAGE_RENDERTARGET, _format, D3DPOOL_DEFAULT, &dxTexture ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem.createRenderTargetImage: can't  create render texture %dx%d %d", _width, _height, _format);

            return nullptr;
        }

        IDirect3DSurface9 * surface = nullptr;
        // The level-0 surface is kept on the texture; each failure from here on releases
        // everything obtained so far.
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
        // Mode 2 marks a render target, beside the 0 and 1 used by createManagedImage_; the device
        // format from the description is stored as well as the engine format.
        texture->initialize( m_serviceProvider, dxTexture, 2, desc.Width, desc.Height, _channels, _format );
        texture->setSurface( surface );
        texture->setDXFormat( desc.Format );

        // Render textures are also held in this list, apart from the pool that made them.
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

    bool DX9RenderSystem::supportTextureFormat( PixelFormat _format )
    {
        if( m_direct3D == nullptr )
        {
            return false;
        }

        // Asks whether the format can be a texture on the default hardware adapter while the
        // display uses the windowed back-buffer format.
        HRESULT result = m_direct3D->CheckDeviceFormat( D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_windowedParameters.BackBufferFormat, 0, D3DRTYPE_TEXTURE, s_toD3DFormat( _format ) );
        // Not-available is an ordinary no and returns false without passing through DX9_CHECK; any
        // other failure does pass through it.
        if( result == D3DERR_NOTAVAILABLE )
        {
            return false;
        }

        return DX9_CHECK( m_serviceProvider, "CheckDeviceFormat", result ) == false;
    }
}
