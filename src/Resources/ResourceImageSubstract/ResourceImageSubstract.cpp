/*
 * Implements an image that is a UV rectangle of another named image resource. _loader stores the
 * rectangle, the source's name and the optional flags and sizes. _compile gets the source through
 * the resource service, which adds a reference, then shares its textures and UV scale and fills in
 * any missing size from it. _release gives that reference back.
 */
#include "Resources/ResourceImageSubstract/ResourceImageSubstract.h"

#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Resource/ResourceServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    namespace
    {
        // The part of the source that the rectangle covers, its sides exchanged when the part
        // is stored rotated.
        mt::vec2f s_partSize( const mt::vec4f & _uv, const mt::vec2f & _source, bool _rotate )
        {
            // For example, uv (0.25, 0, 0.75, 0.5) over a 512 x 256 source gives 256 x 128, or 128
            // x 256 when rotated.
            float width = (_uv.z - _uv.x) * _source.x;
            float height = (_uv.w - _uv.y) * _source.y;

            return _rotate == true ? mt::vec2f( height, width ) : mt::vec2f( width, height );
        }
    }

    ResourceImageSubstract::ResourceImageSubstract()
        : m_resourceImage( nullptr )
    {
    }

    ResourceImageSubstract::~ResourceImageSubstract()
    {
    }

    void ResourceImageSubstract::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    bool ResourceImageSubstract::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceImageSubstract *>(_metadata);

        this->resetImage_( metadata->get_UV() );

        m_resourceImageName = metadata->get_Image();

        // Rotation and alpha change only when the record has them; otherwise they keep what
        // resetImage_ left.
        if( metadata->has_UVRotate() == true )
        {
            m_isUVRotate = metadata->get_UVRotate();
        }

        if( metadata->has_Alpha() == true )
        {
            m_isAlpha = metadata->get_Alpha();
        }

        // A missing size or offset is passed as null rather than as a zero value.
        this->setImageSizes_( metadata->get_MaxSize()
            , metadata->has_Size() == true ? &metadata->get_Size() : nullptr
            , metadata->has_Offset() == true ? &metadata->get_Offset() : nullptr );

        return true;
    }

    bool ResourceImageSubstract::_compile()
    {
        if( m_resourceImageName.size() == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceImageSubstract::_compile '%s' not setup image resource"
                , m_name.c_str()
                );

            return false;
        }

        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        ResourceReference * resource = nullptr;
        // Without a resource service the resource stays null, and the same error is logged as for
        // an unknown name.
        if( resourceService != nullptr )
        {
            resource = resourceService->getResource( m_resourceImageName );
        }

        if( resource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceImageSubstract::_compile '%s' invalid get image resource '%s'"
                , m_name.c_str()
                , m_resourceImageName.c_str()
                );

            return false;
        }

        // A source of another kind has no textures or sizes to share: refused, its reference
        // given back.
        ResourceImage * source = dynamic_cast<ResourceImage *>(resource);

        if( source == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceImageSubstract::_compile '%s' resource '%s' not ResourceImage '%s'"
                , m_name.c_str()
                , m_resourceImageName.c_str()
                , resource->getType().c_str()
                );

            resource->decrementReference();

            return false;
        }

        // The reference taken by getResource is kept until _release.
        m_resourceImage = source;

        m_texture = source->getTexture();
        m_textureAlpha = source->getTextureAlpha();

        // A size below one pixel on either axis, such as an unset 0, is taken from the source's
        // part instead.
        if( m_maxSize.x < 1.f || m_maxSize.y < 1.f )
        {
            m_maxSize = s_partSize( m_uv, source->getMaxSize(), m_isUVRotate );
        }

        if( m_size.x < 1.f || m_size.y < 1.f )
        {
            m_size = s_partSize( m_uv, source->getSize(), m_isUVRotate );
        }

        // The image and alpha textures are both sampled through the same rectangle.
        m_uvImage = m_uv;
        m_uvAlpha = m_uv;
        m_uvScale = source->getUVScale();
        // Wrapping is off because the rectangle is only part of the source texture.
        m_isWrapU = false;
        m_isWrapV = false;

        return true;
    }

    void ResourceImageSubstract::_release()
    {
        ResourceImage::_release();

        // The pointer is cleared after the reference is given back, so a second release gives
        // nothing back.
        if( m_resourceImage != nullptr )
        {
            m_resourceImage->decrementReference();
            m_resourceImage = nullptr;
        }
    }
}
