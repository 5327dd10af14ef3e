#pragma once

#include "Foundation/tessel/memory_reader_exception.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace tessel
{
    // Bounded reads from a buffer of binary data: every read that would end beyond the buffer
    // throws memory_reader_exception and leaves the position where it was.
    class memory_reader
    {
    public:
        memory_reader( const void * _buffer, std::size_t _size, std::size_t _position = 0 ) noexcept
            : m_buffer( static_cast<const unsigned char *>(_buffer) )
            , m_size( _size )
            , m_position( _position )
        {
        }

    public:
        void read( void * _out, std::size_t _count )
        {
            this->check_( _count );

            if( _count != 0 )
            {
                std::memcpy( _out, m_buffer + m_position, _count );
            }

            m_position += _count;
        }

        template<class T>
        void readPOD( T & _value )
        {
            static_assert( std::is_trivially_copyable<T>::value, "read only plain values" );

            this->read( &_value, sizeof( T ) );
        }

        template<class T>
        void readPODs( T * _values, std::size_t _count )
        {
            static_assert( std::is_trivially_copyable<T>::value, "read only plain values" );

            // A count from the data must not wrap the byte size round to something small.
            if( _count > this->remaining() / sizeof( T ) )
            {
                throw_memory_reader_exception();
            }

            this->read( _values, _count * sizeof( T ) );
        }

        void skip( std::size_t _count )
        {
            this->check_( _count );

            m_position += _count;
        }

    public:
        const unsigned char * getBuffer() const noexcept
        {
            return m_buffer;
        }

        std::size_t getSize() const noexcept
        {
            return m_size;
        }

        std::size_t getPosition() const noexcept
        {
            return m_position;
        }

        std::size_t remaining() const noexcept
        {
            return m_position < m_size ? m_size - m_position : 0;
        }

    protected:
        void check_( std::size_t _count ) const
        {
            // Compared as room left, so that no count can wrap position + count past the size.
            if( m_position > m_size || _count > m_size - m_position )
            {
                throw_memory_reader_exception();
            }
        }

    protected:
        const unsigned char * m_buffer;
        std::size_t m_size;
        std::size_t m_position;
    };
}
