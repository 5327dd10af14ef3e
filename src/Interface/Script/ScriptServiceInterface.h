#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/tessel/const_string.h"

#include <vector>

namespace Tavik
{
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

    // The script engine, as far as resource packs and nodes need it.
    class ScriptServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ScriptService" )

    public:
        // Makes the pak's script folders importable.
        virtual void addModulePath( const tessel::const_string & _pak, const TVectorScriptModulePack & _modules ) = 0;

        // A new script object of the class registered for _type that stands for _scriptable;
        // null (logged) when no class is registered for it.
        virtual ScriptObject * wrap( const tessel::const_string & _type, Scriptable * _scriptable ) = 0;
    };
}
