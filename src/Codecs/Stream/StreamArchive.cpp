/*
 * Implements the engine's magic header and archive block formats, with no shared state between
 * calls. A load reads the 12-byte block head, then s_readArchiveBlockData checks the compressed
 * size against the bytes the stream still holds, borrows a cache buffer, reads and CRC-checks the
 * compressed bytes, and passes them to a callback. That callback decompresses either into a cache
 * buffer the caller then owns (loadStreamArchiveBuffer) or into the caller's own buffer
 * (loadStreamArchiveInplace). A write compresses through the archive service and writes CRC,
 * uncompressed size, compressed size and bytes, in the same order the head is read back.
 */
#include "Codecs/Stream/StreamArchive.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/CacheServiceInterface.h"

#include "Kernel/Stream/CacheMemoryBuffer.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/Stream/MemoryInput.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Foundation/TextureHelper.h"

#include <cstring>

#include <zlib.h>

namespace Tavik
{
    namespace
    {
        // zlib's crc32 seeded with 0, over the compressed bytes only; the writer hashes the same
        // bytes, so a block checks out only if it was stored unchanged.
        std::uint32_t s_crc32( const void * _buffer, std::uint32_t _size )
        {
            return static_cast<std::uint32_t>(crc32( 0, static_cast<const Bytef *>(_buffer), _size ));
        }

        // The engine's files are little-endian, like the machines it runs on.
        static_assert( __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "stream words are read as little-endian" );

        // The four bytes land straight in _value, which the little-endian assert above makes the
        // file's byte order; _value is set to 0 first, but a short read can still leave part of it
        // filled, so callers go by the result.
        bool s_readU32( const InputStreamInterfacePtr & _stream, std::uint32_t & _value )
        {
            _value = 0;

            // Anything other than exactly 4 bytes read counts as failure.
            return _stream->read( &_value, sizeof( _value ) ) == sizeof( _value );
        }

        bool s_writeU32( const OutputStreamInterfacePtr & _stream, std::uint32_t _value )
        {
            // The stream's write result is the answer; no byte count is checked here.
            return _stream->write( &_value, sizeof( _value ) );
        }

        // The three head fields in file order, 12 bytes in all, matching the order
        // writeStreamArchiveBuffer writes them.
        struct s_ArchiveBlockHead
        {
            std::uint32_t crc32;
            std::uint32_t binarySize;
            std::uint32_t compressSize;
        };

        bool s_readArchiveBlockHead( const InputStreamInterfacePtr & _stream, s_ArchiveBlockHead & _head )
        {
            // Short-circuits at the first short read; on false the later fields may be unset, and
            // no caller uses the head then.
            return s_readU32( _stream, _head.crc32 ) == true
                && s_readU32( _stream, _head.binarySize ) == true
                && s_readU32( _stream, _head.compressSize ) == true;
        }

        // No archivator of the engine makes more of one compressed byte: deflate ("zip") at most
        // 1032 bytes, lz4 about 255. A larger uncompressed size is no block either wrote.
        const std::uint64_t s_maxExpansion = 1032;

        // Bytes between the stream position and its end, or 0 when the position is at or past the
        // end, so the subtraction never wraps: size 100 and position 120 give 0, not about 4
        // billion.
        std::uint32_t s_streamLeft( const InputStreamInterfacePtr & _stream )
        {
            const std::uint32_t size = _stream->size();
            const std::uint32_t pos = _stream->tell();

            return pos < size ? size - pos : 0;
        }

        // Reads the compressed bytes of a block whose head was read, checks their CRC-32 and
        // hands them to _use while the borrowed buffer lives. _method names the caller in the
        // messages.
        template<class F>
        bool s_readArchiveBlockData( ServiceProviderInterface * _serviceProvider, const char * _method, const InputStreamInterfacePtr & _stream, const s_ArchiveBlockHead & _head, F _use )
        {
            // The compressed size comes from the file: it must fit what the stream still holds
            // before a buffer of that size is taken. Refused early, it reads as the short read
            // it would have been.
            const std::uint32_t left = s_streamLeft( _stream );

            // For example, a head claiming 5000 compressed bytes with 1200 left is refused here,
            // before any 5000-byte buffer is taken.
            if( _head.compressSize > left )
            {
                LOGGER_ERROR( _serviceProvider )("%s: invalid read data %d need %d"
                    , _method
                    , left
                    , _head.compressSize
                    );

                return false;
            }

            // The buffer is borrowed from the cache only for this call; the pointer handed to _use
            // is invalid once this function returns, so _use must not keep it.
            CacheMemoryBuffer compress_buffer( _serviceProvider, _head.compressSize, "ArchiveService::getData compress_memory" );

            void * compress_memory = compress_buffer.getMemory();

            if( compress_memory == nullptr )
            {
                LOGGER_ERROR( _serviceProvider )("%s: invalid get memory %d (compress)"
                    , _method
                    , _head.compressSize
                    );

                return false;
            }

            // Still checked after the size test: the stream can deliver fewer bytes than it
            // reported left.
            const std::uint32_t read_data = _stream->read( compress_memory, _head.compressSize );

            if( read_data != _head.compressSize )
            {
                LOGGER_ERROR( _serviceProvider )("%s: invalid read data %d need %d"
                    , _method
                    , read_data
                    , _head.compressSize
                    );

                return false;
            }

            // A stored CRC of 0 means the writer skipped it (writeStreamArchiveBuffer with _crc32
            // false, as for texture levels), so no check is made.
            if( _head.crc32 != 0 )
            {
                const std::uint32_t crc32 = s_crc32( compress_memory, _head.compressSize );

                if( crc32 != _head.crc32 )
                {
                    LOGGER_ERROR( _serviceProvider )("%s: invalid crc32 %d need %d"
                        , _method
                        , crc32
                        , _head.crc32
                        );

                    return false;
                }
            }

            // The callback's answer becomes the answer of the whole read.
            return _use( static_cast<const void *>(compress_memory) );
        }

        // _binary must hold head.binarySize bytes: that is the capacity given to the archivator.
        bool s_decompressArchiveBlock( ServiceProviderInterface * _serviceProvider, const char * _method, const ArchivatorInterfacePtr & _archivator, void * _binary, const s_ArchiveBlockHead & _head, const void * _compress )
        {
            std::uint32_t uncompressSize = 0;
            if( _archivator->decompress( _binary, _head.binarySize, _compress, _head.compressSize, uncompressSize ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("%s: invalid decompress"
                    , _method
                    );

                return false;
            }

            // A block that decompresses to fewer bytes than its head promised is refused too, e.g.
            // 900 bytes out when the head says 1024.
            if( uncompressSize != _head.binarySize )
            {
                LOGGER_ERROR( _serviceProvider )("%s: invalid decompress size %d need %d"
                    , _method
                    , uncompressSize
                    , _head.binarySize
                    );

                return false;
            }

            return true;
        }
    }

    namespace Helper
    {
        // Reads the magic, then the version; on failure the stream is left after whatever was
        // read, not rewound.
        bool loadStreamMagicHeader( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, std::uint32_t _magic, std::uint32_t _version )
        {
            std::uint32_t magic_test;
            if( s_readU32( _stream, magic_test ) == false || magic_test != _magic )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamMagicHeader: invalid magic number %u need %u"
                    , magic_test
                    , _magic
                    );

                return false;
            }

            std::uint32_t version_test;
            if( s_readU32( _stream, version_test ) == false || version_test != _version )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamMagicHeader: invalid magic version %u need %u"
                    , version_test
                    , _version
                    );

                return false;
            }

            return true;
        }

        bool writeStreamMagicHeader( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, std::uint32_t _magic, std::uint32_t _version )
        {
            // Magic first, then version: the order loadStreamMagicHeader reads them back.
            if( s_writeU32( _stream, _magic ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("writeStreamMagicHeader: invalid write 'magic header'"
                    );

                return false;
            }

            if( s_writeU32( _stream, _version ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("writeStreamMagicHeader: invalid write 'magic version'"
                    );

                return false;
            }

            return true;
        }

        // Reads one block into a newly locked cache buffer; on success _bufferId, _memory and
        // _size describe it and the caller must unlock _bufferId.
        bool loadStreamArchiveBuffer( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, std::uint32_t & _bufferId, void *& _memory, std::uint32_t & _size )
        {
            s_ArchiveBlockHead head;
            if( s_readArchiveBlockHead( _stream, head ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveBuffer: invalid read block header"
                    );

                return false;
            }

            return s_readArchiveBlockData( _serviceProvider, "loadStreamArchiveBuffer", _stream, head, [&]( const void * _compress )
            {
                // The result buffer stays in the cache for the whole run: its size must be one
                // that the compressed bytes can produce.
                if( head.binarySize > head.compressSize * s_maxExpansion )
                {
                    LOGGER_ERROR( _serviceProvider )("loadStreamArchiveBuffer: invalid binary size %u for compress size %u"
                        , head.binarySize
                        , head.compressSize
                        );

                    return false;
                }

                CacheServiceInterface * cacheService = Helper::getService<CacheServiceInterface>( _serviceProvider );

                void * binary_memory = nullptr;
                // A buffer id of 0 means the cache could not give the memory.
                const std::uint32_t binary_buffer = cacheService->lockBuffer( head.binarySize, &binary_memory, "loadStreamArchiveBuffer binary_memory" );

                if( binary_buffer == 0 )
                {
                    LOGGER_ERROR( _serviceProvider )("loadStreamArchiveBuffer: invalid get memory %d (binary)"
                        , head.binarySize
                        );

                    return false;
                }

                // On failure the locked buffer is released here, since the caller gets no id to
                // unlock.
                if( s_decompressArchiveBlock( _serviceProvider, "loadStreamArchiveBuffer", _archivator, binary_memory, head, _compress ) == false )
                {
                    cacheService->unlockBuffer( binary_buffer );

                    return false;
                }

                // The outputs are set only on full success; on any false they keep the caller's
                // values.
                _bufferId = binary_buffer;
                _memory = binary_memory;
                _size = head.binarySize;

                return true;
            } );
        }

        // Decompresses the next block straight into _buffer, with no cache buffer for the result.
        bool loadStreamArchiveInplace( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, void * _buffer, std::uint32_t _size )
        {
            s_ArchiveBlockHead head;
            if( s_readArchiveBlockHead( _stream, head ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveInplace: invalid read block header"
                    );

                return false;
            }

            // Checked before the compressed bytes are read: a block of 4096 bytes into a 4000-byte
            // buffer fails here with only the 12-byte head consumed.
            if( head.binarySize != _size )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveInplace: invalid buffer size %d need %d"
                    , _size
                    , head.binarySize
                    );

                return false;
            }

            return s_readArchiveBlockData( _serviceProvider, "loadStreamArchiveInplace", _stream, head, [&]( const void * _compress )
            {
                return s_decompressArchiveBlock( _serviceProvider, "loadStreamArchiveInplace", _archivator, _buffer, head, _compress );
            } );
        }

        bool loadStreamArchiveBufferSize( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, std::uint32_t & _size )
        {
            // Remembered so the stream can be put back and the next load reads the whole head
            // again.
            const std::uint32_t pos = _stream->tell();

            std::uint32_t crc32;
            // The CRC is read only to get past it; its value is not used.
            if( s_readU32( _stream, crc32 ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveBufferSize: invalid read crc32"
                    );

                return false;
            }

            std::uint32_t binary_size;
            if( s_readU32( _stream, binary_size ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveBufferSize: invalid read binary size"
                    );

                return false;
            }

            // Only the first two head fields were consumed; returning to pos leaves the block
            // untouched for loadStreamArchiveBuffer or loadStreamArchiveInplace. On the earlier
            // failures no rewind happens.
            if( _stream->seek( pos ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveBufferSize: invalid rewind"
                    );

                return false;
            }

            _size = binary_size;

            return true;
        }

        bool writeStreamArchiveBuffer( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, bool _crc32, const void * _data, std::uint32_t _size )
        {
            // The whole input is compressed in memory through the archive service before anything
            // is written, so a failed compression writes nothing.
            MemoryInputPtr compress_memory = Helper::getService<ArchiveServiceInterface>( _serviceProvider )->compress( _archivator, _data, _size );

            if( compress_memory == nullptr )
            {
                LOGGER_ERROR( _serviceProvider )("writeStreamArchiveBuffer: invalid compress"
                    );

                return false;
            }

            std::uint32_t compressSize = 0;
            const void * compressBuffer = compress_memory->getMemory( compressSize );

            if( compressBuffer == nullptr )
            {
                LOGGER_ERROR( _serviceProvider )("writeStreamArchiveBuffer: invalid get memory"
                    );

                return false;
            }

            // With _crc32 false the field is 0, which readers take as "no check".
            const std::uint32_t crc32 = _crc32 == true ? s_crc32( compressBuffer, compressSize ) : 0;

            // Head fields go out as CRC, uncompressed size, compressed size, the order
            // s_readArchiveBlockHead reads them.
            if( s_writeU32( _stream, crc32 ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("writeStreamArchiveBuffer: invalid write 'crc32'"
                    );

                return false;
            }

            if( s_writeU32( _stream, _size ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("writeStreamArchiveBuffer: invalid write 'uncompress size'"
                    );

                return false;
            }

            if( s_writeU32( _stream, compressSize ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("writeStreamArchiveBuffer: invalid write 'compress size'"
                    );

                return false;
            }

            // A failure at any step leaves a partly written block on the stream.
            if( _stream->write( compressBuffer, compressSize ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("writeStreamArchiveBuffer: invalid write 'buffer %d'"
                    , compressSize
                    );

                return false;
            }

            return true;
        }

        bool loadStreamArchiveData( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, std::uint32_t _magic, std::uint32_t _version, std::uint32_t & _bufferId, void *& _memory, std::uint32_t & _size )
        {
            // A stream magic header directly followed by one archive block; the result buffer is
            // owned by the caller as in loadStreamArchiveBuffer.
            if( Helper::loadStreamMagicHeader( _serviceProvider, _stream, _magic, _version ) == false )
            {
                return false;
            }

            return Helper::loadStreamArchiveBuffer( _serviceProvider, _stream, _archivator, _bufferId, _memory, _size );
        }

        bool writeStreamArchiveData( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, std::uint32_t _magic, std::uint32_t _version, bool _crc32, const void * _data, std::uint32_t _size )
        {
            // Writes the same layout loadStreamArchiveData reads.
            if( Helper::writeStreamMagicHeader( _serviceProvider, _stream, _magic, _version ) == false )
            {
                return false;
            }

            return Helper::writeStreamArchiveBuffer( _serviceProvider, _stream, _archivator, _crc32, _data, _size );
        }

        bool writeStreamTextureLevels( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, const void * _data, const ImageCodecDataInfo & _info )
        {
            const std::uint8_t * data = static_cast<const std::uint8_t *>(_data);

            // Level i starts where level i - 1 ended in _data.
            for( std::uint32_t i = 0; i != _info.mipmaps; ++i )
            {
                // Shifting a 32-bit value by 32 or more is undefined in C++, so such levels get
                // size 0 instead; width 256 at level 3 gives 32, at level 8 gives 1, at level 9
                // gives 0.
                const std::uint32_t levelWidth = i < 32 ? _info.width >> i : 0;
                const std::uint32_t levelHeight = i < 32 ? _info.height >> i : 0;

                // Each level's size comes from the texture helper for its halved dimensions and
                // the shared channels, depth and format.
                const std::uint32_t size = Helper::getTextureMemorySize( levelWidth, levelHeight, _info.channels, _info.depth, _info.format );

                if( Helper::writeStreamArchiveBuffer( _serviceProvider, _stream, _archivator, false, data, size ) == false )
                {
                    return false;
                }

                // The next level begins right after this one.
                data += size;
            }

            return true;
        }

        bool readStreamU32( const InputStreamInterfacePtr & _stream, std::uint32_t & _value )
        {
            return s_readU32( _stream, _value );
        }

        bool writeStreamU32( const OutputStreamInterfacePtr & _stream, std::uint32_t _value )
        {
            return s_writeU32( _stream, _value );
        }

        ArchivatorInterfacePtr findArchivator( ServiceProviderInterface * _serviceProvider, const char * _type )
        {
            // nullptr when the archive service is absent, without a call into it.
            ArchiveServiceInterface * archiveService = Helper::getService<ArchiveServiceInterface>( _serviceProvider );

            if( archiveService == nullptr )
            {
                return nullptr;
            }

            // The type name is turned into an engine string using its strlen length, so _type must
            // be a terminated string.
            return archiveService->getArchivator( Helper::stringizeString( _serviceProvider, _type, std::strlen( _type ) ) );
        }
    }
}
