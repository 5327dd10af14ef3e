/*
 * Keeps archivators by type name and runs them over streams and memory blocks. Decompression reads
 * a block of known compressed size from a stream, either in place when the stream exposes its
 * memory or through a cache-backed copy, and then hands it to the archivator. Compression sizes a
 * memory input by the archivator's bound, compresses into it and shrinks it to the real length.
 */
#include "Codecs/ArchiveService/ArchiveService.h"

#include "Interface/File/CacheServiceInterface.h"

#include "Kernel/Stream/CacheMemoryStream.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

SERVICE_FACTORY( ArchiveService, Tavik::ArchiveServiceInterface, Tavik::ArchiveService )

namespace Tavik
{
    ArchiveService::ArchiveService()
    {
    }

    ArchiveService::~ArchiveService()
    {
    }

    void ArchiveService::registerArchivator( const tessel::const_string & _type, const ArchivatorInterfacePtr & _archivator )
    {
        m_archivators.insert( _type, _archivator );
    }

    void ArchiveService::unregisterArchivator( const tessel::const_string & _type )
    {
        // Removing an unknown type only logs; nothing else changes.
        if( m_archivators.erase( _type ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ArchiveService::unregisterArchivator: not registry archivator '%s'"
                , _type.c_str()
                );
        }
    }

    ArchivatorInterfacePtr ArchiveService::getArchivator( const tessel::const_string & _type ) const
    {
        const ArchivatorInterfacePtr * archivator = m_archivators.find( _type );

        // An unknown type is logged and answered with null, so callers must check the result.
        if( archivator == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ArchiveService::getArchivator: not registry archivator '%s'"
                , _type.c_str()
                );

            return nullptr;
        }

        return *archivator;
    }

    bool ArchiveService::decompress( const ArchivatorInterfacePtr & _archivator, const InputStreamInterfacePtr & _stream, std::uint32_t _size, void * _memory, std::uint32_t _capacity, std::uint32_t & _uncompress )
    {
        // The compressed size usually comes from the file itself: no buffer is taken for more
        // bytes than the stream still holds.
        const std::uint32_t stream_size = _stream->size();
        const std::uint32_t stream_pos = _stream->tell();
        // Guards against a position past the end: with a size of 100 and a position of 90 the
        // limit is 10 bytes, so a _size of 20 fails before any buffer is taken.
        const std::uint32_t stream_left = stream_pos < stream_size ? stream_size - stream_pos : 0;

        if( _size > stream_left )
        {
            LOGGER_ERROR( m_serviceProvider )("ArchiveService::decomress: invalid compress buffer %d"
                , _size
                );

            return false;
        }

        // A stream that lies in memory already is decompressed where it stands: no copy of the
        // block is taken, and the stream is left after it as a read would leave it.
        void * stream_memory = nullptr;
        std::uint32_t stream_memory_size = 0;
        // Requires the position to lie within the exposed memory before subtracting, so
        // stream_memory_size - stream_pos cannot wrap; the block must then fit in the bytes after
        // the position.
        if( _stream->memory( &stream_memory, &stream_memory_size ) == true && stream_memory != nullptr && stream_pos <= stream_memory_size && _size <= stream_memory_size - stream_pos )
        {
            // Moves the stream past the block first, because the bytes are taken straight from
            // memory rather than through a read.
            if( _stream->skip( _size ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("ArchiveService::decomress: invalid compress buffer %d"
                    , _size
                    );

                return false;
            }

            // The block starts at the position that was read before the skip.
            return this->decompressMemory_( _archivator, static_cast<const std::uint8_t *>(stream_memory) + stream_pos, _size, _memory, _capacity, _uncompress );
        }

        // Otherwise a CacheMemoryStream is built over _size bytes of _stream; its memory is null
        // when that fails.
        CacheMemoryStream compress_stream( m_serviceProvider, _stream, _size, "ArchiveService::decompressStream" );

        const void * compress_memory = compress_stream.getMemory();

        if( compress_memory == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ArchiveService::decomress: invalid compress buffer %d"
                , _size
                );

            return false;
        }

        return this->decompressMemory_( _archivator, compress_memory, _size, _memory, _capacity, _uncompress );
    }

    // _uncompress is written only on success, and the archivator decides whether the output must
    // fill _capacity.
    bool ArchiveService::decompressMemory_( const ArchivatorInterfacePtr & _archivator, const void * _compress, std::uint32_t _size, void * _memory, std::uint32_t _capacity, std::uint32_t & _uncompress )
    {
        std::uint32_t uncompress = 0;
        if( _archivator->decompress( _memory, _capacity, _compress, _size, uncompress ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ArchiveService::decomress: invalid decompress"
                );

            return false;
        }

        _uncompress = uncompress;

        return true;
    }

    MemoryInputPtr ArchiveService::compressStream( const ArchivatorInterfacePtr & _archivator, const InputStreamInterfacePtr & _stream )
    {
        // Takes the whole stream into memory first, because archivators work on one contiguous
        // block.
        CacheMemoryStream uncompress_stream( m_serviceProvider, _stream, "ArchiveService::compressStream" );

        const void * uncompress_memory = uncompress_stream.getMemory();

        if( uncompress_memory == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ArchiveService::compressStream: invalid cache buffer"
                );

            return nullptr;
        }

        const std::uint32_t uncompress_size = uncompress_stream.getSize();

        return this->compress( _archivator, uncompress_memory, uncompress_size );
    }

    MemoryInputPtr ArchiveService::compress( const ArchivatorInterfacePtr & _archivator, const void * _buffer, std::uint32_t _size )
    {
        // A bound of 0, which both archivators give for input they cannot take, makes the work
        // fail here or in compress.
        const std::uint32_t compressSize = _archivator->compressBound( _size );

        MemoryInputPtr memory = Helper::getService<CacheServiceInterface>( m_serviceProvider )->createMemoryInput();

        void * buffer = memory->newMemory( compressSize );

        if( buffer == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ArchiveService::compress: invalid new memory"
                );

            return nullptr;
        }

        std::uint32_t compressSize2 = 0;
        // compressSize2 receives the real compressed length.
        if( _archivator->compress( buffer, compressSize, _buffer, _size, compressSize2 ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ArchiveService::compress: invalid compress"
                );

            return nullptr;
        }

        // Keeps the compressed bytes: the block is only shortened.
        if( memory->newMemory( compressSize2 ) == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ArchiveService::compress: invalid new memory"
                );

            return nullptr;
        }

        return memory;
    }
}
