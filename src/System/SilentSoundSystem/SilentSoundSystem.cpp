/*
 * Provides a sound system service that produces silent buffers and sources from pools, with no
 * device. initialize only logs, and finalize does nothing.
 */
#include "System/SilentSoundSystem/SilentSoundSystem.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

SERVICE_FACTORY( SilentSoundSystem, Tavik::SoundSystemInterface, Tavik::SilentSoundSystem )

namespace Tavik
{
    SilentSoundSystem::SilentSoundSystem()
        : m_enumerator( 0 )
    {
    }

    SilentSoundSystem::~SilentSoundSystem()
    {
    }

    bool SilentSoundSystem::initialize()
    {
        LOGGER_INFO( m_serviceProvider )("Starting Silent Sound System...");

        return true;
    }

    void SilentSoundSystem::finalize()
    {
    }

    void SilentSoundSystem::onTurnSound( bool _turn )
    {
        (void)_turn;
    }

    // The stream flag is ignored, so every buffer is a silent buffer. load's result is not
    // checked, because it always returns true.
    SoundBufferInterfacePtr SilentSoundSystem::createSoundBuffer( const SoundDecoderInterfacePtr & _decoder, bool _isStream )
    {
        (void)_isStream;

        if( _decoder == nullptr )
        {
            return nullptr;
        }

        SilentSoundBufferPtr buffer = m_poolSilentSoundBuffer.createObject();

        buffer->load( _decoder );

        return buffer;
    }

    SoundSourceInterfacePtr SilentSoundSystem::createSoundSource( bool _isHeadMode, const SoundBufferInterfacePtr & _buffer )
    {
        SilentSoundSourcePtr source = m_poolSilentSoundSource.createObject();

        source->initialize( this, _isHeadMode );
        source->setSoundBuffer( _buffer );

        return source;
    }

    // Ids count up from 1, so 0 stays free to mean no source, and ids are never reused.
    std::uint32_t SilentSoundSystem::genSourceId()
    {
        return ++m_enumerator;
    }

    // Ids need no release because they are plain counter values.
    void SilentSoundSystem::releaseSourceId( std::uint32_t _sourceId )
    {
        (void)_sourceId;
    }
}
