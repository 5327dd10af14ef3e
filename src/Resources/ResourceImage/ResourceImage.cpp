/*
 * Shared work of the image resources: resetting the fields a loader starts from, loading the
 * colour texture and deriving sizes and texture coordinates from it, and dropping the textures on
 * release. Subclass loaders call resetImage_ and then setImageSizes_; their compile calls
 * loadImageFrame_, which fills any size left under 1 from the texture and maps m_uv into the
 * texture's hardware image. memoryUse adds the device memory of whichever textures are held.
 */
#include "Resources/ResourceImage/ResourceImage.h"

#include "Interface/Render/RenderTextureServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    ResourceImage::ResourceImage()
        : m_isAlpha( false )
        , m_isUVRotate( false )
        , m_isWrapU( false )
        , m_isWrapV( false )
    {
    }

    ResourceImage::~ResourceImage()
    {
    }

    std::size_t ResourceImage::memoryUse() const
    {
        // The base reference's memory plus each texture held, so a released resource counts only
        // the base.
        std::size_t memory = ResourceReference::memoryUse();

        if( m_texture != nullptr )
        {
            memory += m_texture->getMemoryUse();
        }

        if( m_textureAlpha != nullptr )
        {
            memory += m_textureAlpha->getMemoryUse();
        }

        return memory;
    }

    void ResourceImage::_release()
    {
        this->releaseTextures_();
    }

    void ResourceImage::releaseTextures_()
    {
        if( m_texture != nullptr )
        {
            // The message comes before the pointer is cleared because it reads the file name from
            // the texture.
            LOGGER_INFO( m_serviceProvider )( "ResourceImage::_release %s release texture %s"
                , m_name.c_str()
                , m_texture->getFileName().c_str()
                );

            m_texture = nullptr;
        }

        if( m_textureAlpha != nullptr )
        {
            LOGGER_INFO( m_serviceProvider )( "ResourceImage::_release %s release texture alpha %s"
                , m_name.c_str()
                , m_textureAlpha->getFileName().c_str()
                );

            m_textureAlpha = nullptr;
        }
    }

    void ResourceImage::resetImage_( const mt::vec4f & _uv )
    {
        m_uv = _uv;
        m_maxSize = mt::vec2f( 0.f, 0.f );
        m_size = mt::vec2f( 0.f, 0.f );
        m_offset = mt::vec2f( 0.f, 0.f );
        // Alpha is on until a compile learns the texture's channel count.
        m_isAlpha = true;
        m_isUVRotate = false;
        m_isWrapU = false;
        m_isWrapV = false;
    }

    void ResourceImage::setImageSizes_( const mt::vec2f & _maxSize, const mt::vec2f * _size, const mt::vec2f * _offset )
    {
        m_maxSize = _maxSize;
        // Without a drawn size the whole image is drawn, e.g. a max size of 256x128 gives a size
        // of 256x128.
        m_size = _size != nullptr ? *_size : _maxSize;

        // Without an offset the field keeps its value, which is zero after resetImage_.
        if( _offset != nullptr )
        {
            m_offset = *_offset;
        }
    }

    bool ResourceImage::loadImageFrame_( const tessel::const_string & _category, const tessel::const_string & _path, const tessel::const_string & _codecType )
    {
        LOGGER_INFO( m_serviceProvider )( "ResourceImage::loadImageFrame_ %s load texture %s"
            , m_name.c_str()
            , _path.c_str()
            );

        RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );

        RenderTextureInterfacePtr texture;
        // Without a texture service the texture stays null and takes the error path below.
        if( textureService != nullptr )
        {
            texture = textureService->loadTexture( _category, _path, _codecType );
        }

        if( texture == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceImage::loadImageFrame_: '%s' can't load image file '%s'"
                , m_name.c_str()
                , _path.c_str()
                );

            return false;
        }

        const Rect & rect = texture->getRect();
        const RenderImageInterfacePtr & image = texture->getImage();

        float hwWidth = static_cast<float>(image->getWidth());
        float hwHeight = static_cast<float>(image->getHeight());

        // m_uvScale is the texture's rect as fractions of its hardware image: a rect 0,0,100,50 in
        // a 128x64 image gives 0, 0, 0.78125, 0.78125.
        m_uvScale.x = static_cast<float>(rect.left) / hwWidth;
        m_uvScale.y = static_cast<float>(rect.top) / hwHeight;
        m_uvScale.z = static_cast<float>(rect.right) / hwWidth;
        m_uvScale.w = static_cast<float>(rect.bottom) / hwHeight;

        // A max size under 1 on either axis counts as undeclared, and the texture's own size is
        // used.
        if( m_maxSize.x < 1.f || m_maxSize.y < 1.f )
        {
            m_maxSize.x = static_cast<float>(texture->getWidth());
            m_maxSize.y = static_cast<float>(texture->getHeight());
        }

        // A drawn size under 1 becomes the max size times the uv span, swapped when rotated: a max
        // of 200x100 with uv 0,0,1,0.5 gives 200x50, or 50x200 rotated.
        if( m_size.x < 1.f || m_size.y < 1.f )
        {
            float width = m_maxSize.x * (m_uv.z - m_uv.x);
            float height = m_maxSize.y * (m_uv.w - m_uv.y);

            if( m_isUVRotate == true )
            {
                m_size = mt::vec2f( height, width );
            }
            else
            {
                m_size = mt::vec2f( width, height );
            }
        }

        m_texture = texture;

        // Three channels means no alpha; any other count is taken to have it.
        m_isAlpha = texture->getChannels() != 3;

        const mt::vec4f & s = m_uvScale;
        // m_uv mapped into the hardware image: with scale 0,0,0.5,0.5 and uv 0.5,0,1,1 the result
        // is 0.25, 0, 0.5, 0.5.
        m_uvImage.x = s.x + (s.z - s.x) * m_uv.x;
        m_uvImage.y = s.y + (s.w - s.y) * m_uv.y;
        m_uvImage.z = s.x + (s.z - s.x) * m_uv.z;
        m_uvImage.w = s.y + (s.w - s.y) * m_uv.w;

        return true;
    }
}
