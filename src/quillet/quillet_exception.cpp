/*
 * Builds the library's exception from printf-style text; both paths cut it to capacity minus one
 * characters and end it with a null.
 */
#include "quillet/quillet_exception.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quillet
{
    quillet_exception::quillet_exception( const char * _message )
    {
        std::strncpy( m_message, _message, capacity - 1 );
        // strncpy adds no terminator when the source is too long.
        m_message[capacity - 1] = '\0';
    }

    void throw_exception( const char * _format, ... )
    {
        char message[quillet_exception::capacity];

        va_list args;
        va_start( args, _format );
        std::vsnprintf( message, sizeof( message ), _format, args );
        va_end( args );

        throw quillet_exception( message );
    }
}
