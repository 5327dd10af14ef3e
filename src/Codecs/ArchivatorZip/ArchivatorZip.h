/*
 * Declares a zlib-backed ArchivatorInterface that holds only the service provider used for
 * logging.
 */
#pragma once

#include "Interface/File/ArchivatorInterface.h"

namespace Tavik
{
    // zlib blocks; compiled script modules use it.
    class ArchivatorZip
        : public ArchivatorInterface
    {
    public:
        ArchivatorZip();

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override;
        ServiceProviderInterface * getServiceProvider() const override;

    public:
        // Returns 0 when zlib's bound does not fit in 32 bits.
        std::uint32_t compressBound( std::uint32_t _size ) const override;

        bool compress( void * _distance, std::uint32_t _bufferSize, const void * _source, std::uint32_t _sourceSize, std::uint32_t & _compressSize ) override;
        // Both report sizes in 32 bits and fail on any zlib code other than Z_OK.
        bool decompress( void * _distance, std::uint32_t _bufferSize, const void * _source, std::uint32_t _sourceSize, std::uint32_t & _decompressSize ) override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
    };
}
