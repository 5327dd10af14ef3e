/*
 * An in-memory output stream for tests. Each write appends to the public data string unless it
 * would push the string past the limit, and each flush only bumps a counter. makeStringOutput
 * wraps the stream in FactorableUnique and returns an intrusive pointer to it.
 */
#pragma once

#include "Interface/File/OutputStreamInterface.h"
#include "Foundation/Factory/FactorableUnique.h"

#include <cstdint>
#include <string>

namespace Tavik
{
    // An output stream into a string that refuses every write past _limit bytes.
    class StringOutput
        : public OutputStreamInterface
    {
    public:
        explicit StringOutput( std::size_t _limit = std::string::npos )
            : m_limit( _limit )
        {
        }

        bool write( const void * _data, std::uint32_t _size ) override
        {
            // A write that does not fit is refused whole, with nothing appended. For example, with
            // a limit of 10 and 8 bytes already stored, a 3-byte write fails but a 2-byte write
            // succeeds.
            if( data.size() + _size > m_limit )
            {
                return false;
            }

            data.append( static_cast<const char *>(_data), _size );
            return true;
        }

        bool flush() override
        {
            // Counts the calls so a test can check that flushing happened.
            ++flushes;
            return true;
        }

        std::string data;
        std::uint32_t flushes = 0;

    private:
        std::size_t m_limit;
    };

    typedef tessel::intrusive_ptr<FactorableUnique<StringOutput>> StringOutputPtr;

    inline StringOutputPtr makeStringOutput( std::size_t _limit = std::string::npos )
    {
        return StringOutputPtr( new FactorableUnique<StringOutput>( _limit ) );
    }
}
