#pragma once

#include "Interface/File/InputStreamInterface.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // Borrows a buffer of "CacheService" and fills it by one read from the stream's position:
    // the whole stream, or _size bytes. The memory is null when no buffer could be had or the
    // read came up short; the buffer goes back with the object either way.
    class CacheMemoryStream
    {
    public:
        CacheMemoryStream( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, const char * _doc );
        CacheMemoryStream( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, std::uint32_t _size, const char * _doc );
        ~CacheMemoryStream();

        // Two owners would give the buffer back twice.
        CacheMemoryStream( const CacheMemoryStream & ) = delete;
        CacheMemoryStream & operator = ( const CacheMemoryStream & ) = delete;

    public:
        const void * getMemory() const noexcept
        {
            return m_memory;
        }

        std::uint32_t getSize() const noexcept
        {
            return m_size;
        }

    protected:
        void read_( const InputStreamInterfacePtr & _stream, const char * _doc );

    protected:
        ServiceProviderInterface * m_serviceProvider;
        std::uint32_t m_size;
        void * m_memory;
        std::uint32_t m_bufferId;
    };
}
