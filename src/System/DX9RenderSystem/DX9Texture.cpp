/*
 * Wraps one Direct3D 9 texture together with its size, channel count, mode and pixel format, all
 * set once by initialize, and maps lock and unlock onto LockRect and UnlockRect of a chosen mip
 * level. The texture reference is owned and released by the destructor. It may be null after a
 * device reset, and then lock and unlock fail without touching the device. Direct3D failures go
 * through DX9_CHECK, which yields true when the call failed, and are logged through the service
 * provider.
 */
#include "System/DX9RenderSystem/DX9Texture.h"
#include "System/DX9RenderSystem/DX9CallCheck.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    DX9Texture::DX9Texture()
        : m_serviceProvider( nullptr )
        , m_texture( nullptr )
        , m_mode( 0 )
        , m_width( 0 )
        , m_height( 0 )
        , m_channels( 0 )
        , m_pixelFormat( PF_UNKNOWN )
    {
    }

    DX9Texture::~DX9Texture()
    {
        if( m_texture != nullptr )
        {
            m_texture->Release();
            m_texture = nullptr;
        }
    }

    void DX9Texture::initialize( ServiceProviderInterface * _serviceProvider, IDirect3DTexture9 * _texture, std::uint32_t _mode, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, PixelFormat _pixelFormat )
    {
        m_serviceProvider = _serviceProvider;
        // Takes the caller's reference without an AddRef, so the destructor's Release balances the
        // one handed in.
        m_texture = _texture;
        m_mode = _mode;
        m_width = _width;
        m_height = _height;
        m_channels = _channels;
        m_pixelFormat = _pixelFormat;
    }

    IDirect3DTexture9 * DX9Texture::getDXTexture() const
    {
        return m_texture;
    }

    std::uint32_t DX9Texture::getMode() const
    {
        return m_mode;
    }

    std::uint32_t DX9Texture::getWidth() const
    {
        return m_width;
    }

    std::uint32_t DX9Texture::getHeight() const
    {
        return m_height;
    }

    std::uint32_t DX9Texture::getChannels() const
    {
        return m_channels;
    }

    std::uint32_t DX9Texture::getDepth() const
    {
        // A 2D texture has a single depth slice.
        return 1;
    }

    PixelFormat DX9Texture::getPixelFormat() const
    {
        return m_pixelFormat;
    }

    void * DX9Texture::lock( std::int32_t * _pitch, std::uint32_t _level, const Rect & _rect, bool _readOnly )
    {
        if( m_texture == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9Texture::lock texture is not available (device reset)");

            return nullptr;
        }

        // The device hands out whatever the rectangle names: one outside the level would
        // let the caller write past the texture's memory.
        D3DSURFACE_DESC desc;
        // Bounds are checked against the requested level's own size: on a 256x256 texture, level 2
        // is 64x64, so a rect reaching 100 is rejected there.
        if( DX9_CHECK( m_serviceProvider, "GetLevelDesc", m_texture->GetLevelDesc( _level, &desc ) ) == true )
        {
            return nullptr;
        }

        // Empty or inverted rectangles fail too: left 10 with right 10 gives zero width and fails
        // the first test.
        if( _rect.left >= _rect.right || _rect.top >= _rect.bottom || _rect.right > desc.Width || _rect.bottom > desc.Height )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9Texture::lock invalid rect [%u %u %u %u] for level %u of %ux%u"
                , _rect.left, _rect.top, _rect.right, _rect.bottom, _level, desc.Width, desc.Height );

            return nullptr;
        }

        RECT rect;
        rect.left = static_cast<LONG>(_rect.left);
        rect.top = static_cast<LONG>(_rect.top);
        rect.right = static_cast<LONG>(_rect.right);
        rect.bottom = static_cast<LONG>(_rect.bottom);

        D3DLOCKED_RECT locked;
        // A read-only lock needs no write-back. The pitch is written only after a successful lock,
        // so on failure the caller's value is left as it was.
        if( DX9_CHECK( m_serviceProvider, "LockRect", m_texture->LockRect( _level, &locked, &rect, _readOnly == true ? D3DLOCK_READONLY : 0 ) ) == true )
        {
            return nullptr;
        }

        *_pitch = locked.Pitch;

        return locked.pBits;
    }

    bool DX9Texture::unlock( std::uint32_t _level )
    {
        if( m_texture == nullptr )
        {
            return false;
        }

        // True when the level was unlocked: a failure is not reported as success.
        return DX9_CHECK( m_serviceProvider, "UnlockRect", m_texture->UnlockRect( _level ) ) == false;
    }
}
