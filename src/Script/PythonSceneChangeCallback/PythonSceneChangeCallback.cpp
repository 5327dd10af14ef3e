/*
 * Passes a scene switch to a script callable as the scene's script object and the enabled flag.
 */
#include "Script/PythonSceneChangeCallback/PythonSceneChangeCallback.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Scene/Node/Node.h"

namespace Tavik
{
    PythonSceneChangeCallback::PythonSceneChangeCallback( PyObject * _callable )
        : m_callable( _callable )
    {
    }

    PythonSceneChangeCallback::~PythonSceneChangeCallback()
    {
    }

    void PythonSceneChangeCallback::onSceneChange( Node * _scene, bool _enabled )
    {
        // A null scene, or one without a script object, reaches the script as None.
        PyObject * scene = _scene != nullptr ? pyobject( _scene->getEmbed() ) : nullptr;

        m_callable.call( "(OO)", scene != nullptr ? scene : Py_None, _enabled == true ? Py_True : Py_False );
    }
}
