#pragma once

#include "Foundation/String.h"

#include <sstream>
#include <string>

namespace Tavik
{
    // A number read from a text as a stream reads it: blanks first, then the longest number at
    // the start; whatever follows is left. False when no number starts the text (an empty text
    // too). An unsigned reading takes a minus and wraps, as the stream does.
    template<class T>
    bool readWStringNumber( const WString & _text, T & _number )
    {
        std::string narrow;
        narrow.reserve( _text.size() );

        for( char16_t c : _text )
        {
            // Only the ASCII part can make a number; anything else ends it.
            narrow.push_back( c < 0x80 ? static_cast<char>(c) : '\x7f' );
        }

        std::istringstream stream( narrow );
        stream >> _number;

        return stream.fail() == false;
    }
}
