#pragma once

#include "Codecs/PrefetcherManager/ThreadTaskPrefetch.h"

#include "Interface/Codec/DecoderInterface.h"

#include "Kernel/Stream/MemoryInput.h"

namespace Tavik
{
    // Reads a whole file into memory on the worker and lets a decoder of the codec type parse
    // its header there; the decoder, over that memory, is the result.
    class ThreadTaskPrefetchDecoder
        : public ThreadTaskPrefetch
    {
    public:
        ThreadTaskPrefetchDecoder();
        ~ThreadTaskPrefetchDecoder() override;

    protected:
        bool _onRun() override;
        bool _onMain() override;
        void _onComplete( bool _successful ) override;

    protected:
        // The class name that begins the task's messages.
        virtual const char * getMessageName_() const = 0;

        // False when the codec made a decoder of the wrong kind.
        virtual bool isDecoderKind_( const DecoderInterfacePtr & _decoder ) const = 0;

    protected:
        DecoderInterfacePtr m_worker;
        MemoryInputPtr m_target;
    };
}
