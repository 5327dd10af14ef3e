#pragma once

namespace Tavik
{
    class Scriptable;
    class ScriptObject;

    // Makes the script object of one engine class for an engine object of that class. The script
    // service keeps one per type name and owns it from the moment it takes it.
    class ScriptClassInterface
    {
    public:
        virtual ~ScriptClassInterface() = default;

    public:
        // A new script object (a reference handed over) standing for _scriptable, or null.
        virtual ScriptObject * wrap( Scriptable * _scriptable ) = 0;

        // Deletes the wrapper.
        virtual void destroy() = 0;
    };
}
