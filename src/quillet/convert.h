#pragma once

#include "quillet/python.h"
#include "quillet/type_cast.h"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace quillet
{
    namespace detail
    {
        // A parameter of type A is read from its item into a local of its decayed type: numbers
        // through the fundamental conversions, objects as they are, everything else (engine
        // pointers, values, strings, containers) through the registered cast.
        template<class A>
        struct arg_convert
        {
            typedef std::decay_t<A> value_type;

            static value_type get( PyObject * _object )
            {
                return extract<value_type>( _object );
            }
        };

        // A result becomes a new reference.
        template<class R>
        struct result_convert
        {
            static PyObject * wrap( const R & _value )
            {
                return ptr_throw<R>( _value );
            }
        };

#define QUILLET_FUNDAMENTAL_RESULT( Type, Function )\
        template<> struct result_convert<Type>\
        {\
            static PyObject * wrap( Type _value )\
            {\
                return Function( _value );\
            }\
        }

        QUILLET_FUNDAMENTAL_RESULT( bool, ptr_bool );
        QUILLET_FUNDAMENTAL_RESULT( std::int32_t, ptr_int );
        QUILLET_FUNDAMENTAL_RESULT( std::uint32_t, ptr_unsigned_int );
        QUILLET_FUNDAMENTAL_RESULT( std::int64_t, ptr_int64 );
        QUILLET_FUNDAMENTAL_RESULT( std::uint64_t, ptr_uint64 );
        QUILLET_FUNDAMENTAL_RESULT( float, ptr_float );
        QUILLET_FUNDAMENTAL_RESULT( double, ptr_double );
        QUILLET_FUNDAMENTAL_RESULT( PyObject *, ptr_object );

#undef QUILLET_FUNDAMENTAL_RESULT

        template<class R>
        struct invoker
        {
            template<class F, class V, std::size_t ... I>
            static PyObject * call( F & _f, V & _values, std::index_sequence<I...> )
            {
                return result_convert<std::decay_t<R>>::wrap( _f( std::get<I>( _values )... ) );
            }
        };

        template<>
        struct invoker<void>
        {
            template<class F, class V, std::size_t ... I>
            static PyObject * call( F & _f, V & _values, std::index_sequence<I...> )
            {
                _f( std::get<I>( _values )... );

                Py_RETURN_NONE;
            }
        };

        template<class R, class ... A, class F, std::size_t ... I>
        PyObject * invoke_impl( F & _f, PyObject * _args, std::size_t _offset, std::index_sequence<I...> _sequence )
        {
            (void)_args;
            (void)_offset;

            // Braced initialisation converts the items in order; the first failure throws and
            // destroys the values converted before it.
            std::tuple<typename arg_convert<A>::value_type...> values{arg_convert<A>::get( PyTuple_GET_ITEM( _args, _offset + I ) )...};

            return invoker<R>::call( _f, values, _sequence );
        }

        // Converts items _offset.. of the tuple to A... and calls _f with them.
        template<class R, class ... A, class F>
        PyObject * invoke( F & _f, PyObject * _args, std::size_t _offset = 0 )
        {
            return invoke_impl<R, A...>( _f, _args, _offset, std::index_sequence_for<A...>() );
        }

        inline std::size_t args_count( PyObject * _args )
        {
            return _args != nullptr ? (std::size_t)PyTuple_GET_SIZE( _args ) : 0;
        }

        inline void check_args_count( std::size_t _given, std::size_t _expected, const char * _format )
        {
            if( _given != _expected )
            {
                throw_exception( _format, (int)_given, (int)_expected );
            }
        }
    }
}
