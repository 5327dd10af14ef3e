#pragma once

#include "Interface/File/ArchivatorInterface.h"
#include "Interface/Codec/ImageCodecInterface.h"
#include "Interface/File/InputStreamInterface.h"
#include "Interface/File/OutputStreamInterface.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // The two building blocks of the engine's own binary files: the stream magic header (u32
    // magic, u32 version) and the archive block (u32 CRC-32 of the compressed bytes or 0, u32
    // uncompressed size, u32 compressed size, the compressed bytes), all little-endian. Each
    // function logs one line and answers false on failure; buffers it locked are unlocked again.
    namespace Helper
    {
        bool loadStreamMagicHeader( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, std::uint32_t _magic, std::uint32_t _version );
        bool writeStreamMagicHeader( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, std::uint32_t _magic, std::uint32_t _version );

        // On success the caller owns the cache buffer _bufferId and unlocks it.
        bool loadStreamArchiveBuffer( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, std::uint32_t & _bufferId, void *& _memory, std::uint32_t & _size );

        // _size must equal the block's uncompressed size.
        bool loadStreamArchiveInplace( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, void * _buffer, std::uint32_t _size );

        // The uncompressed size of the next block; the stream stays where it was.
        bool loadStreamArchiveBufferSize( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, std::uint32_t & _size );

        bool writeStreamArchiveBuffer( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, bool _crc32, const void * _data, std::uint32_t _size );

        bool loadStreamArchiveData( ServiceProviderInterface * _serviceProvider, const InputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, std::uint32_t _magic, std::uint32_t _version, std::uint32_t & _bufferId, void *& _memory, std::uint32_t & _size );
        // The levels of a texture one after another in _data, each written as one archive block
        // (CRC field 0) of the level's texture memory size; false at the first level not written.
        bool writeStreamTextureLevels( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, const void * _data, const ImageCodecDataInfo & _info );

        // One little-endian u32 of the engine's files; false on a short read or failed write.
        bool readStreamU32( const InputStreamInterfacePtr & _stream, std::uint32_t & _value );
        bool writeStreamU32( const OutputStreamInterfacePtr & _stream, std::uint32_t _value );

        // The archivator registered with "ArchiveService" under _type, or nullptr.
        ArchivatorInterfacePtr findArchivator( ServiceProviderInterface * _serviceProvider, const char * _type );

        bool writeStreamArchiveData( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, const ArchivatorInterfacePtr & _archivator, std::uint32_t _magic, std::uint32_t _version, bool _crc32, const void * _data, std::uint32_t _size );
    }
}
