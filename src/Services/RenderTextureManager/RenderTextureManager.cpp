/*
 * Creates textures and caches those loaded from files. Each texture is a device image, rounded up
 * in size and given a format by calcDeviceImage_, wrapped in a RenderTexture from
 * m_factoryTextures that remembers the logical size. File textures are listed in m_textures, a
 * vector of raw pointers kept sorted by file name, then group, and loadTexture tries that cache,
 * then the graveyard, then a prefetched decoder, then a newly opened one. When the factory
 * destroys a texture, its listener calls onRenderTextureDestroy_, which removes the entry, updates
 * the debug totals, buries the texture and releases its image. initialize must run first: it
 * fetches the render system, samples format support and installs the listener.
 */
#include "Services/RenderTextureManager/RenderTextureManager.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Render/GraveyardInterface.h"
#include "Interface/File/PrefetcherServiceInterface.h"

#include "Foundation/Factory/MethodFactoryListenerInterface.h"
#include "Kernel/FileDecoder/FileDecoder.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Foundation/TextureHelper.h"

#include <algorithm>
#include <cstring>

SERVICE_FACTORY( RenderTextureManager, Tavik::RenderTextureServiceInterface, Tavik::RenderTextureManager )

namespace Tavik
{
    namespace
    {
        // The four-byte device formats, whose padding imageQuality_ fills.
        bool s_isFourByteFormat( PixelFormat _format )
        {
            // Two inclusive ranges of PixelFormat values; a format outside them is skipped by
            // imageQuality_.
            return (_format >= 12 && _format <= 14) || (_format >= 26 && _format <= 28);
        }

        // Orders entries by file name first and group second. m_textures must stay sorted by this
        // same key for the binary search in findTexture_. Example: group zz with name a.png sorts
        // before group ui with name b.png, because names are compared first.
        template<class Entry>
        bool s_entryLess( const Entry & _entry, const tessel::const_string & _fileGroup, const tessel::const_string & _fileName )
        {
            if( _entry.fileName != _fileName )
            {
                return _entry.fileName < _fileName;
            }

            if( _entry.fileGroup != _fileGroup )
            {
                return _entry.fileGroup < _fileGroup;
            }

            // Equal keys are not less, so lower_bound stops on the matching entry itself.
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
        // The render system must already be registered: the support queries below call it
        // directly.
        m_renderSystem = Helper::getService<RenderSystemInterface>( m_serviceProvider );

        m_debugInfo.textureMemory = 0;
        m_debugInfo.textureCount = 0;

        // Device support is sampled once here, and calcDeviceImage_ reads these flags for every
        // texture made later.
        m_supportA8 = m_renderSystem->supportTextureFormat( PF_A8 );
        m_supportR8G8B8 = m_renderSystem->supportTextureFormat( PF_R8G8B8 );

        typedef MethodFactoryListenerInterface<RenderTextureManager, void (RenderTextureManager::*)(RenderTexture *), RenderTexture> TListener;
        // Ties texture destruction to onRenderTextureDestroy_, which keeps m_textures and the
        // debug totals in step with the live textures.
        m_factoryTextures.setListener( FactoryListenerInterfacePtr( new TListener( this, &RenderTextureManager::onRenderTextureDestroy_ ) ) );

        return true;
    }

    void RenderTextureManager::finalize()
    {
        // Only cached file textures are released here, since dynamic and render-target textures
        // are never listed. The texture objects stay with their holders, and their later
        // destruction finds no entry to remove.
        for( TextureEntry & entry : m_textures )
        {
            entry.texture->release();
        }

        m_textures.clear();
    }

    RenderTextureManager::TVectorTextures::iterator RenderTextureManager::findTexture_( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName )
    {
        // Binary search for the first entry not less than the key; the nullptr value is unused
        // because the key travels in the lambda captures. Callers must still compare both names,
        // since the result may be end or a different entry.
        return std::lower_bound( m_textures.begin(), m_textures.end(), nullptr, [&_fileGroup, &_fileName]( const TextureEntry & _entry, std::nullptr_t ) {
            return s_entryLess( _entry, _fileGroup, _fileName );
        } );
    }

    // Const twin of the search above, used by getTexture.
    RenderTextureManager::TVectorTextures::const_iterator RenderTextureManager::findTexture_( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName ) const
    {
        return std::lower_bound( m_textures.begin(), m_textures.end(), nullptr, [&_fileGroup, &_fileName]( const TextureEntry & _entry, std::nullptr_t ) {
            return s_entryLess( _entry, _fileGroup, _fileName );
        } );
    }

    // Lookup order is cache, graveyard, prefetcher, fresh decoder. Every texture found or made
    // outside the cache goes through cacheFileTexture, so the next call for the same names takes
    // the first branch.
    RenderTextureInterfacePtr RenderTextureManager::loadTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName, const tessel::const_string & _codecType )
    {
        TVectorTextures::iterator found = this->findTexture_( _fileGroup, _fileName );

        if( found != m_textures.end() && found->fileName == _fileName && found->fileGroup == _fileGroup )
        {
            // The cache entry holds only a raw pointer; the caller gets a new smart pointer made
            // from it.
            return RenderTextureInterfacePtr( found->texture );
        }

        GraveyardInterface * graveyard = Helper::getService<GraveyardInterface>( m_serviceProvider );

        if( graveyard != nullptr )
        {
            // A texture buried on destruction (see onRenderTextureDestroy_) can come back under
            // the same group and name without decoding. It is cached again so that later lookups
            // find it.
            RenderTextureInterfacePtr resurrected = graveyard->resurrectTexture( _fileGroup, _fileName );

            if( resurrected != nullptr )
            {
                this->cacheFileTexture( _fileGroup, _fileName, resurrected );

                return resurrected;
            }
        }

        ImageDecoderInterfacePtr decoder;

        // Without a prefetcher nothing is prefetched: the file is loaded here.
        PrefetcherServiceInterface * prefetcher = Helper::getService<PrefetcherServiceInterface>( m_serviceProvider );

        // A prefetched decoder may already have been read, so it is rewound to the start. A failed
        // rewind returns null instead of falling back to opening the file.
        if( prefetcher != nullptr && prefetcher->getImageDecoder( _fileGroup, _fileName, _codecType, decoder ) == true )
        {
            if( decoder->rewind() == false )
            {
                LOGGER_ERROR( m_serviceProvider )("RenderTextureManager::loadTexture invalid rewind decoder '%s':'%s'"
                    , _fileGroup.c_str()
                    , _fileName.c_str()
                    );

                return nullptr;
            }
        }
        else
        {
            decoder = this->createImageDecoder_( _fileGroup, _fileName, _codecType );

            if( decoder == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("RenderTextureManager::loadTexture invalid create decoder '%s':'%s'"
                    , _fileGroup.c_str()
                    , _fileName.c_str()
                    );

                return nullptr;
            }
        }

        // On failure nothing is cached, so a later call runs the whole chain again.
        RenderTextureInterfacePtr texture = this->createTextureFromDecoder_( decoder );

        if( texture == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderTextureManager::loadTexture invalid create texure '%s':'%s'"
                , _fileGroup.c_str()
                , _fileName.c_str()
                );

            return nullptr;
        }

        this->cacheFileTexture( _fileGroup, _fileName, texture );

        return texture;
    }

    ImageDecoderInterfacePtr RenderTextureManager::createImageDecoder_( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName, const tessel::const_string & _codecType )
    {
        FileDecoderRequest request( _fileGroup, _fileName, _codecType );
        // Each message covers one way opening can fail: no file, no decoder for the codec, or a
        // decoder that was not prepared.
        request.noFile = "RenderEngine::createImageDecoder_: Image file '{group}:{path}' was not found";
        request.noDecoder = "RenderEngine::createImageDecoder_: Image decoder '{codec}' for file '{group}:{path}' was not found";
        request.notPrepared = "RenderEngine::createImageDecoder_: Image decoder '{codec}' for file '{group}:{path}' was not initialize";

        DecoderInterfacePtr decoder = Helper::openFileDecoder<DecoderInterface>( m_serviceProvider, request );

        // The generic decoder is cast down with no type check, so _codecType must name an image
        // codec; a null decoder yields a null result.
        return ImageDecoderInterfacePtr( static_cast<ImageDecoderInterface *>(decoder.get()) );
    }

    RenderTextureInterfacePtr RenderTextureManager::createTextureFromDecoder_( const ImageDecoderInterfacePtr & _decoder )
    {
        // The codec info is read as image info. Its logical size, channels, depth and format are
        // what createTexture rounds up for the device.
        const ImageCodecDataInfo * dataInfo = static_cast<const ImageCodecDataInfo *>(_decoder->getCodecDataInfo());

        RenderTextureInterfacePtr texture = this->createTexture( dataInfo->mipmaps, dataInfo->width, dataInfo->height, dataInfo->channels, dataInfo->depth, dataInfo->format );

        if( texture == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::createTextureFromDecoder_: invalid create texture %d mipmaps %d:%d channels %d format %d"
                , dataInfo->mipmaps
                , dataInfo->width
                , dataInfo->height
                , dataInfo->channels
                , dataInfo->format
                );

            return nullptr;
        }

        // Decoding targets the full device rectangle, so each level is locked over the whole
        // device image, padding included.
        if( this->loadTextureImageData( texture, texture->getHWRect(), _decoder ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::createTextureFromDecoder_: invalid decode texture");

            return nullptr;
        }

        return texture;
    }

    bool RenderTextureManager::loadTextureImageData( const RenderTextureInterfacePtr & _texture, const Rect & _rect, const ImageDecoderInterfacePtr & _decoder )
    {
        const RenderImageInterfacePtr & image = _texture->getImage();

        std::uint32_t hwWidth = image->getWidth();
        std::uint32_t hwHeight = image->getHeight();
        std::uint32_t hwChannels = image->getChannels();
        std::uint32_t hwDepth = image->getDepth();
        PixelFormat hwFormat = image->getPixelFormat();

        std::uint32_t mipmaps = _texture->getMipmaps();

        for( std::uint32_t level = 0; level != mipmaps; ++level )
        {
            // A level is locked over its own size: the rectangle shrinks with the level.
            Rect rect( _rect.left >> level, _rect.top >> level, std::max( _rect.right >> level, 1u ), std::max( _rect.bottom >> level, 1u ) );

            std::int32_t pitch = 0;
            unsigned char * data = _texture->lock( &pitch, level, rect, false );

            if( data == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("RenderEngine::loadTextureImageData Invalid lock");

                return false;
            }

            // Options are set for each level because lock can return a different pitch per level.
            // The channel count is the device's, which calcDeviceImage_ may have raised from 1 or
            // 3 to 4.
            ImageCodecOptions options;
            options.flags = 0;
            options.pitch = static_cast<std::uint32_t>(pitch);
            options.channels = hwChannels;
            _decoder->setOptions( &options );

            // The size limit is the device level's full size, taken from the image's own width,
            // height and format, not the logical picture's.
            std::uint32_t size = Helper::getTextureMemorySize( hwWidth >> level, hwHeight >> level, hwChannels, hwDepth, hwFormat );

            // A zero result means failure. This level is unlocked before returning, while levels
            // already written keep their data.
            if( _decoder->decode( data, size ) == 0 )
            {
                LOGGER_ERROR( m_serviceProvider )("RenderEngine::loadTextureImageData Invalid decode");

                _texture->unlock( level );

                return false;
            }

            // Edge repetition runs only for single-level textures, and while the level is still
            // locked so that data is still valid.
            if( mipmaps == 1 )
            {
                this->imageQuality_( _texture, data, static_cast<std::uint32_t>(pitch) );
            }

            _texture->unlock( level );
        }

        LOGGER_VERBOSE_LEVEL( m_serviceProvider, LM_ERROR, LM_FLAG_PROFILER )("(%.4f)"
            , 0.0
            );

        LOGGER_VERBOSE_LEVEL( m_serviceProvider, LM_ERROR, LM_FLAG_PROFILER )("texture decode %s"
            , _texture->getFileName().c_str()
            );

        return true;
    }

    void RenderTextureManager::calcDeviceImage_( std::uint32_t & _width, std::uint32_t & _height, std::uint32_t & _channels, PixelFormat & _format ) const
    {
        // Both sides are always rounded, even when the caller names a format; the format is only
        // chosen here when the caller passed 0.
        _width = Helper::nextPowerOfTwo( _width );
        _height = Helper::nextPowerOfTwo( _height );

        if( _format != 0 )
        {
            return;
        }

        switch( _channels )
        {
        case 1:
            // Example: one channel with format 0 and no A8 support gives X8R8G8B8 and 4 channels,
            // so the device image holds four bytes per pixel.
            if( m_supportA8 == true )
            {
                _format = PF_A8;
            }
            else
            {
                _format = PF_X8R8G8B8;
                _channels = 4;
            }
            break;
        case 3:
            if( m_supportR8G8B8 == true )
            {
                _format = PF_R8G8B8;
            }
            else
            {
                _format = PF_X8R8G8B8;
                _channels = 4;
            }
            break;
        case 4:
            _format = PF_A8R8G8B8;
            break;
        // Any other channel count leaves the format at 0 and the channels as they were.
        default:
            break;
        }
    }

    RenderTextureInterfacePtr RenderTextureManager::createRenderTexture( const RenderImageInterfacePtr & _image, std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels )
    {
        // Ids start at 1 and rise by one for each texture, cached or not.
        std::uint32_t id = ++m_enumerator;

        RenderTexture * texture = m_factoryTextures.createObject();
        texture->initialize( m_serviceProvider, _image, _mipmaps, _width, _height, _channels, id );

        // The debug total counts device-image memory, the same measure that
        // onRenderTextureDestroy_ later subtracts.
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

        // The image is made at device size and format, while the texture below records the
        // caller's logical size and channels; the gap between the two gives the UV ratio.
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

    // Dynamic and render-target textures are always made with a single mip level and are never
    // cached by this path.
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

    RenderTextureInterfacePtr RenderTextureManager::getTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName ) const
    {
        // Returns null unless both names match exactly; unlike loadTexture it never loads
        // anything.
        TVectorTextures::const_iterator found = this->findTexture_( _fileGroup, _fileName );

        if( found == m_textures.end() || found->fileName != _fileName || found->fileGroup != _fileGroup )
        {
            return nullptr;
        }

        return RenderTextureInterfacePtr( found->texture );
    }

    bool RenderTextureManager::hasTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName, RenderTextureInterfacePtr * _texture ) const
    {
        RenderTextureInterfacePtr texture = this->getTexture( _fileGroup, _fileName );

        // _texture may be null when only the answer is needed; when given, it is overwritten even
        // on a miss, with null.
        if( _texture != nullptr )
        {
            *_texture = texture;
        }

        return texture != nullptr;
    }

    // Reports what a texture of this size would take on the device, after the same rounding and
    // format choice as createTexture, without creating anything.
    std::uint32_t RenderTextureManager::getImageMemoryUse( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) const
    {
        std::uint32_t hwWidth = _width;
        std::uint32_t hwHeight = _height;
        std::uint32_t hwChannels = _channels;
        PixelFormat hwFormat = _format;
        this->calcDeviceImage_( hwWidth, hwHeight, hwChannels, hwFormat );

        return Helper::getTextureMemorySize( hwWidth, hwHeight, hwChannels, _depth, hwFormat );
    }

    // Copies the last column into the first padding column and the last row into the first padding
    // row, so sampling at the logical edge reads repeated edge pixels instead of whatever the
    // padding holds. Example: a 100x60 picture in 128x64: in each row bytes 400 to 403 get bytes
    // 396 to 399, then row 60 gets a copy of row 59.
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

            // Only the logical rows get the extra column; the row copy below then carries it into
            // the padding row.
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

            // The whole pitch of the last row is copied, including the column just added above, so
            // the corner pixel is filled too.
            std::memcpy( _data + height * _pitch, _data + (height - 1) * _pitch, _pitch );
        }
    }

    void RenderTextureManager::cacheFileTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName, const RenderTextureInterfacePtr & _texture )
    {
        // The names are stamped even when the key is already taken, so the destroy callback can
        // search by them. In that case the existing entry stays and this texture is left uncached.
        _texture->setFileGroup( _fileGroup );
        _texture->setFileName( _fileName );

        TVectorTextures::iterator found = this->findTexture_( _fileGroup, _fileName );

        if( found == m_textures.end() || found->fileName != _fileName || found->fileGroup != _fileGroup )
        {
            // Inserting at the lower_bound position keeps m_textures sorted for findTexture_. The
            // cast assumes the texture was made by this manager.
            m_textures.insert( found, TextureEntry{_fileGroup, _fileName, static_cast<RenderTexture *>(_texture.get())} );
        }

        LOGGER_INFO( m_serviceProvider )("RenderEngine::cacheFileTexture cache texture %s"
            , _fileName.c_str()
            );
    }

    bool RenderTextureManager::saveImage( const RenderTextureInterfacePtr & _texture, const tessel::const_string & _fileGroup, const tessel::const_string & _codecType, const tessel::const_string & _fileName )
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        OutputStreamInterfacePtr stream;
        if( fileService != nullptr )
        {
            stream = fileService->openOutputFile( _fileGroup, _fileName );
        }

        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::saveImage : can't create file '%s' '%s'"
                , _fileGroup.c_str()
                , _fileName.c_str()
                );

            return false;
        }

        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

        EncoderInterfacePtr encoder;
        if( codecService != nullptr )
        {
            encoder = codecService->createEncoder( _codecType );
        }

        if( encoder == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::saveImage : can't create encoder for filename '%s'"
                , _fileName.c_str()
                );

            return false;
        }

        if( encoder->initialize( stream ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::saveImage : can't initialize encoder for filename '%s'"
                , _fileName.c_str()
                );

            return false;
        }

        // A texture whose image has been released cannot be saved; this is checked before locking.
        const RenderImageInterfacePtr & image = _texture->getImage();

        if( image == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::saveImage : can't lock texture '%s'"
                , _fileName.c_str()
                );

            return false;
        }

        // The encoder reads the image as it lies in memory: as many bytes a pixel as the
        // device image holds.
        std::uint32_t channels = image->getChannels();

        // The logical size is encoded, so padding is left out, and the pitch lets the encoder step
        // over it in each row.
        ImageCodecDataInfo dataInfo;
        dataInfo.mipmaps = 1;
        dataInfo.width = _texture->getWidth();
        dataInfo.height = _texture->getHeight();
        dataInfo.channels = channels;
        dataInfo.depth = 1;
        dataInfo.quality = 100;
        dataInfo.format = PF_UNKNOWN;

        std::int32_t pitch = 0;
        // Level 0 is locked read-only over the logical rectangle; from here on every exit path
        // unlocks it.
        unsigned char * data = _texture->lock( &pitch, 0, Rect( 0, 0, dataInfo.width, dataInfo.height ), true );

        if( data == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::saveImage : can't lock texture '%s'"
                , _fileName.c_str()
                );

            return false;
        }

        ImageCodecOptions options;
        options.flags = 0;
        options.pitch = static_cast<std::uint32_t>(pitch);
        options.channels = channels;

        if( encoder->setOptions( &options ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::saveImage : invalid optionize '%s'"
                , _fileName.c_str()
                );

            _texture->unlock( 0 );

            return false;
        }

        std::size_t bytesWritten = encoder->encode( data, &dataInfo );

        // The unlock comes before the result check so the image is not left locked on either
        // outcome.
        _texture->unlock( 0 );

        if( bytesWritten == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::saveImage : Error while encoding image data");

            return false;
        }

        return true;
    }

    void RenderTextureManager::visitTexture( VisitorRenderTextureInterface * _visitor )
    {
        // Visits cached file textures only, in key order. The visitor must not load or drop
        // textures, since either one changes m_textures during the walk.
        for( const TextureEntry & entry : m_textures )
        {
            _visitor->visitRenderTexture( entry.texture );
        }
    }

    const RenderTextureDebugInfo & RenderTextureManager::getTextureDebugInfo() const
    {
        return m_debugInfo;
    }

    // Runs from the factory listener when a texture object is destroyed. It drops the texture's
    // cache entry if it owns one, takes its memory and count off the debug totals, offers it to
    // the graveyard under its names, then releases its image.
    void RenderTextureManager::onRenderTextureDestroy_( RenderTexture * _texture )
    {
        const tessel::const_string & fileGroup = _texture->getFileGroup();
        const tessel::const_string & fileName = _texture->getFileName();

        TVectorTextures::iterator found = this->findTexture_( fileGroup, fileName );

        // Only this texture's own entry: a second texture cached under a taken name has none.
        if( found != m_textures.end() && found->texture == _texture )
        {
            m_textures.erase( found );
        }

        // std::min stops the unsigned total from wrapping: a texture that reports more than is
        // left brings the total to 0, not to a huge value.
        m_debugInfo.textureMemory -= std::min( m_debugInfo.textureMemory, _texture->getMemoryUse() );
        --m_debugInfo.textureCount;

        GraveyardInterface * graveyard = Helper::getService<GraveyardInterface>( m_serviceProvider );

        if( graveyard != nullptr )
        {
            // Burying comes before the release below, so the graveyard still sees the texture with
            // its image attached.
            graveyard->buryTexture( fileGroup, fileName, _texture );
        }

        _texture->release();
    }
}
