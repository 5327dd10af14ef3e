#pragma once

#include "quillet/python.h"
#include "quillet/class_info.h"
#include "quillet/pyapi.h"
#include "quillet/quillet_exception.h"

#include "Foundation/tessel/intrusive_ptr.h"
#include "Foundation/tessel/intrusive_ptr_base.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace quillet
{
    // Converts values of one native type; registered by class id.
    class type_cast
        : public tessel::intrusive_ptr_base<type_cast>
    {
    public:
        type_cast() = default;
        virtual ~type_cast();

    public:
        static void * operator new( std::size_t _size );
        static void operator delete( void * _ptr, std::size_t _size );
    };

    typedef tessel::intrusive_ptr<type_cast> type_cast_ptr;

    template<class T>
    class type_cast_result
        : public type_cast
    {
    public:
        virtual PyObject * wrap( const T & _value ) = 0;
        virtual bool apply( PyObject * _object, T & _value ) = 0;
    };

    void register_type_cast( std::uint32_t _id, type_cast * _cast );
    void unregister_type_cast( std::uint32_t _id );
    type_cast * find_type_cast( std::uint32_t _id );
    void finalize_type_casts();

    bool initialize_default_type_casts();
    void finalize_default_type_casts();

    // Raises "invalid extract from ..." for an object that does not convert to the id's class.
    void error_invalid_extract( PyObject * _object, std::uint32_t _id );

    // Throws the "extract from ..." failure of a refused object.
    [[noreturn]] void throw_extract_refused( PyObject * _object, const char * _typeName );
    // Throws the "extract invalid %s:%s not cast to %s" failure of a fundamental conversion.
    [[noreturn]] void throw_extract_invalid( PyObject * _object, const char * _typeName );

    namespace detail
    {
        // The cast of T, and for a pointer type the cast of its class when the pointer type has
        // none of its own. Pointer casts are type_cast_result<U*> with U without const.
        template<class T>
        struct cast_of
        {
            typedef T value_type;
            typedef type_cast_result<T> cast_type;

            static cast_type * find()
            {
                return static_cast<cast_type *>(find_type_cast( class_info<T>() ));
            }
        };

        template<class T>
        struct cast_of<T *>
        {
            typedef std::remove_const_t<T> class_type;
            typedef class_type * value_type;
            typedef type_cast_result<class_type *> cast_type;

            static cast_type * find()
            {
                type_cast * cast = find_type_cast( class_info<class_type *>() );

                if( cast == nullptr )
                {
                    cast = find_type_cast( class_info<class_type>() );
                }

                return static_cast<cast_type *>(cast);
            }
        };
    }

    // Native value to a new reference; failures throw.
    template<class T>
    inline PyObject * ptr_throw( const T & _value )
    {
        typedef detail::cast_of<T> cast_of;

        typename cast_of::cast_type * cast = cast_of::find();

        if( cast == nullptr )
        {
            throw_exception( "ptr invalid find cast for %.256s", type_name<T>() );
        }

        PyObject * result = cast->wrap( (const typename cast_of::value_type &)_value );

        if( result == nullptr )
        {
            throw_exception( "ptr invalid wrap %.256s", type_name<T>() );
        }

        return result;
    }

    // Native value to a new reference; failures become a pending error and null.
    template<class T>
    inline PyObject * ptr( const T & _value )
    {
        try
        {
            return ptr_throw<T>( _value );
        }
        catch( const quillet_exception & _ex )
        {
            error_message( "ptr value %s", _ex.what() );
        }

        return nullptr;
    }

    // Script object to a native value through the registered cast; failures throw.
    template<class T>
    struct extract_value
    {
        static T get( PyObject * _object )
        {
            typedef detail::cast_of<T> cast_of;

            typename cast_of::cast_type * cast = cast_of::find();

            if( cast == nullptr )
            {
                check_error();

                throw_exception( "extract invalid find cast for %.256s", type_name<T>() );
            }

            typename cast_of::value_type value{};

            if( cast->apply( _object, value ) == false )
            {
                throw_extract_refused( _object, type_name<T>() );
            }

            return value;
        }
    };

#define QUILLET_FUNDAMENTAL_EXTRACT( Type, Function )\
    template<> struct extract_value<Type>\
    {\
        static Type get( PyObject * _object )\
        {\
            Type value;\
            if( Function( _object, value ) == false )\
            {\
                throw_extract_invalid( _object, type_name<Type>() );\
            }\
            return value;\
        }\
    }

    QUILLET_FUNDAMENTAL_EXTRACT( bool, extract_bool );
    QUILLET_FUNDAMENTAL_EXTRACT( std::int32_t, extract_int );
    QUILLET_FUNDAMENTAL_EXTRACT( std::uint32_t, extract_unsigned_int );
    QUILLET_FUNDAMENTAL_EXTRACT( std::int64_t, extract_int64 );
    QUILLET_FUNDAMENTAL_EXTRACT( std::uint64_t, extract_uint64 );
    QUILLET_FUNDAMENTAL_EXTRACT( float, extract_float );
    QUILLET_FUNDAMENTAL_EXTRACT( double, extract_double );

#undef QUILLET_FUNDAMENTAL_EXTRACT

    template<>
    struct extract_value<PyObject *>
    {
        static PyObject * get( PyObject * _object )
        {
            return _object;
        }
    };

    template<class T>
    inline T extract( PyObject * _object )
    {
        return extract_value<T>::get( _object );
    }
}
