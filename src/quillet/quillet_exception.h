#pragma once

#include <cstddef>

namespace quillet
{
    // The library's one exception: it owns its text, so the text outlives whatever formatted it.
    // It never crosses interpreter code; every entry the interpreter calls catches it. Those
    // entries catch everything else too, except the forced unwind (abi::__forced_unwind) that
    // ends a thread: the interpreter ends its daemon threads that way at shut-down, and a thread
    // that swallowed it would run on without the interpreter.
    class quillet_exception
    {
    public:
        static constexpr std::size_t capacity = 2047;

    public:
        explicit quillet_exception( const char * _message );

    public:
        const char * what() const noexcept
        {
            return m_message;
        }

    private:
        char m_message[capacity];
    };

    [[noreturn]] void throw_exception( const char * _format, ... ) __attribute__( (format( printf, 1, 2 )) );
}
