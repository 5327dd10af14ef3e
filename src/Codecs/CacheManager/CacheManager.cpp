/*
 * Lends reusable heap buffers by id and makes pooled memory input streams. A caller locks a buffer
 * of at least some size, uses the returned memory and unlocks it by id. Unlocked buffers stay
 * allocated for the next lock until finalize or destruction frees them all. A mutex from the
 * thread service, created in initialize, guards locking and unlocking.
 */
#include "Codecs/CacheManager/CacheManager.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Foundation/tessel/allocator.h"

SERVICE_FACTORY( CacheService, Tavik::CacheServiceInterface, Tavik::CacheManager )

namespace Tavik
{
    CacheManager::CacheManager()
        : m_enumeratorId( 0 )
    {
    }

    CacheManager::~CacheManager()
    {
        // Frees whatever finalize left, without taking the mutex.
        this->freeBuffers_();
    }

    bool CacheManager::initialize()
    {
        // Before this call the mutex is null, and lock and unlock run unguarded.
        m_memoryMutex = Helper::getService<ThreadServiceInterface>( m_serviceProvider )->createMutex();

        return true;
    }

    void CacheManager::finalize()
    {
        if( m_memoryMutex != nullptr )
        {
            m_memoryMutex->lock();
        }

        for( const CacheBufferMemory & buffer : m_cacheBufferMemories )
        {
            // A buffer that is still locked is only reported; it is freed with the rest, so its
            // holder must not use it afterwards.
            if( buffer.lock == true )
            {
                LOGGER_ERROR( m_serviceProvider )("CacheManager::finalize dont unlock buffer %d size %d"
                    , buffer.id
                    , buffer.size
                    );
            }
        }

        this->freeBuffers_();

        if( m_memoryMutex != nullptr )
        {
            m_memoryMutex->unlock();
        }

        m_memoryMutex = nullptr;
    }

    void CacheManager::freeBuffers_()
    {
        for( const CacheBufferMemory & buffer : m_cacheBufferMemories )
        {
            tessel_free( buffer.memory );
        }

        m_cacheBufferMemories.clear();
    }

    std::uint32_t CacheManager::lockBuffer( std::uint32_t _size, void ** _memory, const char * _doc )
    {
        if( m_memoryMutex != nullptr )
        {
            m_memoryMutex->lock();
        }

        const std::uint32_t bufferId = this->lockBuffer_( _size, _memory, _doc );

        if( m_memoryMutex != nullptr )
        {
            m_memoryMutex->unlock();
        }

        return bufferId;
    }

    // Picks the smallest free buffer that is big enough; failing that, it grows the largest
    // smaller free one, and failing that, it allocates a new one. With free buffers of 100, 300
    // and 500 bytes, a request for 200 takes the 300 one, and a request for 600 grows the 500 one
    // to 600.
    std::uint32_t CacheManager::lockBuffer_( std::uint32_t _size, void ** _memory, const char * _doc )
    {
        CacheBufferMemory * bestFit = nullptr;
        CacheBufferMemory * largestSmaller = nullptr;

        for( CacheBufferMemory & buffer : m_cacheBufferMemories )
        {
            if( buffer.lock == true )
            {
                continue;
            }

            if( buffer.size >= _size )
            {
                if( bestFit == nullptr || buffer.size < bestFit->size )
                {
                    bestFit = &buffer;
                }
            }

            // Empty buffers are never grown, and an exact fit has already been taken above.
            if( buffer.size <= _size && buffer.size > 0 )
            {
                if( largestSmaller == nullptr || buffer.size > largestSmaller->size )
                {
                    largestSmaller = &buffer;
                }
            }
        }

        if( bestFit != nullptr )
        {
            bestFit->lock = true;
            bestFit->doc = _doc;

            *_memory = bestFit->memory;

            return bestFit->id;
        }

        if( largestSmaller != nullptr )
        {
            void * memory = tessel_realloc( largestSmaller->memory, _size );

            // On a failed realloc the entry keeps its old memory and size and stays unlocked; 0 is
            // returned and *_memory is left as it was.
            if( memory == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("CacheManager::lockBuffer invalid realloc %p memory %d to %d"
                    , largestSmaller->memory
                    , largestSmaller->size
                    , _size
                    );

                return 0;
            }

            largestSmaller->memory = memory;
            largestSmaller->size = _size;
            largestSmaller->lock = true;
            largestSmaller->doc = _doc;

            *_memory = memory;

            return largestSmaller->id;
        }

        void * memory = tessel_malloc( _size );

        if( memory == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("CacheManager::lockBuffer invalid malloc memory %d"
                , _size
                );

            return 0;
        }

        CacheBufferMemory buffer;
        buffer.id = ++m_enumeratorId;
        buffer.memory = memory;
        buffer.size = _size;
        buffer.doc = _doc;
        buffer.lock = true;

        m_cacheBufferMemories.push_back( buffer );

        *_memory = memory;

        return buffer.id;
    }

    void CacheManager::unlockBuffer( std::uint32_t _bufferId )
    {
        if( m_memoryMutex != nullptr )
        {
            m_memoryMutex->lock();
        }

        // An unknown id, including the 0 of a failed lock, is ignored; the buffer stays allocated
        // for reuse.
        for( CacheBufferMemory & buffer : m_cacheBufferMemories )
        {
            if( buffer.id == _bufferId )
            {
                buffer.lock = false;

                break;
            }
        }

        if( m_memoryMutex != nullptr )
        {
            m_memoryMutex->unlock();
        }
    }

    // Each maker takes an object from its own pool and gives it the service provider before
    // handing it out.
    MemoryCacheInputPtr CacheManager::createMemoryCacheInput()
    {
        MemoryCacheInput * memory = m_factoryPoolMemoryCacheInput.createObject();

        memory->setServiceProvider( m_serviceProvider );

        return memory;
    }

    MemoryProxyInputPtr CacheManager::createMemoryProxyInput()
    {
        MemoryProxyInput * memory = m_factoryPoolMemoryProxyInput.createObject();

        memory->setServiceProvider( m_serviceProvider );

        return memory;
    }

    MemoryInputPtr CacheManager::createMemoryInput()
    {
        MemoryInput * memory = m_factoryPoolMemoryInput.createObject();

        memory->setServiceProvider( m_serviceProvider );

        return memory;
    }
}
