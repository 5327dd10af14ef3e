#pragma once

#include "quillet/python.h"
#include "quillet/class_type_scope.h"

#include <cstddef>
#include <cstdint>

namespace quillet
{
    // Engine objects and values as script objects, and the way back.
    PyObject * wrap_class( std::uint32_t _typeId, void * _impl );
    PyObject * wrap_pod64( std::uint32_t _typeId, void ** _block, std::size_t * _size );

    bool instance_of_type( PyObject * _obj, std::uint32_t _typeId );
    bool type_info_cast( PyObject * _obj, std::uint32_t _typeId, std::uint32_t _pointerId, void ** _impl );
    bool convert_holder( PyObject * _obj, std::uint32_t _typeId, void * _place );
    void * construct_class( const class_type_scope_ptr & _scope, PyObject * _obj, PyObject * _args );

    void * unwrap( PyObject * _obj );
    bool is_wrap( PyObject * _obj );
    bool is_class( PyObject * _obj );
    bool setup_derived_type( PyTypeObject * _type );

    // Drops a half-built object without running its callbacks, keeping any pending error.
    void discard_object( const class_type_scope_ptr & _scope, PyObject * _obj );

    namespace detail
    {
        // The object's str for messages, never null.
        const char * str_of( PyObject * _obj );
        // Inside a catch-all handler of an entry: the caught native exception as a RuntimeError.
        void raise_native_exception();

        void * get_class_impl( PyObject * _obj );
        const class_type_scope_ptr & get_class_scope( PyTypeObject * _type );
        void * get_class_impl_of( PyObject * _obj, std::uint32_t _typeId );

        inline void * cast_to_base( void * _impl, const class_type_scope_ptr & _scope, std::uint32_t _pointerId )
        {
            return _scope->find_base_cast( _pointerId, _impl );
        }

        inline void * find_cast( void * _impl, std::uint32_t _typeId, std::uint32_t _pointerId, const class_type_scope_ptr & _scope )
        {
            if( _scope->get_type_id() == _typeId )
            {
                return _impl;
            }

            return _scope->find_base_cast( _pointerId, _impl );
        }
    }

    // The type slots of bound types.
    PyObject * py_new_class( PyTypeObject * _type, PyObject * _args, PyObject * _kwds );
    PyObject * py_new_pod( PyTypeObject * _type, PyObject * _args, PyObject * _kwds );
    void py_del_class( PyObject * _obj );
    void py_del_pod( PyObject * _obj );
    PyObject * py_callfunc( PyObject * _obj, PyObject * _args, PyObject * _kwds );
    PyObject * py_getattro( PyObject * _obj, PyObject * _name );
    PyObject * py_subscript( PyObject * _obj, PyObject * _key );
    PyObject * py_item( PyObject * _obj, Py_ssize_t _index );
    PyObject * py_reprfunc( PyObject * _obj );
    Py_hash_t py_hash( PyObject * _obj );
    PyObject * py_richcompare( PyObject * _obj, PyObject * _compare, int _op );
}
