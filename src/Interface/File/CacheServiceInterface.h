#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    class MemoryInput;
    class MemoryProxyInput;
    class MemoryCacheInput;

    typedef tessel::intrusive_ptr<MemoryInput> MemoryInputPtr;
    typedef tessel::intrusive_ptr<MemoryProxyInput> MemoryProxyInputPtr;
    typedef tessel::intrusive_ptr<MemoryCacheInput> MemoryCacheInputPtr;

    // Lends large temporary blocks by id and keeps them for reuse until shut-down; lockBuffer
    // and unlockBuffer may be called from any thread.
    class CacheServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "CacheService" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        // 0 when no block could be had; the service has logged why.
        virtual std::uint32_t lockBuffer( std::uint32_t _size, void ** _memory, const char * _doc ) = 0;
        virtual void unlockBuffer( std::uint32_t _bufferId ) = 0;

    public:
        virtual MemoryCacheInputPtr createMemoryCacheInput() = 0;
        virtual MemoryProxyInputPtr createMemoryProxyInput() = 0;
        virtual MemoryInputPtr createMemoryInput() = 0;
    };
}

SERVICE_EXTERN( CacheService, Tavik::CacheServiceInterface )
