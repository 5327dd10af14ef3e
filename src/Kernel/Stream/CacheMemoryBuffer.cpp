/*
 * Locks a cache buffer of the requested size in the constructor and unlocks it in the destructor,
 * so the memory is valid only for the object's lifetime.
 */
#include "Kernel/Stream/CacheMemoryBuffer.h"

#include "Interface/File/CacheServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    CacheMemoryBuffer::CacheMemoryBuffer( ServiceProviderInterface * _serviceProvider, std::uint32_t _size, const char * _doc )
        : m_serviceProvider( _serviceProvider )
        , m_size( _size )
        , m_memory( nullptr )
        , m_bufferId( 0 )
    {
        void * memory = nullptr;
        m_bufferId = Helper::getService<CacheServiceInterface>( m_serviceProvider )->lockBuffer( _size, &memory, _doc );

        // An id of 0 means the cache gave no buffer: the memory stays null and the destructor has
        // nothing to give back.
        if( m_bufferId != 0 )
        {
            m_memory = memory;
        }
    }

    CacheMemoryBuffer::~CacheMemoryBuffer()
    {
        if( m_bufferId != 0 )
        {
            Helper::getService<CacheServiceInterface>( m_serviceProvider )->unlockBuffer( m_bufferId );
        }
    }
}
