#pragma once

#include "Foundation/tessel/const_string.h"

#include <cstddef>

namespace Tavik
{
    class ServiceProviderInterface;

    namespace Helper
    {
        // A copied const string of _text; _length (size_t)-1 takes the text up to its NUL.
        tessel::const_string stringizeString( ServiceProviderInterface * _serviceProvider, const char * _text, std::size_t _length );

        // A const string of a text literal, its length taken from the literal.
        template<std::size_t N>
        tessel::const_string stringizeString( ServiceProviderInterface * _serviceProvider, const char (&_text)[N] )
        {
            return stringizeString( _serviceProvider, _text, N - 1 );
        }
    }
}
