#pragma once

#include "Script/ScriptKeeper/ScriptKeeper.h"

#include "quillet/python.h"

namespace Tavik
{
    // One reference to a script callable (or any script object), held by an engine object that
    // calls it back. It is let go when the interpreter stops, so holders may outlive it.
    class ScriptCallable
        : public ScriptKeeper
    {
    public:
        ScriptCallable();
        explicit ScriptCallable( PyObject * _callable );
        ~ScriptCallable() override;

    public:
        // Takes a reference to _callable and drops the one held.
        void set( PyObject * _callable );
        void reset();

        PyObject * get() const
        {
            return m_callable;
        }

        // Calls the callable with the arguments built from _format; the result is dropped and a
        // script error printed. Nothing without a callable.
        void call( const char * _format, ... ) const;

    protected:
        void releaseScript() override;

    protected:
        PyObject * m_callable;
    };
}
