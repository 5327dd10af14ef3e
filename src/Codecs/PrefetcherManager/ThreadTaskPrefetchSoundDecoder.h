#pragma once

#include "Codecs/PrefetcherManager/ThreadTaskPrefetchDecoder.h"

#include "Interface/Codec/SoundCodecInterface.h"

namespace Tavik
{
    class ThreadTaskPrefetchSoundDecoder
        : public ThreadTaskPrefetchDecoder
    {
    public:
        ThreadTaskPrefetchSoundDecoder();
        ~ThreadTaskPrefetchSoundDecoder() override;

    public:
        // Null until the task completed successfully.
        SoundDecoderInterfacePtr getDecoder() const;

        // The result, handed to one holder: the task keeps none of it.
        SoundDecoderInterfacePtr takeDecoder();

    protected:
        const char * getMessageName_() const override;
        bool isDecoderKind_( const DecoderInterfacePtr & _decoder ) const override;
    };
}
