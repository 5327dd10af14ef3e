#pragma once

#include "Modules/CollisionObject/CollisionObject.h"
#include "Modules/ScriptHolder/ScriptHolder.h"

namespace Tavik
{
    // The collision object that scripts make (node type "PythonCollisionObject"): it carries a
    // script value of the script's choosing, which radars pass to their hooks.
    class PythonCollisionObject
        : public CollisionObject
    {
    public:
        PythonCollisionObject();
        ~PythonCollisionObject() override;

    public:
        void setPythonUser( PyObject * _user );

        // With one reference for the caller; None before any was set.
        PyObject * getPythonUser() const;

    protected:
        ScriptObject * _embedded() override;

    protected:
        ScriptHolder m_pythonUser;
    };
}
