/*
 * Points the base view at memory someone else owns; nothing is copied or freed.
 */
#include "Kernel/Stream/MemoryProxyInput.h"

namespace Tavik
{
    MemoryProxyInput::MemoryProxyInput() noexcept
    {
    }

    MemoryProxyInput::~MemoryProxyInput()
    {
    }

    void MemoryProxyInput::setMemory( const void * _memory, std::uint32_t _offset, std::uint32_t _size ) noexcept
    {
        // The viewed bytes are only ever read.
        std::uint8_t * memory = static_cast<std::uint8_t *>(const_cast<void *>(_memory));

        // A null block gives an empty view, whatever the offset and size.
        this->setView_( memory != nullptr ? memory + _offset : nullptr, _size );
    }
}
