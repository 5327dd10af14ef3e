#pragma once

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // Borrows a buffer of "CacheService" for the length of a block of code. The memory is null
    // when none could be had; the owner tests it.
    class CacheMemoryBuffer
    {
    public:
        CacheMemoryBuffer( ServiceProviderInterface * _serviceProvider, std::uint32_t _size, const char * _doc );
        ~CacheMemoryBuffer();

        // Two owners would give the buffer back twice.
        CacheMemoryBuffer( const CacheMemoryBuffer & ) = delete;
        CacheMemoryBuffer & operator = ( const CacheMemoryBuffer & ) = delete;

    public:
        void * getMemory() const noexcept
        {
            return m_memory;
        }

        std::uint32_t getSize() const noexcept
        {
            return m_size;
        }

    protected:
        ServiceProviderInterface * m_serviceProvider;
        std::uint32_t m_size;
        void * m_memory;
        std::uint32_t m_bufferId;
    };
}
