/*
 * Declares the sound-system service used when nothing is to be heard. It answers the same calls as
 * any SoundSystemInterface service. Its buffers and sources are of its own silent types, drawn
 * from two pool stores that the system object holds as members.
 */
#pragma once

#include "Interface/Sound/SoundSystemInterface.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/ServiceProvider/ServiceBase.h"

#include "System/SilentSoundSystem/SilentSoundBuffer.h"
#include "System/SilentSoundSystem/SilentSoundSource.h"

#include <cstdint>

namespace Tavik
{
    // "SoundSystem" of a program that plays no sound: with -mute, or when OpenAL fails.
    class SilentSoundSystem
        : public ServiceBase<SoundSystemInterface>
    {
    public:
        SilentSoundSystem();
        ~SilentSoundSystem() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        void onTurnSound( bool _turn ) override;

    public:
        SoundBufferInterfacePtr createSoundBuffer( const SoundDecoderInterfacePtr & _decoder, bool _isStream ) override;
        SoundSourceInterfacePtr createSoundSource( bool _isHeadMode, const SoundBufferInterfacePtr & _buffer ) override;

    public:
        // These two are the only members here that deal in ids; the 32-bit counter below is the
        // only id state the class declares.
        std::uint32_t genSourceId();
        void releaseSourceId( std::uint32_t _sourceId );

    protected:
        std::uint32_t m_enumerator;

        // The pools are members, so they are destroyed with the system, after its destructor body
        // has run.
        FactoryPoolStore<SilentSoundBuffer, 32> m_poolSilentSoundBuffer;
        FactoryPoolStore<SilentSoundSource, 32> m_poolSilentSoundSource;
    };
}
