/*
 * Declares the texture object that the texture manager makes through its factory. initialize sets
 * the image, sizes and id in one call; after that only the file group and name change, and release
 * drops the image.
 */
#pragma once

#include "Interface/Render/RenderTextureInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include <cstdint>

namespace Tavik
{
    // A device image with the logical size it was made for.
    class RenderTexture
        : public RenderTextureInterface
    {
    public:
        RenderTexture();
        ~RenderTexture() override;

    public:
        void initialize( ServiceProviderInterface * _serviceProvider, const RenderImageInterfacePtr & _image, std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _id );

    public:
        void release() override;

        const RenderImageInterfacePtr & getImage() const override;

        std::uint32_t getId() const override;

        const Rect & getRect() const override;
        const Rect & getHWRect() const override;

        const float * getUV() const override;

        void setFileGroup( const tessel::const_string & _fileGroup ) override;
        const tessel::const_string & getFileGroup() const override;
        void setFileName( const tessel::const_string & _fileName ) override;
        const tessel::const_string & getFileName() const override;

        std::uint32_t getMipmaps() const override;
        std::uint32_t getWidth() const override;
        std::uint32_t getHeight() const override;
        std::uint32_t getChannels() const override;

        unsigned char * lock( std::int32_t * _pitch, std::uint32_t _level, const Rect & _rect, bool _readOnly ) override;
        void unlock( std::uint32_t _level ) override;

        std::uint32_t getMemoryUse() const override;

    protected:
        ServiceProviderInterface * m_serviceProvider;

        RenderImageInterfacePtr m_image;

        tessel::const_string m_fileGroup;
        tessel::const_string m_fileName;

        std::uint32_t m_mipmaps;
        std::uint32_t m_width;
        std::uint32_t m_height;
        std::uint32_t m_channels;

        // m_rect spans the logical width and height; m_hwRect spans the full device image, which
        // may be larger.
        Rect m_rect;
        Rect m_hwRect;

        // Left, top, right, bottom in texture space: always starting at 0, 0 and ending at the
        // logical-to-device size ratio.
        float m_uv[4];

        // Comes from the manager's counter, which is pre-incremented, so initialized textures get
        // ids from 1 upward.
        std::uint32_t m_id;
    };
}
