/*
 * Gives the exception a fixed message and one out-of-line function that throws it.
 */
#include "Foundation/tessel/memory_reader_exception.h"

namespace tessel
{
    const char * memory_reader_exception::what() const noexcept
    {
        return "memory_reader_exception";
    }

    void throw_memory_reader_exception()
    {
        throw memory_reader_exception();
    }
}
