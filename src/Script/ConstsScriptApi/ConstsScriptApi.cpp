/*
 * Exposes engine const strings to scripts as the ConstString type and publishes a Consts object
 * whose attributes are ConstStrings for a fixed list of names. registerConstsScriptApi hooks
 * comparison, conversion from str or bytes, repr and hashing into the type. It then builds Consts
 * around a heap ConstsScriptMethod held in s_consts. unregisterConstsScriptApi unwraps that
 * object, sets the module's Consts to None and deletes s_consts, so it must follow a register.
 */
#include "Script/ConstsScriptApi/ConstsScriptApi.h"

#include "Script/ConstsScriptMethod/ConstsScriptMethod.h"
#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Script/ScriptServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Foundation/tessel/const_string.h"

#include "quillet/class_definition.h"

namespace Tavik
{
    namespace
    {
        ConstsScriptMethod * s_consts = nullptr;

        // Each name here becomes an attribute of Consts holding the ConstString made from that
        // same text.
        const char * const s_constsNames[] = {
            "Main",
            "Scene",
            "Node",
            "Layer2D",
            "TextField",
            "Sprite",
            "ParticleEmitter",
            "HotSpot",
            "Movie",
            "Point",
            "Video",
            "Animation",
            "Window",
            "HotSpotImage",
            "WhitePixel",
            "AccountEnumerator",
            "DefaultAccountID",
            "SelectAccountID",
            "Account"
        };

        // The other operand of a comparison, a ConstString or a script text; anything else raises
        // the extraction error.
        bool constStringCompare( PyObject *, tessel::const_string * _cstr, PyObject * _other, quillet::QuilletOperatorCompare _op, bool & _result )
        {
            tessel::const_string other = quillet::extract<tessel::const_string>( _other );

            const tessel::const_string & self = *_cstr;

            switch( _op )
            {
            // Only < and == of the const string are used; the other four orderings are derived
            // from them, so Great is true just when neither holds.
            case quillet::POC_Less:
                _result = self < other;
                break;
            case quillet::POC_Lessequal:
                _result = self < other || self == other;
                break;
            case quillet::POC_Equal:
                _result = self == other;
                break;
            case quillet::POC_Notequal:
                _result = self != other;
                break;
            case quillet::POC_Great:
                _result = (self < other) == false && (self == other) == false;
                break;
            case quillet::POC_Greatequal:
                _result = (self < other) == false;
                break;
            }

            // Always reports success; a value of _op outside the six cases leaves _result as it
            // was.
            return true;
        }

        bool constStringConvert( PyObject * _obj, void * _place, void * _user )
        {
            // Anything but bytes or str is declined before the service is looked up, leaving
            // _place untouched.
            if( PyBytes_Check( _obj ) == 0 && PyUnicode_Check( _obj ) == 0 )
            {
                return false;
            }

            // _user is the service provider given with define_convert in registerConstsScriptApi.
            ServiceProviderInterface * serviceProvider = static_cast<ServiceProviderInterface *>(_user);

            ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( serviceProvider );

            if( scriptService == nullptr )
            {
                return false;
            }

            return scriptService->stringize( scriptobject( _obj ), *static_cast<tessel::const_string *>(_place) );
        }

        PyObject * constStringRepr( PyObject *, tessel::const_string * _cstr )
        {
            // The repr is the bare text, without quotes or a type name.
            return quillet::string_from_char_size( _cstr->c_str(), _cstr->size() );
        }

        // Equal to the str of its text, so it hashes as that str does: dictionaries keyed by
        // either find the other.
        Py_hash_t constStringHash( PyObject *, tessel::const_string * _cstr )
        {
            PyObject * text = quillet::string_from_char_size( _cstr->c_str(), _cstr->size() );

            if( text == nullptr )
            {
                PyErr_Clear();

                // If the temporary str cannot be built, the error is cleared and the engine's own
                // hash is returned, so this path does not raise.
                return (Py_hash_t)_cstr->hash();
            }

            Py_hash_t hash = PyObject_Hash( text );
            Py_DECREF( text );

            return hash;
        }
    }

    void registerConstsScriptApi( ServiceProviderInterface * _serviceProvider )
    {
        quillet::struct_scope<tessel::const_string>( "ConstString", true )
            .define_compare( &constStringCompare )
            .define_convert( &constStringConvert, _serviceProvider )
            .define_repr( &constStringRepr )
            .define_hash( &constStringHash );

        quillet::interface_scope<ConstsScriptMethod>( "ConstsScriptMethod", true );

        s_consts = new ConstsScriptMethod( _serviceProvider );

        PyObject * consts = quillet::ptr( s_consts );

        if( consts == nullptr )
        {
            quillet::check_error();

            return;
        }

        for( const char * name : s_constsNames )
        {
            tessel::const_string cstr = Helper::stringizeString( _serviceProvider, name, (std::size_t)-1 );

            PyObject * value = quillet::ptr( cstr );

            if( value == nullptr || PyObject_SetAttrString( consts, name, value ) != 0 )
            {
                quillet::check_error();
            }

            // PyObject_SetAttrString takes its own reference, so the one made here is dropped
            // whether or not the set worked; a failure on one name goes to check_error and the
            // loop moves on to the next name.
            Py_XDECREF( value );
        }

        // PyModule_AddObject takes over the reference only on success, so on failure it is dropped
        // here.
        if( PyModule_AddObject( quillet::get_currentmodule(), "Consts", consts ) != 0 )
        {
            Py_DECREF( consts );
            quillet::check_error();
        }
    }

    void unregisterConstsScriptApi()
    {
        PyObject * module = quillet::get_currentmodule();

        if( module != nullptr )
        {
            // A missing attribute gives null with an error set, which the PyErr_Clear below
            // discards.
            PyObject * consts = PyObject_GetAttrString( module, "Consts" );

            if( consts != nullptr && quillet::is_class( consts ) == true && quillet::is_wrap( consts ) == true )
            {
                quillet::unwrap( consts );
            }

            Py_XDECREF( consts );
            PyErr_Clear();

            // Consts is replaced with None rather than removed; the reference to None goes to the
            // module, or is given back if adding fails.
            Py_INCREF( Py_None );

            if( PyModule_AddObject( module, "Consts", Py_None ) != 0 )
            {
                Py_DECREF( Py_None );
                quillet::check_error();
            }
        }

        // Deleted after the script wrapper has been unwrapped, and also when there is no current
        // module.
        delete s_consts;
        s_consts = nullptr;
    }
}
