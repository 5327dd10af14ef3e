#pragma once

#include "quillet/type_cast.h"
#include "quillet/wrapper.h"

#include <new>

namespace quillet
{
    // A value to a new script object holding a copy in its block, and a script object of T (or
    // anything T's convert adapter accepts) back to a value.
    template<class T>
    class extract_struct_type_ref
        : public type_cast_result<T>
    {
        static_assert(sizeof( T ) <= 64, "a value type must fit its script object's block");

    public:
        PyObject * wrap( const T & _value ) override
        {
            void * block = nullptr;
            std::size_t size = 0;

            PyObject * object = wrap_pod64( class_info<T>(), &block, &size );

            if( object == nullptr )
            {
                return nullptr;
            }

            new (block) T( _value );

            return object;
        }

        bool apply( PyObject * _object, T & _value ) override
        {
            void * impl;

            if( type_info_cast( _object, class_info<T>(), class_info<T *>(), &impl ) == true )
            {
                _value = *static_cast<const T *>(impl);

                return true;
            }

            // The convert adapter assigns into the constructed value it is given.
            if( convert_holder( _object, class_info<T>(), &_value ) == true )
            {
                return true;
            }

            error_invalid_extract( _object, class_info<T>() );

            return false;
        }
    };
}
