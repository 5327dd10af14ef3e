#pragma once

#include "Kernel/Stream/MemoryInputBase.h"

namespace Tavik
{
    // A memory input over bytes that someone else owns and keeps alive, such as a mapped file.
    class MemoryProxyInput
        : public MemoryInputBase
    {
    public:
        MemoryProxyInput() noexcept;
        ~MemoryProxyInput() override;

    public:
        // Views _size bytes from _offset into _memory, position at the start.
        void setMemory( const void * _memory, std::uint32_t _offset, std::uint32_t _size ) noexcept;
    };

    typedef tessel::intrusive_ptr<MemoryProxyInput> MemoryProxyInputPtr;
}
