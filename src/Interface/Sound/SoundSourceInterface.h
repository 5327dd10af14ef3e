#pragma once

#include "Interface/Sound/SoundBufferInterface.h"

#include "Foundation/Factory/FactorablePtr.h"

namespace Tavik
{
    // One playing voice of the sound system. Volume, loop and length may be asked while the
    // buffer's streaming worker refills it on another thread.
    class SoundSourceInterface
        : public FactorablePtr
    {
    public:
        virtual bool play() = 0;
        virtual void pause() = 0;
        virtual void stop() = 0;
        virtual bool isPlaying() const = 0;

    public:
        // A gain from 0 (silent) to 1 (full).
        virtual void setVolume( float _volume ) = 0;
        virtual float getVolume() const = 0;

        virtual void setLoop( bool _loop ) = 0;
        virtual bool getLoop() const = 0;

    public:
        virtual float getLengthMs() const = 0;
        virtual float getPosMs() = 0;
        virtual bool setPosMs( float _posMs ) = 0;

    public:
        virtual void setSoundBuffer( const SoundBufferInterfacePtr & _soundBuffer ) = 0;
        virtual const SoundBufferInterfacePtr & getSoundBuffer() const = 0;
    };

    typedef tessel::intrusive_ptr<SoundSourceInterface> SoundSourceInterfacePtr;
}
