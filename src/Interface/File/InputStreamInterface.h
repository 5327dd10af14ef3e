#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    // Reading from a file or from memory. Positions and sizes are byte counts from the start
    // of the stream's data.
    class InputStreamInterface
        : public FactorablePtr
    {
    public:
        // Copies up to _count bytes and answers how many; fewer means the end was reached (or,
        // for a file, a read failed).
        virtual std::uint32_t read( void * _buffer, std::uint32_t _count ) = 0;
        virtual bool seek( std::uint32_t _position ) = 0;
        virtual bool skip( std::uint32_t _count ) = 0;
        virtual std::uint32_t tell() const = 0;
        virtual std::uint32_t size() const = 0;
        virtual bool eof() const = 0;

        // The last modification in seconds since 1970-01-01 UTC; false, with _time untouched,
        // when the stream has none.
        virtual bool time( std::uint64_t & _time ) const = 0;

        // The whole data, whatever the position, when it all lies in memory.
        virtual bool memory( void ** _data, std::uint32_t * _size ) = 0;
    };

    typedef tessel::intrusive_ptr<InputStreamInterface> InputStreamInterfacePtr;
}
