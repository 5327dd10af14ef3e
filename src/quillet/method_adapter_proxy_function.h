/*
 * Binds a free function whose first parameter receives the instance. The instance is obtained
 * through self_of, and the script supplies only the remaining arguments through the plain-function
 * form of proxy_call.
 */
#pragma once

#include "quillet/method_adapter_proxy_member.h"

namespace quillet
{
    // A free function that takes the instance first.
    template<class C, class F>
    class method_adapter_proxy_function
        : public method_adapter_interface
        , public method_adapter_helper<F>
        , public class_adapter_helper<C>
    {
    public:
        method_adapter_proxy_function( const char * _name, F _function )
            : method_adapter_interface( _name )
            , method_adapter_helper<F>( _function )
        {
        }

    public:
        PyObject * call( void * _impl, const class_type_scope_ptr & _scope, PyObject * _args, PyObject * ) override
        {
            C * self = this->self_of( _impl, _scope, m_name );

            // The format is used only when the script's argument count does not match the
            // function's remaining parameters.
            return detail::proxy_call<F>::call( self, this->m_method, _args, "invalid proxy function call args is not equal %d != %d\n" );
        }
    };
}
