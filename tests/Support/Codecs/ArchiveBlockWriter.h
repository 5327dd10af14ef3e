#pragma once

#include <cstdint>
#include <string>

namespace DovalineTest
{
    // Writes the engine's stream magic header and archive blocks from their byte layout, with a
    // CRC-32 of its own, so that the readers are checked against the format and not against
    // the engine's writer.
    class ArchiveBlockWriter
    {
    public:
        static std::string magicHeader( std::uint32_t _magic, std::uint32_t _version );

        // crc, uncompressed size, compressed size, then the lz4 bytes.
        static std::string block( const std::string & _data, bool _crc );

        // A block around bytes given as they are, for broken blocks.
        static std::string rawBlock( std::uint32_t _crc, std::uint32_t _uncompressedSize, const std::string & _compressed );

        static std::string lz4( const std::string & _data );

        // The reflected CRC-32 (polynomial 0x04C11DB7), computed bit by bit.
        static std::uint32_t crc32( const std::string & _data );

        static std::uint32_t magic( const char _letters[4] );
    };
}
