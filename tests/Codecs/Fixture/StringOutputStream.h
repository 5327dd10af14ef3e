#pragma once

#include "Interface/OutputStreamInterface.h"

#include "Foundation/Factory/FactorableUnique.h"

#include <cstdint>
#include <string>

namespace DovalineTest
{
    // An output stream into a string that refuses every write once _limit bytes are written,
    // for writers whose failures are tested.
    class StringOutputStream
        : public Tavik::OutputStreamInterface
    {
    public:
        explicit StringOutputStream( std::size_t _limit = std::string::npos )
            : m_limit( _limit )
        {
        }

    public:
        bool write( const void * _data, std::uint32_t _size ) override
        {
            if( m_limit != std::string::npos && data.size() + _size > m_limit )
            {
                return false;
            }

            data.append( static_cast<const char *>(_data), _size );

            return true;
        }

        bool flush() override
        {
            return true;
        }

    public:
        std::string data;

    protected:
        std::size_t m_limit;
    };
}
