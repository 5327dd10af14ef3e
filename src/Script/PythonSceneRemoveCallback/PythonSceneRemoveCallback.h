#pragma once

#include "Script/ScriptCallable/ScriptCallable.h"

#include "Interface/Scene/SceneRemoveCallbackInterface.h"

namespace Tavik
{
    // The callable a script gave a scene removal: called with no arguments once it is over.
    class PythonSceneRemoveCallback
        : public SceneRemoveCallbackInterface
    {
    public:
        // Takes a reference to _callable.
        explicit PythonSceneRemoveCallback( PyObject * _callable );
        ~PythonSceneRemoveCallback() override;

    public:
        void onSceneRemove() override;

    protected:
        ScriptCallable m_callable;
    };
}
