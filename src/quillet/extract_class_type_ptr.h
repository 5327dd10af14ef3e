#pragma once

#include "quillet/type_cast.h"
#include "quillet/wrapper.h"

namespace quillet
{
    // An engine pointer to a new script object holding it (the engine keeps ownership), and a
    // script object of T or of a class with T among its bases back to the pointer.
    template<class T>
    class extract_class_type_ptr
        : public type_cast_result<T *>
    {
    public:
        PyObject * wrap( T * const & _value ) override
        {
            if( _value == nullptr )
            {
                return ret_none();
            }

            return wrap_class( class_info<T>(), (void *)_value );
        }

        bool apply( PyObject * _object, T *& _value ) override
        {
            if( _object == Py_None )
            {
                _value = nullptr;

                return true;
            }

            void * impl;

            if( type_info_cast( _object, class_info<T>(), class_info<T *>(), &impl ) == true )
            {
                _value = static_cast<T *>(impl);

                return true;
            }

            error_invalid_extract( _object, class_info<T>() );

            _value = nullptr;

            return false;
        }
    };
}
