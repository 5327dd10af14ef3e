/*
 * Decodes one image file into a heap buffer of raw pixels. _loader reads path, codec, max size and
 * the no-exist flag from the record; _isValid runs the shared image-file check; _compile opens a
 * decoder, sizes the buffer from the header and decodes into it. _release and the destructor free
 * the buffer through freeBuffer_, which clears pointer and size together, and each failing step of
 * _compile frees it too.
 */
#include "Resources/ResourceImageData/ResourceImageData.h"

#include "Resources/ResourceImage/ImageFileHelper.h"
#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Codec/ImageCodecInterface.h"

#include "Kernel/FileDecoder/FileDecoder.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Foundation/TextureHelper.h"
#include "Foundation/tessel/allocator.h"

#include <cstdint>

namespace Tavik
{
    ResourceImageData::ResourceImageData()
        : m_buffer( nullptr )
        , m_bufferSize( 0 )
        , m_validNoExist( false )
    {
    }

    ResourceImageData::~ResourceImageData()
    {
        // A resource destroyed while compiled still gives its pixels back.
        this->freeBuffer_();
    }

    // The codec is looked up from the new path; without a codec service the old codec type stays.
    // The buffer is not touched, so a compiled resource keeps the old pixels until it is released.
    void ResourceImageData::setImagePath( const tessel::const_string & _path )
    {
        m_filePath = _path;

        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

        if( codecService != nullptr )
        {
            m_codecType = codecService->findCodecType( m_filePath );
        }

        m_maxSize = mt::vec2f( 0.f, 0.f );
    }

    void ResourceImageData::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    bool ResourceImageData::_loader( const Ledgrin::Metadata * _metadata )
    {
        // The record is taken to be of this resource's own type; nothing here checks it.
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceImageData *>(_metadata);

        m_filePath = metadata->get_Path();

        if( metadata->has_Codec() == true )
        {
            m_codecType = metadata->get_Codec();
        }

        // A codec given by the record is kept; only an empty one is looked up from the path.
        if( m_codecType.size() == 0 )
        {
            CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

            if( codecService != nullptr )
            {
                m_codecType = codecService->findCodecType( m_filePath );
            }
        }

        m_maxSize = metadata->has_MaxSize() == true ? metadata->get_MaxSize() : mt::vec2f( 0.f, 0.f );
        // When set, _isValid passes even though the file is missing.
        m_validNoExist = metadata->has_NoExist() == true ? metadata->get_NoExist() : false;

        return true;
    }

    bool ResourceImageData::_isValid()
    {
        bool exist;
        ImageCodecDataInfo dataInfo;

        // The messages are those of the image resource: both check their files alike.
        return Helper::validImageFile( m_serviceProvider, "ResourceImageDefault::_isValid", m_name, m_category, m_filePath, m_codecType, m_validNoExist, &exist, &dataInfo );
    }

    bool ResourceImageData::_compile()
    {
        FileDecoderRequest request( m_category, m_filePath, m_codecType );
        request.noFile = "ResourceImageData::_compile: Image file '{group}:{path}' was not found";
        request.noDecoder = "ResourceImageData::_compile: Image decoder '{codec}' for file '{group}:{path}' was not found";
        // A decoder that fails to initialize gets the same message as a missing one.
        request.notPrepared = request.noDecoder;

        DecoderInterfacePtr decoder = Helper::openFileDecoder<DecoderInterface>( m_serviceProvider, request );

        if( decoder == nullptr )
        {
            return false;
        }

        const ImageCodecDataInfo * dataInfo = static_cast<const ImageCodecDataInfo *>(decoder->getCodecDataInfo());

        std::uint32_t width = dataInfo->width;
        std::uint32_t height = dataInfo->height;
        std::uint32_t channels = dataInfo->channels;

        // The byte count comes from the header's width, height, channels and format.
        std::uint32_t bufferSize = Helper::getTextureMemorySize( width, height, channels, 1, dataInfo->format );

        // The header decides the sizes: a row too long for the decoder's 32-bit pitch would
        // wrap round to a short one, and the decoder's own check of the buffer would pass.
        std::uint64_t pitch = static_cast<std::uint64_t>(width) * channels;

        // Zero width or zero channels fails here, as does a row past 32 bits: a width of 2^30 with
        // 4 channels gives 2^32 and is refused.
        if( pitch == 0 || pitch > 0xFFFFFFFFull )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceImageData::_compile: Image decoder '%s' for file '%s:%s' invalid size %u:%u channels %u"
                , m_codecType.c_str()
                , m_category.c_str()
                , m_filePath.c_str()
                , width
                , height
                , channels
                );

            return false;
        }

        // A buffer left by an earlier failed compile is not kept alongside the new one.
        this->freeBuffer_();

        m_buffer = static_cast<unsigned char *>(::tessel_malloc( bufferSize ));
        // Kept as the full size so getImageBufferSize tells readers how many bytes decode was
        // given.
        m_bufferSize = bufferSize;

        ImageCodecOptions options;
        // The cast keeps every bit, since the check above bounds the pitch to 32 bits.
        options.pitch = static_cast<std::uint32_t>(pitch);
        options.channels = channels;
        options.flags = 0;

        if( decoder->setOptions( &options ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceImageData::_compile: Image decoder '%s' for file '%s:%s' invalid optionize"
                , m_codecType.c_str()
                , m_category.c_str()
                , m_filePath.c_str()
                );

            // Freed on each failure, so a failed compile leaves getImageBuffer null and the size
            // 0.
            this->freeBuffer_();

            return false;
        }

        // A result of 0 counts as a failed decode.
        if( decoder->decode( m_buffer, bufferSize ) == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceImageData::_compile: Image decoder '%s' for file '%s:%s' invalid decode"
                , m_codecType.c_str()
                , m_category.c_str()
                , m_filePath.c_str()
                );

            this->freeBuffer_();

            return false;
        }

        // The decoder is dropped as it goes out of scope; only the pixels stay.
        return true;
    }

    void ResourceImageData::_release()
    {
        this->freeBuffer_();
    }

    void ResourceImageData::freeBuffer_()
    {
        // With no buffer held nothing happens, so the destructor may follow a release or a failed
        // compile.
        if( m_buffer == nullptr )
        {
            return;
        }

        ::tessel_free( m_buffer );
        m_buffer = nullptr;
        m_bufferSize = 0;
    }
}
