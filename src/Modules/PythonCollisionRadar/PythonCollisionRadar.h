#pragma once

#include "Modules/CollisionRadar/CollisionRadar.h"
#include "Modules/ScriptHolder/ScriptHolder.h"

namespace Tavik
{
    // The radar that scripts make (node type "PythonCollisionRadar"): its hooks call three
    // script callables with (radar, object, the object's user value). A callable never set is
    // skipped, and a missing filter accepts.
    class PythonCollisionRadar
        : public CollisionRadar
    {
    public:
        PythonCollisionRadar();
        ~PythonCollisionRadar() override;

    public:
        void setCallback( PyObject * _filter, PyObject * _enter, PyObject * _leave );

        // The accepted, living object inside that passes _filter and whose edge lies nearest,
        // as its own script object; None when there is none.
        PyObject * findMinimalObject( PyObject * _filter );

    protected:
        bool _onRadarObjectFilter( CollisionObject * _object ) override;
        void _onRadarObjectEnter( CollisionObject * _object ) override;
        void _onRadarObjectLeave( CollisionObject * _object ) override;

        ScriptObject * _embedded() override;

    protected:
        // A new reference to the callable's result, or null when it is not set or raised.
        PyObject * ask_( const ScriptHolder & _callable, CollisionObject * _object );

    protected:
        ScriptHolder m_filterCallback;
        ScriptHolder m_enterCallback;
        ScriptHolder m_leaveCallback;
    };
}
