/*
 * Wraps a plain function pointer so the script side can call it as a module function. def_function
 * allocates a function_adapter and passes it to def_function_adapter. When called, the adapter
 * converts the argument tuple to the parameter types, calls the function and converts the return
 * value back. A void function returns None. The arity is taken from the function type at compile
 * time and given to the base constructor.
 */
#pragma once

#include "quillet/adapter_interface.h"
#include "quillet/convert.h"
#include "quillet/methods.h"

namespace quillet
{
    template<class F>
    class function_adapter_helper
    {
    };

    namespace detail
    {
        template<class F>
        struct function_call;

        template<class R, class ... A>
        struct function_call<R( * )(A...)>
        {
            static constexpr std::uint32_t arity = sizeof...(A);

            template<class F>
            static PyObject * call( F _function, PyObject * _args )
            {
                // The count is checked before any conversion. A null args tuple counts as zero, so
                // only zero-parameter functions accept it. The message lists the given count
                // first, e.g. calling f(int, int) with one argument reports 1 != 2.
                check_args_count( args_count( _args ), sizeof...(A), "invalid function call args is not equal %d != %d\n" );

                // The lambda forwards the converted values unchanged. Its return type R selects
                // the result conversion, or the None path when R is void.
                auto f = [_function]( auto && ... _values ) -> R
                {
                    return _function( _values... );
                };

                return invoke<R, A...>( f, _args );
            }
        };
    }

    // A free function bound as a module function.
    template<class F>
    class function_adapter
        : public function_adapter_interface
        , public function_adapter_helper<F>
    {
    public:
        function_adapter( const char * _name, F _function )
            : function_adapter_interface( _name, detail::function_call<F>::arity )
            , m_function( _function )
        {
        }

    public:
        PyObject * call( PyObject * _args, PyObject * ) override
        {
            return detail::function_call<F>::call( m_function, _args );
        }

    protected:
        F m_function;
    };

    template<class F>
    void def_function( const char * _name, F _function, PyObject * _module )
    {
        function_adapter_interface_ptr adapter( new function_adapter<F>( _name, _function ) );

        def_function_adapter( adapter, false, _module );
    }
}
