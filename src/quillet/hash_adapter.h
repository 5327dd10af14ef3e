/*
 * Supplies a script class's hash through a callable F. hash resolves the native T via self_of,
 * tagged "__hash__", and casts F's result to Py_hash_t.
 */
#pragma once

#include "quillet/adapter_interface.h"
#include "quillet/class_adapter_helper.h"

namespace quillet
{
    // hash() through F( object, T* ) -> unsigned 32-bit hash.
    template<class T, class F>
    class hash_adapter
        : public hash_adapter_interface
        , public class_adapter_helper<T>
    {
    public:
        explicit hash_adapter( F _function )
            : m_function( _function )
        {
        }

    public:
        Py_hash_t hash( PyObject * _obj, void * _impl, const class_type_scope_ptr & _scope ) override
        {
            // Where Py_hash_t is 64 bits, an unsigned 32-bit result stays non-negative, so it
            // never becomes the -1 error value.
            return (Py_hash_t)m_function( _obj, this->self_of( _impl, _scope, "__hash__" ) );
        }

    protected:
        F m_function;
    };
}
