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

        // A path for a log line as the file system knows it: the stand-in layer reads every '\\'
        // that the engine writes for its original platform as '/', and so does the line.
        String logPath( const WString & _path );
        String logPath( const char16_t * _path );
    }
}
