#pragma once

#include "quillet/python.h"

namespace Tavik
{
    // The engine's opaque script object is the interpreter's object; only the script library
    // looks through it.
    class ScriptObject;

    inline PyObject * pyobject( ScriptObject * _object )
    {
        return reinterpret_cast<PyObject *>(_object);
    }

    inline ScriptObject * scriptobject( PyObject * _object )
    {
        return reinterpret_cast<ScriptObject *>(_object);
    }
}
