/*
 * Wraps lz4 block calls. compress uses the high-compression encoder at its top level, and
 * decompress uses the bounds-checked decoder and insists that the output fill the buffer exactly.
 * Both log failures through the service provider set beforehand.
 */
#include "Codecs/ArchivatorLZ4/ArchivatorLZ4.h"

#include "Kernel/Log/Logger.h"

#include <lz4.h>
#include <lz4hc.h>

#include <algorithm>
#include <climits>

namespace Tavik
{
    ArchivatorLZ4::ArchivatorLZ4()
        : m_serviceProvider( nullptr )
    {
    }

    void ArchivatorLZ4::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    ServiceProviderInterface * ArchivatorLZ4::getServiceProvider() const
    {
        return m_serviceProvider;
    }

    std::uint32_t ArchivatorLZ4::compressBound( std::uint32_t _size ) const
    {
        // Inputs beyond what lz4 accepts get a bound of 0 instead of an overflowing int.
        if( _size > static_cast<std::uint32_t>(LZ4_MAX_INPUT_SIZE) )
        {
            return 0;
        }

        return static_cast<std::uint32_t>(LZ4_compressBound( static_cast<int>(_size) ));
    }

    bool ArchivatorLZ4::compress( void * _distance, std::uint32_t _bufferSize, const void * _source, std::uint32_t _sourceSize, std::uint32_t & _compressSize )
    {
        int result = 0;

        // lz4 counts in int: an input it cannot take fails like any other refused block.
        if( _sourceSize <= static_cast<std::uint32_t>(LZ4_MAX_INPUT_SIZE) )
        {
            // Clamps the capacity to INT_MAX because lz4 takes an int; a larger buffer is simply
            // not used past that point.
            const int capacity = static_cast<int>(std::min<std::uint32_t>( _bufferSize, INT_MAX ));

            result = LZ4_compress_HC( static_cast<const char *>(_source), static_cast<char *>(_distance), static_cast<int>(_sourceSize), capacity, LZ4HC_CLEVEL_MAX );
        }

        // lz4 reports failure, such as a destination that is too small, as 0; result also stays 0
        // when the input was too large.
        if( result <= 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("ArchivatorLZ4::compress invalid compress code [%d]"
                , result
                );

            return false;
        }

        _compressSize = static_cast<std::uint32_t>(result);

        return true;
    }

    bool ArchivatorLZ4::decompress( void * _distance, std::uint32_t _bufferSize, const void * _source, std::uint32_t _sourceSize, std::uint32_t & _decompressSize )
    {
        int result = -1;

        // Sizes that do not fit an int skip the decoder and leave result at -1, which fails below.
        if( _sourceSize <= static_cast<std::uint32_t>(INT_MAX) && _bufferSize <= static_cast<std::uint32_t>(INT_MAX) )
        {
            result = LZ4_decompress_safe( static_cast<const char *>(_source), static_cast<char *>(_distance), static_cast<int>(_sourceSize), static_cast<int>(_bufferSize) );
        }

        // The decoded length must equal _bufferSize: a 4096-byte buffer filled with only 4000
        // bytes counts as corrupt input.
        if( result < 0 || static_cast<std::uint32_t>(result) != _bufferSize )
        {
            LOGGER_ERROR( m_serviceProvider )("ArchivatorLZ4::decompress invalid uncompress code [%d]"
                , result
                );

            return false;
        }

        _decompressSize = _bufferSize;

        return true;
    }
}
