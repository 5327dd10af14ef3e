#pragma once

#include "Interface/Render/RenderImageInterface.h"

#include "Host/Direct3D9/Direct3D9.h"

namespace Tavik
{
    class ServiceProviderInterface;

    // An image of the render system: one Direct3D texture whose levels are locked and unlocked.
    class DX9Texture
        : public RenderImageInterface
    {
    public:
        DX9Texture();
        ~DX9Texture() override;

    public:
        void initialize( ServiceProviderInterface * _serviceProvider, IDirect3DTexture9 * _texture, std::uint32_t _mode, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, PixelFormat _pixelFormat );

        // Null for a render target whose device was reset and could not give it back.
        IDirect3DTexture9 * getDXTexture() const;

    public:
        std::uint32_t getMode() const override;
        std::uint32_t getWidth() const override;
        std::uint32_t getHeight() const override;
        std::uint32_t getChannels() const override;
        std::uint32_t getDepth() const override;
        PixelFormat getPixelFormat() const override;

        void * lock( std::int32_t * _pitch, std::uint32_t _level, const Rect & _rect, bool _readOnly ) override;
        bool unlock( std::uint32_t _level ) override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        IDirect3DTexture9 * m_texture;
        std::uint32_t m_mode;
        std::uint32_t m_width;
        std::uint32_t m_height;
        std::uint32_t m_channels;
        PixelFormat m_pixelFormat;
    };
}
