#pragma once

#include "quillet/python.h"
#include "quillet/adapter_interface.h"

namespace quillet
{
    // The Python side of adapters: method descriptors and bound callers, member properties and
    // the built-in functions of module functions and functors.
    constexpr unsigned int functor_count = 512;
    constexpr unsigned int function_count = 512;

    bool initialize_methods();
    void finalize_methods();
    bool initialize_members();
    void finalize_members();
    bool initialize_functions();
    void finalize_functions();
    bool initialize_functors();
    void finalize_functors();
    // After the interpreter has gone: forgets the support types without touching them.
    void forget_methods();

    // Makes a support type of this interpreter from its spec; prints the failure with the format.
    bool ready_support_type( PyTypeObject *& _type, PyType_Spec * _spec, const char * _format );

    PyObject * method_generator_new( const method_adapter_interface_ptr & _adapter, PyTypeObject * _type );
    PyObject * member_new( const member_adapter_interface_ptr & _adapter );
    // Empty holders of a function or functor adapter.
    PyObject * function_new();
    PyObject * functor_new();

    void def_functor_adapter( const functor_adapter_interface_ptr & _adapter, PyObject * _module );
    void def_function_adapter( const function_adapter_interface_ptr & _adapter, bool _keywords, PyObject * _module );
    PyObject * create_function_adapter( const function_adapter_interface_ptr & _adapter, bool _keywords );
}
