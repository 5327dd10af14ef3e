/*
 * Wraps zlib's one-shot compress and uncompress calls for whole blocks held in memory, logging any
 * code other than Z_OK.
 */
#include "Codecs/ArchivatorZip/ArchivatorZip.h"

#include "Kernel/Log/Logger.h"

#include <zlib.h>

#include <limits>

namespace Tavik
{
    ArchivatorZip::ArchivatorZip()
        : m_serviceProvider( nullptr )
    {
    }

    void ArchivatorZip::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    ServiceProviderInterface * ArchivatorZip::getServiceProvider() const
    {
        return m_serviceProvider;
    }

    std::uint32_t ArchivatorZip::compressBound( std::uint32_t _size ) const
    {
        // zlib computes the bound as a uLong, which can be wider than 32 bits.
        const uLong bound = ::compressBound( _size );

        // A bound past 32 bits cannot be a buffer size here; 0 makes the caller's compress fail.
        if( bound > std::numeric_limits<std::uint32_t>::max() )
        {
            return 0;
        }

        return static_cast<std::uint32_t>(bound);
    }

    bool ArchivatorZip::compress( void * _distance, std::uint32_t _bufferSize, const void * _source, std::uint32_t _sourceSize, std::uint32_t & _compressSize )
    {
        // destLen goes in as the buffer capacity and comes back as the length zlib actually wrote.
        uLongf destLen = _bufferSize;

        // compress uses zlib's default level and reports Z_BUF_ERROR when the output does not fit
        // in _bufferSize.
        const int code = ::compress( static_cast<Bytef *>(_distance), &destLen, static_cast<const Bytef *>(_source), _sourceSize );

        if( code != Z_OK )
        {
            LOGGER_ERROR( m_serviceProvider )("ArchivatorZip::compress invalid compress code [%d]"
                , code
                );

            return false;
        }

        _compressSize = static_cast<std::uint32_t>(destLen);

        return true;
    }

    bool ArchivatorZip::decompress( void * _distance, std::uint32_t _bufferSize, const void * _source, std::uint32_t _sourceSize, std::uint32_t & _decompressSize )
    {
        uLongf destLen = _bufferSize;

        // Fails with Z_BUF_ERROR when the data would not fit in _bufferSize and with Z_DATA_ERROR
        // on a corrupt block.
        const int code = ::uncompress( static_cast<Bytef *>(_distance), &destLen, static_cast<const Bytef *>(_source), _sourceSize );

        if( code != Z_OK )
        {
            LOGGER_ERROR( m_serviceProvider )("ArchivatorZip::decompress invalid uncompress code [%d]"
                , code
                );

            return false;
        }

        // Unlike the lz4 archivator, this accepts output shorter than the buffer and returns its
        // length.
        _decompressSize = static_cast<std::uint32_t>(destLen);

        return true;
    }
}
