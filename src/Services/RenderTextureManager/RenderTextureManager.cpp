#include "Services/RenderTextureManager/RenderTextureManager.h"

#include "Interface/GraveyardInterface.h"

#include "Foundation/Factory/MethodFactoryListenerInterface.h"
#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceCreator.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"
#include "Foundation/TextureHelper.h"

#include <algorithm>
#include <cstring>

SERVICE_FACTORY( RenderTextureManager, Tavik::RenderTextureServiceInterface, Tavik::RenderTextureManager )

namespace Tavik
{
    namespace
    {
        constexpr PixelFormat s_formatA8 = 3;
        constexpr PixelFormat s_formatR8G8B8 = 10;
        constexpr PixelFormat s_formatA8R8G8B8 = 12;
        constexpr PixelFormat s_formatX8R8G8B8 = 26;

        std::uint32_t s_powerOfTwo( std::uint32_t _value )
        {
            if( _value == 0 )
            {
                return 0;
            }

            std::uint32_t power = 1;
            while( power < _value )
            {
                power <<= 1;
            }

            return power;
        }

        bool s_isPowerOfTwo( std::uint32_t _value )
        {
            return (_value & (_value - 1)) == 0;
        }

        // The four-byte device formats, whose padding imageQuality_ fills.
        bool s_isFourByteFormat( PixelFormat _format )
        {
            return (_format >= 12 && _format <= 14) || (_format >= 26 && _format <= 28);
        }

        template<class Entry>
        bool s_entryLess( const Entry & _entry, const ConstString & _fileGroup, const ConstString & _fileName )
        {
            if( _entry.fileName != _fileName )
            {
                return _entry.fileName < _fileName;
            }

            if( _entry.fileGroup != _fileGroup )
            {
                return _entry.fileGroup < _fileGroup;
            }

            return false;
        }
    }

    RenderTextureManager::RenderTextureManager()
        : m_renderSystem( nullptr )
        , m_enumerator( 0 )
        , m_debugInfo{0, 0}
        , m_supportA8( false )
        , m_supportR8G8B8( false )
    {
    }

    RenderTextureManager::~RenderTextureManager()
    {
        // Textures may outlive the manager in their holders' hands: they must not call back.
        m_factoryTextures.setListener( nullptr );
    }

    bool RenderTextureManager::initialize()
    {
        m_renderSystem = Helper::getService<RenderSystemInterface>( m_serviceProvider );

        m_debugInfo.textureMemory = 0;
        m_debugInfo.textureCount = 0;

        m_supportA8 = m_renderSystem->supportTextureFormat( s_formatA8 );
        m_supportR8G8B8 = m_renderSystem->supportTextureFormat( s_formatR8G8B8 );

        typedef MethodFactoryListenerInterface<RenderTextureManager, void (RenderTextureManager::*)(RenderTexture *), RenderTexture> TListener;
        m_factoryTextures.setListener( FactoryListenerInterfacePtr( new TListener( this, &RenderTextureManager::onRenderTextureDestroy_ ) ) );

        return true;
    }

    void RenderTextureManager::finalize()
    {
        for( TextureEntry & entry : m_textures )
        {
            entry.texture->release();
        }

        m_textures.clear();
    }

    RenderTextureManager::TVectorTextures::iterator RenderTextureManager::findTexture_( const ConstString & _fileGroup, const ConstString & _fileName )
    {
        return std::lower_bound( m_textures.begin(), m_textures.end(), nullptr, [&_fileGroup, &_fileName]( const TextureEntry & _entry, std::nullptr_t ) {
            return s_entryLess( _entry, _fileGroup, _fileName );
        } );
    }

    RenderTextureManager::TVectorTextures::const_iterator RenderTextureManager::findTexture_( const ConstString & _fileGroup, const ConstString & _fileName ) const
    {
        return std::lower_bound( m_textures.begin(), m_textures.end(), nullptr, [&_fileGroup, &_fileName]( const TextureEntry & _entry, std::nullptr_t ) {
            return s_entryLess( _entry, _fileGroup, _fileName );
        } );
    }

    RenderTextureInterfacePtr RenderTextureManager::loadTexture( const ConstString & _fileGroup, const ConstString & _fileName, const ConstString & _codecType )
    {
        (void)_codecType;

        TVectorTextures::iterator found = this->findTexture_( _fileGroup, _fileName );

        if( found != m_textures.end() && found->fileName == _fileName && found->fileGroup == _fileGroup )
        {
            return RenderTextureInterfacePtr( found->texture );
        }

        GraveyardInterface * graveyard = Helper::getService<GraveyardInterface>( m_serviceProvider );

        if( graveyard != nullptr )
        {
            RenderTextureInterfacePtr resurrected = graveyard->resurrectTexture( _fileGroup, _fileName );

            if( resurrected != nullptr )
            {
                this->cacheFileTexture( _fileGroup, _fileName, resurrected );

                return resurrected;
            }
        }

        LOGGER_ERROR( m_serviceProvider )("RenderTextureManager::loadTexture invalid create decoder '%s':'%s'"
            , _fileGroup.c_str()
            , _fileName.c_str()
            );

        return nullptr;
    }

    void RenderTextureManager::calcDeviceImage_( std::uint32_t & _width, std::uint32_t & _height, std::uint32_t & _channels, PixelFormat & _format ) const
    {
        if( s_isPowerOfTwo( _width ) == false || s_isPowerOfTwo( _height ) == false )
        {
            _width = s_powerOfTwo( _width );
            _height = s_powerOfTwo( _height );
        }

        if( _format != 0 )
        {
            return;
        }

        switch( _channels )
        {
        case 1:
            if( m_supportA8 == true )
            {
                _format = s_formatA8;
            }
            else
            {
                _format = s_formatX8R8G8B8;
                _channels = 4;
            }
            break;
        case 3:
            if( m_supportR8G8B8 == true )
            {
                _format = s_formatR8G8B8;
            }
            else
            {
                _format = s_formatX8R8G8B8;
                _channels = 4;
            }
            break;
        case 4:
            _format = s_formatA8R8G8B8;
            break;
        default:
            break;
        }
    }

    RenderTextureInterfacePtr RenderTextureManager::createRenderTexture( const RenderImageInterfacePtr & _image, std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels )
    {
        std::uint32_t id = ++m_enumerator;

        RenderTexture * texture = m_factoryTextures.createObject();
        texture->initialize( m_serviceProvider, _image, _mipmaps, _width, _height, _channels, id );

        m_debugInfo.textureMemory += texture->getMemoryUse();
        ++m_debugInfo.textureCount;

        return RenderTextureInterfacePtr( texture );
    }

    RenderTextureInterfacePtr RenderTextureManager::createTexture( std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format )
    {
        std::uint32_t hwWidth = _width;
        std::uint32_t hwHeight = _height;
        std::uint32_t hwChannels = _channels;
        PixelFormat hwFormat = _format;
        this->calcDeviceImage_( hwWidth, hwHeight, hwChannels, hwFormat );

        RenderImageInterfacePtr image = m_renderSystem->createImage( _mipmaps, hwWidth, hwHeight, hwChannels, _depth, hwFormat );

        if( image == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::createTexture_ invalid create image %dx%d"
                , hwWidth
                , hwHeight
                );

            return nullptr;
        }

        return this->createRenderTexture( image, _mipmaps, _width, _height, _channels );
    }

    RenderTextureInterfacePtr RenderTextureManager::createDynamicTexture( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format )
    {
        std::uint32_t hwWidth = _width;
        std::uint32_t hwHeight = _height;
        std::uint32_t hwChannels = _channels;
        PixelFormat hwFormat = _format;
        this->calcDeviceImage_( hwWidth, hwHeight, hwChannels, hwFormat );

        RenderImageInterfacePtr image = m_renderSystem->createDynamicImage( hwWidth, hwHeight, hwChannels, _depth, hwFormat );

        if( image == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::createDynamicTexture couldn't create image %dx%d channels %d"
                , hwWidth
                , hwHeight
                , hwChannels
                );

            return nullptr;
        }

        return this->createRenderTexture( image, 1, _width, _height, _channels );
    }

    RenderTextureInterfacePtr RenderTextureManager::createRenderTargetTexture( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format )
    {
        std::uint32_t hwWidth = _width;
        std::uint32_t hwHeight = _height;
        std::uint32_t hwChannels = _channels;
        PixelFormat hwFormat = _format;
        this->calcDeviceImage_( hwWidth, hwHeight, hwChannels, hwFormat );

        RenderImageInterfacePtr image = m_renderSystem->createRenderTargetImage( hwWidth, hwHeight, hwChannels, _depth, hwFormat );

        if( image == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderTextureManager::createRenderTargetTexture couldn't create RenderTargetTexture %dx%d %d"
                , hwWidth
                , hwHeight
                , hwChannels
                );

            return nullptr;
        }

        return this->createRenderTexture( image, 1, _width, _height, _channels );
    }

    RenderTextureInterfacePtr RenderTextureManager::getTexture( const ConstString & _fileGroup, const ConstString & _fileName ) const
    {
        TVectorTextures::const_iterator found = this->findTexture_( _fileGroup, _fileName );

        if( found == m_textures.end() || found->fileName != _fileName || found->fileGroup != _fileGroup )
        {
            return nullptr;
        }

        return RenderTextureInterfacePtr( found->texture );
    }

    bool RenderTextureManager::hasTexture( const ConstString & _fileGroup, const ConstString & _fileName, RenderTextureInterfacePtr * _texture ) const
    {
        RenderTextureInterfacePtr texture = this->getTexture( _fileGroup, _fileName );

        if( _texture != nullptr )
        {
            *_texture = texture;
        }

        return texture != nullptr;
    }

    std::uint32_t RenderTextureManager::getImageMemoryUse( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) const
    {
        std::uint32_t hwWidth = _width;
        std::uint32_t hwHeight = _height;
        std::uint32_t hwChannels = _channels;
        PixelFormat hwFormat = _format;
        this->calcDeviceImage_( hwWidth, hwHeight, hwChannels, hwFormat );

        return Helper::getTextureMemorySize( hwWidth, hwHeight, hwChannels, _depth, hwFormat );
    }

    void RenderTextureManager::imageQuality_( const RenderTextureInterfacePtr & _texture, unsigned char * _data, std::uint32_t _pitch )
    {
        const RenderImageInterfacePtr & image = _texture->getImage();

        if( image == nullptr || s_isFourByteFormat( image->getPixelFormat() ) == false )
        {
            return;
        }

        std::uint32_t width = _texture->getWidth();
        std::uint32_t height = _texture->getHeight();

        // An empty picture has no edge to repeat.
        if( width == 0 || height == 0 )
        {
            return;
        }

        std::uint32_t hwWidth = image->getWidth();
        std::uint32_t hwHeight = image->getHeight();

        if( width < hwWidth )
        {
            LOGGER_INFO( m_serviceProvider )("imageQuality_ width %d - %d"
                , width
                , hwWidth
                );

            // Every format that gets here holds four bytes a pixel, whatever padding the pitch has.
            const std::uint32_t pixelSize = 4;

            for( std::uint32_t row = 0; row != height; ++row )
            {
                unsigned char * line = _data + row * _pitch;

                std::memcpy( line + width * pixelSize, line + (width - 1) * pixelSize, pixelSize );
            }
        }

        if( height < hwHeight )
        {
            LOGGER_INFO( m_serviceProvider )("imageQuality_ height %d - %d"
                , height
                , hwHeight
                );

            std::memcpy( _data + height * _pitch, _data + (height - 1) * _pitch, _pitch );
        }
    }

    void RenderTextureManager::cacheFileTexture( const ConstString & _fileGroup, const ConstString & _fileName, const RenderTextureInterfacePtr & _texture )
    {
        _texture->setFileGroup( _fileGroup );
        _texture->setFileName( _fileName );

        TVectorTextures::iterator found = this->findTexture_( _fileGroup, _fileName );

        if( found == m_textures.end() || found->fileName != _fileName || found->fileGroup != _fileGroup )
        {
            m_textures.insert( found, TextureEntry{_fileGroup, _fileName, static_cast<RenderTexture *>(_texture.get())} );
        }

        LOGGER_INFO( m_serviceProvider )("RenderEngine::cacheFileTexture cache texture %s"
            , _fileName.c_str()
            );
    }

    bool RenderTextureManager::saveImage( const RenderTextureInterfacePtr & _texture, const ConstString & _fileGroup, const ConstString & _codecType, const ConstString & _fileName )
    {
        (void)_texture;
        (void)_codecType;

        LOGGER_ERROR( m_serviceProvider )("RenderEngine::saveImage : can't create file '%s' '%s'"
            , _fileGroup.c_str()
            , _fileName.c_str()
            );

        return false;
    }

    void RenderTextureManager::visitTexture( VisitorRenderTextureInterface * _visitor )
    {
        for( const TextureEntry & entry : m_textures )
        {
            _visitor->visitRenderTexture( entry.texture );
        }
    }

    const RenderTextureDebugInfo & RenderTextureManager::getTextureDebugInfo() const
    {
        return m_debugInfo;
    }

    void RenderTextureManager::onRenderTextureDestroy_( RenderTexture * _texture )
    {
        const ConstString & fileGroup = _texture->getFileGroup();
        const ConstString & fileName = _texture->getFileName();

        TVectorTextures::iterator found = this->findTexture_( fileGroup, fileName );

        // Only this texture's own entry: a second texture cached under a taken name has none.
        if( found != m_textures.end() && found->texture == _texture )
        {
            m_textures.erase( found );
        }

        m_debugInfo.textureMemory -= std::min( m_debugInfo.textureMemory, _texture->getMemoryUse() );
        --m_debugInfo.textureCount;

        GraveyardInterface * graveyard = Helper::getService<GraveyardInterface>( m_serviceProvider );

        if( graveyard != nullptr )
        {
            graveyard->buryTexture( fileGroup, fileName, _texture );
        }

        _texture->release();
    }
}
