#pragma once

#include "Interface/File/ArchivatorInterface.h"

namespace Tavik
{
    // lz4 blocks, compressed once at the highest level and decoded at load time with the
    // known output size.
    class ArchivatorLZ4
        : public ArchivatorInterface
    {
    public:
        ArchivatorLZ4();

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override;
        ServiceProviderInterface * getServiceProvider() const override;

    public:
        std::uint32_t compressBound( std::uint32_t _size ) const override;

        bool compress( void * _distance, std::uint32_t _bufferSize, const void * _source, std::uint32_t _sourceSize, std::uint32_t & _compressSize ) override;

        // _bufferSize is the exact uncompressed size: anything else fails.
        bool decompress( void * _distance, std::uint32_t _bufferSize, const void * _source, std::uint32_t _sourceSize, std::uint32_t & _decompressSize ) override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
    };
}
