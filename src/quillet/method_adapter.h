/*
 * Binds a member function to a script method. method_call deduces the return and parameter types
 * from the member-function pointer and checks the script's argument count against the parameter
 * count. It then passes a lambda that calls the method on the instance to invoke, together with
 * the parameter types and the argument tuple.
 */
#pragma once

#include "quillet/adapter_interface.h"
#include "quillet/class_adapter_helper.h"
#include "quillet/convert.h"

namespace quillet
{
    namespace detail
    {
        template<class M>
        struct method_call;

        template<class R, class B, class ... A>
        struct method_call<R( B:: * )(A...)>
        {
            static constexpr std::uint32_t arity = sizeof...(A);

            template<class C, class M>
            static PyObject * call( C * _self, M _method, PyObject * _args, const char * _format )
            {
                // A mismatch, such as two script arguments for a one-parameter method, is reported
                // through check_args_count with the given format.
                check_args_count( args_count( _args ), sizeof...(A), _format );

                // The generic lambda accepts whatever values invoke produces, so one body serves
                // every parameter list.
                auto f = [_self, _method]( auto && ... _values ) -> R
                {
                    return (_self->*_method)(_values...);
                };

                return invoke<R, A...>( f, _args );
            }
        };

        // The const, noexcept and const noexcept forms reuse the plain specialization's call; call
        // takes the pointer as its own template type M, so the qualified pointer is kept and
        // called as it is.
        template<class R, class B, class ... A>
        struct method_call<R( B:: * )(A...) const>
            : method_call<R( B:: * )(A...)>
        {
        };

        template<class R, class B, class ... A>
        struct method_call<R( B:: * )(A...) noexcept>
            : method_call<R( B:: * )(A...)>
        {
        };

        template<class R, class B, class ... A>
        struct method_call<R( B:: * )(A...) const noexcept>
            : method_call<R( B:: * )(A...)>
        {
        };
    }

    // Calls a member function of C (or of a base of C) with converted arguments.
    template<class C, class M>
    class method_adapter
        : public method_adapter_interface
        , public method_adapter_helper<M>
        , public class_adapter_helper<C>
    {
    public:
        method_adapter( const char * _name, M _method )
            : method_adapter_interface( _name )
            , method_adapter_helper<M>( _method )
        {
        }

    public:
        PyObject * call( void * _impl, const class_type_scope_ptr & _scope, PyObject * _args, PyObject * ) override
        {
            C * self = this->self_of( _impl, _scope, m_name );

            // The member may belong to a base B of C; calling it through _self works because C *
            // converts to B *.
            return detail::method_call<M>::call( self, this->m_method, _args, "invalid method call args is not equal %d != %d\n" );
        }
    };
}
