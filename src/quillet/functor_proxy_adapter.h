/*
 * Binds a member function to one fixed native object so the script side calls it as a module
 * function. def_functor_proxy builds the adapter and hands it to def_functor_adapter. The object
 * pointer is stored raw and is never owned, so the object must stay valid for as long as the
 * function can be called. Argument counting and conversion go through method_call.
 */
#pragma once

#include "quillet/adapter_interface.h"
#include "quillet/method_adapter.h"
#include "quillet/methods.h"

namespace quillet
{
    // A member function of a long-lived engine object, bound as a module function.
    template<class C, class M>
    class functor_proxy_adapter
        : public functor_adapter_interface
    {
    public:
        functor_proxy_adapter( const char * _name, C * _self, M _method )
            : functor_adapter_interface( _name, detail::method_call<M>::arity )
            , m_self( _self )
            , m_method( _method )
        {
        }

    public:
        PyObject * call( PyObject * _args, PyObject * ) override
        {
            return detail::method_call<M>::call( m_self, m_method, _args, "invalid method call args is not equal %d != %d\n" );
        }

    protected:
        C * m_self;
        M m_method;
    };

    template<class C, class M>
    void def_functor_proxy( const char * _name, C * _self, M _method, PyObject * _module )
    {
        functor_adapter_interface_ptr adapter( new functor_proxy_adapter<C, M>( _name, _self, _method ) );

        def_functor_adapter( adapter, _module );
    }
}
