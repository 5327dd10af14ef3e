/*
 * Describes one video file from its metadata and hands out decoders for it. _loader copies the
 * path and the optional codec, converter, alpha, no-seek and frame-rate fields, and _convert runs
 * the named converter on the file. Decoders live in m_decoders: createVideDecoder reuses a free
 * one or makes one through makeDecoder_, and destroyVideoDecoder gives it back. _cache and
 * _uncache switch how the list keeps given-back decoders, and _release empties it. _isValid
 * borrows a decoder to check the file's frame rate against a configured limit.
 */
#include "Resources/ResourceVideo/ResourceVideo.h"

#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Kernel/ConfigServiceInterface.h"

#include "Kernel/FileDecoder/FileDecoder.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    ResourceVideo::ResourceVideo()
        : m_frameRate( 0.f )
        , m_isAlpha( false )
        , m_noSeek( false )
    {
    }

    ResourceVideo::~ResourceVideo()
    {
    }

    void ResourceVideo::accept( ResourceVisitor * _visitor )
    {
        _visitor->visitVideo( this );
    }

    bool ResourceVideo::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceVideo *>(_metadata);

        // Path is read unconditionally. Each optional field below keeps its constructor default
        // when absent: frame rate 0, alpha and no-seek false.
        m_filePath = metadata->get_Path();

        if( metadata->has_Codec() == true )
        {
            m_codecType = metadata->get_Codec();
        }

        if( metadata->has_Converter() == true )
        {
            m_converterType = metadata->get_Converter();
        }

        if( metadata->has_Alpha() == true )
        {
            m_isAlpha = metadata->get_Alpha();
        }

        if( metadata->has_NoSeek() == true )
        {
            m_noSeek = metadata->get_NoSeek();
        }

        if( metadata->has_FrameRate() == true )
        {
            m_frameRate = metadata->get_FrameRate();
        }

        return true;
    }

    bool ResourceVideo::_convert()
    {
        // The converter and codec come from metadata and may still be empty names.
        return this->convertDefault_( m_converterType, m_filePath, m_filePath, m_codecType );
    }

    void ResourceVideo::_cache()
    {
        m_decoders.keepAll();
    }

    void ResourceVideo::_uncache()
    {
        m_decoders.keepNone();
    }

    bool ResourceVideo::_compile()
    {
        return true;
    }

    void ResourceVideo::_release()
    {
        m_decoders.clear();
    }

    VideoDecoderInterfacePtr ResourceVideo::createVideDecoder()
    {
        // A reused decoder may have been left partway through the file by its last user, so it is
        // rewound to start from the beginning.
        VideoDecoderInterfacePtr cached = m_decoders.takeFree();

        if( cached != nullptr )
        {
            cached->rewind();

            return cached;
        }

        VideoDecoderInterfacePtr decoder = this->makeDecoder_();

        if( decoder == nullptr )
        {
            return nullptr;
        }

        // Only decoders added here can later be handed back through destroyVideoDecoder.
        m_decoders.add( decoder );

        return decoder;
    }

    VideoDecoderInterfacePtr ResourceVideo::makeDecoder_()
    {
        FileDecoderRequest request( m_category, m_filePath, m_codecType, this->getName().c_str() );
        // The video is decoded as a stream rather than read whole.
        request.streaming = true;
        request.noFile = "ResourceVideo::createVideDecoder '{name}' can't open video file '{path}'";
        request.noDecoder = "ResourceVideo::createVideDecoder '{name}' can't create video decoder for file '{path}'";
        request.noSetup = "ResourceVideo::createVideDecoder '{name}' can't setup options for file '{path}'";
        request.notPrepared = "ResourceVideo::createVideDecoder '{name}' can't initialize video decoder for file '{path}'";

        // The options and the data info are a video's: a decoder of another family is refused.
        return Helper::openFileDecoder<VideoDecoderInterface>( m_serviceProvider, request, [this]( VideoDecoderInterface * _decoder )
        {
            ConfigServiceInterface * configService = Helper::getService<ConfigServiceInterface>( m_serviceProvider );

            VideoCodecOptions options;
            // An alpha video decodes to A8R8G8B8; any other video decodes to R8G8B8.
            options.pixelFormat = m_isAlpha == true ? PF_A8R8G8B8 : PF_R8G8B8;
            // Without a config service, or without the Development/NoVideo key, video decoding
            // stays on.
            options.noVideo = configService != nullptr ? configService->getValue( "Development", "NoVideo", false ) : false;
            options.noSeek = m_noSeek;

            return _decoder->setOptions( &options );
        } );
    }

    void ResourceVideo::destroyVideoDecoder( const VideoDecoderInterfacePtr & _decoder )
    {
        m_decoders.giveBack( _decoder );
    }

    bool ResourceVideo::_isValid()
    {
        VideoDecoderInterfacePtr decoder = this->createVideDecoder();

        if( decoder == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceVideo::isValid '%s' can't create decoder '%s'"
                , this->getName().c_str()
                , m_filePath.c_str()
                );

            return false;
        }

        // The cast depends on the decoder being a video decoder, which openFileDecoder enforced
        // above.
        const VideoCodecDataInfo * dataInfo = static_cast<const VideoCodecDataInfo *>(decoder->getCodecDataInfo());

        ConfigServiceInterface * configService = Helper::getService<ConfigServiceInterface>( m_serviceProvider );

        // With no config value the limit is 30. For example, a 60 fps file against 30 logs an
        // error and makes the resource invalid.
        const std::uint32_t limitVideoFrameRate = configService != nullptr ? configService->getValue( "Limit", "VideoFrameRate", 30U ) : 30U;

        bool successful = true;

        if( dataInfo->fps > limitVideoFrameRate )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceVideo.isValid: '%s' path '%s' invalid Frame rate %u more that %u"
                , this->getName().c_str()
                , m_filePath.c_str()
                , dataInfo->fps
                , limitVideoFrameRate
                );

            successful = false;
        }

        // The decoder is given back on both outcomes, so validation leaves it free for the next
        // user.
        this->destroyVideoDecoder( decoder );

        return successful;
    }
}
