/*
 * Declares the interpreter's implementation of ScriptBindingInterface. Every method takes or
 * returns ScriptObject pointers, which the implementation turns into interpreter objects and back.
 */
#pragma once

#include "Interface/Script/ScriptBindingInterface.h"

namespace Tavik
{
    // The script binding of engine objects over the embedded interpreter: what Eventable,
    // Scriptable and the scene's callbacks reach scripts through. The script service publishes
    // it while the interpreter runs.
    class PythonScriptBinding
        : public ScriptBindingInterface
    {
    public:
        PythonScriptBinding();
        ~PythonScriptBinding();

    public:
        // Both accept a null object.
        void incref( ScriptObject * _object ) override;
        void decref( ScriptObject * _object ) override;

        ScriptObject * askVa( ScriptObject * _callable, const char * _format, va_list _args ) override;

        bool isNone( ScriptObject * _object ) override;
        ScriptObject * getBool( bool _value ) override;

        bool extractBool( ScriptObject * _object, bool & _value ) override;
        // Refuses bools, which would otherwise read as 0 or 1.
        bool extractUnsignedInt( ScriptObject * _object, std::uint32_t & _value ) override;
        bool extractScriptable( ScriptObject * _object, Scriptable ** _value ) override;

        ScriptObject * makeVec3f( const mt::vec3f & _value ) override;

        String objectRepr( ScriptObject * _object ) override;
        String objectReprType( ScriptObject * _object ) override;

        bool dictCheck( ScriptObject * _object ) override;
        bool dictContains( ScriptObject * _dict, const char * _key ) override;
        // Returns a borrowed reference, or null when the key is absent.
        ScriptObject * dictGetString( ScriptObject * _dict, const char * _key ) override;
        // Removing an absent key is a no-op.
        void dictRemove( ScriptObject * _dict, const char * _key ) override;

        bool hasAttr( ScriptObject * _object, const char * _name ) override;
        // Returns a new reference the caller owns, or null when the attribute is missing.
        ScriptObject * getAttr( ScriptObject * _object, const char * _name ) override;

        // Errors and quillet exceptions from the unwrap are swallowed.
        void unwrap( ScriptObject * _object ) override;
    };
}
