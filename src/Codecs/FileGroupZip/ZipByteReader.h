/*
 * Decodes little-endian integers and byte views from a caller-owned block, moving a cursor forward
 * as it goes. Each method that moves the cursor checks left() first, so m_pos stays within [0,
 * m_size] and a failed read changes nothing. Callers chain reads and stop at the first false.
 */
#pragma once

#include <cstdint>
#include <cstring>

namespace Tavik
{
    // Reads little-endian fields from a block of bytes and never past its end: a read that
    // does not fit fails, leaves the position where it was and reports false.
    class ZipByteReader
    {
    public:
        // Only the pointer is kept, not a copy. The block must outlive the reader and every view
        // that readBytes hands out.
        ZipByteReader( const void * _data, std::uint32_t _size )
            : m_data( static_cast<const std::uint8_t *>(_data) )
            , m_size( _size )
            , m_pos( 0 )
        {
        }

    public:
        bool readU16( std::uint16_t & _value )
        {
            // left() cannot underflow, because every method that moves m_pos keeps it at or below
            // m_size.
            if( this->left() < 2 )
            {
                return false;
            }

            const std::uint8_t * p = m_data + m_pos;
            // The low byte comes first. For example, bytes 0x34 0x12 give 0x1234.
            _value = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
            m_pos += 2;

            return true;
        }

        bool readU32( std::uint32_t & _value )
        {
            if( this->left() < 4 )
            {
                return false;
            }

            const std::uint8_t * p = m_data + m_pos;
            // Each byte is widened before shifting. A byte of 0x80 or more shifted by 24 as an int
            // would overflow the signed type.
            _value = static_cast<std::uint32_t>(p[0])
                | (static_cast<std::uint32_t>(p[1]) << 8)
                | (static_cast<std::uint32_t>(p[2]) << 16)
                | (static_cast<std::uint32_t>(p[3]) << 24);
            m_pos += 4;

            return true;
        }

        // Hands out a view of the next _count bytes.
        bool readBytes( const std::uint8_t *& _bytes, std::uint32_t _count )
        {
            // Testing left() instead of m_pos + _count avoids wraparound when _count is near 2^32.
            if( this->left() < _count )
            {
                return false;
            }

            // The view points into the caller's block, so it stays valid only while that block
            // does.
            _bytes = m_data + m_pos;
            m_pos += _count;

            return true;
        }

        bool skip( std::uint32_t _count )
        {
            if( this->left() < _count )
            {
                return false;
            }

            m_pos += _count;

            return true;
        }

        bool seek( std::uint32_t _pos )
        {
            // Seeking to exactly m_size is allowed and leaves left() at zero.
            if( _pos > m_size )
            {
                return false;
            }

            m_pos = _pos;

            return true;
        }

        std::uint32_t tell() const
        {
            return m_pos;
        }

        std::uint32_t left() const
        {
            return m_size - m_pos;
        }

    protected:
        const std::uint8_t * m_data;
        std::uint32_t m_size;
        std::uint32_t m_pos;
    };
}
