/*
 * Creates a native T with operator new from a script constructor call whose arguments match
 * init<A...>, and returns the new pointer as void*.
 */
#pragma once

#include "quillet/adapter_interface.h"
#include "quillet/convert.h"
#include "quillet/init.h"

namespace quillet
{
    template<class T, class I>
    class constructor_new;

    // Makes a T on the heap from the call's arguments.
    template<class T, class ... A>
    class constructor_new<T, init<A...>>
        : public constructor_adapter_interface
    {
    public:
        constructor_new()
            : constructor_adapter_interface( (std::int32_t)sizeof...(A) )
        {
        }

    public:
        void * construct( PyObject *, PyObject * _args ) override
        {
            // A missing or non-tuple argument set yields null rather than an exception.
            if( _args == nullptr || PyTuple_Check( _args ) == 0 )
            {
                return nullptr;
            }

            std::size_t given = (std::size_t)PyTuple_GET_SIZE( _args );

            // A wrong count throws before any argument is converted. For example, init<int, float>
            // called with one argument reports "construct have 2 args, but you call 1 params".
            if( given != sizeof...(A) )
            {
                throw_exception( "construct have %d args, but you call %d params", (int)sizeof...(A), (int)given );
            }

            T * object = nullptr;

            // The lambda captures object by reference so the pointer outlives invoke. Its int
            // return is discarded because invoke is told the result is void.
            auto f = [&object]( auto && ... _values ) -> int
            {
                object = new T( _values... );

                return 0;
            };

            PyObject * none = detail::invoke<void, A...>( f, _args );
            // invoke<void> returns a new reference to None, which is released here.
            Py_XDECREF( none );

            return object;
        }
    };
}
