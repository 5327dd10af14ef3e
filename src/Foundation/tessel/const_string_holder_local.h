#pragma once

#include "Foundation/tessel/const_string_holder.h"

namespace tessel
{
    // A holder kept on the caller's stack for a short-lived lookup key. Its text points into the
    // caller's memory and is not copied, so it never merges; every const string pointed at it
    // must be gone or reassigned before it goes out of scope.
    class const_string_holder_local
        : public const_string_holder
    {
    public:
        const_string_holder_local() noexcept;
        ~const_string_holder_local();

    public:
        void setup( const char * _text, std::size_t _length, hash_type _hash ) noexcept;

    protected:
        void releaseString() override;
        void destroyString() override;
    };
}
