/*
 * Constructs T in place inside the fixed block of an existing script object rather than on the
 * heap, so the value shares that object's storage. The static_assert keeps T within the 64-byte
 * block. The argument count is checked the same way as for heap construction: a non-tuple argument
 * set gives null, and a wrong count throws.
 */
#pragma once

#include "quillet/adapter_interface.h"
#include "quillet/convert.h"
#include "quillet/init.h"
#include "quillet/wrapper.h"

#include <new>

namespace quillet
{
    template<class T, class I>
    class constructor_placement;

    // Builds a value type in the 64-byte block of its new script object.
    template<class T, class ... A>
    class constructor_placement<T, init<A...>>
        : public constructor_adapter_interface
    {
        static_assert(sizeof( T ) <= 64, "a value type must fit its script object's block");

    public:
        constructor_placement()
            : constructor_adapter_interface( (std::int32_t)sizeof...(A) )
        {
        }

    public:
        void * construct( PyObject * _obj, PyObject * _args ) override
        {
            if( _args == nullptr || PyTuple_Check( _args ) == 0 )
            {
                return nullptr;
            }

            std::size_t given = (std::size_t)PyTuple_GET_SIZE( _args );

            if( given != sizeof...(A) )
            {
                throw_exception( "construct have %d args, but you call %d params", (int)sizeof...(A), (int)given );
            }

            // The object's own storage is the construction site. If it has none, null is returned
            // and nothing is built.
            void * place = detail::get_class_impl( _obj );

            if( place == nullptr )
            {
                return nullptr;
            }

            auto f = [place]( auto && ... _values ) -> int
            {
                // Placement new runs only after every argument has converted. A conversion failure
                // throws and leaves the block unconstructed.
                new (place) T( _values... );

                return 0;
            };

            PyObject * none = detail::invoke<void, A...>( f, _args );
            Py_XDECREF( none );

            // The returned pointer is the block itself, the same one get_class_impl gave.
            return place;
        }
    };
}
