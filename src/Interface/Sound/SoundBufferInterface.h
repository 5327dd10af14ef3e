#pragma once

#include "Foundation/Factory/FactorablePtr.h"

namespace Tavik
{
    // Decoded sound that sources play: whole, or streamed in chunks.
    class SoundBufferInterface
        : public FactorablePtr
    {
    public:
        // One streaming step, on the streaming thread; false once a stream has ended. A whole
        // buffer has nothing to do and answers false.
        virtual bool update() = 0;

        // Back to the start before reuse.
        virtual bool rewind() = 0;
    };

    typedef tessel::intrusive_ptr<SoundBufferInterface> SoundBufferInterfacePtr;
}
