#pragma once

#include "quillet/python.h"

namespace Tavik
{
    class ServiceProviderInterface;

    // Where the events of an XML text go: the methods "begin" (the element name), "attr" (a
    // dict of its attributes) and "end" of the handler, each called only when the handler has it.
    struct ScriptXmlContext
    {
        ServiceProviderInterface * serviceProvider;
        PyObject * handler;
    };

    // Reads the one tag that starts just after a "<" at _position, in place, and raises its
    // events. Returns where reading goes on; never past the text's terminating NUL.
    char * parseXmlTag( const ScriptXmlContext & _context, char * _position );

    // Reads a whole writable, NUL-terminated text: a UTF-8 byte-order mark is skipped, then
    // every tag in turn; what lies between tags is never looked at.
    void parseXmlText( const ScriptXmlContext & _context, char * _text );
}
