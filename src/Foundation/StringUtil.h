#pragma once

#include "Foundation/String.h"

#include <cstdint>

namespace Helper
{
    // Number parsing: the standard stream extraction of the value's type. Leading white space is
    // skipped and text after the number is ignored; false when nothing could be extracted.
    bool stringToInt( const Tavik::String & _text, int32_t & _value );
    bool stringToUnsigned( const Tavik::String & _text, uint32_t & _value );
    bool stringToFloat( const Tavik::String & _text, float & _value );
    bool wstringToInt( const Tavik::WString & _text, int32_t & _value );
    bool wstringToUnsigned( const Tavik::WString & _text, uint32_t & _value );
    bool wstringToFloat( const Tavik::WString & _text, float & _value );

    // Several integers in a row; with _separated one character of any kind stands between two.
    bool wstringToInt2( const Tavik::WString & _text, int32_t & _a, int32_t & _b, bool _separated );
    bool wstringToInt4( const Tavik::WString & _text, int32_t & _a, int32_t & _b, int32_t & _c, int32_t & _d, bool _separated );

    // Number formatting with the default stream format (floats: 6 significant digits). Always true.
    bool intToString( int32_t _value, Tavik::String & _text );
    bool unsignedToString( uint32_t _value, Tavik::String & _text );
    bool floatToString( float _value, Tavik::String & _text );
    bool intToWString( int32_t _value, Tavik::WString & _text );
    bool unsignedToWString( uint32_t _value, Tavik::WString & _text );
    bool floatToWString( float _value, Tavik::WString & _text );

    // Removes blanks, tabs and carriage returns (not line feeds) from either end.
    void trim( Tavik::String & _text, bool _left = true, bool _right = true );

    // Splits at any character of _delimiters; with _compress a run of delimiters separates once.
    void split( Tavik::TVectorString & _pieces, const Tavik::String & _text, bool _compress, const Tavik::String & _delimiters );
    void wsplit( Tavik::TVectorWString & _pieces, const Tavik::WString & _text, bool _compress, const Tavik::WString & _delimiters );

    // The pieces with the delimiter between each two; empty for no pieces.
    void join( const Tavik::String & _delimiter, const Tavik::TVectorString & _pieces, Tavik::String & _text );

    // Shared empty values, made on first use and kept for the whole run.
    const Tavik::String & emptyString();
    const Tavik::WString & emptyWString();
}
