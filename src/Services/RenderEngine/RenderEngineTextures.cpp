// RenderEngine: the built-in textures, the null texture and the white pixel.

#include "Services/RenderEngine/RenderEngine.h"

#include "Interface/Render/RenderTextureServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

namespace Tavik
{
    // Creates a 2x2 texture and fills it from _pixels, row-major, three bytes per pixel at index
    // row * 2 + column; for example, row 1, column 0 reads _pixels[2]. _method only names the
    // caller in the error logs. Returns nullptr if creation or locking fails.
    RenderTextureInterfacePtr RenderEngine::createSolidTexture_( const char * _method, const unsigned char _pixels[4][3] )
    {
        RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );

        RenderTextureInterfacePtr texture = textureService->createTexture( 1, 2, 2, 3, 1, PF_UNKNOWN );

        if( texture == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderTextureManager::%s invalid create null texture %d:%d"
                , _method
                , 2
                , 2
                );

            return nullptr;
        }

        // The lock reports the byte length of one row in pitch, which may exceed 2 * channels, so
        // each row starts at data + row * pitch.
        std::int32_t pitch = 0;
        unsigned char * data = texture->lock( &pitch, 0, Rect( 0, 0, 2, 2 ), false );

        if( data == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderTextureManager::%s invalid lock null texture %d:%d"
                , _method
                , 2
                , 2
                );

            return nullptr;
        }

        // Written pixel by pixel in the device image's own width, so that a four-byte format is
        // filled as completely as a three-byte one, its fourth byte opaque.
        std::uint32_t channels = texture->getImage()->getChannels();

        for( std::uint32_t row = 0; row != 2; ++row )
        {
            unsigned char * line = data + row * pitch;

            for( std::uint32_t column = 0; column != 2; ++column )
            {
                const unsigned char * pixel = _pixels[row * 2 + column];
                unsigned char * out = line + column * channels;

                for( std::uint32_t channel = 0; channel != channels; ++channel )
                {
                    out[channel] = channel < 3 ? pixel[channel] : 255;
                }
            }
        }

        texture->unlock( 0 );

        return texture;
    }

    // Builds the texture that updateMaterial_ binds to slots whose material has no texture. It
    // registers the texture with the texture service under the name __null__ and keeps it in
    // m_nullTexture. Returns false and leaves m_nullTexture unchanged if the texture cannot be
    // made.
    bool RenderEngine::createNullTexture_()
    {
        // Blue, green / red, black in blue, green, red byte order.
        static const unsigned char pixels[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};

        RenderTextureInterfacePtr texture = this->createSolidTexture_( "createNullTexture_", pixels );

        if( texture == nullptr )
        {
            return false;
        }

        RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );
        textureService->cacheFileTexture( tessel::const_string::none(), Helper::stringizeString( m_serviceProvider, "__null__", 8 ), texture );

        m_nullTexture = texture;

        return true;
    }

    // Builds a 2x2 all-white texture, opaque in a four-channel format, and registers it as
    // WhitePixel. It keeps the texture in m_whitePixelTexture and fails the same way
    // createNullTexture_ does.
    bool RenderEngine::createWhitePixelTexture_()
    {
        static const unsigned char pixels[4][3] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}};

        RenderTextureInterfacePtr texture = this->createSolidTexture_( "createWhitePixelTexture_", pixels );

        if( texture == nullptr )
        {
            return false;
        }

        RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );
        textureService->cacheFileTexture( tessel::const_string::none(), Helper::stringizeString( m_serviceProvider, "WhitePixel", 10 ), texture );

        m_whitePixelTexture = texture;

        return true;
    }

    // A null texture returns false without reaching the render system; otherwise the result is
    // whatever the render system reports for the texture's image.
    bool RenderEngine::passTextureImage( const RenderTextureInterfacePtr & _texture, std::uint32_t _value )
    {
        if( _texture == nullptr )
        {
            return false;
        }

        return m_renderSystem->passTextureImage( _texture->getImage(), _value );
    }
}
