#pragma once

#include "Foundation/String.h"
#include "Foundation/Math/vec3f.h"

#include <cstdarg>
#include <cstdint>

namespace Tavik
{
    class Scriptable;

    // An object of the script world. The engine never looks inside one: it only hands the
    // pointer back to the binding, which counts its references.
    class ScriptObject;

    // The script binding library as engine objects use it: references, calls of callables and
    // conversions of their results. The interpreter is one per process, and so is the binding
    // (published through ScriptBinding); everything here runs on the main thread.
    class ScriptBindingInterface
    {
    public:
        // Add and drop one reference; null is allowed.
        virtual void incref( ScriptObject * _object ) = 0;
        virtual void decref( ScriptObject * _object ) = 0;

        // Calls _callable with the arguments built from the build-value _format ("(OiO)": O an
        // object, i int, I unsigned, f float (passed as double), s text, u wide text). Returns a
        // new reference to the result, or null after a script error, which the binding prints.
        virtual ScriptObject * askVa( ScriptObject * _callable, const char * _format, va_list _args ) = 0;

        virtual bool isNone( ScriptObject * _object ) = 0;

        // The True or False object; borrowed.
        virtual ScriptObject * getBool( bool _value ) = 0;

        // Conversions of a result; false when the object does not convert, _value untouched.
        // bool: bools, ints (non-zero), floats (non-zero). unsigned: ints and floats.
        virtual bool extractBool( ScriptObject * _object, bool & _value ) = 0;
        virtual bool extractUnsignedInt( ScriptObject * _object, std::uint32_t & _value ) = 0;
        // The engine object behind a wrapped object.
        virtual bool extractScriptable( ScriptObject * _object, Scriptable ** _value ) = 0;

        // A new script object of the value class vec3f, so that a callable reads .x, .y and .z;
        // a new reference, or null after a script error.
        virtual ScriptObject * makeVec3f( const mt::vec3f & _value ) = 0;

        // Text of the object, and of its type, for log lines.
        virtual String objectRepr( ScriptObject * _object ) = 0;
        virtual String objectReprType( ScriptObject * _object ) = 0;

        // Keyword dictionaries: the item is borrowed, null when missing.
        virtual bool dictCheck( ScriptObject * _object ) = 0;
        virtual bool dictContains( ScriptObject * _dict, const char * _key ) = 0;
        virtual ScriptObject * dictGetString( ScriptObject * _dict, const char * _key ) = 0;
        virtual void dictRemove( ScriptObject * _dict, const char * _key ) = 0;

        // Attributes: getAttr hands out a new reference, null when missing.
        virtual bool hasAttr( ScriptObject * _object, const char * _name ) = 0;
        virtual ScriptObject * getAttr( ScriptObject * _object, const char * _name ) = 0;

        // Cuts the link from a wrapped object to its engine object, which is going away.
        virtual void unwrap( ScriptObject * _object ) = 0;

    protected:
        // The script service owns the binding.
        ~ScriptBindingInterface() = default;
    };
}
