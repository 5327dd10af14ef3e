/*
 * An image drawn from two files: a colour texture with its uv in m_uv and a separate alpha texture
 * with its uv in m_uvAlpha, each with its own codec. _loader reads both from the record; _isValid
 * only checks that both files exist; _compile loads the colour through loadImageFrame_, which sets
 * sizes and coordinates from it, and then the alpha into m_textureAlpha. Codecs left empty by the
 * record are looked up at compile time.
 */
#include "Resources/ResourceImageMultiplyRGBAndAlpha/ResourceImageMultiplyRGBAndAlpha.h"

#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    ResourceImageMultiplyRGBAndAlpha::ResourceImageMultiplyRGBAndAlpha()
    {
    }

    ResourceImageMultiplyRGBAndAlpha::~ResourceImageMultiplyRGBAndAlpha()
    {
    }

    void ResourceImageMultiplyRGBAndAlpha::accept( ResourceVisitor * _visitor )
    {
        _visitor->visitImageMultiplyRGBAndAlpha( this );
    }

    bool ResourceImageMultiplyRGBAndAlpha::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceImageMultiplyRGBAndAlpha *>(_metadata);

        this->resetImage_( mt::vec4f( 0.f, 0.f, 1.f, 1.f ) );
        // Both uv sets start as the whole image; the record may narrow either one.
        m_uvAlpha = mt::vec4f( 0.f, 0.f, 1.f, 1.f );
        m_isWrapU = metadata->has_WrapU() == true ? metadata->get_WrapU() : false;
        m_isWrapV = metadata->has_WrapV() == true ? metadata->get_WrapV() : false;

        m_fileRGBPath = metadata->get_PathRGB();

        if( metadata->has_CodecRGB() == true )
        {
            m_codecRGBType = metadata->get_CodecRGB();
        }

        if( metadata->has_UVRGB() == true )
        {
            m_uv = metadata->get_UVRGB();
        }

        m_fileAlphaPath = metadata->get_PathAlpha();

        if( metadata->has_CodecAlpha() == true )
        {
            m_codecAlphaType = metadata->get_CodecAlpha();
        }

        if( metadata->has_UVAlpha() == true )
        {
            m_uvAlpha = metadata->get_UVAlpha();
        }

        // The max size is read from the record with no presence check, unlike the single-file
        // image.
        this->setImageSizes_( metadata->get_MaxSize()
            , metadata->has_Size() == true ? &metadata->get_Size() : nullptr
            , metadata->has_Offset() == true ? &metadata->get_Offset() : nullptr );

        return true;
    }

    bool ResourceImageMultiplyRGBAndAlpha::_isValid()
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        // Only existence is checked: no decoder is opened and no size or limit is tested, unlike
        // the single-file image.
        return fileService != nullptr
            && fileService->existFile( m_category, m_fileRGBPath, nullptr ) == true
            && fileService->existFile( m_category, m_fileAlphaPath, nullptr ) == true;
    }

    bool ResourceImageMultiplyRGBAndAlpha::_compile()
    {
        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

        // The codec found is stored, so a later compile reuses it without another lookup.
        if( m_codecRGBType.size() == 0 && codecService != nullptr )
        {
            m_codecRGBType = codecService->findCodecType( m_fileRGBPath );
        }

        // loadImageFrame_ logs its own line on failure; this one adds the codec.
        if( this->loadImageFrame_( m_category, m_fileRGBPath, m_codecRGBType ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceImageMultiplyRGBAndAlpha::_compile: '%s' can't load rgb image file '%s' codec '%s'"
                , m_name.c_str()
                , m_fileRGBPath.c_str()
                , m_codecRGBType.c_str()
                );

            return false;
        }

        if( m_codecAlphaType.size() == 0 && codecService != nullptr )
        {
            m_codecAlphaType = codecService->findCodecType( m_fileAlphaPath );
        }

        RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );

        RenderTextureInterfacePtr textureAlpha;
        if( textureService != nullptr )
        {
            // Without a texture service the alpha texture stays null and takes the failure path.
            textureAlpha = textureService->loadTexture( m_category, m_fileAlphaPath, m_codecAlphaType );
        }

        if( textureAlpha == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceImageMultiplyRGBAndAlpha::_compile: '%s' can't load alpha image file '%s' codec '%s'"
                , m_name.c_str()
                , m_fileAlphaPath.c_str()
                , m_codecAlphaType.c_str()
                );

            // Not compiled means no release will follow: the colour texture goes now, so a
            // failed image holds no device memory.
            this->releaseTextures_();

            return false;
        }

        // Set only once both textures loaded; m_uvAlpha stays as read and is not mapped through
        // the alpha texture's rect.
        m_textureAlpha = textureAlpha;

        return true;
    }
}
