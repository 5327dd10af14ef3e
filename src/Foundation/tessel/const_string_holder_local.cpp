/*
 * Sets up a lookup holder kept on the caller's stack, always passing false for combinable, with
 * hooks that free nothing.
 */
#include "Foundation/tessel/const_string_holder_local.h"

namespace tessel
{
    const_string_holder_local::const_string_holder_local() noexcept
    {
    }

    const_string_holder_local::~const_string_holder_local()
    {
    }

    void const_string_holder_local::setup( const char * _text, std::size_t _length, hash_type _hash ) noexcept
    {
        this->const_string_holder::setup( _text, _length, _hash, false );
    }

    void const_string_holder_local::releaseString()
    {
    }

    // The holder and its text both belong to the caller, so when the last reference goes there is
    // nothing to free.
    void const_string_holder_local::destroyString()
    {
    }
}
