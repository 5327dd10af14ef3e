#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VellumWriter
{
    // The byte encodings of a metadata payload: compact numbers, little-endian values, and the
    // file's string table, which keeps each text once in order of first use.
    class PayloadWriter
    {
    public:
        // The table index of _text, added on first use.
        std::uint32_t string( const std::string & _text );

        std::size_t stringCount() const
        {
            return m_strings.size();
        }

    public:
        // The string table, the root id and the root record, ready to compress.
        std::string payload( std::uint32_t _rootId, const std::string & _root ) const;

    public:
        // Below 255 one byte; otherwise 0xFF and the value as 32 bits.
        static void compact( std::string & _out, std::uint32_t _value );

        static void u8( std::string & _out, std::uint8_t _value );
        static void u16( std::string & _out, std::uint16_t _value );
        static void u32( std::string & _out, std::uint32_t _value );
        static void f32( std::string & _out, float _value );

        // Compact length, then the bytes.
        static void text( std::string & _out, const std::string & _text );

        // The marker 0xFFFFFFFF, then the compact table index.
        void constString( std::string & _out, const std::string & _text );

    protected:
        std::vector<std::string> m_strings;
        std::map<std::string, std::uint32_t> m_indices;
    };
}
