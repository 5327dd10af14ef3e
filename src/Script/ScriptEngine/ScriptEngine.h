#pragma once

#include "Interface/Script/ScriptServiceInterface.h"

#include "Script/PythonScriptBinding/PythonScriptBinding.h"

#include "Foundation/Factory/Factory.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/const_string.h"

#include "quillet/python.h"

#include <vector>

namespace Tavik
{
    class ScriptModuleFinder;
    class ScriptLogger;
    class ScriptLoggerError;

    // "ScriptService": owns the embedded interpreter for the whole run. Makes the module "Tavik"
    // a built-in and the target of every script registration, sends sys.stdout and sys.stderr
    // to the log, imports the game's compiled modules from the paks, keeps the class wrappers by
    // type name, and calls script callables for the rest of the engine.
    class ScriptEngine
        : public ServiceBase<ScriptServiceInterface>
    {
    public:
        ScriptEngine();
        ~ScriptEngine() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        void setWrapper( const tessel::const_string & _type, ScriptClassInterface * _wrapper ) override;
        ScriptObject * wrap( const tessel::const_string & _type, Scriptable * _scriptable ) override;

    public:
        bool bootstrapModules() override;
        bool initializeModules() override;

        void addModulePath( const tessel::const_string & _pak, const TVectorScriptModulePack & _modules ) override;

        ScriptObject * importModule( const tessel::const_string & _name ) override;

        void setCurrentModule( ScriptObject * _module ) override;

        void addGlobalModule( const String & _name, ScriptObject * _object ) override;
        void removeGlobalModule( const String & _name ) override;

        ScriptObject * getModuleFunction( ScriptObject * _module, const char * _name ) override;

    public:
        void invokeCallableVa( ScriptObject * _callable, const char * _format, va_list _args ) override;
        ScriptObject * invokeCallableResultVa( ScriptObject * _callable, const char * _format, va_list _args ) override;
        void invokeCallable( ScriptObject * _callable, const char * _format, ... ) override;
        ScriptObject * invokeCallableResult( ScriptObject * _callable, const char * _format, ... ) override;

    public:
        PrototypeGeneratorInterfacePtr createEntityGenerator( const tessel::const_string & _category, const tessel::const_string & _prototype, ScriptObject * _finder ) override;
        ScriptObject * importEntity( const tessel::const_string & _category, const tessel::const_string & _prototype ) override;
        Entity * createEntity( const tessel::const_string & _type, const tessel::const_string & _prototype, ScriptObject * _scriptType, Eventable * _events ) override;

    public:
        bool stringize( ScriptObject * _object, tessel::const_string & _cstr ) override;

    protected:
        PyObject * initModule_( const char * _name );
        bool registerModuleFinder_();

        // A SystemExit raised by a script: the application quits in order, the process goes on.
        static void onSystemExit_( void * _user );

    protected:
        struct WrapperDesc
        {
            tessel::const_string type;
            ScriptClassInterface * wrapper;
        };

        ScriptModuleFinder * m_moduleFinder;
        PyObject * m_module;
        TVectorScriptModulePack m_modulePaths;
        ScriptLogger * m_loggerOut;
        ScriptLoggerError * m_loggerError;
        std::vector<WrapperDesc> m_wrappers;
        FactoryPtr m_factoryPythonString;

        PythonScriptBinding m_binding;
        bool m_initialized;
        bool m_finalizing;

        // The system's request to close breaks into a script that never returns.
        bool m_interruptible;
    };
}
