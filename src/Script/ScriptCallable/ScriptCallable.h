#pragma once

#include "quillet/python.h"

namespace Tavik
{
    // One reference to a script callable, held by an engine object that calls it back. The
    // reference is given back through the script binding, so an object that outlives the
    // interpreter simply lets it go.
    class ScriptCallable
    {
    public:
        ScriptCallable();
        explicit ScriptCallable( PyObject * _callable );
        ~ScriptCallable();

        ScriptCallable( const ScriptCallable & ) = delete;
        ScriptCallable & operator = ( const ScriptCallable & ) = delete;

    public:
        // Takes a reference to _callable and drops the one held.
        void set( PyObject * _callable );
        void reset();

        PyObject * get() const
        {
            return m_callable;
        }

        // Calls the callable with the arguments built from _format; the result is dropped and a
        // script error printed. Nothing without a callable or a running interpreter.
        void call( const char * _format, ... ) const;

    protected:
        PyObject * m_callable;
    };
}
