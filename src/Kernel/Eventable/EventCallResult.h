#pragma once

#include "Kernel/Eventable/EventCall.h"

#include <cstdint>

namespace Tavik
{
    class Scriptable;

    // Raises one event to a handler that answers with a value. Each call writes the converted
    // answer and returns true; after a script error, a None answer (logged) or an answer that
    // does not convert (logged as that handler's error) it writes _default and returns false.
    class EventCallResult
        : public EventCall
    {
    public:
        bool callBool( bool & _value, bool _default, const char * _format, ... );

        // Any answer but None; the caller owns the reference written (not that of _default).
        bool callObject( ScriptObject *& _value, ScriptObject * _default, const char * _format, ... );

        // Ints and floats.
        bool callUnsigned( std::uint32_t & _value, std::uint32_t _default, const char * _format, ... );

        // The engine object behind a wrapped answer.
        bool callScriptable( Scriptable *& _value, Scriptable * _default, const char * _format, ... );

    protected:
        // The answer converted by _convert, a new reference to the answer when _convert is null.
        template<class T, class C>
        bool callResult_( T & _value, T _default, const char * _typeName, C _convert, const char * _format, va_list _args );
    };
}
