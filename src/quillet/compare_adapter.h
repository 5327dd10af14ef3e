/*
 * Binds a comparison callable F to the rich-comparison slot of a script class of T. compare
 * resolves the native T through the helper's self_of, tagged "__richcmp__", then passes the
 * object, the native T, the other operand and the operator to F. F writes the outcome into the
 * result and returns whether it handled the operator.
 */
#pragma once

#include "quillet/adapter_interface.h"
#include "quillet/class_adapter_helper.h"

namespace quillet
{
    // Rich comparison through F( object, T*, other, operator, result& ) -> handled.
    template<class T, class F>
    class compare_adapter
        : public compare_adapter_interface
        , public class_adapter_helper<T>
    {
    public:
        explicit compare_adapter( F _function )
            : m_function( _function )
        {
        }

    public:
        bool compare( PyObject * _obj, void * _impl, const class_type_scope_ptr & _scope, PyObject * _compare, QuilletOperatorCompare _op, bool & _result ) override
        {
            return m_function( _obj, this->self_of( _impl, _scope, "__richcmp__" ), _compare, _op, _result );
        }

    protected:
        F m_function;
    };
}
