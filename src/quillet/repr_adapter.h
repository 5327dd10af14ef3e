/*
 * Turns a function into the repr hook: repr passes the object and self_of's result for "__repr__"
 * to the function and returns what it returns.
 */
#pragma once

#include "quillet/adapter_interface.h"
#include "quillet/class_adapter_helper.h"

namespace quillet
{
    // repr() through F( object, T* ) -> new reference.
    template<class T, class F>
    class repr_adapter
        : public repr_adapter_interface
        , public class_adapter_helper<T>
    {
    public:
        explicit repr_adapter( F _function )
            : m_function( _function )
        {
        }

    public:
        PyObject * repr( PyObject * _obj, void * _impl, const class_type_scope_ptr & _scope ) override
        {
            return m_function( _obj, this->self_of( _impl, _scope, "__repr__" ) );
        }

    protected:
        F m_function;
    };
}
