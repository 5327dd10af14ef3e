#pragma once

#include "Foundation/String.h"

namespace Tavik
{
    namespace Helper
    {
        // A wide text as UTF-8 for a log line ("%s"); a broken unit shows as U+FFFD, so a
        // message never fails for the text it shows.
        String logText( const WString & _text );
        String logText( const char16_t * _text );
    }
}
