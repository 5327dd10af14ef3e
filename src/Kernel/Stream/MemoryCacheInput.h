#pragma once

#include "Kernel/Stream/MemoryInputBase.h"

#include <cstdint>

namespace Tavik
{
    // A memory input whose bytes live in a buffer lent by "CacheService"; the buffer goes back
    // when the stream does.
    class MemoryCacheInput
        : public MemoryInputBase
    {
    public:
        MemoryCacheInput() noexcept;
        ~MemoryCacheInput() override;

    public:
        // Gives back the buffer held, if any, and borrows one of _size bytes for the caller to
        // fill, position at the start. Null, and an empty stream, when none can be had.
        void * cacheMemory( std::uint32_t _size, const char * _doc );

    protected:
        void unlockMemory_();

    protected:
        std::uint32_t m_bufferId;
    };

    typedef tessel::intrusive_ptr<MemoryCacheInput> MemoryCacheInputPtr;
}
