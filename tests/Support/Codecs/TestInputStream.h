/*
 * An in-memory input stream for decoder tests. It keeps its own copy of the bytes and moves one
 * position through read, seek and skip. bytesRead totals the bytes every read has returned. memory
 * offers the buffer only when the stream was built with _exposeMemory, so decoders take their
 * plain read path unless a test asks otherwise.
 */
#pragma once

#include "Interface/File/InputStreamInterface.h"

#include "Foundation/Factory/FactorableUnique.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace DovalineTest
{
    // An input stream over a copy of _data, as a file stream behaves: no memory of its own
    // unless _exposeMemory. Counts the bytes handed out.
    class TestInputStream
        : public Tavik::InputStreamInterface
    {
    public:
        explicit TestInputStream( const std::string & _data, bool _exposeMemory = false )
            : data( _data )
            , m_exposeMemory( _exposeMemory )
        {
        }

    public:
        std::uint32_t read( void * _buffer, std::uint32_t _count ) override
        {
            // seek keeps m_pos at most the size, so left stays in range, and a read at the end
            // returns 0.
            const std::uint32_t left = static_cast<std::uint32_t>(data.size()) - m_pos;
            const std::uint32_t count = std::min( _count, left );

            std::memcpy( _buffer, data.data() + m_pos, count );
            m_pos += count;
            bytesRead += count;

            return count;
        }

        bool seek( std::uint32_t _position ) override
        {
            // A position equal to the size is allowed and makes eof true.
            if( _position > data.size() )
            {
                return false;
            }

            m_pos = _position;

            return true;
        }

        bool skip( std::uint32_t _count ) override
        {
            // A skip past the end fails, and the position stays where it was.
            return this->seek( m_pos + _count );
        }

        std::uint32_t tell() const override
        {
            return m_pos;
        }

        std::uint32_t size() const override
        {
            return static_cast<std::uint32_t>(data.size());
        }

        bool eof() const override
        {
            return m_pos == data.size();
        }

        // No timestamp is ever reported.
        bool time( std::uint64_t & _time ) const override
        {
            (void)_time;

            return false;
        }

        // The pointer goes into data and stays valid as long as this stream lives.
        bool memory( void ** _data, std::uint32_t * _size ) override
        {
            if( m_exposeMemory == false )
            {
                return false;
            }

            *_data = &data[0];
            *_size = static_cast<std::uint32_t>(data.size());

            return true;
        }

    public:
        std::string data;
        std::uint64_t bytesRead = 0;

    protected:
        bool m_exposeMemory;
        std::uint32_t m_pos = 0;
    };

    inline Tavik::InputStreamInterfacePtr testStream( const std::string & _data, bool _exposeMemory = false )
    {
        return Tavik::InputStreamInterfacePtr( new Tavik::FactorableUnique<TestInputStream>( _data, _exposeMemory ) );
    }
}
