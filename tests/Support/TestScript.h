#pragma once

#include "Interface/Script/ScriptBindingInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavik
{
    struct TestScriptCall;

    // An object of the tests' script world: None, a bool, an int, a float, a text, a dictionary,
    // a callable that runs test code, an instance with attributes (a wrapped engine object
    // when scriptable is set), or a vec3f. Dictionaries and instances own a reference to each item.
    class ScriptObject
    {
    public:
        enum Kind
        {
            KIND_NONE,
            KIND_BOOL,
            KIND_INT,
            KIND_FLOAT,
            KIND_TEXT,
            KIND_DICT,
            KIND_CALLABLE,
            KIND_INSTANCE,
            KIND_VEC3F
        };

    public:
        Kind kind = KIND_NONE;
        int refcount = 1;
        std::string name;

        bool boolean = false;
        long long integer = 0;
        double real = 0.0;
        std::string text;
        double vec3[3] = {0.0, 0.0, 0.0};

        // Dictionary items or instance attributes.
        std::map<std::string, ScriptObject *> items;

        // Returns a new reference to the result, or null for a script error.
        std::function<ScriptObject *( TestScriptCall & )> body;

        Scriptable * scriptable = nullptr;
        bool unwrapped = false;
    };

    // One call of a callable: the format and its arguments, each as text (objects by repr).
    struct TestScriptCall
    {
        ScriptObject * callable;
        std::string format;
        std::vector<std::string> args;
        std::vector<ScriptObject *> objects;
    };

    // The tests' script binding: a small object world with reference counts, and calls that run
    // test code. Published as the process's binding on first use; reset() between tests frees
    // every object it made.
    class TestScript
        : public ScriptBindingInterface
    {
    public:
        static TestScript & get();

        // Frees every object and forgets the calls, errors and wraps.
        void reset();

    public:
        // New objects, each with one reference for the caller.
        ScriptObject * none();
        ScriptObject * boolean( bool _value );
        ScriptObject * integer( long long _value );
        ScriptObject * real( double _value );
        ScriptObject * text( const std::string & _value );
        ScriptObject * dict();
        ScriptObject * instance( const std::string & _className );
        ScriptObject * callable( const std::string & _name, std::function<ScriptObject *( TestScriptCall & )> _body );

        // A callable that writes "name(args)" to journal() and returns a new None.
        ScriptObject * handler( const std::string & _name );
        // A callable that writes to journal() and answers a new reference to _result (which it
        // owns from now on); null makes every call a script error.
        ScriptObject * answer( const std::string & _name, ScriptObject * _result );

        // Stores _value under _key, taking over the caller's reference.
        void setItem( ScriptObject * _object, const std::string & _key, ScriptObject * _value );

        // The calls made so far as "name(arg, ...)", and the script errors printed.
        std::vector<std::string> & journal() { return m_journal; }
        // The calls since the last take, and forgets them.
        std::vector<std::string> takeJournal();
        std::vector<std::string> & errors() { return m_errors; }

        // Whether every reference dropped was one that was taken.
        bool balanced() const { return m_overReleased == 0; }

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

    private:
        TestScript();
        ~TestScript();

        ScriptObject * make_( ScriptObject::Kind _kind );
        std::string repr_( const ScriptObject * _object ) const;

    private:
        std::vector<std::unique_ptr<ScriptObject>> m_objects;
        std::vector<std::string> m_journal;
        std::vector<std::string> m_errors;
        ScriptObject * m_true = nullptr;
        ScriptObject * m_false = nullptr;
        int m_overReleased = 0;
    };

    // "ScriptService" for tests: wraps any engine object as an instance of its type name,
    // except the types refused with refuse().
    class TestScriptService
        : public ServiceBase<ScriptServiceInterface>
    {
    public:
        // Registered with the test provider on first use.
        static TestScriptService * get();

        void refuse( const std::string & _type );
        void reset();

    public:
        void addModulePath( const tessel::const_string & _pak, const TVectorScriptModulePack & _modules ) override;
        ScriptObject * wrap( const tessel::const_string & _type, Scriptable * _scriptable ) override;

        // The rest of the service does nothing here: the scene and resource tests only wrap.
        bool initialize() override { return true; }
        void finalize() override {}
        void setWrapper( const tessel::const_string &, ScriptClassInterface * ) override {}
        bool bootstrapModules() override { return true; }
        bool initializeModules() override { return true; }
        ScriptObject * importModule( const tessel::const_string & ) override { return nullptr; }
        void setCurrentModule( ScriptObject * ) override {}
        void addGlobalModule( const String &, ScriptObject * ) override {}
        void removeGlobalModule( const String & ) override {}
        ScriptObject * getModuleFunction( ScriptObject *, const char * ) override { return nullptr; }
        void invokeCallableVa( ScriptObject *, const char *, va_list ) override {}
        ScriptObject * invokeCallableResultVa( ScriptObject *, const char *, va_list ) override { return nullptr; }
        void invokeCallable( ScriptObject *, const char *, ... ) override {}
        ScriptObject * invokeCallableResult( ScriptObject *, const char *, ... ) override { return nullptr; }
        PrototypeGeneratorInterfacePtr createEntityGenerator( const tessel::const_string &, const tessel::const_string &, ScriptObject * ) override { return nullptr; }
        ScriptObject * importEntity( const tessel::const_string &, const tessel::const_string & ) override { return nullptr; }
        Entity * createEntity( const tessel::const_string &, const tessel::const_string &, ScriptObject *, Eventable * ) override { return nullptr; }
        bool stringize( ScriptObject *, tessel::const_string & ) override { return false; }

    private:
        std::vector<std::string> m_refused;
    };
}
