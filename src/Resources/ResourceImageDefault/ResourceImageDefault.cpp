/*
 * A single-file image resource. _loader fills the shared image fields from its record, starting
 * from resetImage_; _isValid checks that the file exists and decodes, that its size is within the
 * configured texture limits and that it matches the declared size; _compile loads the texture
 * through loadImageFrame_. setImagePath points the resource at another file at run time, dropping
 * the texture so that the next compile loads the new one.
 */
#include "Resources/ResourceImageDefault/ResourceImageDefault.h"

#include "Resources/ResourceImage/ImageFileHelper.h"
#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Kernel/ConfigServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <cstdint>

namespace Tavik
{
    namespace
    {
        // The codec for a path, or the none string when there is no codec service.
        const tessel::const_string & s_findCodecType( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _path )
        {
            CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( _serviceProvider );

            if( codecService == nullptr )
            {
                return tessel::const_string::none();
            }

            return codecService->findCodecType( _path );
        }
    }

    ResourceImageDefault::ResourceImageDefault()
        : m_validNoExist( false )
    {
    }

    ResourceImageDefault::~ResourceImageDefault()
    {
    }

    void ResourceImageDefault::accept( ResourceVisitor * _visitor )
    {
        _visitor->visitImageDefault( this );
    }

    bool ResourceImageDefault::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceImageDefault *>(_metadata);

        // Reset first, so every field the record leaves out starts from the same values: whole
        // image, alpha on, no wrap, zero sizes.
        this->resetImage_( mt::vec4f( 0.f, 0.f, 1.f, 1.f ) );

        m_filePath = metadata->get_Path();

        if( metadata->has_Codec() == true )
        {
            m_codecType = metadata->get_Codec();
        }

        if( m_codecType.size() == 0 )
        {
            m_codecType = s_findCodecType( m_serviceProvider, m_filePath );
        }

        if( metadata->has_Alpha() == true )
        {
            m_isAlpha = metadata->get_Alpha();
        }

        if( metadata->has_WrapU() == true )
        {
            m_isWrapU = metadata->get_WrapU();
        }

        if( metadata->has_WrapV() == true )
        {
            m_isWrapV = metadata->get_WrapV();
        }

        // Without a max size in the record, the zero from resetImage_ stays, and compile takes the
        // texture's size.
        this->setImageSizes_( metadata->has_MaxSize() == true ? metadata->get_MaxSize() : m_maxSize
            , metadata->has_Size() == true ? &metadata->get_Size() : nullptr
            , metadata->has_Offset() == true ? &metadata->get_Offset() : nullptr );

        m_validNoExist = metadata->has_NoExist() == true ? metadata->get_NoExist() : false;

        return true;
    }

    bool ResourceImageDefault::_isValid()
    {
        bool exist;
        ImageCodecDataInfo dataInfo;

        if( Helper::validImageFile( m_serviceProvider, "ResourceImageDefault::_isValid", m_name, m_category, m_filePath, m_codecType, m_validNoExist, &exist, &dataInfo ) == false )
        {
            return false;
        }

        // A missing file allowed by the record skips all size checks.
        if( exist == false )
        {
            return true;
        }

        std::uint32_t width = dataInfo.width;
        std::uint32_t height = dataInfo.height;

        // 2048 on each axis unless the config's Limit section gives TextureWidth or TextureHeight.
        std::uint32_t limitWidth = 2048;
        std::uint32_t limitHeight = 2048;

        ConfigServiceInterface * configService = Helper::getService<ConfigServiceInterface>( m_serviceProvider );

        if( configService != nullptr )
        {
            limitWidth = configService->getValue( "Limit", "TextureWidth", limitWidth );
            limitHeight = configService->getValue( "Limit", "TextureHeight", limitHeight );
        }

        // With the default limits a 4096x1024 file fails here.
        if( width > limitWidth || height > limitHeight )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceImageDefault::_isValid %s file %s:%s invalid limit %d:%d texture size %d:%d "
                , m_name.c_str()
                , m_category.c_str()
                , m_filePath.c_str()
                , limitWidth
                , limitHeight
                , width
                , height
                );

            return false;
        }

        // The declared size is the drawn size, or the max size when the drawn size is under 1 on
        // either axis.
        mt::vec2f declared = m_size;

        if( declared.x < 1.f || declared.y < 1.f )
        {
            declared = m_maxSize;
        }

        float fileWidth = static_cast<float>(width);
        float fileHeight = static_cast<float>(height);

        if( declared.x == fileWidth && declared.y == fileHeight )
        {
            return true;
        }

        // Small declared sizes stand for images whose size the game does not care about.
        if( declared.x > 4.f && declared.y > 4.f )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceImage::_isValid: '%s' file '%s:%s' incorrect size %f:%f texture %f:%f"
                , m_name.c_str()
                , m_category.c_str()
                , m_filePath.c_str()
                , declared.x
                , declared.y
                , fileWidth
                , fileHeight
                );

            return false;
        }

        return true;
    }

    bool ResourceImageDefault::_compile()
    {
        return this->loadImageFrame_( m_category, m_filePath, m_codecType );
    }

    void ResourceImageDefault::setImagePath( const tessel::const_string & _path )
    {
        m_filePath = _path;
        m_codecType = s_findCodecType( m_serviceProvider, _path );

        // Only the texture goes: m_maxSize and m_size stay, so the next compile keeps them and
        // does not take the new file's size unless they are under 1.
        m_texture = nullptr;

        m_uv = mt::vec4f( 0.f, 0.f, 1.f, 1.f );
        m_isAlpha = true;
        m_isUVRotate = false;
        m_isWrapU = false;
        m_isWrapV = false;
    }
}
