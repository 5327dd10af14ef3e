#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DovalineTest
{
    // Writes zip paks byte by byte, so that tests can make the broken and hostile ones that no
    // zip tool writes. Offsets of every record are kept for patching afterwards.
    struct ZipPakEntry
    {
        std::string name;
        std::string data;
        std::uint16_t method = 0;
        std::string localExtra;
        std::string centralExtra;
        std::string comment;
    };

    struct ZipPakLayout
    {
        std::vector<std::uint32_t> localOffsets;
        std::vector<std::uint32_t> centralOffsets;
        std::uint32_t centralStart = 0;
        std::uint32_t endRecord = 0;
    };

    class ZipPakWriter
    {
    public:
        void add( const ZipPakEntry & _entry );
        void add( const std::string & _name, const std::string & _data, std::uint16_t _method );

        // The whole pak; _prefix goes in front of the zip content (offsets count from the start
        // of the file), _comment after the end record.
        std::string build( ZipPakLayout * _layout = nullptr, const std::string & _prefix = std::string(), const std::string & _comment = std::string() ) const;

    public:
        static std::string deflateRaw( const std::string & _data );
        static std::uint32_t crc32( const std::string & _data );

        static void patchU16( std::string & _bytes, std::uint32_t _offset, std::uint16_t _value );
        static void patchU32( std::string & _bytes, std::uint32_t _offset, std::uint32_t _value );

    protected:
        std::vector<ZipPakEntry> m_entries;
    };
}
