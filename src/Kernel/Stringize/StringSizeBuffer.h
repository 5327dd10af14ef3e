#pragma once

#include "Foundation/Factory/Factorable.h"

#include <cstdint>

namespace Tavik
{
    // Pooled storage for the copy of a short text, terminating NUL included.
    template<std::uint32_t N>
    class StringSizeBuffer
        : public Factorable
    {
    public:
        static constexpr std::uint32_t capacity = N;

    public:
        char * getBuffer() noexcept
        {
            return m_buffer;
        }

    protected:
        char m_buffer[N];
    };
}
