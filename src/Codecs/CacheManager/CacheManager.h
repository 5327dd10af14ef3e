/*
 * Declares the cache service: lockBuffer hands a block out through _memory and returns a number
 * that unlockBuffer takes back, each block is described by a record in m_cacheBufferMemories, and
 * the three create calls hand out memory input streams from pools kept in the object.
 */
#pragma once

#include "Interface/File/CacheServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/Stream/MemoryCacheInput.h"
#include "Kernel/Stream/MemoryInput.h"
#include "Kernel/Stream/MemoryProxyInput.h"
#include "Foundation/tessel/stl_allocator.h"

#include <vector>

namespace Tavik
{
    // Lends large blocks for temporary work (file loads, inflating, archive blocks) and keeps
    // them until shut-down, so that the same few blocks serve every load.
    class CacheManager
        : public ServiceBase<CacheServiceInterface>
    {
    public:
        CacheManager();
        ~CacheManager() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        std::uint32_t lockBuffer( std::uint32_t _size, void ** _memory, const char * _doc ) override;
        void unlockBuffer( std::uint32_t _bufferId ) override;

    public:
        MemoryCacheInputPtr createMemoryCacheInput() override;
        MemoryProxyInputPtr createMemoryProxyInput() override;
        MemoryInputPtr createMemoryInput() override;

    protected:
        std::uint32_t lockBuffer_( std::uint32_t _size, void ** _memory, const char * _doc );
        void freeBuffers_();

    protected:
        // One record per block, kept in m_cacheBufferMemories.
        struct CacheBufferMemory
        {
            std::uint32_t id;
            void * memory;
            std::uint32_t size;
            // A bare pointer: the record holds no copy of the text it points at, so that text must
            // outlive the record.
            const char * doc;
            bool lock;
        };

        typedef std::vector<CacheBufferMemory, tessel::stl_allocator<CacheBufferMemory>> TVectorCacheBufferMemory;
        TVectorCacheBufferMemory m_cacheBufferMemories;

        std::uint32_t m_enumeratorId;

        ThreadMutexInterfacePtr m_memoryMutex;

        // Each pool makes its objects sixteen at a time, as the codec factories' pools of 8 make
        // eight.
        FactoryPoolStore<MemoryCacheInput, 16> m_factoryPoolMemoryCacheInput;
        FactoryPoolStore<MemoryProxyInput, 16> m_factoryPoolMemoryProxyInput;
        FactoryPoolStore<MemoryInput, 16> m_factoryPoolMemoryInput;
    };
}
