/*
 * Keeps a script value for a collision object and hands it out as a new reference. The object is
 * wrapped for scripts through its class info.
 */
#include "Modules/PythonCollisionObject/PythonCollisionObject.h"

#include "quillet/class_info.h"

namespace Tavik
{
    PythonCollisionObject::PythonCollisionObject()
    {
    }

    PythonCollisionObject::~PythonCollisionObject()
    {
    }

    void PythonCollisionObject::setPythonUser( PyObject * _user )
    {
        // A later set replaces the value held before.
        m_pythonUser.reset( _user );
    }

    PyObject * PythonCollisionObject::getPythonUser() const
    {
        return m_pythonUser.newReference();
    }

    ScriptObject * PythonCollisionObject::_embedded()
    {
        return Helper::wrapEngineObject( quillet::class_info<PythonCollisionObject>(), this );
    }
}
