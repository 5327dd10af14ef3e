#pragma once

#include <exception>

namespace tessel
{
    // A read of binary data would pass the end of its buffer. The parser that runs the read
    // catches it and answers false.
    class memory_reader_exception
        : public std::exception
    {
    public:
        const char * what() const noexcept override;
    };

    [[noreturn]] void throw_memory_reader_exception();
}
