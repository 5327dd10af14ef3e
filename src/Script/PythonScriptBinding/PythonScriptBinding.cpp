/*
 * Implements the engine's script binding over the interpreter. Each ScriptObject handed in is
 * turned into a PyObject with pyobject, and each result goes back through scriptobject, so the
 * engine never touches Python types. Errors from attribute, dictionary, cast and unwrap calls are
 * cleared before returning, so a failed check leaves no pending exception for the next call.
 */
#include "Script/PythonScriptBinding/PythonScriptBinding.h"
#include "Script/ScriptObject/ScriptObject.h"

#include "Kernel/Scriptable/Scriptable.h"

#include "quillet/class_info.h"
#include "quillet/pyapi.h"
#include "quillet/quillet_exception.h"
#include "quillet/type_cast.h"
#include "quillet/wrapper.h"

namespace Tavik
{
    PythonScriptBinding::PythonScriptBinding()
    {
    }

    PythonScriptBinding::~PythonScriptBinding()
    {
    }

    // The X forms accept a null object, so the engine may incref or decref an empty slot.
    void PythonScriptBinding::incref( ScriptObject * _object )
    {
        Py_XINCREF( pyobject( _object ) );
    }

    void PythonScriptBinding::decref( ScriptObject * _object )
    {
        Py_XDECREF( pyobject( _object ) );
    }

    ScriptObject * PythonScriptBinding::askVa( ScriptObject * _callable, const char * _format, va_list _args )
    {
        return scriptobject( quillet::ask_va( pyobject( _callable ), _format, _args ) );
    }

    bool PythonScriptBinding::isNone( ScriptObject * _object )
    {
        return pyobject( _object ) == Py_None;
    }

    ScriptObject * PythonScriptBinding::getBool( bool _value )
    {
        return scriptobject( quillet::get_bool( _value ) );
    }

    bool PythonScriptBinding::extractBool( ScriptObject * _object, bool & _value )
    {
        return quillet::extract_bool( pyobject( _object ), _value );
    }

    bool PythonScriptBinding::extractUnsignedInt( ScriptObject * _object, std::uint32_t & _value )
    {
        // A Python bool is an int subclass, so True would otherwise extract as 1; bools are
        // refused here.
        if( PyBool_Check( pyobject( _object ) ) != 0 )
        {
            return false;
        }

        return quillet::extract_unsigned_int( pyobject( _object ), _value );
    }

    bool PythonScriptBinding::extractScriptable( ScriptObject * _object, Scriptable ** _value )
    {
        void * impl = nullptr;
        bool done = false;

        try
        {
            done = quillet::type_info_cast( pyobject( _object ), quillet::class_info<Scriptable>(), quillet::class_info<Scriptable *>(), &impl );
        }
        catch( const quillet::quillet_exception & )
        {
            done = false;
        }

        // A detached object raised its unbind error: it simply has no engine object.
        PyErr_Clear();

        // Either a false result or a quillet exception means the object holds no Scriptable, and
        // _value is then left untouched.
        if( done == false )
        {
            return false;
        }

        *_value = static_cast<Scriptable *>(impl);

        return true;
    }

    ScriptObject * PythonScriptBinding::makeVec3f( const mt::vec3f & _value )
    {
        PyObject * object = quillet::ptr( _value );

        if( object == nullptr )
        {
            quillet::check_error();
        }

        return scriptobject( object );
    }

    String PythonScriptBinding::objectRepr( ScriptObject * _object )
    {
        // A null text from quillet yields an empty String; objectReprType does the same.
        const char * text = quillet::object_repr( pyobject( _object ) );

        return text != nullptr ? String( text ) : String();
    }

    String PythonScriptBinding::objectReprType( ScriptObject * _object )
    {
        const char * text = quillet::object_repr_type( pyobject( _object ) );

        return text != nullptr ? String( text ) : String();
    }

    bool PythonScriptBinding::dictCheck( ScriptObject * _object )
    {
        // Null is refused before PyDict_Check reads the object's type.
        return _object != nullptr && PyDict_Check( pyobject( _object ) ) != 0;
    }

    bool PythonScriptBinding::dictContains( ScriptObject * _dict, const char * _key )
    {
        return PyDict_GetItemString( pyobject( _dict ), _key ) != nullptr;
    }

    ScriptObject * PythonScriptBinding::dictGetString( ScriptObject * _dict, const char * _key )
    {
        // The dictionary hands back a borrowed reference, unlike getAttr, so the caller must not
        // decref it.
        return scriptobject( PyDict_GetItemString( pyobject( _dict ), _key ) );
    }

    void PythonScriptBinding::dictRemove( ScriptObject * _dict, const char * _key )
    {
        // Deleting a missing key raises KeyError; clearing it makes removal of an absent key a
        // no-op.
        if( PyDict_DelItemString( pyobject( _dict ), _key ) != 0 )
        {
            PyErr_Clear();
        }
    }

    bool PythonScriptBinding::hasAttr( ScriptObject * _object, const char * _name )
    {
        return PyObject_HasAttrString( pyobject( _object ), _name ) != 0;
    }

    ScriptObject * PythonScriptBinding::getAttr( ScriptObject * _object, const char * _name )
    {
        // A new reference, or null with the error cleared when the attribute is missing or its
        // lookup fails.
        PyObject * attribute = PyObject_GetAttrString( pyobject( _object ), _name );

        if( attribute == nullptr )
        {
            PyErr_Clear();
        }

        return scriptobject( attribute );
    }

    void PythonScriptBinding::unwrap( ScriptObject * _object )
    {
        try
        {
            quillet::unwrap( pyobject( _object ) );
        }
        catch( const quillet::quillet_exception & )
        {
            // Not a wrapped object: nothing links it to the engine.
        }

        // Cleared whether or not quillet threw, so an error it left pending does not reach the
        // next call.
        PyErr_Clear();
    }
}
