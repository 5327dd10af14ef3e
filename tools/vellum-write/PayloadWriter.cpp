/*
 * Builds payload bytes: a table that interns strings by index, and static helpers that append
 * little-endian integers, floats and length-prefixed texts to a string.
 */
#include "vellum-write/PayloadWriter.h"

#include <cstring>

namespace VellumWriter
{
    // Returns the index the text got on its first call, so duplicates share one table entry; new
    // texts take the next index in call order.
    std::uint32_t PayloadWriter::string( const std::string & _text )
    {
        auto found = m_indices.find( _text );

        if( found != m_indices.end() )
        {
            return found->second;
        }

        std::uint32_t index = static_cast<std::uint32_t>(m_strings.size());

        m_strings.push_back( _text );
        m_indices.emplace( _text, index );

        return index;
    }

    // Layout: u32 string count, each string as compact length and bytes in index order, compact
    // root id, then the root record.
    std::string PayloadWriter::payload( std::uint32_t _rootId, const std::string & _root ) const
    {
        std::string out;

        PayloadWriter::u32( out, static_cast<std::uint32_t>(m_strings.size()) );

        for( const std::string & text : m_strings )
        {
            PayloadWriter::text( out, text );
        }

        PayloadWriter::compact( out, _rootId );

        out += _root;

        return out;
    }

    // Values below 255 take one byte; 255 marks a following u32, so 300 becomes FF 2C 01 00 00.
    void PayloadWriter::compact( std::string & _out, std::uint32_t _value )
    {
        if( _value < 255 )
        {
            PayloadWriter::u8( _out, static_cast<std::uint8_t>(_value) );

            return;
        }

        PayloadWriter::u8( _out, 255 );
        PayloadWriter::u32( _out, _value );
    }

    void PayloadWriter::u8( std::string & _out, std::uint8_t _value )
    {
        _out.push_back( static_cast<char>(_value) );
    }

    void PayloadWriter::u16( std::string & _out, std::uint16_t _value )
    {
        PayloadWriter::u8( _out, static_cast<std::uint8_t>(_value & 0xFF) );
        PayloadWriter::u8( _out, static_cast<std::uint8_t>(_value >> 8) );
    }

    void PayloadWriter::u32( std::string & _out, std::uint32_t _value )
    {
        for( int shift = 0; shift != 32; shift += 8 )
        {
            PayloadWriter::u8( _out, static_cast<std::uint8_t>((_value >> shift) & 0xFF) );
        }
    }

    void PayloadWriter::f32( std::string & _out, float _value )
    {
        std::uint32_t bits;
        std::memcpy( &bits, &_value, sizeof( bits ) );

        PayloadWriter::u32( _out, bits );
    }

    void PayloadWriter::text( std::string & _out, const std::string & _text )
    {
        PayloadWriter::compact( _out, static_cast<std::uint32_t>(_text.size()) );

        _out += _text;
    }

    // Marker 0xFFFFFFFF, then the text's table index, interning the text if it is new.
    void PayloadWriter::constString( std::string & _out, const std::string & _text )
    {
        PayloadWriter::u32( _out, 0xFFFFFFFFu );
        PayloadWriter::compact( _out, this->string( _text ) );
    }
}
