#pragma once

#include "quillet/type_cast.h"

namespace quillet
{
    // A vector to a list, and a list or tuple back to a vector, element by element through the
    // element type's own cast.
    template<class E, class V>
    class extract_stl_vector_type
        : public type_cast_result<V>
    {
    public:
        PyObject * wrap( const V & _vector ) override
        {
            PyObject * list = PyList_New( (Py_ssize_t)_vector.size() );

            if( list == nullptr )
            {
                return nullptr;
            }

            Py_ssize_t index = 0;

            for( const E & element : _vector )
            {
                PyObject * item = ptr<E>( element );

                // A slot is never left empty: the element's error is printed and None stands in.
                if( item == nullptr )
                {
                    check_error();

                    item = ret_none();
                }

                PyList_SET_ITEM( list, index++, item );
            }

            return list;
        }

        bool apply( PyObject * _object, V & _vector ) override
        {
            PyObject * sequence;

            if( PyTuple_Check( _object ) != 0 || PyList_Check( _object ) != 0 )
            {
                sequence = _object;
            }
            else
            {
                return false;
            }

            Py_ssize_t size = PySequence_Fast_GET_SIZE( sequence );
            PyObject ** items = PySequence_Fast_ITEMS( sequence );

            _vector.reserve( _vector.size() + (std::size_t)size );

            for( Py_ssize_t index = 0; index != size; ++index )
            {
                _vector.emplace_back( extract<E>( items[index] ) );
            }

            return true;
        }
    };
}
