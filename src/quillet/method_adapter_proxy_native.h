#pragma once

#include "quillet/adapter_interface.h"
#include "quillet/class_adapter_helper.h"

namespace quillet
{
    // A member function of a proxy object that takes the instance, the argument tuple and the
    // keyword dict and returns a new reference, or null with a Python error set.
    template<class C, class P, class M>
    class method_adapter_proxy_native
        : public method_adapter_interface
        , public method_adapter_helper<M>
        , public class_adapter_helper<C>
    {
    public:
        method_adapter_proxy_native( const char * _name, P * _proxy, M _method )
            : method_adapter_interface( _name )
            , method_adapter_helper<M>( _method )
            , m_proxy( _proxy )
        {
        }

    public:
        PyObject * call( void * _impl, const class_type_scope_ptr & _scope, PyObject * _args, PyObject * _kwds ) override
        {
            C * self = this->self_of( _impl, _scope, m_name );

            return (m_proxy->*(this->m_method))(self, _args, _kwds);
        }

    protected:
        P * m_proxy;
    };
}
