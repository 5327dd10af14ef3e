/*
 * Implements an in-memory script object model for the tests: every ScriptObject is created through
 * make_ and owned by the TestScript until the next reset, while incref and decref only move a
 * counter and release dictionary items. askVa turns a call into a journal line such as "onClick(5,
 * 3)", runs the callable's body and records failures in an error list instead of raising. The
 * singleton rebinds itself to ScriptBinding whenever get finds something else bound.
 * TestScriptService::wrap creates instance objects in that same singleton and refuses any type a
 * test named with refuse.
 */
#include "Support/TestScript.h"
#include "Support/TestServices.h"

#include "Kernel/Scriptable/ScriptBinding.h"
#include "Kernel/Log/Logger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Tavik
{
    TestScript & TestScript::get()
    {
        // The static local is built once, on first use; the check below rebinds it if anything
        // else was bound in between.
        static TestScript s_script;

        if( ScriptBinding::get() != &s_script )
        {
            ScriptBinding::set( &s_script );
        }

        return s_script;
    }

    TestScript::TestScript()
    {
        // reset also builds the shared True and False objects, so they exist before any test calls
        // getBool.
        this->reset();
    }

    TestScript::~TestScript()
    {
        ScriptBinding::set( nullptr );
    }

    void TestScript::reset()
    {
        // Destroys every object made so far, including ones still held in items or by a test, so
        // no pointer obtained before reset may be used after it. The error list and the
        // over-release count also start again from zero.
        m_objects.clear();
        m_journal.clear();
        m_errors.clear();
        m_overReleased = 0;

        // m_true and m_false are remade after the clear because the old ones were destroyed with
        // m_objects.
        m_true = this->make_( ScriptObject::KIND_BOOL );
        m_true->boolean = true;
        m_false = this->make_( ScriptObject::KIND_BOOL );
    }

    ScriptObject * TestScript::make_( ScriptObject::Kind _kind )
    {
        // The new object goes straight into m_objects, which keeps it alive until reset whatever
        // its refcount; callers get a raw pointer they never free.
        m_objects.emplace_back( new ScriptObject() );

        ScriptObject * object = m_objects.back().get();
        object->kind = _kind;

        return object;
    }

    ScriptObject * TestScript::none()
    {
        return this->make_( ScriptObject::KIND_NONE );
    }

    ScriptObject * TestScript::boolean( bool _value )
    {
        ScriptObject * object = this->make_( ScriptObject::KIND_BOOL );
        object->boolean = _value;

        return object;
    }

    ScriptObject * TestScript::integer( long long _value )
    {
        ScriptObject * object = this->make_( ScriptObject::KIND_INT );
        object->integer = _value;

        return object;
    }

    ScriptObject * TestScript::real( double _value )
    {
        ScriptObject * object = this->make_( ScriptObject::KIND_FLOAT );
        object->real = _value;

        return object;
    }

    ScriptObject * TestScript::text( const std::string & _value )
    {
        ScriptObject * object = this->make_( ScriptObject::KIND_TEXT );
        object->text = _value;

        return object;
    }

    ScriptObject * TestScript::dict()
    {
        return this->make_( ScriptObject::KIND_DICT );
    }

    ScriptObject * TestScript::instance( const std::string & _className )
    {
        ScriptObject * object = this->make_( ScriptObject::KIND_INSTANCE );
        object->name = _className;

        return object;
    }

    ScriptObject * TestScript::callable( const std::string & _name, std::function<ScriptObject *( TestScriptCall & )> _body )
    {
        ScriptObject * object = this->make_( ScriptObject::KIND_CALLABLE );
        object->name = _name;
        object->body = std::move( _body );

        return object;
    }

    std::vector<std::string> TestScript::takeJournal()
    {
        std::vector<std::string> lines;
        lines.swap( m_journal );

        return lines;
    }

    ScriptObject * TestScript::handler( const std::string & _name )
    {
        // Each call makes a fresh None, so every call of the handler returns a distinct object.
        return this->callable( _name, [this]( TestScriptCall & )
        {
            return this->none();
        } );
    }

    ScriptObject * TestScript::answer( const std::string & _name, ScriptObject * _result )
    {
        return this->callable( _name, [this, _result]( TestScriptCall & ) -> ScriptObject *
        {
            // The same _result is returned on every call; the incref gives each caller its own
            // reference to release.
            this->incref( _result );

            return _result;
        } );
    }

    void TestScript::setItem( ScriptObject * _object, const std::string & _key, ScriptObject * _value )
    {
        // _value is stored without an incref, so the dictionary takes over the reference the
        // caller held, both for a new key and for a replaced one.
        std::map<std::string, ScriptObject *>::iterator it = _object->items.find( _key );

        if( it != _object->items.end() )
        {
            ScriptObject * old = it->second;
            it->second = _value;

            this->decref( old );

            return;
        }

        _object->items.emplace( _key, _value );
    }

    void TestScript::incref( ScriptObject * _object )
    {
        if( _object == nullptr )
        {
            return;
        }

        ++_object->refcount;
    }

    void TestScript::decref( ScriptObject * _object )
    {
        if( _object == nullptr )
        {
            return;
        }

        // A release past zero is counted in m_overReleased instead of driving the counter
        // negative, so a test can check that count for extra decrefs.
        if( _object->refcount <= 0 )
        {
            ++m_overReleased;

            return;
        }

        if( --_object->refcount != 0 )
        {
            return;
        }

        // The items are swapped out before they are released, so the object is left with no items
        // even if a nested release reaches it again.
        std::map<std::string, ScriptObject *> items;
        items.swap( _object->items );

        for( const std::pair<const std::string, ScriptObject *> & item : items )
        {
            this->decref( item.second );
        }
    }

    ScriptObject * TestScript::askVa( ScriptObject * _callable, const char * _format, va_list _args )
    {
        TestScriptCall call;
        call.callable = _callable;
        call.format = _format;

        bool nullObject = false;

        // Every argument is read from _args here, before the callable is checked, so the list is
        // consumed in format order. Letters other than O, i, I, f, s and u read nothing and add
        // nothing.
        for( const char * it = _format; *it != '\0'; ++it )
        {
            char buffer[64];

            switch( *it )
            {
            case 'O':
                {
                    ScriptObject * object = va_arg( _args, ScriptObject * );

                    // A null object is still listed, as NULL, and the whole loop finishes before
                    // the failure is reported below.
                    nullObject |= object == nullptr;

                    call.objects.push_back( object );
                    call.args.push_back( object == nullptr ? std::string( "NULL" ) : this->repr_( object ) );
                }break;
            case 'i':
                std::snprintf( buffer, sizeof( buffer ), "%d", va_arg( _args, int ) );
                call.args.push_back( buffer );
                break;
            case 'I':
                std::snprintf( buffer, sizeof( buffer ), "%u", va_arg( _args, unsigned int ) );
                call.args.push_back( buffer );
                break;
            case 'f':
                // Float arguments arrive promoted to double through the variadic call, so double
                // is what va_arg reads; %g prints 0.5 as "0.5" and 3.0 as "3".
                std::snprintf( buffer, sizeof( buffer ), "%g", va_arg( _args, double ) );
                call.args.push_back( buffer );
                break;
            case 's':
                call.args.push_back( std::string( "'" ) + va_arg( _args, const char * ) + "'" );
                break;
            case 'u':
                {
                    const char16_t * wide = va_arg( _args, const char16_t * );

                    std::string narrow;
                    for( ; *wide != 0; ++wide )
                    {
                        // Each UTF-16 unit below 128 is kept and any other becomes '?', so a wide
                        // "héllo" is journalled as u'h?llo'.
                        narrow += *wide < 128 ? static_cast<char>(*wide) : '?';
                    }

                    call.args.push_back( "u'" + narrow + "'" );
                }break;
            default:
                break;
            }
        }

        // A missing or non-callable target is recorded as an error, and nothing is journalled or
        // run; a null _callable gives "NULL is not callable".
        if( _callable == nullptr || _callable->kind != ScriptObject::KIND_CALLABLE )
        {
            m_errors.push_back( this->repr_( _callable ) + " is not callable" );

            return nullptr;
        }

        // Building the arguments fails before the call is made.
        if( nullObject == true )
        {
            m_errors.push_back( "NULL object passed to " + _callable->name );

            return nullptr;
        }

        // Example: name "onClick" with format "Oi", the integer object 5 and the int 3 gives the
        // journal line "onClick(5, 3)".
        std::string line = _callable->name + "(";
        for( std::size_t index = 0; index != call.args.size(); ++index )
        {
            line += (index == 0 ? "" : ", ") + call.args[index];
        }
        line += ")";

        m_journal.push_back( line );

        // The body receives the TestScriptCall with both the raw objects and the formatted args. A
        // null result marks the call as failed in m_errors and is still returned.
        ScriptObject * result = _callable->body( call );

        if( result == nullptr )
        {
            m_errors.push_back( "error in " + _callable->name );
        }

        return result;
    }

    bool TestScript::isNone( ScriptObject * _object )
    {
        return _object != nullptr && _object->kind == ScriptObject::KIND_NONE;
    }

    ScriptObject * TestScript::getBool( bool _value )
    {
        // The shared objects are returned without an incref.
        return _value == true ? m_true : m_false;
    }

    bool TestScript::extractBool( ScriptObject * _object, bool & _value )
    {
        // _object is read without a null check. An int or a float counts as true when it is
        // non-zero; any other kind reports failure and leaves _value unchanged.
        switch( _object->kind )
        {
        case ScriptObject::KIND_BOOL:
            _value = _object->boolean;
            return true;
        case ScriptObject::KIND_INT:
            _value = _object->integer != 0;
            return true;
        case ScriptObject::KIND_FLOAT:
            _value = _object->real != 0.0;
            return true;
        default:
            return false;
        }
    }

    bool TestScript::extractUnsignedInt( ScriptObject * _object, std::uint32_t & _value )
    {
        switch( _object->kind )
        {
        case ScriptObject::KIND_INT:
            // The conversion to 32 bits keeps the low bits, so the integer 5000000000 comes out as
            // 705032704; a bool object is not accepted.
            _value = static_cast<std::uint32_t>(_object->integer);
            return true;
        case ScriptObject::KIND_FLOAT:
            _value = static_cast<std::uint32_t>(_object->real);
            return true;
        default:
            return false;
        }
    }

    bool TestScript::extractScriptable( ScriptObject * _object, Scriptable ** _value )
    {
        // Fails for a non-instance, and for an instance whose scriptable was never set or was
        // cleared by unwrap.
        if( _object->kind != ScriptObject::KIND_INSTANCE || _object->scriptable == nullptr )
        {
            return false;
        }

        *_value = _object->scriptable;

        return true;
    }

    ScriptObject * TestScript::makeVec3f( const mt::vec3f & _value )
    {
        ScriptObject * object = this->make_( ScriptObject::KIND_VEC3F );
        object->vec3[0] = _value.x;
        object->vec3[1] = _value.y;
        object->vec3[2] = _value.z;

        return object;
    }

    std::string TestScript::repr_( const ScriptObject * _object ) const
    {
        if( _object == nullptr )
        {
            return "NULL";
        }

        char buffer[64];

        switch( _object->kind )
        {
        case ScriptObject::KIND_NONE:
            return "None";
        case ScriptObject::KIND_BOOL:
            return _object->boolean == true ? "True" : "False";
        case ScriptObject::KIND_INT:
            std::snprintf( buffer, sizeof( buffer ), "%lld", _object->integer );
            return buffer;
        case ScriptObject::KIND_FLOAT:
            // Whole floats get one decimal so they read like script floats: 2.0 prints as "2.0"
            // where %g alone would give "2", while 2.5 prints as "2.5".
            std::snprintf( buffer, sizeof( buffer ), std::floor( _object->real ) == _object->real ? "%.1f" : "%g", _object->real );
            return buffer;
        case ScriptObject::KIND_TEXT:
            return "'" + _object->text + "'";
        case ScriptObject::KIND_DICT:
            return "{...}";
        case ScriptObject::KIND_CALLABLE:
            return "<function " + _object->name + ">";
        case ScriptObject::KIND_INSTANCE:
            return "<" + _object->name + " object>";
        case ScriptObject::KIND_VEC3F:
            std::snprintf( buffer, sizeof( buffer ), "vec3f(%g, %g, %g)", _object->vec3[0], _object->vec3[1], _object->vec3[2] );
            return buffer;
        }

        return "?";
    }

    String TestScript::objectRepr( ScriptObject * _object )
    {
        return String( this->repr_( _object ).c_str() );
    }

    String TestScript::objectReprType( ScriptObject * _object )
    {
        static const char * const names[] = {"NoneType", "bool", "int", "float", "str", "dict", "function"};

        // Instances report their own class name; every other kind is looked up in names by its
        // kind value.
        std::string name = _object->kind == ScriptObject::KIND_INSTANCE ? _object->name : names[_object->kind];

        return String( ("<class '" + name + "'>").c_str() );
    }

    bool TestScript::dictCheck( ScriptObject * _object )
    {
        return _object != nullptr && _object->kind == ScriptObject::KIND_DICT;
    }

    bool TestScript::dictContains( ScriptObject * _dict, const char * _key )
    {
        return _dict->items.find( _key ) != _dict->items.end();
    }

    ScriptObject * TestScript::dictGetString( ScriptObject * _dict, const char * _key )
    {
        std::map<std::string, ScriptObject *>::iterator it = _dict->items.find( _key );

        // Returns the stored pointer without an incref, unlike getAttr; a missing key yields null.
        return it == _dict->items.end() ? nullptr : it->second;
    }

    void TestScript::dictRemove( ScriptObject * _dict, const char * _key )
    {
        std::map<std::string, ScriptObject *>::iterator it = _dict->items.find( _key );

        if( it == _dict->items.end() )
        {
            return;
        }

        ScriptObject * value = it->second;

        _dict->items.erase( it );

        // The removed value loses the reference the dictionary held.
        this->decref( value );
    }

    bool TestScript::hasAttr( ScriptObject * _object, const char * _name )
    {
        // Only instances have attributes, so a dict holding the same key answers false.
        return _object->kind == ScriptObject::KIND_INSTANCE && _object->items.find( _name ) != _object->items.end();
    }

    ScriptObject * TestScript::getAttr( ScriptObject * _object, const char * _name )
    {
        if( this->hasAttr( _object, _name ) == false )
        {
            return nullptr;
        }

        ScriptObject * value = _object->items[_name];

        // The caller receives a new reference of its own to decref.
        this->incref( value );

        return value;
    }

    void TestScript::unwrap( ScriptObject * _object )
    {
        // Clears the link to the Scriptable, so extractScriptable fails for this object from now
        // on; the object itself stays alive in m_objects.
        _object->scriptable = nullptr;
        _object->unwrapped = true;
    }

    namespace
    {
        // This is the factory that get below passes to TestServices::add.
        bool s_createScriptService( ScriptServiceInterface ** _service )
        {
            *_service = new TestScriptService();

            return true;
        }
    }

    TestScriptService * TestScriptService::get()
    {
        // Initialized once: the first call registers the factory with TestServices, and every
        // later call returns the pointer kept from that call.
        static TestScriptService * s_service = static_cast<TestScriptService *>(TestServices::get().add<ScriptServiceInterface>( &s_createScriptService ));

        return s_service;
    }

    void TestScriptService::refuse( const std::string & _type )
    {
        // Refused names stay listed until reset; wrap only checks whether a type is listed, so
        // adding one twice changes nothing.
        m_refused.push_back( _type );
    }

    void TestScriptService::reset()
    {
        m_refused.clear();
    }

    void TestScriptService::addModulePath( const tessel::const_string & _pak, const TVectorScriptModulePack & _modules )
    {
        (void)_pak;
        (void)_modules;
    }

    ScriptObject * TestScriptService::wrap( const tessel::const_string & _type, Scriptable * _scriptable )
    {
        // The type name is compared as text with each refused name; a match logs an error and
        // returns null, so the caller sees a failed wrap.
        if( std::find( m_refused.begin(), m_refused.end(), _type.c_str() ) != m_refused.end() )
        {
            LOGGER_ERROR( m_serviceProvider )("ScriptEngine::wrap not found type %s"
                , _type.c_str()
                );

            return nullptr;
        }

        // The instance is created in the TestScript singleton, so TestScript::reset frees it, and
        // its repr reads "<Type object>" with the wrapped type's name.
        ScriptObject * object = TestScript::get().instance( _type.c_str() );
        object->scriptable = _scriptable;

        return object;
    }
}
