/*
 * Calls a script callable with no arguments when a scene removal reports it; nothing happens if
 * the callable is null or None.
 */
#include "Script/PythonSceneRemoveCallback/PythonSceneRemoveCallback.h"

namespace Tavik
{
    PythonSceneRemoveCallback::PythonSceneRemoveCallback( PyObject * _callable )
        : m_callable( _callable )
    {
    }

    PythonSceneRemoveCallback::~PythonSceneRemoveCallback()
    {
    }

    void PythonSceneRemoveCallback::onSceneRemove()
    {
        m_callable.call( "()" );
    }
}
