/*
 * Builds the Python objects that put native adapters in front of scripts: method descriptors that
 * bind to instances as callers, properties whose getter and setter forward to member adapters, and
 * built-in functions for function and functor adapters. Each holder keeps a counted reference to
 * its adapter and releases it in dealloc. The five heap types come from the initialize_ functions
 * and must exist before any *_new or def_ call. quillet_exception and other exceptions from
 * adapter calls are caught and reported before control returns to Python, while forced unwinds are
 * rethrown.
 */
#include "quillet/methods.h"
#include "quillet/pyapi.h"
#include "quillet/quillet_exception.h"
#include "quillet/wrapper.h"

#include <structmember.h>

#include <cxxabi.h>
#include <cstdio>
#include <exception>

namespace quillet
{
    using detail::str_of;
    using detail::raise_native_exception;

    namespace
    {
        // Descriptor stored on a class: adapter is the shared native method, type is the class it
        // applies to (null accepts any object), and vectorcall is the entry Python finds through
        // __vectorcalloffset__.
        struct py_method_generator_object
        {
            PyObject_HEAD
            method_adapter_interface * adapter;
            PyTypeObject * type;
            vectorcallfunc vectorcall;
        };

        // Bound method: one reference to the adapter and one strong reference to the instance it
        // is bound to.
        struct py_method_caller_object
        {
            PyObject_HEAD
            method_adapter_interface * adapter;
            PyObject * self;
        };

        struct py_member_object
        {
            PyObject_HEAD
            member_adapter_interface * adapter;
        };

        struct py_function_object
        {
            PyObject_HEAD
            function_adapter_interface * adapter;
        };

        struct py_functor_object
        {
            PyObject_HEAD
            functor_adapter_interface * adapter;
        };

        // Null until the initialize_ functions create them; every allocator below uses these.
        PyTypeObject * s_method_generator_type = nullptr;
        PyTypeObject * s_method_caller_type = nullptr;
        PyTypeObject * s_member_type = nullptr;
        PyTypeObject * s_function_type = nullptr;
        PyTypeObject * s_functor_type = nullptr;

        // Built-in functions point into these for the whole process.
        PyMethodDef s_functors[functor_count] = {};
        // The counter is incremented before it is used, so slot 0 is never filled and at most
        // functor_count - 1 functors fit.
        unsigned int s_functorCounter = 0;
        PyMethodDef s_functions[function_count] = {};
        // Same scheme as the functor counter: slots 1 to function_count - 1.
        unsigned int s_functionCounter = 0;

        // Accepts null and clears the pointer, so a second release does nothing.
        template<class A>
        void release_adapter( A *& _adapter )
        {
            if( _adapter != nullptr )
            {
                intrusive_ptr_dec_ref( _adapter );
                _adapter = nullptr;
            }
        }

        // Adds the reference the Python holder owns; the holder's dealloc gives it back through
        // release_adapter.
        template<class A>
        A * hold_adapter( A * _adapter )
        {
            intrusive_ptr_add_ref( _adapter );

            return _adapter;
        }

        // Instances of heap types hold a reference to their type, so that reference is dropped
        // after the memory is freed; the type is read first because the object is gone after
        // tp_free.
        void free_object( PyObject * _obj )
        {
            PyTypeObject * type = Py_TYPE( _obj );
            type->tp_free( _obj );
            Py_DECREF( type );
        }

        // On allocation failure returns null without touching the adapter count or self.
        PyObject * caller_new( method_adapter_interface * _adapter, PyObject * _self )
        {
            py_method_caller_object * caller = (py_method_caller_object *)PyType_GenericAlloc( s_method_caller_type, 0 );

            if( caller == nullptr )
            {
                return nullptr;
            }

            caller->adapter = hold_adapter( _adapter );
            Py_INCREF( _self );
            caller->self = _self;

            return (PyObject *)caller;
        }

        // type may be null for a descriptor that accepts any object, so it is cleared with
        // Py_CLEAR.
        void method_generator_dealloc( PyObject * _obj )
        {
            py_method_generator_object * descr = (py_method_generator_object *)_obj;
            release_adapter( descr->adapter );
            Py_CLEAR( descr->type );
            free_object( _obj );
        }

        // A bound method kept by its own object (a callback stored on self) is a cycle the
        // collector must be able to break.
        void method_caller_dealloc( PyObject * _obj )
        {
            // Untracked before any field is cleared, so the collector never visits a half-freed
            // caller.
            PyObject_GC_UnTrack( _obj );

            py_method_caller_object * caller = (py_method_caller_object *)_obj;
            release_adapter( caller->adapter );
            Py_CLEAR( caller->self );
            free_object( _obj );
        }

        int method_caller_traverse( PyObject * _obj, visitproc visit, void * arg )
        {
            // Py_VISIT expects the names visit and arg.
            Py_VISIT( ((py_method_caller_object *)_obj)->self );
            // A heap-type instance also visits its type, since it holds a reference to it.
            Py_VISIT( Py_TYPE( _obj ) );

            return 0;
        }

        // Only self is dropped to break a cycle; the adapter is not a Python object and stays
        // until dealloc, and a later call then fails in bound_call as unbound because self is
        // null.
        int method_caller_clear( PyObject * _obj )
        {
            Py_CLEAR( ((py_method_caller_object *)_obj)->self );

            return 0;
        }

        // Shared dealloc for the member, function and functor holders; each is cast to its own
        // type T to reach its adapter.
        template<class T>
        void helper_dealloc( PyObject * _obj )
        {
            release_adapter( ((T *)_obj)->adapter );
            free_object( _obj );
        }

        // Always returns null after setting TypeError, so callers can return its result directly.
        PyObject * raise_not_applicable( py_method_generator_object * _descr, PyObject * _obj )
        {
            PyErr_Format( PyExc_TypeError, "descriptor '%s' for '%s' objects doesn't apply to a '%s' object", _descr->adapter->getName(), _descr->type->tp_name, Py_TYPE( _obj )->tp_name );

            return nullptr;
        }

        // A call of a method on a bound object: what a bound caller does, and what a call
        // through the descriptor does with its first argument.
        PyObject * bound_call( PyObject * _self, method_adapter_interface * _adapter, PyObject * _args, PyObject * _kwds )
        {
            try
            {
                // A null self, or an object without native storage, is reported as an unbound
                // call.
                void * impl = _self != nullptr ? detail::get_class_impl( _self ) : nullptr;

                if( impl == nullptr )
                {
                    error_message( "descr_call2: method %s invalid call unbind object", _adapter->getName() );

                    return nullptr;
                }

                // The scope is looked up from the Python type of the object, not from the adapter.
                const class_type_scope_ptr & scope = detail::get_class_scope( Py_TYPE( _self ) );

                return _adapter->call( impl, scope, _args, _kwds );
            }
            catch( const quillet_exception & _ex )
            {
                error_message( "descr_call2: obj %s method %s invalid call exception '%s'", str_of( _self ), _adapter->getName(), _ex.what() );
            }
            catch( const abi::__forced_unwind & )
            {
                // Forced unwinds from thread cancellation must keep going; catching them without
                // rethrowing aborts the process.
                throw;
            }
            catch( ... )
            {
                // Any other native exception is handed to raise_native_exception instead of
                // escaping into the interpreter.
                raise_native_exception();
            }

            return nullptr;
        }

        // tp_call of a bound caller: forwards the stored instance together with args and kwds
        // unchanged.
        PyObject * descr_call2( PyObject * _caller, PyObject * _args, PyObject * _kwds )
        {
            py_method_caller_object * caller = (py_method_caller_object *)_caller;

            return bound_call( caller->self, caller->adapter, _args, _kwds );
        }

        // tp_call of the descriptor, as in Cls.name(obj, x): item 0 of args is the instance, and
        // the remaining items go through a temporary bound caller.
        PyObject * descr_call( PyObject * _descr, PyObject * _args, PyObject * _kwds )
        {
            py_method_generator_object * descr = (py_method_generator_object *)_descr;

            Py_ssize_t size = PyTuple_GET_SIZE( _args );

            // Without an instance there is nothing to bind the method to.
            if( size == 0 )
            {
                error_message( "descr_call: method %s take none args", descr->adapter->getName() );

                return nullptr;
            }

            PyObject * self = PyTuple_GET_ITEM( _args, 0 );

            // The same type check as in descr_get keeps a descriptor of one class from being
            // applied to an unrelated object.
            if( descr->type != nullptr && PyObject_TypeCheck( self, descr->type ) == 0 )
            {
                return raise_not_applicable( descr, self );
            }

            PyObject * caller = caller_new( descr->adapter, self );

            if( caller == nullptr )
            {
                return nullptr;
            }

            // Slicing a one-item tuple from 1 gives an empty tuple, so Cls.name(obj) calls the
            // method with no arguments.
            PyObject * rest = PyTuple_GetSlice( _args, 1, size );
            PyObject * result = rest != nullptr ? PyObject_Call( caller, rest, _kwds ) : nullptr;

            Py_XDECREF( rest );
            // The temporary caller holds its own reference to self, which is released with it
            // here.
            Py_DECREF( caller );

            return result;
        }

        // Rebuilds a classic tuple and dict from vectorcall arguments. The first _size entries are
        // positional, and entry _size + i holds the value for name i in _kwnames. For example,
        // obj.f(1, k=2) arrives as _args {obj, 1, 2}, _size 2 and _kwnames ('k',).
        PyObject * descr_call_keywords( PyObject * _descr, PyObject * const * _args, Py_ssize_t _size, PyObject * _kwnames )
        {
            PyObject * args = PyTuple_New( _size );
            PyObject * kwds = PyDict_New();
            PyObject * result = nullptr;

            if( args != nullptr && kwds != nullptr )
            {
                for( Py_ssize_t index = 0; index != _size; ++index )
                {
                    // PyTuple_SET_ITEM steals a reference, so each borrowed argument gets one
                    // first.
                    Py_INCREF( _args[index] );
                    PyTuple_SET_ITEM( args, index, _args[index] );
                }

                bool filled = true;

                for( Py_ssize_t index = 0; index != PyTuple_GET_SIZE( _kwnames ); ++index )
                {
                    // PyDict_SetItem adds its own references; the loop stops at the first failure
                    // and leaves its Python error set.
                    if( PyDict_SetItem( kwds, PyTuple_GET_ITEM( _kwnames, index ), _args[_size + index] ) != 0 )
                    {
                        filled = false;

                        break;
                    }
                }

                if( filled == true )
                {
                    result = descr_call( _descr, args, kwds );
                }
            }

            // XDECREF also covers a failed allocation of either container.
            Py_XDECREF( args );
            Py_XDECREF( kwds );

            return result;
        }

        // obj.name(...) reaches the descriptor directly with the object first, without a bound
        // caller in between; keywords take the general path, where they become a dict.
        PyObject * descr_vectorcall( PyObject * _descr, PyObject * const * _args, size_t _nargsf, PyObject * _kwnames )
        {
            py_method_generator_object * descr = (py_method_generator_object *)_descr;
            Py_ssize_t size = PyVectorcall_NARGS( _nargsf );

            // An empty kwnames tuple counts as a call without keywords.
            if( _kwnames != nullptr && PyTuple_GET_SIZE( _kwnames ) != 0 )
            {
                return descr_call_keywords( _descr, _args, size, _kwnames );
            }

            if( size == 0 )
            {
                error_message( "descr_call: method %s take none args", descr->adapter->getName() );

                return nullptr;
            }

            PyObject * self = _args[0];

            if( descr->type != nullptr && PyObject_TypeCheck( self, descr->type ) == 0 )
            {
                return raise_not_applicable( descr, self );
            }

            // The borrowed arguments after self are copied into a new tuple for bound_call; no
            // bound caller object is created on this path.
            PyObject * rest = PyTuple_New( size - 1 );

            if( rest == nullptr )
            {
                return nullptr;
            }

            for( Py_ssize_t index = 1; index != size; ++index )
            {
                Py_INCREF( _args[index] );
                PyTuple_SET_ITEM( rest, index - 1, _args[index] );
            }

            // Keywords are null here because every call with keywords already went to
            // descr_call_keywords.
            PyObject * result = bound_call( self, descr->adapter, rest, nullptr );
            Py_DECREF( rest );

            return result;
        }

        // Class access, with no instance or with None, returns the descriptor itself as a new
        // reference; instance access returns a new bound caller.
        PyObject * method_generator_descr_get( PyObject * _descr, PyObject * _obj, PyObject * )
        {
            py_method_generator_object * descr = (py_method_generator_object *)_descr;

            if( _obj == nullptr || _obj == Py_None )
            {
                Py_INCREF( _descr );

                return _descr;
            }

            if( descr->type != nullptr && PyObject_TypeCheck( _obj, descr->type ) == 0 )
            {
                return raise_not_applicable( descr, _obj );
            }

            return caller_new( descr->adapter, _obj );
        }

        // Property getter: the member holder arrives as _holder, the instance is the only tuple
        // item, and the adapter's new object is returned.
        PyObject * py_getmethod( PyObject * _holder, PyObject * _args )
        {
            member_adapter_interface * adapter = ((py_member_object *)_holder)->adapter;

            try
            {
                // PyTuple_GetItem sets IndexError and returns null when the tuple is empty.
                PyObject * obj = PyTuple_GetItem( _args, 0 );

                if( obj == nullptr )
                {
                    return nullptr;
                }

                void * impl = detail::get_class_impl( obj );

                if( impl == nullptr )
                {
                    error_message( "py_getmethod: unbind object" );

                    return nullptr;
                }

                const class_type_scope_ptr & scope = detail::get_class_scope( Py_TYPE( obj ) );

                return adapter->get( impl, scope );
            }
            catch( const quillet_exception & _ex )
            {
                error_message( "%s", _ex.what() );
            }
            catch( const abi::__forced_unwind & )
            {
                throw;
            }
            catch( ... )
            {
                raise_native_exception();
            }

            return nullptr;
        }

        PyObject * py_setmethod( PyObject * _holder, PyObject * _args )
        {
            member_adapter_interface * adapter = ((py_member_object *)_holder)->adapter;

            try
            {
                PyObject * obj = PyTuple_GetItem( _args, 0 );
                // The setter needs both the instance and the value; if either is missing,
                // PyTuple_GetItem's IndexError stays set.
                PyObject * value = obj != nullptr ? PyTuple_GetItem( _args, 1 ) : nullptr;

                if( value == nullptr )
                {
                    return nullptr;
                }

                void * impl = detail::get_class_impl( obj );

                if( impl == nullptr )
                {
                    error_message( "py_setmethod: unbind object" );

                    return nullptr;
                }

                const class_type_scope_ptr & scope = detail::get_class_scope( Py_TYPE( obj ) );

                // Failure is signalled only by exceptions, which are caught below; the bool that
                // set returns does not change the result.
                adapter->set( impl, value, scope );

                Py_RETURN_NONE;
            }
            catch( const quillet_exception & _ex )
            {
                error_message( "%s", _ex.what() );
            }
            catch( const abi::__forced_unwind & )
            {
                throw;
            }
            catch( ... )
            {
                raise_native_exception();
            }

            return nullptr;
        }

        // Shared by every property; PyCFunction_NewEx makes a member holder the self argument, so
        // one definition serves all member adapters.
        PyMethodDef s_getmethod = {"getmethod", (PyCFunction)&py_getmethod, METH_VARARGS | METH_CLASS, "Embedding function cpp"};
        PyMethodDef s_setmethod = {"setmethod", (PyCFunction)&py_setmethod, METH_VARARGS | METH_CLASS, "Embedding function cpp"};

        // Runs a function or functor adapter call with the same exception handling as bound_call.
        // _withHolder selects whether _format receives the holder's string form before the name
        // and message, matching the three placeholders of the function formats and the two of the
        // functor formats.
        template<class F>
        PyObject * guarded_call( F _call, const char * _format, PyObject * _holder, const char * _name, bool _withHolder )
        {
            try
            {
                return _call();
            }
            catch( const quillet_exception & _ex )
            {
                if( _withHolder == true )
                {
                    error_message( _format, str_of( _holder ), _name, _ex.what() );
                }
                else
                {
                    error_message( _format, _name, _ex.what() );
                }
            }
            catch( const abi::__forced_unwind & )
            {
                throw;
            }
            catch( ... )
            {
                raise_native_exception();
            }

            return nullptr;
        }

        // Python passes the holder as self, so the adapter is read from it.
        PyObject * functor_call( PyObject * _holder, PyObject * _args )
        {
            functor_adapter_interface * adapter = ((py_functor_object *)_holder)->adapter;

            return guarded_call( [&]() { return adapter->call( _args, nullptr ); }, "functor_kwds %s exception call '%s'", _holder, adapter->getName(), false );
        }

        // Chosen for zero-arity adapters; the adapter receives null instead of an empty tuple.
        PyObject * functor_call_noargs( PyObject * _holder, PyObject * )
        {
            functor_adapter_interface * adapter = ((py_functor_object *)_holder)->adapter;

            return guarded_call( [&]() { return adapter->call( nullptr, nullptr ); }, "functor_kwds %s exception call '%s'", _holder, adapter->getName(), false );
        }

        PyObject * function_call_kwds( PyObject * _holder, PyObject * _args, PyObject * _kwds )
        {
            function_adapter_interface * adapter = ((py_function_object *)_holder)->adapter;

            return guarded_call( [&]() { return adapter->call( _args, _kwds ); }, "obj %s invalid function call '%s' error '%s'\n", _holder, adapter->getName(), true );
        }

        PyObject * function_call( PyObject * _holder, PyObject * _args )
        {
            function_adapter_interface * adapter = ((py_function_object *)_holder)->adapter;

            return guarded_call( [&]() { return adapter->call( _args, nullptr ); }, "obj %s invalid function call '%s' error '%s'\n", _holder, adapter->getName(), true );
        }

        PyObject * function_call_noargs( PyObject * _holder, PyObject * )
        {
            function_adapter_interface * adapter = ((py_function_object *)_holder)->adapter;

            return guarded_call( [&]() { return adapter->call( nullptr, nullptr ); }, "obj %s invalid function call '%s' error '%s'\n", _holder, adapter->getName(), true );
        }

        // PyType_FromSpec reads the offset of the __vectorcalloffset__ entry to set
        // tp_vectorcall_offset, which is how calls find the vectorcall field; __objclass__ exposes
        // type to introspection.
        PyMemberDef s_method_generator_members[] = {
            {"__objclass__", T_OBJECT, offsetof( py_method_generator_object, type ), READONLY, nullptr},
            {"__vectorcalloffset__", T_PYSSIZET, offsetof( py_method_generator_object, vectorcall ), READONLY, nullptr},
            {nullptr, 0, 0, 0, nullptr}
        };

        // tp_call serves Cls.name(obj, ...), tp_descr_get serves binding through obj.name, and the
        // vectorcall field serves direct obj.name(...) calls.
        PyType_Slot s_method_generator_slots[] = {
            {Py_tp_dealloc, (void *)&method_generator_dealloc},
            {Py_tp_call, (void *)&descr_call},
            {Py_tp_descr_get, (void *)&method_generator_descr_get},
            {Py_tp_members, (void *)s_method_generator_members},
            {0, nullptr}
        };

        // traverse and clear belong with the Py_TPFLAGS_HAVE_GC flag in this type's spec.
        PyType_Slot s_method_caller_slots[] = {
            {Py_tp_dealloc, (void *)&method_caller_dealloc},
            {Py_tp_call, (void *)&descr_call2},
            {Py_tp_traverse, (void *)&method_caller_traverse},
            {Py_tp_clear, (void *)&method_caller_clear},
            {0, nullptr}
        };

        // Holders need only a dealloc; Python never calls them directly.
        PyType_Slot s_member_slots[] = {
            {Py_tp_dealloc, (void *)&helper_dealloc<py_member_object>},
            {0, nullptr}
        };

        PyType_Slot s_function_slots[] = {
            {Py_tp_dealloc, (void *)&helper_dealloc<py_function_object>},
            {0, nullptr}
        };

        PyType_Slot s_functor_slots[] = {
            {Py_tp_dealloc, (void *)&helper_dealloc<py_functor_object>},
            {0, nullptr}
        };

        // Instances cannot be created from Python; only the allocators in this file create them.
        constexpr unsigned int support_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION;

        // A method descriptor: obj.name(...) calls it with the object first, through vectorcall.
        PyType_Spec s_method_generator_spec = {"quillet_method_generator_type", sizeof( py_method_generator_object ), 0, support_flags | Py_TPFLAGS_METHOD_DESCRIPTOR | Py_TPFLAGS_HAVE_VECTORCALL, s_method_generator_slots};
        // Only the caller is garbage-collected; it is the one holder type that references an
        // arbitrary Python object.
        PyType_Spec s_method_caller_spec = {"quillet_method_caller_type", sizeof( py_method_caller_object ), 0, support_flags | Py_TPFLAGS_HAVE_GC, s_method_caller_slots};
        PyType_Spec s_member_spec = {"member_type_scope", sizeof( py_member_object ), 0, support_flags, s_member_slots};
        PyType_Spec s_function_spec = {"function_type_scope", sizeof( py_function_object ), 0, support_flags, s_function_slots};
        PyType_Spec s_functor_spec = {"functor_type_scope", sizeof( py_functor_object ), 0, support_flags, s_functor_slots};

        // A null module stands for the current module.
        PyObject * module_or_current( PyObject * _module )
        {
            return _module != nullptr ? _module : get_currentmodule();
        }

        // Fills a PyMethodDef that lives in a static array, because the built-in keeps pointing at
        // it. The entry is chosen by keywords first, then by arity. The holder's allocation
        // reference is released once the function holds its own.
        PyObject * make_function( PyMethodDef & _def, const function_adapter_interface_ptr & _adapter, bool _keywords )
        {
            _def.ml_name = _adapter->getName();
            _def.ml_doc = "Embedding function cpp";

            if( _keywords == true )
            {
                // The double cast is needed because the keyword entry takes three parameters, not
                // PyCFunction's two; METH_KEYWORDS makes Python call it with the extra dict.
                _def.ml_meth = (PyCFunction)(void (*)())&function_call_kwds;
                _def.ml_flags = METH_VARARGS | METH_KEYWORDS | METH_CLASS;
            }
            else if( _adapter->getArity() != 0 )
            {
                _def.ml_meth = &function_call;
                _def.ml_flags = METH_VARARGS | METH_CLASS;
            }
            else
            {
                _def.ml_meth = &function_call_noargs;
                _def.ml_flags = METH_NOARGS | METH_CLASS;
            }

            py_function_object * holder = (py_function_object *)PyType_GenericAlloc( s_function_type, 0 );

            if( holder == nullptr )
            {
                // A Python failure is handled through check_error and then thrown as a native
                // exception.
                check_error();

                throw_exception( "def_function_adapter %s python error", _adapter->getName() );
            }

            holder->adapter = hold_adapter( _adapter.get() );

            PyObject * function = PyCFunction_NewEx( &_def, (PyObject *)holder, nullptr );
            // PyCFunction_NewEx took its own reference to the holder, so the allocation reference
            // is dropped and the holder now lives as long as the function.
            Py_DECREF( holder );

            if( function == nullptr )
            {
                check_error();

                throw_exception( "def_function_adapter %s python error", _adapter->getName() );
            }

            return function;
        }

        void add_to_module( PyObject * _module, const char * _name, PyObject * _function )
        {
            // PyModule_AddObject steals the reference only on success, so on failure the function
            // is released here.
            if( PyModule_AddObject( _module, _name, _function ) != 0 )
            {
                Py_DECREF( _function );
                check_error();

                throw_exception( "module add function %s python error", _name );
            }
        }
    }

    // Clears any type left from an earlier call before creating the heap type again, so a repeated
    // call replaces the type instead of leaking it. On failure it prints the spec name through
    // _format.
    bool ready_support_type( PyTypeObject *& _type, PyType_Spec * _spec, const char * _format )
    {
        Py_CLEAR( _type );

        _type = (PyTypeObject *)PyType_FromSpec( _spec );

        if( _type == nullptr )
        {
            check_error();
            // The message goes to stdout after check_error has dealt with the Python error.
            std::printf( _format, _spec->name );

            return false;
        }

        return true;
    }

    // A null _type gives a descriptor that accepts any object as self. Setting the vectorcall
    // field is what routes direct calls to descr_vectorcall.
    PyObject * method_generator_new( const method_adapter_interface_ptr & _adapter, PyTypeObject * _type )
    {
        py_method_generator_object * descr = (py_method_generator_object *)PyType_GenericAlloc( s_method_generator_type, 0 );

        if( descr == nullptr )
        {
            return nullptr;
        }

        descr->adapter = hold_adapter( _adapter.get() );
        Py_XINCREF( _type );
        descr->type = _type;
        descr->vectorcall = &descr_vectorcall;

        return (PyObject *)descr;
    }

    // Returns a raw holder whose adapter field the generic allocator left zeroed; the caller has
    // to fill it.
    PyObject * function_new()
    {
        return PyType_GenericAlloc( s_function_type, 0 );
    }

    PyObject * functor_new()
    {
        return PyType_GenericAlloc( s_functor_type, 0 );
    }

    // Wraps one member adapter in a built-in property(getter, setter, None, doc). Both built-ins
    // share the holder, which lives as long as they do. The result is null if any step fails.
    PyObject * member_new( const member_adapter_interface_ptr & _adapter )
    {
        py_member_object * holder = (py_member_object *)PyType_GenericAlloc( s_member_type, 0 );

        if( holder == nullptr )
        {
            return nullptr;
        }

        holder->adapter = hold_adapter( _adapter.get() );

        PyObject * getter = PyCFunction_NewEx( &s_getmethod, (PyObject *)holder, nullptr );
        PyObject * setter = PyCFunction_NewEx( &s_setmethod, (PyObject *)holder, nullptr );
        // Each built-in that was created holds its own reference to the holder.
        Py_DECREF( holder );

        PyObject * property = nullptr;

        if( getter != nullptr && setter != nullptr )
        {
            // "OOOs" passes the getter, the setter, None as the deleter and the doc string, so
            // deleting the attribute fails as the property's default.
            property = PyObject_CallFunction( (PyObject *)&PyProperty_Type, "OOOs", getter, setter, Py_None, "member_type_scope" );
        }

        Py_XDECREF( getter );
        Py_XDECREF( setter );

        return property;
    }

    // Follows the same steps as make_function for functors, which have no keyword form, and then
    // adds the built-in to the module under the adapter's name.
    void def_functor_adapter( const functor_adapter_interface_ptr & _adapter, PyObject * _module )
    {
        PyObject * module = module_or_current( _module );

        if( module == nullptr )
        {
            throw_exception( "def_functor_adapter not setup module!" );
        }

        // With functor_count 4, for example, calls fill slots 1, 2 and 3 and the fourth call
        // throws; the counter is pinned at the limit, so every later call also throws.
        if( ++s_functorCounter >= functor_count )
        {
            s_functorCounter = functor_count;

            throw_exception( "quillet maximize functor count QUILLET_FUNCTOR_COUNT == %d (more?)", (int)functor_count );
        }

        PyMethodDef & def = s_functors[s_functorCounter];
        def.ml_name = _adapter->getName();
        def.ml_doc = "Embedding functor cpp";

        if( _adapter->getArity() != 0 )
        {
            def.ml_meth = &functor_call;
            def.ml_flags = METH_VARARGS | METH_CLASS;
        }
        else
        {
            def.ml_meth = &functor_call_noargs;
            def.ml_flags = METH_NOARGS | METH_CLASS;
        }

        py_functor_object * holder = (py_functor_object *)PyType_GenericAlloc( s_functor_type, 0 );

        if( holder == nullptr )
        {
            check_error();

            throw_exception( "def_functor_adapter %s python error", _adapter->getName() );
        }

        holder->adapter = hold_adapter( _adapter.get() );

        PyObject * function = PyCFunction_NewEx( &def, (PyObject *)holder, nullptr );
        Py_DECREF( holder );

        if( function == nullptr )
        {
            check_error();

            throw_exception( "def_functor_adapter %s python error", _adapter->getName() );
        }

        add_to_module( module, _adapter->getName(), function );
    }

    // Takes the next static slot and returns a new reference owned by the caller;
    // def_function_adapter passes that reference to the module.
    PyObject * create_function_adapter( const function_adapter_interface_ptr & _adapter, bool _keywords )
    {
        if( ++s_functionCounter >= function_count )
        {
            s_functionCounter = function_count;

            throw_exception( "quillet maximize function count QUILLET_FUNCTION_COUNT == %d (more?)", (int)function_count );
        }

        return make_function( s_functions[s_functionCounter], _adapter, _keywords );
    }

    void def_function_adapter( const function_adapter_interface_ptr & _adapter, bool _keywords, PyObject * _module )
    {
        PyObject * module = module_or_current( _module );

        if( module == nullptr )
        {
            throw_exception( "def_function_adapter not setup module!" );
        }

        PyObject * function = create_function_adapter( _adapter, _keywords );

        add_to_module( module, _adapter->getName(), function );
    }

    // && stops at the first failure, so the caller type is created only after the generator type
    // succeeded.
    bool initialize_methods()
    {
        return ready_support_type( s_method_generator_type, &s_method_generator_spec, "invalid embedding class '%s'\n" ) == true
            && ready_support_type( s_method_caller_type, &s_method_caller_spec, "invalid embedding class '%s'\n" ) == true;
    }

    void finalize_methods()
    {
        Py_CLEAR( s_method_generator_type );
        Py_CLEAR( s_method_caller_type );
    }

    bool initialize_members()
    {
        return ready_support_type( s_member_type, &s_member_spec, "invalid embedding class '%s' \n" );
    }

    void finalize_members()
    {
        Py_CLEAR( s_member_type );
    }

    bool initialize_functions()
    {
        return ready_support_type( s_function_type, &s_function_spec, "invalid embedding class '%s'\n" );
    }

    void finalize_functions()
    {
        Py_CLEAR( s_function_type );
    }

    bool initialize_functors()
    {
        return ready_support_type( s_functor_type, &s_functor_spec, "invalid embedding class '%s' \n" );
    }

    void finalize_functors()
    {
        Py_CLEAR( s_functor_type );
    }

    // Nulls all five pointers without any Py_DECREF, unlike the finalize_ functions, so a later
    // ready_support_type finds nothing to clear.
    void forget_methods()
    {
        s_method_generator_type = nullptr;
        s_method_caller_type = nullptr;
        s_member_type = nullptr;
        s_function_type = nullptr;
        s_functor_type = nullptr;
    }
}
