#pragma once

#include "Foundation/String.h"

namespace Tavik
{
    namespace Helper
    {
        // Appends to _text the text of _format when its directives are all "%N%" (N from 1) and
        // "%%" and _args holds as many arguments as its highest N: Boost.Format puts each
        // argument's bytes in place unchanged there, and so does this. False for any other
        // format or count of arguments, which Boost.Format formats, or refuses, itself; _text
        // then holds a part of the text.
        bool formatPlaceholders( const char * _format, const TVectorString & _args, String & _text );
    }
}
