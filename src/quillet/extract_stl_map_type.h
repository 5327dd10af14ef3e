#pragma once

#include "quillet/type_cast.h"

namespace quillet
{
    // A map to a dict and a dict back to the map, keys and values through their own casts.
    template<class K, class T, class M>
    class extract_stl_map_type
        : public type_cast_result<M>
    {
    public:
        PyObject * wrap( const M & _map ) override
        {
            PyObject * dict = PyDict_New();

            if( dict == nullptr )
            {
                return nullptr;
            }

            for( const auto & entry : _map )
            {
                PyObject * key = ptr<K>( entry.first );
                PyObject * value = ptr<T>( entry.second );

                // An entry whose key or value failed is left out; its error is printed.
                if( key != nullptr && value != nullptr )
                {
                    if( PyDict_SetItem( dict, key, value ) != 0 )
                    {
                        check_error();
                    }
                }
                else
                {
                    check_error();
                }

                Py_XDECREF( key );
                Py_XDECREF( value );
            }

            return dict;
        }

        bool apply( PyObject * _object, M & _map ) override
        {
            if( PyDict_Check( _object ) == 0 )
            {
                return false;
            }

            Py_ssize_t pos = 0;
            PyObject * key;
            PyObject * value;

            while( PyDict_Next( _object, &pos, &key, &value ) != 0 )
            {
                K nativeKey = extract<K>( key );
                T nativeValue = extract<T>( value );

                _map.emplace( std::move( nativeKey ), std::move( nativeValue ) );
            }

            return true;
        }
    };
}
