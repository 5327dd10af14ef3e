/*
 * Implements the test script binding and the script service's wrapping over the quillet
 * interpreter. Each binding method turns its ScriptObject handles into PyObject pointers with
 * toPyObject, calls the matching quillet function, and turns any returned object back with
 * toScriptObject. extractScriptable and unwrap catch quillet_exception and call check_error, so
 * that exception does not leave them. The service's wrap makes script objects only for Node
 * instances, and addModulePath ignores its arguments.
 */
#include "Support/Modules/QuilletScriptBinding.h"

#include "Modules/ScriptHolder/ScriptHolder.h"

#include "Scene/Node/Node.h"

#include "quillet/class_info.h"
#include "quillet/pyapi.h"
#include "quillet/quillet_exception.h"
#include "quillet/type_cast.h"
#include "quillet/wrapper.h"

namespace Tavik
{
    using Helper::toPyObject;
    using Helper::toScriptObject;

    void QuilletScriptBinding::incref( ScriptObject * _object )
    {
        quillet::incref( toPyObject( _object ) );
    }

    void QuilletScriptBinding::decref( ScriptObject * _object )
    {
        quillet::decref( toPyObject( _object ) );
    }

    // Calls _callable with the arguments that _format describes in _args, and hands back its
    // result as a script object.
    ScriptObject * QuilletScriptBinding::askVa( ScriptObject * _callable, const char * _format, va_list _args )
    {
        return toScriptObject( quillet::ask_va( toPyObject( _callable ), _format, _args ) );
    }

    bool QuilletScriptBinding::isNone( ScriptObject * _object )
    {
        return quillet::is_none( toPyObject( _object ) );
    }

    ScriptObject * QuilletScriptBinding::getBool( bool _value )
    {
        return toScriptObject( quillet::get_bool( _value ) );
    }

    bool QuilletScriptBinding::extractBool( ScriptObject * _object, bool & _value )
    {
        return quillet::extract_bool( toPyObject( _object ), _value );
    }

    bool QuilletScriptBinding::extractUnsignedInt( ScriptObject * _object, std::uint32_t & _value )
    {
        return quillet::extract_unsigned_int( toPyObject( _object ), _value );
    }

    ScriptObject * QuilletScriptBinding::makeVec3f( const mt::vec3f & _value )
    {
        return toScriptObject( quillet::ptr( _value ) );
    }

    // Only Node objects are accepted as scriptables here.
    bool QuilletScriptBinding::extractScriptable( ScriptObject * _object, Scriptable ** _value )
    {
        Node * node = nullptr;

        try
        {
            node = quillet::extract<Node *>( toPyObject( _object ) );
        }
        catch( const quillet::quillet_exception & )
        {
            // On a failed extract, check_error handles the interpreter's error state and false
            // goes back. *_value is left untouched.
            quillet::check_error();

            return false;
        }

        *_value = node;

        return true;
    }

    String QuilletScriptBinding::objectRepr( ScriptObject * _object )
    {
        return String( quillet::object_repr( toPyObject( _object ) ) );
    }

    String QuilletScriptBinding::objectReprType( ScriptObject * _object )
    {
        return String( quillet::object_repr_type( toPyObject( _object ) ) );
    }

    bool QuilletScriptBinding::dictCheck( ScriptObject * _object )
    {
        return quillet::dict_check( toPyObject( _object ) );
    }

    bool QuilletScriptBinding::dictContains( ScriptObject * _dict, const char * _key )
    {
        return quillet::dict_contains( toPyObject( _dict ), _key );
    }

    ScriptObject * QuilletScriptBinding::dictGetString( ScriptObject * _dict, const char * _key )
    {
        return toScriptObject( quillet::dict_getstring( toPyObject( _dict ), _key ) );
    }

    void QuilletScriptBinding::dictRemove( ScriptObject * _dict, const char * _key )
    {
        quillet::dict_remove( toPyObject( _dict ), _key );
    }

    bool QuilletScriptBinding::hasAttr( ScriptObject * _object, const char * _name )
    {
        return quillet::has_attr( toPyObject( _object ), _name );
    }

    // A missing attribute gives null rather than an exception.
    ScriptObject * QuilletScriptBinding::getAttr( ScriptObject * _object, const char * _name )
    {
        PyObject * attribute = quillet::get_attr( toPyObject( _object ), _name );

        if( attribute == nullptr )
        {
            // Clears the error that get_attr left pending, so the next interpreter call does not
            // run into a stale exception.
            PyErr_Clear();
        }

        return toScriptObject( attribute );
    }

    // Failures are swallowed: the exception is caught and check_error handles the error state, and
    // the caller gets no signal either way.
    void QuilletScriptBinding::unwrap( ScriptObject * _object )
    {
        try
        {
            quillet::unwrap( toPyObject( _object ) );
        }
        catch( const quillet::quillet_exception & )
        {
            quillet::check_error();
        }
    }

    // Neither the pack nor its modules are used.
    void QuilletScriptService::addModulePath( const tessel::const_string & _pak, const TVectorScriptModulePack & _modules )
    {
        (void)_pak;
        (void)_modules;
    }

    // _type plays no part, so every Node is wrapped with the class info of Node whatever its own
    // type. Any other Scriptable gives null.
    ScriptObject * QuilletScriptService::wrap( const tessel::const_string & _type, Scriptable * _scriptable )
    {
        (void)_type;

        Node * node = dynamic_cast<Node *>(_scriptable);

        if( node == nullptr )
        {
            return nullptr;
        }

        return Helper::wrapEngineObject( quillet::class_info<Node>(), node );
    }
}
