#pragma once

#include "quillet/python.h"

#include <cstdint>

namespace Tavik
{
    class ScriptObject;
    class Scriptable;

    // One counted reference to a script object (a callable, a user value, a list). Engine objects
    // may outlive the interpreter at shut-down: a reference left then is forgotten, not dropped.
    class ScriptHolder
    {
    public:
        ScriptHolder();
        ~ScriptHolder();

        ScriptHolder( const ScriptHolder & ) = delete;
        ScriptHolder & operator = ( const ScriptHolder & ) = delete;

    public:
        // Takes a reference of its own to _object (null allowed) and drops the one it held.
        void reset( PyObject * _object );

        // Takes over the caller's reference to _object.
        void adopt( PyObject * _object );

        PyObject * get() const
        {
            return m_object;
        }

        bool empty() const
        {
            return m_object == nullptr;
        }

        // Null or None.
        bool isNone() const;

        // The object with one reference for the caller: None when empty.
        PyObject * newReference() const;

    private:
        PyObject * m_object;
    };

    namespace Helper
    {
        // The engine's opaque script objects are the interpreter's objects.
        inline PyObject * toPyObject( ScriptObject * _object )
        {
            return reinterpret_cast<PyObject *>(_object);
        }

        inline ScriptObject * toScriptObject( PyObject * _object )
        {
            return reinterpret_cast<ScriptObject *>(_object);
        }

        // The engine object's own script object with one reference for the caller; None when it
        // has none (or for null).
        PyObject * newEmbedReference( Scriptable * _scriptable );

        // Drops one reference while the interpreter runs.
        void releaseScriptObject( PyObject * _object );

        // A new script object of the class bound for _typeId that stands for _impl, which the
        // engine keeps owning; null (the error printed) when none can be made.
        ScriptObject * wrapEngineObject( std::uint32_t _typeId, void * _impl );
    }
}
