/*
 * Implements a texture as a device image plus the logical size it was asked for. The device image
 * may be larger, so the UV values give the fraction of it that the logical picture covers. Lock,
 * unlock and memory use pass through to the image, and each becomes a no-op once release has
 * dropped it. The file group and name start empty; the texture manager sets them when it caches
 * the texture.
 */
#include "Services/RenderTexture/RenderTexture.h"

#include "Foundation/TextureHelper.h"

namespace Tavik
{
    RenderTexture::RenderTexture()
        : m_serviceProvider( nullptr )
        , m_mipmaps( 0 )
        , m_width( 0 )
        , m_height( 0 )
        , m_channels( 0 )
        , m_uv{0.f, 0.f, 0.f, 0.f}
        , m_id( 0 )
    {
    }

    RenderTexture::~RenderTexture()
    {
    }

    void RenderTexture::initialize( ServiceProviderInterface * _serviceProvider, const RenderImageInterfacePtr & _image, std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _id )
    {
        m_serviceProvider = _serviceProvider;
        m_image = _image;
        m_mipmaps = _mipmaps;
        m_width = _width;
        m_height = _height;
        m_channels = _channels;
        m_id = _id;

        // UVs and m_hwRect come from the image's own size, not from the requested width and
        // height.
        std::uint32_t hwWidth = m_image->getWidth();
        std::uint32_t hwHeight = m_image->getHeight();

        // m_rect covers only the logical picture and m_hwRect covers the whole device image; the
        // texture manager loads data over m_hwRect.
        m_rect = Rect( 0, 0, m_width, m_height );
        m_hwRect = Rect( 0, 0, hwWidth, hwHeight );

        m_uv[0] = 0.f;
        m_uv[1] = 0.f;
        // Example: a 100x60 picture in a 128x64 image gives u = 100 / 128 = 0.78125 and v = 60 /
        // 64 = 0.9375. A device side of zero gives 0 instead of a division by zero.
        m_uv[2] = hwWidth != 0 ? float( m_width ) / float( hwWidth ) : 0.f;
        m_uv[3] = hwHeight != 0 ? float( m_height ) / float( hwHeight ) : 0.f;
    }

    // Drops only the image reference. Sizes, id and names stay, so the getters still answer, while
    // lock returns null and getMemoryUse returns 0.
    void RenderTexture::release()
    {
        m_image = nullptr;
    }

    const RenderImageInterfacePtr & RenderTexture::getImage() const
    {
        return m_image;
    }

    std::uint32_t RenderTexture::getId() const
    {
        return m_id;
    }

    const Rect & RenderTexture::getRect() const
    {
        return m_rect;
    }

    const Rect & RenderTexture::getHWRect() const
    {
        return m_hwRect;
    }

    const float * RenderTexture::getUV() const
    {
        return m_uv;
    }

    void RenderTexture::setFileGroup( const tessel::const_string & _fileGroup )
    {
        m_fileGroup = _fileGroup;
    }

    const tessel::const_string & RenderTexture::getFileGroup() const
    {
        return m_fileGroup;
    }

    void RenderTexture::setFileName( const tessel::const_string & _fileName )
    {
        m_fileName = _fileName;
    }

    const tessel::const_string & RenderTexture::getFileName() const
    {
        return m_fileName;
    }

    std::uint32_t RenderTexture::getMipmaps() const
    {
        return m_mipmaps;
    }

    std::uint32_t RenderTexture::getWidth() const
    {
        return m_width;
    }

    std::uint32_t RenderTexture::getHeight() const
    {
        return m_height;
    }

    std::uint32_t RenderTexture::getChannels() const
    {
        return m_channels;
    }

    unsigned char * RenderTexture::lock( std::int32_t * _pitch, std::uint32_t _level, const Rect & _rect, bool _readOnly )
    {
        if( m_image == nullptr )
        {
            return nullptr;
        }

        // The image's lock result is handed back as bytes; the caller unlocks the same level when
        // done.
        return static_cast<unsigned char *>(m_image->lock( _pitch, _level, _rect, _readOnly ));
    }

    void RenderTexture::unlock( std::uint32_t _level )
    {
        if( m_image == nullptr )
        {
            return;
        }

        m_image->unlock( _level );
    }

    std::uint32_t RenderTexture::getMemoryUse() const
    {
        if( m_image == nullptr )
        {
            return 0;
        }

        // Memory is measured on the device image, so a 100x60 picture held in a 128x64 image
        // counts as 128x64.
        return Helper::getTextureMemorySize( m_image->getWidth(), m_image->getHeight(), m_image->getChannels(), m_image->getDepth(), m_image->getPixelFormat() );
    }
}
