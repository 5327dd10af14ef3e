#pragma once

#include "Interface/File/InputStreamInterface.h"

#include "Kernel/Stream/CacheMemoryStream.h"

#include <cstdint>
#include <optional>

namespace Tavik
{
    class ServiceProviderInterface;

    // The whole data of a stream in memory for the length of a block of code: the stream's own
    // bytes when it exposes them, otherwise a cache buffer read from its start. The memory is
    // null when neither gives the bytes, or there is no stream.
    class InputStreamMemory
    {
    public:
        InputStreamMemory( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, const char * _doc );
        ~InputStreamMemory();

        InputStreamMemory( const InputStreamMemory & ) = delete;
        InputStreamMemory & operator = ( const InputStreamMemory & ) = delete;

    public:
        const std::uint8_t * getMemory() const noexcept
        {
            return m_memory;
        }

        std::uint32_t getSize() const noexcept
        {
            return m_size;
        }

    protected:
        std::optional<CacheMemoryStream> m_cache;
        const std::uint8_t * m_memory;
        std::uint32_t m_size;
    };
}
