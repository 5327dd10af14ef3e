#pragma once

#include "quillet/adapter_interface.h"
#include "quillet/convert.h"
#include "quillet/methods.h"

namespace quillet
{
    namespace detail
    {
        template<class M>
        struct functor_call;

        template<class R, class B, class ... A>
        struct functor_call<R( B:: * )(A...)>
        {
            static constexpr std::uint32_t arity = sizeof...(A);

            template<class C, class M>
            static PyObject * call( C * _self, M _method, PyObject * _args )
            {
                check_args_count( args_count( _args ), sizeof...(A), "invalid method call args is not equal %d != %d\n" );

                auto f = [_self, _method]( auto && ... _values ) -> R
                {
                    return (_self->*_method)(_values...);
                };

                return invoke<R, A...>( f, _args );
            }
        };

        template<class R, class B, class ... A>
        struct functor_call<R( B:: * )(A...) const>
            : functor_call<R( B:: * )(A...)>
        {
        };
    }

    // A member function of a long-lived engine object, bound as a module function.
    template<class C, class M>
    class functor_proxy_adapter
        : public functor_adapter_interface
    {
    public:
        functor_proxy_adapter( const char * _name, C * _self, M _method )
            : functor_adapter_interface( _name, detail::functor_call<M>::arity )
            , m_self( _self )
            , m_method( _method )
        {
        }

    public:
        PyObject * call( PyObject * _args, PyObject * ) override
        {
            return detail::functor_call<M>::call( m_self, m_method, _args );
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
