#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Kernel/PrototypeGeneratorInterface.h"

#include "Foundation/String.h"
#include "Foundation/tessel/const_string.h"

#include <cstdarg>
#include <vector>

namespace Tavik
{
    class Entity;
    class Eventable;
    class ScriptClassInterface;
    class Scriptable;
    class ScriptObject;

    // One script folder of a pak: where its files lie, the module to import and its
    // initialiser (either may be empty).
    struct ScriptModulePack
    {
        tessel::const_string path;
        tessel::const_string module;
        tessel::const_string initializer;
    };

    typedef std::vector<ScriptModulePack> TVectorScriptModulePack;

    // The script engine: the embedded interpreter, the game's modules from the paks, the script
    // objects of engine objects, and every call of a script callable. Main thread only.
    class ScriptServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ScriptService" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        // Takes _wrapper for the type name, unless the name has one already: the first one stays,
        // and the service owns both from now on.
        virtual void setWrapper( const tessel::const_string & _type, ScriptClassInterface * _wrapper ) = 0;

        // A new script object of the class registered for _type that stands for _scriptable;
        // null (logged) when no class is registered for it.
        virtual ScriptObject * wrap( const tessel::const_string & _type, Scriptable * _scriptable ) = 0;

    public:
        // Imports the module of every script folder that names one, in the order the paks came.
        virtual bool bootstrapModules() = 0;
        // Runs the initialiser of every script folder that names a module and an initialiser;
        // each must answer True.
        virtual bool initializeModules() = 0;

        // Makes the pak's script folders importable.
        virtual void addModulePath( const tessel::const_string & _pak, const TVectorScriptModulePack & _modules ) = 0;

        // The module (a new reference), or null after the error was printed and logged.
        virtual ScriptObject * importModule( const tessel::const_string & _name ) = 0;

        // The module that the script API registrations fill from now on.
        virtual void setCurrentModule( ScriptObject * _module ) = 0;

        // A name every script sees without importing it (a built-in), and its removal.
        virtual void addGlobalModule( const String & _name, ScriptObject * _object ) = 0;
        virtual void removeGlobalModule( const String & _name ) = 0;

        // The attribute of _module (a new reference), or null with the attribute error pending.
        virtual ScriptObject * getModuleFunction( ScriptObject * _module, const char * _name ) = 0;

    public:
        // Calls _callable with the arguments built from _format, which always describes a tuple
        // ("()", "(OiO)": O an object, i int, I unsigned, f float passed as double). A script
        // error is printed to the log and cleared. The Result forms hand the result over (a new
        // reference), or null after an error; the others drop it.
        virtual void invokeCallableVa( ScriptObject * _callable, const char * _format, va_list _args ) = 0;
        virtual ScriptObject * invokeCallableResultVa( ScriptObject * _callable, const char * _format, va_list _args ) = 0;
        virtual void invokeCallable( ScriptObject * _callable, const char * _format, ... ) = 0;
        virtual ScriptObject * invokeCallableResult( ScriptObject * _callable, const char * _format, ... ) = 0;

    public:
        // The generator of the entities of a script class that _finder names when it is first asked.
        virtual PrototypeGeneratorInterfacePtr createEntityGenerator( const tessel::const_string & _category, const tessel::const_string & _prototype, ScriptObject * _finder ) = 0;

        // The script class of a registered prototype (borrowed), or None (a new reference).
        virtual ScriptObject * importEntity( const tessel::const_string & _category, const tessel::const_string & _prototype ) = 0;

        // An entity made by calling _type, set up with the type, prototype and shared events, its
        // creation event raised; null after a logged failure.
        virtual Entity * createEntity( const tessel::const_string & _type, const tessel::const_string & _prototype, ScriptObject * _scriptType, Eventable * _events ) = 0;

    public:
        // A const string of a script text (str or bytes) that borrows the script object's
        // characters; false (logged) for any other object, _cstr unchanged.
        virtual bool stringize( ScriptObject * _object, tessel::const_string & _cstr ) = 0;
    };
}

SERVICE_EXTERN( ScriptService, Tavik::ScriptServiceInterface )
