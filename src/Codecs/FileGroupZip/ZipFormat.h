#pragma once

#include "Foundation/tessel/memory_reader.h"

#include <cstdint>

namespace Tavik
{
    // The records of a zip pak that the zip group reads, and the raw inflate of its deflated
    // entries. Parsing only: the group decides what a pak may hold and logs why it refuses one.
    class ZipFormat
    {
    public:
        static constexpr std::uint32_t end_record_signature = 0x06054b50;
        static constexpr std::uint32_t central_header_signature = 0x02014b50;
        static constexpr std::uint32_t local_header_signature = 0x04034b50;

        static constexpr std::uint32_t end_record_size = 22;
        static constexpr std::uint32_t central_header_size = 46;
        static constexpr std::uint32_t local_header_size = 30;

        static constexpr std::uint32_t method_stored = 0;
        static constexpr std::uint32_t method_deflated = 8;

        // Deflate cannot expand one input byte into more than 1032 output bytes; a larger
        // declared size is a broken or hostile pak.
        static constexpr std::uint32_t deflate_max_ratio = 1032;

        struct EndRecord
        {
            std::uint32_t signature;
            std::uint16_t diskNumber;
            std::uint16_t centralDisk;
            std::uint16_t diskEntries;
            std::uint16_t totalEntries;
            std::uint32_t centralSize;
            std::uint32_t centralOffset;
            std::uint16_t commentLength;
        };

        struct CentralHeader
        {
            std::uint16_t versionMade;
            std::uint16_t versionNeeded;
            std::uint16_t flags;
            std::uint16_t method;
            std::uint16_t time;
            std::uint16_t date;
            std::uint32_t crc;
            std::uint32_t compressedSize;
            std::uint32_t uncompressedSize;
            std::uint16_t nameLength;
            std::uint16_t extraLength;
            std::uint16_t commentLength;
            std::uint16_t diskStart;
            std::uint16_t internalAttributes;
            std::uint32_t externalAttributes;
            std::uint32_t localHeaderOffset;

            // Points into the bytes being read: valid while they are.
            const std::uint8_t * name;
        };

        struct LocalHeader
        {
            std::uint32_t signature;
            std::uint16_t versionNeeded;
            std::uint16_t flags;
            std::uint16_t method;
            std::uint16_t time;
            std::uint16_t date;
            std::uint32_t crc;
            std::uint32_t compressedSize;
            std::uint32_t uncompressedSize;
            std::uint16_t nameLength;
            std::uint16_t extraLength;
        };

        enum ECentralRead
        {
            CENTRAL_READ_ENTRY,
            CENTRAL_READ_END,
            CENTRAL_READ_TRUNCATED
        };

    public:
        // False when fewer than end_record_size bytes are given. The signature is not judged.
        static bool readEndRecord( const void * _data, std::uint32_t _size, EndRecord & _record );

        // Reads the header at the reader's position. Another signature there ends the directory
        // (the reader stays put); a header whose fixed part, name, extra field or comment runs
        // past the bytes is truncated. On an entry the reader stands on the next header.
        static ECentralRead readCentralHeader( tessel::memory_reader & _reader, CentralHeader & _header );

        // False when fewer than local_header_size bytes are given. The signature is not judged.
        static bool readLocalHeader( const void * _data, std::uint32_t _size, LocalHeader & _header );

        // Inflates raw deflate data into exactly _dstSize bytes: data that ends early, runs over,
        // or is damaged fails.
        static bool inflateRaw( void * _dst, std::uint32_t _dstSize, const void * _src, std::uint32_t _srcSize );
    };
}
