#pragma once

#include "Kernel/Stream/MemoryInputBase.h"

namespace Tavik
{
    // A memory input that owns its bytes, a block of the pooled allocator.
    class MemoryInput
        : public MemoryInputBase
    {
    public:
        MemoryInput() noexcept;
        ~MemoryInput() override;

    public:
        // Resizes the owned block for the caller to fill, position at the start. On failure
        // answers null and keeps the old block.
        void * newMemory( std::uint32_t _size );

        // A new block with a copy of _source. On failure answers null, and the stream is empty.
        void * setMemory( const void * _source, std::uint32_t _size );

        // Shortens the readable part; never beyond the block.
        void setSize( std::uint32_t _size ) noexcept;

    private:
        std::uint32_t m_capacity;
    };

    typedef tessel::intrusive_ptr<MemoryInput> MemoryInputPtr;
}
