/*
 * Declares a block compressor that works on caller-owned buffers. compressBound gives the
 * destination size to reserve, and compress and decompress fill that buffer and report how many
 * bytes they wrote. Every call receives all the buffers and sizes it needs.
 */
#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // A block compressor. Holds nothing between calls, so any thread may use it.
    class ArchivatorInterface
        : public FactorablePtr
    {
    public:
        virtual void setServiceProvider( ServiceProviderInterface * _serviceProvider ) = 0;
        virtual ServiceProviderInterface * getServiceProvider() const = 0;

    public:
        virtual std::uint32_t compressBound( std::uint32_t _size ) const = 0;

        // _distance receives at most _bufferSize bytes; size it with compressBound of _sourceSize.
        virtual bool compress( void * _distance, std::uint32_t _bufferSize, const void * _source, std::uint32_t _sourceSize, std::uint32_t & _compressSize ) = 0;
        virtual bool decompress( void * _distance, std::uint32_t _bufferSize, const void * _source, std::uint32_t _sourceSize, std::uint32_t & _decompressSize ) = 0;
    };

    typedef tessel::intrusive_ptr<ArchivatorInterface> ArchivatorInterfacePtr;
}
