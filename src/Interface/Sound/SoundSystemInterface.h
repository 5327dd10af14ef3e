#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Sound/SoundBufferInterface.h"
#include "Interface/Codec/SoundCodecInterface.h"
#include "Interface/Sound/SoundSourceInterface.h"

namespace Tavik
{
    // Turns decoded sounds into audible sources, for the sound service, and for sound resources
    // that make a buffer from the decoder their validation prepared.
    class SoundSystemInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "SoundSystem" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        virtual void onTurnSound( bool _turn ) = 0;

    public:
        // Null on failure.
        virtual SoundBufferInterfacePtr createSoundBuffer( const SoundDecoderInterfacePtr & _decoder, bool _isStream ) = 0;
        virtual SoundSourceInterfacePtr createSoundSource( bool _isHeadMode, const SoundBufferInterfacePtr & _buffer ) = 0;
    };
}

SERVICE_EXTERN( SoundSystem, Tavik::SoundSystemInterface )
SERVICE_EXTERN( SilentSoundSystem, Tavik::SoundSystemInterface )
