#pragma once

#include "Script/ScriptCallable/ScriptCallable.h"

#include "Interface/Scene/SceneChangeCallbackInterface.h"

namespace Tavik
{
    // The callable a script gave a scene switch: called with (scene or None, enabled).
    class PythonSceneChangeCallback
        : public SceneChangeCallbackInterface
    {
    public:
        // Takes a reference to _callable.
        explicit PythonSceneChangeCallback( PyObject * _callable );
        ~PythonSceneChangeCallback() override;

    public:
        void onSceneChange( Node * _scene, bool _enabled ) override;

    protected:
        ScriptCallable m_callable;
    };
}
