#pragma once

#include "Interface/Script/ScriptBindingInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"

#include "Support/TestScript.h"

namespace Tavik
{
    // The script binding over the real interpreter, standing in for the one the script service
    // publishes: references, calls and the dictionaries of keyword arguments.
    class QuilletScriptBinding
        : public ScriptBindingInterface
    {
    public:
        void incref( ScriptObject * _object ) override;
        void decref( ScriptObject * _object ) override;
        ScriptObject * askVa( ScriptObject * _callable, const char * _format, va_list _args ) override;
        bool isNone( ScriptObject * _object ) override;
        ScriptObject * getBool( bool _value ) override;
        bool extractBool( ScriptObject * _object, bool & _value ) override;
        bool extractUnsignedInt( ScriptObject * _object, std::uint32_t & _value ) override;
        bool extractScriptable( ScriptObject * _object, Scriptable ** _value ) override;
        ScriptObject * makeVec3f( const mt::vec3f & _value ) override;
        String objectRepr( ScriptObject * _object ) override;
        String objectReprType( ScriptObject * _object ) override;
        bool dictCheck( ScriptObject * _object ) override;
        bool dictContains( ScriptObject * _dict, const char * _key ) override;
        ScriptObject * dictGetString( ScriptObject * _dict, const char * _key ) override;
        void dictRemove( ScriptObject * _dict, const char * _key ) override;
        bool hasAttr( ScriptObject * _object, const char * _name ) override;
        ScriptObject * getAttr( ScriptObject * _object, const char * _name ) override;
        void unwrap( ScriptObject * _object ) override;
    };

    // "ScriptService" standing in for the script service's wrapping: a node of a type without
    // a script class of its own becomes an object of the script class "Node". The rest of the
    // service is the tests' one.
    class QuilletScriptService
        : public TestScriptService
    {
    public:
        void addModulePath( const tessel::const_string & _pak, const TVectorScriptModulePack & _modules ) override;
        ScriptObject * wrap( const tessel::const_string & _type, Scriptable * _scriptable ) override;
    };
}
