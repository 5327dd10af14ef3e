#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstddef>

namespace tessel
{
    class const_string_holder_local;
}

namespace Tavik
{
    // Turns texts into const strings: each call makes a new holder, and equal texts merge later,
    // when they meet in a comparison.
    class StringizeServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "StringizeService" )

    public:
        // _length (size_t)-1 takes the text up to its NUL. An external text is referenced, not
        // copied: the caller keeps it alive, unchanged and terminated at _length for as long as
        // any const string may refer to it. Always true.
        virtual bool stringize( const char * _text, std::size_t _length, bool _external, tessel::const_string & _cstr ) = 0;

        // Points _holder at _text itself, for a lookup key that must not allocate. _length is
        // exact. The caller keeps the holder and the text alive while _cstr refers to them.
        virtual void stringizeLocal( const char * _text, std::size_t _length, tessel::const_string & _cstr, tessel::const_string_holder_local & _holder ) = 0;
    };
}

SERVICE_EXTERN( StringizeService, Tavik::StringizeServiceInterface )
