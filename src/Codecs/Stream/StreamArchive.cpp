#include "Codecs/Stream/StreamArchive.h"

#include "Interface/ArchiveServiceInterface.h"
#include "Interface/CacheServiceInterface.h"

#include "Foundation/Stream/CacheMemoryBuffer.h"
#include "Foundation/Log/Logger.h"
#include "Foundation/Stream/MemoryInput.h"

#include <zlib.h>

namespace Tavik
{
    namespace
    {
        std::uint32_t s_crc32( const void * _buffer, std::uint32_t _size )
        {
            return static_cast<std::uint32_t>(crc32( 0, static_cast<const Bytef *>(_buffer), _size ));
        }

        // The engine's files are little-endian, like the machines it runs on.
        static_assert( __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "stream words are read as little-endian" );

        bool s_readU32( const InputStreamInterfacePtr & _stream, std::uint32_t & _value )
        {
            _value = 0;

            return _stream->read( &_value, sizeof( _value ) ) == sizeof( _value );
        }

        bool s_writeU32( const OutputStreamInterfacePtr & _stream, std::uint32_t _value )
        {
            return _stream->write( &_value, sizeof( _value ) );
        }

        struct s_ArchiveBlockHead
        {
            std::uint32_t crc32;
            std::uint32_t binarySize;
            std::uint32_t compressSize;
        };

        bool s_readArchiveBlockHead( const InputStreamInterfacePtr & _stream, s_ArchiveBlockHead & _head )
        {
            return s_readU32( _stream, _head.crc32 ) == true
                && s_readU32( _stream, _head.binarySize ) == true
                && s_readU32( _stream, _head.compressSize ) == true;
        }

        std::uint32_t s_streamLeft( const InputStreamInterfacePtr & _stream )
        {
            const std::uint32_t size = _stream->size();
            const std::uint32_t pos = _stream->tell();

            return pos < size ? size - pos : 0;
        }
    }

    namespace Helper
    {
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

        bool loadStreamArchiveBuffer( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, std::uint32_t & _bufferId, void *& _memory, std::uint32_t & _size )
        {
            s_ArchiveBlockHead head;
            if( s_readArchiveBlockHead( _stream, head ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveBuffer: invalid read block header"
                    );

                return false;
            }

            // The compressed size comes from the file: it must fit what the stream still holds
            // before a buffer of that size is taken.
            const std::uint32_t left = s_streamLeft( _stream );

            if( head.compressSize > left )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveBuffer: invalid compress size %d stream left %d"
                    , head.compressSize
                    , left
                    );

                return false;
            }

            CacheMemoryBuffer compress_buffer( _serviceProvider, head.compressSize, "ArchiveService::getData compress_memory" );

            void * compress_memory = compress_buffer.getMemory();

            if( compress_memory == nullptr )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveBuffer: invalid get memory %d (compress)"
                    , head.compressSize
                    );

                return false;
            }

            const std::uint32_t read_data = _stream->read( compress_memory, head.compressSize );

            if( read_data != head.compressSize )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveBuffer: invalid read data %d need %d"
                    , read_data
                    , head.compressSize
                    );

                return false;
            }

            if( head.crc32 != 0 )
            {
                const std::uint32_t crc32 = s_crc32( compress_memory, head.compressSize );

                if( crc32 != head.crc32 )
                {
                    LOGGER_ERROR( _serviceProvider )("loadStreamArchiveBuffer: invalid crc32 %d need %d"
                        , crc32
                        , head.crc32
                        );

                    return false;
                }
            }

            CacheServiceInterface * cacheService = Helper::getService<CacheServiceInterface>( _serviceProvider );

            void * binary_memory = nullptr;
            const std::uint32_t binary_buffer = cacheService->lockBuffer( head.binarySize, &binary_memory, "loadStreamArchiveBuffer binary_memory" );

            if( binary_buffer == 0 )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveBuffer: invalid get memory %d (binary)"
                    , head.binarySize
                    );

                return false;
            }

            std::uint32_t uncompressSize = 0;
            if( _archivator->decompress( binary_memory, head.binarySize, compress_memory, head.compressSize, uncompressSize ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveBuffer: invalid decompress"
                    );

                cacheService->unlockBuffer( binary_buffer );

                return false;
            }

            if( uncompressSize != head.binarySize )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveBuffer: invalid decompress size %d need %d"
                    , uncompressSize
                    , head.binarySize
                    );

                cacheService->unlockBuffer( binary_buffer );

                return false;
            }

            _bufferId = binary_buffer;
            _memory = binary_memory;
            _size = head.binarySize;

            return true;
        }

        bool loadStreamArchiveInplace( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, void * _buffer, std::uint32_t _size )
        {
            s_ArchiveBlockHead head;
            if( s_readArchiveBlockHead( _stream, head ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveInplace: invalid read block header"
                    );

                return false;
            }

            if( head.binarySize != _size )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveInplace: invalid buffer size %d need %d"
                    , _size
                    , head.binarySize
                    );

                return false;
            }

            const std::uint32_t left = s_streamLeft( _stream );

            if( head.compressSize > left )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveInplace: invalid compress size %d stream left %d"
                    , head.compressSize
                    , left
                    );

                return false;
            }

            CacheMemoryBuffer compress_buffer( _serviceProvider, head.compressSize, "ArchiveService::getData compress_memory" );

            void * compress_memory = compress_buffer.getMemory();

            if( compress_memory == nullptr )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveInplace: invalid get memory %d (compress)"
                    , head.compressSize
                    );

                return false;
            }

            const std::uint32_t read_data = _stream->read( compress_memory, head.compressSize );

            if( read_data != head.compressSize )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveInplace: invalid read data %d need %d"
                    , read_data
                    , head.compressSize
                    );

                return false;
            }

            if( head.crc32 != 0 )
            {
                const std::uint32_t crc32 = s_crc32( compress_memory, head.compressSize );

                if( crc32 != head.crc32 )
                {
                    LOGGER_ERROR( _serviceProvider )("loadStreamArchiveInplace: invalid crc32 %d need %d"
                        , crc32
                        , head.crc32
                        );

                    return false;
                }
            }

            std::uint32_t uncompressSize = 0;
            if( _archivator->decompress( _buffer, _size, compress_memory, head.compressSize, uncompressSize ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveInplace: invalid decompress"
                    );

                return false;
            }

            if( uncompressSize != _size )
            {
                LOGGER_ERROR( _serviceProvider )("loadStreamArchiveInplace: invalid decompress size %d need %d"
                    , uncompressSize
                    , _size
                    );

                return false;
            }

            return true;
        }

        bool loadStreamArchiveBufferSize( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, std::uint32_t & _size )
        {
            const std::uint32_t pos = _stream->tell();

            std::uint32_t crc32;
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

            const std::uint32_t crc32 = _crc32 == true ? s_crc32( compressBuffer, compressSize ) : 0;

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
            if( Helper::loadStreamMagicHeader( _serviceProvider, _stream, _magic, _version ) == false )
            {
                return false;
            }

            return Helper::loadStreamArchiveBuffer( _serviceProvider, _stream, _archivator, _bufferId, _memory, _size );
        }

        bool writeStreamArchiveData( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, std::uint32_t _magic, std::uint32_t _version, bool _crc32, const void * _data, std::uint32_t _size )
        {
            if( Helper::writeStreamMagicHeader( _serviceProvider, _stream, _magic, _version ) == false )
            {
                return false;
            }

            return Helper::writeStreamArchiveBuffer( _serviceProvider, _stream, _archivator, _crc32, _data, _size );
        }
    }
}
