/*
 * Loads a sound record, converts its file and hands out sound buffers. getSoundBuffer reuses a
 * free buffer from m_buffers after rewinding it, or makes one through the sound service and adds
 * it; releaseSoundBuffer gives a buffer back for reuse. cache and uncache switch the list between
 * keepAll and keepNone, and release clears it. _isValid opens the file with a sound decoder, warns
 * when a long sound is not streamed, and proves that a buffer can be made from that same decoder.
 */
#include "Resources/ResourceSound/ResourceSound.h"

#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Kernel/ConfigServiceInterface.h"
#include "Interface/Codec/SoundCodecInterface.h"
#include "Interface/Sound/SoundServiceInterface.h"
#include "Interface/Sound/SoundSystemInterface.h"

#include "Kernel/FileDecoder/FileDecoder.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    // Full volume and no streaming hold until the record says otherwise.
    ResourceSound::ResourceSound()
        : m_defaultVolume( 1.f )
        , m_isStreamable( false )
    {
    }

    ResourceSound::~ResourceSound()
    {
    }

    void ResourceSound::accept( ResourceVisitor * _visitor )
    {
        _visitor->visitSound( this );
    }

    bool ResourceSound::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceSound *>(_metadata);

        // The path is read without a has_ check; codec, converter, volume and streaming are
        // optional and keep their defaults when absent.
        m_filePath = metadata->get_Path();

        if( metadata->has_Codec() == true )
        {
            m_codecType = metadata->get_Codec();
        }

        if( metadata->has_Converter() == true )
        {
            m_converterType = metadata->get_Converter();
        }

        if( metadata->has_DefaultVolume() == true )
        {
            m_defaultVolume = metadata->get_DefaultVolume();
        }

        if( metadata->has_Streamable() == true )
        {
            m_isStreamable = metadata->get_Streamable();
        }

        return true;
    }

    bool ResourceSound::_convert()
    {
        // Path and out path are the same field, so a successful conversion replaces m_filePath,
        // and a codec missing from the record is then looked up from the converted name.
        return this->convertDefault_( m_converterType, m_filePath, m_filePath, m_codecType );
    }

    void ResourceSound::_cache()
    {
        // Reached from cache only after the extra reference was taken.
        m_buffers.keepAll();
    }

    void ResourceSound::_uncache()
    {
        m_buffers.keepNone();
    }

    bool ResourceSound::_compile()
    {
        // Nothing is loaded at compile time; buffers are made on demand.
        return true;
    }

    void ResourceSound::_release()
    {
        // The last reference empties the buffer list.
        m_buffers.clear();
    }

    SoundBufferInterfacePtr ResourceSound::createSoundBuffer() const
    {
        SoundServiceInterface * soundService = Helper::getService<SoundServiceInterface>( m_serviceProvider );

        // A missing sound service yields null and gets the same error as a failed load.
        SoundBufferInterfacePtr soundBuffer = soundService != nullptr ? soundService->createSoundBufferFromFile( m_category, m_filePath, m_codecType, m_isStreamable ) : nullptr;

        if( soundBuffer == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceSound::createSoundBuffer: '%s' can't load sound '%s'"
                , this->getName().c_str()
                , m_filePath.c_str()
                );

            return nullptr;
        }

        return soundBuffer;
    }

    SoundBufferInterfacePtr ResourceSound::getSoundBuffer()
    {
        // A free entry is reused before anything new is made.
        SoundBufferInterfacePtr cached = m_buffers.takeFree();

        if( cached != nullptr )
        {
            // A buffer that cannot start again stays taken until the cache is emptied.
            if( cached->rewind() == false )
            {
                return nullptr;
            }

            return cached;
        }

        SoundBufferInterfacePtr soundBuffer = this->createSoundBuffer();

        // A failed creation leaves no entry: there is nothing to give back.
        if( soundBuffer == nullptr )
        {
            return nullptr;
        }

        // Added so that a later releaseSoundBuffer can hand it back for reuse.
        m_buffers.add( soundBuffer );

        return soundBuffer;
    }

    void ResourceSound::releaseSoundBuffer( const SoundBufferInterfacePtr & _soundBuffer )
    {
        m_buffers.giveBack( _soundBuffer );
    }

    bool ResourceSound::_isValid()
    {
        // The request carries category, path, codec and the name used in the message templates
        // below.
        FileDecoderRequest request( m_category, m_filePath, m_codecType, this->getName().c_str() );
        request.streaming = m_isStreamable;
        request.noFile = "ResourceSound::_isValid: {name} can't open sound file {group}:{path}";
        request.noDecoder = "SoundEngine::_isValid: {name} can't create sound decoder for file {group}:{path}";
        request.notPrepared = "SoundEngine::_isValid: {name} can't initialize sound decoder for file {group}:{path}";

        // The data info is read as a sound's: a decoder of another family is no sound decoder.
        SoundDecoderInterfacePtr decoder = Helper::openFileDecoder<SoundDecoderInterface>( m_serviceProvider, request );

        if( decoder == nullptr )
        {
            return false;
        }

        const SoundCodecDataInfo * dataInfo = static_cast<const SoundCodecDataInfo *>(decoder->getCodecDataInfo());

        ConfigServiceInterface * configService = Helper::getService<ConfigServiceInterface>( m_serviceProvider );

        // The limit is 2000 unless the config gives Limit/NoStreamSoundDuration; a 3500 ms sound
        // not marked streamable passes 3500 > 2000 and only gets a message, and validation goes
        // on.
        const float limitNoStreamSoundDuration = configService != nullptr ? configService->getValue( "Limit", "NoStreamSoundDuration", 2000.f ) : 2000.f;

        if( dataInfo->length > limitNoStreamSoundDuration && m_isStreamable == false )
        {
            LOGGER_MESSAGE( m_serviceProvider )("SoundEngine::_isValid: %s setup to stream (time %.4f > %.4f ms)\nfile - %s:%s"
                , this->getName().c_str()
                , static_cast<double>(dataInfo->length)
                , static_cast<double>(limitNoStreamSoundDuration)
                , m_category.c_str()
                , m_filePath.c_str()
                );
        }

        // The buffer comes from the decoder just prepared, so that validation reads the file
        // once; the sound service would open and read it all again.
        SoundServiceInterface * soundService = Helper::getService<SoundServiceInterface>( m_serviceProvider );
        SoundSystemInterface * soundSystem = Helper::getService<SoundSystemInterface>( m_serviceProvider );

        SoundBufferInterfacePtr soundBuffer;

        // A streamable sound also needs the service's stream support; without it no buffer is made
        // and validation fails.
        if( soundService != nullptr && soundSystem != nullptr && (m_isStreamable == false || soundService->supportStreamSound() == true) )
        {
            soundBuffer = soundSystem->createSoundBuffer( decoder, m_isStreamable );
        }
        // Drops this function's hold on the decoder before the buffer is checked.
        decoder = nullptr;

        if( soundBuffer == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SoundEngine::isValid '%s' can't create buffer '%s'"
                , this->getName().c_str()
                , m_filePath.c_str()
                );

            return false;
        }

        // The buffer was only a probe: it is not kept and goes out of scope here.
        return true;
    }
}
