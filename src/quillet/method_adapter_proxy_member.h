/*
 * Binds a member function of a separate proxy object whose first parameter receives the bound
 * instance. proxy_call removes that first parameter X from the signature, so the count check and
 * invoke see only A..., and the lambda puts the instance in front. The plain-function
 * specialization does the same for method_adapter_proxy_function.
 */
#pragma once

#include "quillet/adapter_interface.h"
#include "quillet/class_adapter_helper.h"
#include "quillet/convert.h"

namespace quillet
{
    namespace detail
    {
        // A callable whose first parameter is the instance; the script passes the rest.
        template<class M>
        struct proxy_call;

        template<class R, class P, class X, class ... A>
        struct proxy_call<R( P:: * )(X, A...)>
        {
            template<class C, class M>
            static PyObject * call( P * _proxy, C * _self, M _method, PyObject * _args, const char * _format )
            {
                // Both counts are raised by one so the numbers include the instance: a script
                // passing 2 arguments to f(self, a) compares 3 with 2.
                check_args_count( args_count( _args ) + 1, sizeof...(A) + 1, _format );

                auto f = [_proxy, _self, _method]( auto && ... _values ) -> R
                {
                    // _self is a C * passed as X, so X must accept it, for example C * or a
                    // pointer to a base of C.
                    return (_proxy->*_method)(_self, _values...);
                };

                return invoke<R, A...>( f, _args );
            }
        };

        // The qualified member-pointer forms reuse the plain specialization's call.
        template<class R, class P, class X, class ... A>
        struct proxy_call<R( P:: * )(X, A...) const>
            : proxy_call<R( P:: * )(X, A...)>
        {
        };

        template<class R, class P, class X, class ... A>
        struct proxy_call<R( P:: * )(X, A...) noexcept>
            : proxy_call<R( P:: * )(X, A...)>
        {
        };

        template<class R, class P, class X, class ... A>
        struct proxy_call<R( P:: * )(X, A...) const noexcept>
            : proxy_call<R( P:: * )(X, A...)>
        {
        };

        // Free-function form: there is no proxy, and the function itself receives the instance
        // first.
        template<class R, class X, class ... A>
        struct proxy_call<R( * )(X, A...)>
        {
            template<class C, class F>
            static PyObject * call( C * _self, F _function, PyObject * _args, const char * _format )
            {
                check_args_count( args_count( _args ) + 1, sizeof...(A) + 1, _format );

                auto f = [_self, _function]( auto && ... _values ) -> R
                {
                    return _function( _self, _values... );
                };

                return invoke<R, A...>( f, _args );
            }
        };
    }

    // A member function of a proxy object that takes the instance first.
    template<class C, class P, class M>
    class method_adapter_proxy_member
        : public method_adapter_interface
        , public method_adapter_helper<M>
        , public class_adapter_helper<C>
    {
    public:
        method_adapter_proxy_member( const char * _name, P * _proxy, M _method )
            : method_adapter_interface( _name )
            , method_adapter_helper<M>( _method )
            , m_proxy( _proxy )
        {
        }

    public:
        PyObject * call( void * _impl, const class_type_scope_ptr & _scope, PyObject * _args, PyObject * ) override
        {
            C * self = this->self_of( _impl, _scope, m_name );

            return detail::proxy_call<M>::call( m_proxy, self, this->m_method, _args, "invalid proxy method call args is not equal %d != %d\n" );
        }

    protected:
        // Stored as a raw pointer and never released here; the proxy object has to stay alive as
        // long as this adapter can be called.
        P * m_proxy;
    };
}
