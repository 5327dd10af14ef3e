/*
 * Declares the OpenAL sound system service, which creates pooled buffers and sources and hands
 * them raw OpenAL source and buffer ids.
 */
#pragma once

#include "Interface/Sound/SoundSystemInterface.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/ServiceProvider/ServiceBase.h"

#include "System/OALSoundSystem/OALSoundBuffer.h"
#include "System/OALSoundSystem/OALSoundBufferStream.h"
#include "System/OALSoundSystem/OALSoundSource.h"

#include <AL/alc.h>

#include <cstdint>

namespace Tavik
{
    // "SoundSystem" over OpenAL: one device and one context, current for the whole process.
    class OALSoundSystem
        : public ServiceBase<SoundSystemInterface>
    {
    public:
        OALSoundSystem();
        ~OALSoundSystem() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        void onTurnSound( bool _turn ) override;

    public:
        SoundBufferInterfacePtr createSoundBuffer( const SoundDecoderInterfacePtr & _decoder, bool _isStream ) override;
        SoundSourceInterfacePtr createSoundSource( bool _isHeadMode, const SoundBufferInterfacePtr & _buffer ) override;

    public:
        // 0 on failure.
        std::uint32_t genSourceId();
        void releaseSourceId( std::uint32_t _sourceId );

        // Also returns 0 on failure.
        std::uint32_t genBufferId();
        void releaseBufferId( std::uint32_t _bufferId );

    public:
        // Set by initialize from the thread system, and false before it.
        bool isThreadAvailable() const noexcept
        {
            return m_threadAvailable;
        }

    protected:
        // Null before initialize, after a failed initialize, and after finalize.
        ALCcontext * m_context;
        ALCdevice * m_device;

        FactoryPoolStore<OALSoundBuffer, 32> m_poolOALSoundBuffer;
        // Drawn from only for stream requests while threads are available.
        FactoryPoolStore<OALSoundBufferStream, 32> m_poolOALSoundBufferStream;
        FactoryPoolStore<OALSoundSource, 32> m_poolOALSoundSource;

        bool m_threadAvailable;
    };
}
