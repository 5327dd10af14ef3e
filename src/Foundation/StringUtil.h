#pragma once

#include "Foundation/String.h"
#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    namespace Helper
    {
        // Number parsing: the standard stream extraction of the value's type. Leading white space is
        // skipped and text after the number is ignored; false when nothing could be extracted.
        bool stringToInt( const String & _text, int32_t & _value );
        bool stringToUnsigned( const String & _text, uint32_t & _value );
        bool stringToFloat( const String & _text, float & _value );
        bool wstringToInt( const WString & _text, int32_t & _value );
        bool wstringToUnsigned( const WString & _text, uint32_t & _value );
        bool wstringToFloat( const WString & _text, float & _value );

        // Several integers in a row; with _separated one character of any kind stands between two.
        bool wstringToInt2( const WString & _text, int32_t & _a, int32_t & _b, bool _separated );
        bool wstringToInt4( const WString & _text, int32_t & _a, int32_t & _b, int32_t & _c, int32_t & _d, bool _separated );

        // Number formatting with the default stream format (floats: 6 significant digits). Always true.
        bool intToString( int32_t _value, String & _text );
        bool unsignedToString( uint32_t _value, String & _text );
        bool floatToString( float _value, String & _text );
        bool intToWString( int32_t _value, WString & _text );
        bool unsignedToWString( uint32_t _value, WString & _text );
        bool floatToWString( float _value, WString & _text );

        // Removes blanks, tabs and carriage returns (not line feeds) from either end.
        void trim( String & _text, bool _left = true, bool _right = true );

        // Splits at any character of _delimiters; with _compress a run of delimiters separates once.
        void split( TVectorString & _pieces, const String & _text, bool _compress, const String & _delimiters );
        void wsplit( TVectorWString & _pieces, const WString & _text, bool _compress, const WString & _delimiters );

        // The pieces with the delimiter between each two; empty for no pieces.
        void join( const String & _delimiter, const TVectorString & _pieces, String & _text );

        // Shared empty values, made on first use and kept for the whole run.
        const String & emptyString();
        const WString & emptyWString();
        const tessel::const_string & emptyConstString();
    }
}
