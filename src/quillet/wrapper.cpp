/*
 * Binds native objects to script objects of registered class types: it creates and finalises them
 * and routes the type slots (call, attribute, key, index, repr, hash, compare) to the adapters of
 * each class scope. Every such object carries an impl attribute and a holder flag. The impl is a
 * capsule with the native pointer, a pod64 block object, or None once the object is unbound. A
 * holder of True means the engine owns the native side, so the finaliser leaves it alone. The
 * scope comes from the type's scope attribute, an unsigned id into the scope slot table. At each
 * slot boundary, native exceptions become pending script errors, and finalisers keep any error
 * that was already pending.
 */
#include "quillet/wrapper.h"
#include "quillet/pyapi.h"
#include "quillet/quillet_exception.h"

#include <cxxabi.h>
#include <cstdio>
#include <exception>

namespace quillet
{
    using detail::str_of;
    using detail::raise_native_exception;

    namespace
    {
        // Casts the type to an object so str_of can print it, with the same "<unprintable>"
        // fallback.
        const char * str_of_type( PyTypeObject * _type )
        {
            return str_of( (PyObject *)_type );
        }

        // Writes the holder flag as Py_True or Py_False; is_engine_holder later accepts only these
        // two values. A failed write throws with _format filled by _name.
        void set_holder( PyObject * _obj, bool _holder, const char * _format, const char * _name )
        {
            if( PyObject_SetAttr( _obj, get_str_object_holder(), _holder == true ? Py_True : Py_False ) != 0 )
            {
                check_error();

                throw_exception( _format, _name );
            }
        }

        // A finaliser keeps whatever error was pending when it started, and reports its own as
        // unraisable instead of leaking it into unrelated code. A script subclass's __del__ runs
        // first, since the finaliser takes its slot.
        template<class F>
        void run_finaliser( PyObject * _obj, const class_type_scope_ptr & _scope, F _body )
        {
            PyObject * type;
            PyObject * value;
            PyObject * traceback;
            // PyErr_Fetch takes the pending error and leaves none set, so the checks below see
            // only errors raised here; PyErr_Restore puts it back at the end.
            PyErr_Fetch( &type, &value, &traceback );

            PyObject * scriptDel = nullptr;

            // Only a subclass type can differ from the scope's own type and define a script
            // __del__. _PyType_Lookup returns a borrowed reference, so nothing is released after
            // the call.
            if( Py_TYPE( _obj ) != _scope->get_typeobject() && get_str_del() != nullptr )
            {
                scriptDel = _PyType_Lookup( Py_TYPE( _obj ), get_str_del() );
            }

            if( scriptDel != nullptr )
            {
                // The looked-up function is unbound, so the object is passed as its single
                // argument; a failure is printed and cleared before the body runs.
                PyObject * result = PyObject_CallOneArg( scriptDel, _obj );

                if( result == nullptr )
                {
                    PyErr_WriteUnraisable( scriptDel );
                }

                Py_XDECREF( result );
            }

            // The body starts with no error pending, so PyErr_Occurred afterwards reports only
            // what the body raised.
            _body();

            // PyErr_WriteUnraisable prints the error with the object as context and clears it.
            if( PyErr_Occurred() != nullptr )
            {
                PyErr_WriteUnraisable( _obj );
            }

            PyErr_Restore( type, value, traceback );
        }

        // Gives null instead of throwing, so a finaliser can bail out quietly; the pointer refers
        // to the slot entry that get_class_scope returns by reference.
        const class_type_scope_ptr * find_scope_quietly( PyTypeObject * _type )
        {
            // With the interned attribute name already gone, no lookup is possible.
            if( get_str_class_type_scope() == nullptr )
            {
                return nullptr;
            }

            // A finaliser may run while an error is pending: the lookup leaves it as it was.
            PyObject * type;
            PyObject * value;
            PyObject * traceback;
            PyErr_Fetch( &type, &value, &traceback );

            const class_type_scope_ptr * scope = nullptr;

            try
            {
                scope = &detail::get_class_scope( _type );
            }
            catch( const quillet_exception & )
            {
                // Drops whatever the failed lookup left behind, so only the fetched error is
                // restored.
                PyErr_Clear();
            }

            PyErr_Restore( type, value, traceback );

            return scope;
        }
    }

    namespace detail
    {
        // Messages always get a string, even when str() of the object fails.
        const char * str_of( PyObject * _obj )
        {
            const char * text = object_str( _obj );

            return text != nullptr ? text : "<unprintable>";
        }

        // Must be called from inside a catch handler: the bare rethrow needs an active exception,
        // or std::terminate is called. A std::exception becomes a pending error with its text; any
        // other native exception gets a generic message.
        void raise_native_exception()
        {
            try
            {
                throw;
            }
            catch( const std::exception & _ex )
            {
                error_message( "%s", _ex.what() );
            }
            catch( const abi::__forced_unwind & )
            {
                // The unwinding of a cancelled thread has to keep propagating rather than be
                // turned into a script error.
                throw;
            }
            catch( ... )
            {
                error_message( "unidentifiable C++ exception" );
            }
        }

        // Decodes the impl attribute. A pod64 object gives its block pointer, None gives null
        // (unbound), and a capsule gives its pointer. A missing attribute or any other value
        // throws.
        void * get_class_impl( PyObject * _obj )
        {
            // The generic lookup: a getattro adapter sees every script read, not this one.
            PyObject * impl = PyObject_GenericGetAttr( _obj, get_str_object_impl() );

            if( impl == nullptr )
            {
                PyErr_Clear();

                throw_exception( "obj %s not wrap quillet (impl)", str_of( _obj ) );
            }

            // The instance dict keeps the item alive.
            Py_DECREF( impl );

            // Checked by exact type, before the None and capsule cases.
            if( Py_TYPE( impl ) == get_pod64_type() )
            {
                return get_pod64_block( impl );
            }

            if( impl == Py_None )
            {
                return nullptr;
            }

            if( PyCapsule_CheckExact( impl ) != 0 )
            {
                // Objects built by py_new_class hold unnamed capsules, so the null name matches
                // them.
                return PyCapsule_GetPointer( impl, nullptr );
            }

            throw_exception( "obj %s incorrect wrap quillet", str_of( _obj ) );
        }

        // Reads the type's scope attribute through normal lookup, so subclasses find their base's
        // id. For example, a value of 5 selects slot 5; an empty slot throws "(id 5)". A value
        // that does not convert to an unsigned int throws instead.
        const class_type_scope_ptr & get_class_scope( PyTypeObject * _type )
        {
            PyObject * id = PyObject_GetAttr( (PyObject *)_type, get_str_class_type_scope() );

            if( id == nullptr )
            {
                PyErr_Clear();

                throw_exception( "obj %s not wrap quillet (scope)", str_of_type( _type ) );
            }

            std::uint32_t typeId;
            bool done = extract_unsigned_int( id, typeId );
            // Released before the result is checked, so both paths give it up.
            Py_DECREF( id );

            if( done == false )
            {
                throw_exception( "obj %s incorrect wrap quillet (scope)", str_of_type( _type ) );
            }

            // Returns a reference into the slot table, not a copy of the pointer.
            const class_type_scope_ptr & scope = get_class_type_scope_slot( typeId );

            if( scope == nullptr )
            {
                throw_exception( "obj %s incorrect wrap quillet (id %d)", str_of_type( _type ), (int)typeId );
            }

            return scope;
        }

        // Gives null for an unknown id, a scope without a type object, or an object outside that
        // type or its subtypes. Otherwise it gives the impl, which can still be null for an
        // unbound object.
        void * get_class_impl_of( PyObject * _obj, std::uint32_t _typeId )
        {
            const class_type_scope_ptr & scope = get_class_type_scope_slot( _typeId );

            if( scope == nullptr || scope->get_typeobject() == nullptr )
            {
                return nullptr;
            }

            if( PyObject_TypeCheck( _obj, scope->get_typeobject() ) == 0 )
            {
                return nullptr;
            }

            return get_class_impl( _obj );
        }
    }

    // Used on half-built objects. With impl None and holder True, the finaliser triggered by the
    // Py_DECREF destroys nothing. The error pending from the failure survives the attribute
    // writes.
    void discard_object( const class_type_scope_ptr & _scope, PyObject * _obj )
    {
        PyObject * type;
        PyObject * value;
        PyObject * traceback;
        PyErr_Fetch( &type, &value, &traceback );

        // No impl and the engine as holder: the finaliser finds nothing to destroy.
        PyObject_SetAttr( _obj, get_str_object_impl(), Py_None );
        // Attribute write errors are cleared because the object is being dropped anyway.
        PyObject_SetAttr( _obj, get_str_object_holder(), Py_True );
        PyErr_Clear();

        // Counts the object so that the remove_object in its finaliser balances out.
        _scope->add_object();
        Py_DECREF( _obj );

        PyErr_Restore( type, value, traceback );
    }

    // Gives null for an unregistered id; otherwise the scope builds the script object around the
    // given native pointer.
    PyObject * wrap_class( std::uint32_t _typeId, void * _impl )
    {
        const class_type_scope_ptr & scope = get_class_type_scope_slot( _typeId );

        if( scope == nullptr )
        {
            return nullptr;
        }

        return scope->create_holder( _impl );
    }

    // Same lookup as wrap_class, passing the block and size out-parameters through to the scope.
    PyObject * wrap_pod64( std::uint32_t _typeId, void ** _block, std::size_t * _size )
    {
        const class_type_scope_ptr & scope = get_class_type_scope_slot( _typeId );

        if( scope == nullptr )
        {
            return nullptr;
        }

        return scope->create_pod64( _block, _size );
    }

    // False while no base type exists; instances of any subtype count.
    bool is_class( PyObject * _obj )
    {
        PyTypeObject * base = get_base_type();

        return base != nullptr && PyObject_TypeCheck( _obj, base ) != 0;
    }

    // Compares scope pointers, so only the exact class matches: an instance of a registered
    // derived class does not match its base's id. An unbound object sets an error and gives false.
    bool instance_of_type( PyObject * _obj, std::uint32_t _typeId )
    {
        if( is_class( _obj ) == false )
        {
            return false;
        }

        if( detail::get_class_impl( _obj ) == nullptr )
        {
            error_message( "instance_of_type: unbind object" );

            return false;
        }

        const class_type_scope_ptr & scope = detail::get_class_scope( Py_TYPE( _obj ) );

        // Both sides are slot entries, compared by the pointer they hold.
        return scope.get() == get_class_type_scope_slot( _typeId ).get();
    }

    // Stores the impl as the requested pointer when the class matches exactly, or the base-class
    // pointer found through _pointerId. Gives false, and leaves *_impl untouched, when neither
    // applies.
    bool type_info_cast( PyObject * _obj, std::uint32_t _typeId, std::uint32_t _pointerId, void ** _impl )
    {
        if( is_class( _obj ) == false )
        {
            return false;
        }

        void * impl = detail::get_class_impl( _obj );

        if( impl == nullptr )
        {
            error_message( "type_info_cast: unbind object" );

            return false;
        }

        const class_type_scope_ptr & scope = detail::get_class_scope( Py_TYPE( _obj ) );

        // An exact match needs no pointer adjustment.
        if( scope->get_type_id() == _typeId )
        {
            *_impl = impl;

            return true;
        }

        // A null result means the object's class has no conversion to that pointer type.
        void * base = detail::cast_to_base( impl, scope, _pointerId );

        if( base == nullptr )
        {
            return false;
        }

        *_impl = base;

        return true;
    }

    // Delegates to the scope's converter, writing into _place. It gives false without setting an
    // error when the id or the converter is missing.
    bool convert_holder( PyObject * _obj, std::uint32_t _typeId, void * _place )
    {
        const class_type_scope_ptr & scope = get_class_type_scope_slot( _typeId );

        if( scope == nullptr || scope->get_convert() == nullptr )
        {
            return false;
        }

        return scope->get_convert()->convert( _obj, _place );
    }

    // Only quillet_exception is turned into a pending error with a null result; other exceptions
    // reach the caller.
    void * construct_class( const class_type_scope_ptr & _scope, PyObject * _obj, PyObject * _args )
    {
        try
        {
            return _scope->construct( _obj, _args );
        }
        catch( const quillet_exception & _ex )
        {
            error_message( "obj %s invalid construct '%s' error '%s'\n", str_of( _obj ), _scope->get_name(), _ex.what() );
        }

        return nullptr;
    }

    // Hands out the native pointer and unbinds the object, so its later slot calls report an
    // unbound object.
    void * unwrap( PyObject * _obj )
    {
        void * impl = detail::get_class_impl( _obj );

        // This write also fails on objects that have no impl binding.
        if( PyObject_SetAttr( _obj, get_str_object_impl(), Py_None ) != 0 )
        {
            PyErr_Clear();

            throw_exception( "unwrap obj %s not quillet", str_of( _obj ) );
        }

        return impl;
    }

    // True only for a capsule impl, so a pod64 block or an unbound None gives false. An
    // uninitialised name or a missing attribute throws.
    bool is_wrap( PyObject * _obj )
    {
        PyObject * impl = get_str_object_impl() != nullptr ? PyObject_GenericGetAttr( _obj, get_str_object_impl() ) : nullptr;

        if( impl == nullptr )
        {
            PyErr_Clear();

            throw_exception( "is_wrap obj %s not quillet", str_of( _obj ) );
        }

        // The instance dict still holds the item, so the type check after releasing it stays
        // valid.
        bool wrapped = PyCapsule_CheckExact( impl ) != 0;
        Py_DECREF( impl );

        return wrapped;
    }

    // The class kind decides the finaliser: pod64 scopes get py_del_pod, others py_del_class.
    bool setup_derived_type( PyTypeObject * _type )
    {
        const class_type_scope_ptr & scope = detail::get_class_scope( _type );

        _type->tp_finalize = scope->is_pod64() == true ? &py_del_pod : &py_del_class;
        // Changing a slot requires PyType_Modified so the type's attribute cache is refreshed.
        PyType_Modified( _type );

        return true;
    }

    namespace
    {
        // A script subclass with a __del__ of its own has the interpreter's finaliser in the
        // slot; ours takes it back with the first object and calls that __del__ itself.
        void setup_subclass( PyTypeObject * _type, const class_type_scope_ptr & _scope )
        {
            // Runs on every creation; the comparison keeps PyType_Modified to the first object, or
            // to a later reset of the slot.
            destructor finaliser = _scope->is_pod64() == true ? &py_del_pod : &py_del_class;

            if( _type->tp_finalize != finaliser )
            {
                _type->tp_finalize = finaliser;
                PyType_Modified( _type );
            }
        }
    }

    namespace
    {
        // The shared frame of object creation: the scope, the allocation, the guard, and a
        // half-built object dropped on any failure. _fill gives false when it failed.
        template<class F>
        PyObject * new_object( PyTypeObject * _type, F _fill )
        {
            // A null scope reaches the error message as "unknown".
            const class_type_scope_ptr * scope = nullptr;
            PyObject * obj = nullptr;

            try
            {
                // Throws for a type without a scope attribute, before anything is allocated.
                scope = &detail::get_class_scope( _type );

                setup_subclass( _type, *scope );

                // On failure the allocator has already set the error, and there is no object to
                // discard.
                obj = PyType_GenericAlloc( _type, 0 );

                if( obj == nullptr )
                {
                    return nullptr;
                }

                // The object is counted only after a successful fill; a false result falls through
                // to the discard below.
                if( _fill( *scope, obj ) == true )
                {
                    (*scope)->add_object();

                    return obj;
                }
            }
            catch( const quillet_exception & _ex )
            {
                error_message( "obj %s py_new_class scope '%s' error '%s'\n", str_of_type( _type ), scope != nullptr ? (*scope)->get_name() : "unknown", _ex.what() );
            }
            catch( const abi::__forced_unwind & )
            {
                throw;
            }
            catch( ... )
            {
                raise_native_exception();
            }

            // A non-null obj implies the scope was found, since the allocation comes after the
            // scope lookup.
            if( obj != nullptr )
            {
                discard_object( *scope, obj );
            }

            return nullptr;
        }

        // Keeps a more specific error that the constructor set, and adds the generic message only
        // when none is pending.
        void raise_nothing_made( PyTypeObject * _type, const class_type_scope_ptr & _scope, const char * _reason )
        {
            if( PyErr_Occurred() == nullptr )
            {
                error_message( "obj %s py_new_class scope '%s' error '%s'\n", str_of_type( _type ), _scope->get_name(), _reason );
            }
        }
    }

    PyObject * py_new_class( PyTypeObject * _type, PyObject * _args, PyObject * _kwds )
    {
        return new_object( _type, [_type, _args, _kwds]( const class_type_scope_ptr & _scope, PyObject * _obj )
        {
            // The scope's new function builds the native object before anything is attached.
            void * impl = _scope->get_new()(_scope, _obj, _args, _kwds);

            if( impl == nullptr )
            {
                raise_nothing_made( _type, _scope, "no object made" );

                return false;
            }

            // No capsule destructor is given: freeing the capsule never touches the native object,
            // which only the scope's destructor in the finaliser destroys.
            PyObject * capsule = PyCapsule_New( impl, nullptr, nullptr );
            int done = capsule != nullptr ? PyObject_SetAttr( _obj, get_str_object_impl(), capsule ) : -1;
            Py_XDECREF( capsule );

            if( done != 0 )
            {
                // The object will be discarded with impl None, so the native object is destroyed
                // here or it would never be.
                _scope->get_destructor()(_scope, impl);
                check_error();

                throw_exception( "wrap obj %s python error (impl)", _scope->get_name() );
            }

            // False: the script side owns this native object, so its finaliser destroys it.
            set_holder( _obj, false, "wrap obj %s python error (holder)", _scope->get_name() );

            return true;
        } );
    }

    // Runs in the reverse order of py_new_class: the pod64 block and the holder flag are attached
    // first, then the new function gets the object that already carries its block.
    PyObject * py_new_pod( PyTypeObject * _type, PyObject * _args, PyObject * _kwds )
    {
        return new_object( _type, [_type, _args, _kwds]( const class_type_scope_ptr & _scope, PyObject * _obj )
        {
            // The block is a separate pod64 object stored as the impl attribute.
            PyObject * pod = PyType_GenericAlloc( get_pod64_type(), 0 );
            int done = pod != nullptr ? PyObject_SetAttr( _obj, get_str_object_impl(), pod ) : -1;
            Py_XDECREF( pod );

            if( done != 0 )
            {
                check_error();

                throw_exception( "wrap_pod64 obj %s python error (impl)", _scope->get_name() );
            }

            set_holder( _obj, false, "wrap_pod64 obj %s python error (holder)", _scope->get_name() );

            // A value that was not built is never handed out, nor destroyed later.
            if( _scope->get_new()(_scope, _obj, _args, _kwds) == nullptr )
            {
                raise_nothing_made( _type, _scope, "scope has no constructor" );

                return false;
            }

            return true;
        } );
    }

    namespace
    {
        // Whether the engine holds the object's native side; a damaged item throws.
        bool is_engine_holder( PyObject * _obj )
        {
            // Generic lookup, so the scope's getattro adapter is not involved.
            PyObject * holder = PyObject_GenericGetAttr( _obj, get_str_object_holder() );

            if( holder == nullptr )
            {
                PyErr_Clear();

                throw_exception( "is_holder obj %s not quillet (holder)", str_of( _obj ) );
            }

            Py_DECREF( holder );

            // Only a real bool is accepted; any other value counts as damage.
            if( PyBool_Check( holder ) == 0 )
            {
                throw_exception( "is_holder obj %s incorrect wrap (holder)", str_of( _obj ) );
            }

            return holder == Py_True;
        }

        // The finaliser of both object kinds: uncount the object and destroy what the script
        // side owns (a value block always; a class object when the engine is not its holder).
        void finalise_object( PyObject * _obj, bool _readHolder, const char * _format )
        {
            // Every step below can run at shut-down or with an error pending, so the lookup never
            // throws.
            const class_type_scope_ptr * scope = find_scope_quietly( Py_TYPE( _obj ) );

            // The class layer is already gone at the end of shut-down.
            if( scope == nullptr )
            {
                return;
            }

            // remove_object comes before any check, so each counted object is uncounted exactly
            // once, even if it is engine-held or its destruction fails. A discarded class object
            // has holder True and returns early.
            run_finaliser( _obj, *scope, [_obj, scope, _readHolder, _format]()
            {
                (*scope)->remove_object();

                try
                {
                    if( _readHolder == true && is_engine_holder( _obj ) == true )
                    {
                        return;
                    }

                    // An unbound object gives null here, and the destructor is called with it.
                    void * impl = detail::get_class_impl( _obj );

                    (*scope)->get_destructor()(*scope, impl);

                    // A __del__ (its own or another object's in the same cycle) may have kept
                    // the object: unbound, each later use raises instead of reaching the
                    // destroyed native object.
                    if( impl != nullptr && PyObject_SetAttr( _obj, get_str_object_impl(), Py_None ) != 0 )
                    {
                        PyErr_Clear();
                    }
                }
                catch( const quillet_exception & _ex )
                {
                    error_message( _format, str_of( _obj ), (*scope)->get_name(), _ex.what() );
                }
                catch( const abi::__forced_unwind & )
                {
                    throw;
                }
                catch( ... )
                {
                    raise_native_exception();
                }
            } );
        }
    }

    // Class objects respect the holder flag, since a wrapped native object may belong to the
    // engine.
    void py_del_class( PyObject * _obj )
    {
        finalise_object( _obj, true, "obj %s py_del_class scope %s error '%s'\n" );
    }

    // Pod objects skip the holder check and always destroy their block's value.
    void py_del_pod( PyObject * _obj )
    {
        finalise_object( _obj, false, "obj %s py_del_pod scope '%s' error '%s'\n" );
    }

    namespace
    {
        // The shared shape of the slots: the object's pointer, its unbound case, then the scope's
        // adapter inside the guard.
        template<class F>
        PyObject * slot_call( PyObject * _obj, const char * _unbind, bool & _unbound, F _call )
        {
            // Reset first, so every path leaves the flag meaningful for the caller.
            _unbound = false;

            try
            {
                void * impl = detail::get_class_impl( _obj );

                // An unbound object gives null. With no _unbind text, the caller decides what to
                // raise.
                if( impl == nullptr )
                {
                    _unbound = true;

                    // py_getattro and py_richcompare pass null to handle this case themselves.
                    if( _unbind != nullptr )
                    {
                        error_message( "%s", _unbind );
                    }

                    return nullptr;
                }

                const class_type_scope_ptr & scope = detail::get_class_scope( Py_TYPE( _obj ) );

                return _call( impl, scope );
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

    }

    namespace
    {
        // Calls a slot's method adapter; its failure is raised as the slot's message, of the
        // given Python type.
        PyObject * call_slot_adapter( PyObject * _obj, const method_adapter_interface_ptr & _adapter, void * _impl, const class_type_scope_ptr & _scope, PyObject * _args, PyObject * _kwds, const char * _format, PyObject * _errorType )
        {
            // Exceptions other than quillet_exception pass through to slot_call's handlers.
            try
            {
                return _adapter->call( _impl, _scope, _args, _kwds );
            }
            catch( const quillet_exception & _ex )
            {
                check_error();

                // snprintf cuts the message to 1023 characters plus the terminator; a format
                // failure leaves an empty message.
                char message[1024];

                // Cut to the buffer like every other message.
                if( std::snprintf( message, sizeof( message ), _format, str_of( _obj ), _adapter->getName(), _ex.what() ) < 0 )
                {
                    message[0] = '\0';
                }

                PyErr_SetString( _errorType, message );
            }

            return nullptr;
        }

        // The same with the one-item argument tuple of the attribute, key or index slots.
        PyObject * call_slot_adapter_with( PyObject * _obj, const method_adapter_interface_ptr & _adapter, void * _impl, const class_type_scope_ptr & _scope, PyObject * _item, const char * _format, PyObject * _errorType )
        {
            // PyTuple_Pack takes its own reference to the item and sets an error when it fails.
            PyObject * args = PyTuple_Pack( 1, _item );

            if( args == nullptr )
            {
                return nullptr;
            }

            PyObject * result = call_slot_adapter( _obj, _adapter, _impl, _scope, args, nullptr, _format, _errorType );
            Py_DECREF( args );

            return result;
        }
    }

    // Call failures are raised as RuntimeError.
    PyObject * py_callfunc( PyObject * _obj, PyObject * _args, PyObject * _kwds )
    {
        bool unbound;

        return slot_call( _obj, "quillet: callfunc unbind object", unbound, [&]( void * _impl, const class_type_scope_ptr & _scope )
        {
            return call_slot_adapter( _obj, _scope->get_call(), _impl, _scope, _args, _kwds, "obj %s py_callfunc invalid call '%s' error '%s'\n", PyExc_RuntimeError );
        } );
    }

    // Every attribute read of these objects goes through the scope's getattro adapter.
    PyObject * py_getattro( PyObject * _obj, PyObject * _name )
    {
        bool unbound;

        PyObject * result = slot_call( _obj, nullptr, unbound, [&]( void * _impl, const class_type_scope_ptr & _scope )
        {
            return call_slot_adapter_with( _obj, _scope->get_getattro(), _impl, _scope, _name, "obj %s py_getattro invalid call '%s' error '%s'\n", PyExc_RuntimeError );
        } );

        // An unbound object is reported with its printed form here, since slot_call got no text.
        if( unbound == true )
        {
            error_message( "getattro %s unbind object", str_of( _obj ) );
        }

        return result;
    }

    PyObject * py_subscript( PyObject * _obj, PyObject * _key )
    {
        bool unbound;

        return slot_call( _obj, "quillet: subscript unbind object", unbound, [&]( void * _impl, const class_type_scope_ptr & _scope )
        {
            return call_slot_adapter_with( _obj, _scope->get_mapping(), _impl, _scope, _key, "obj %s py_subscript invalid call '%s' error '%s'\n", PyExc_RuntimeError );
        } );
    }

    // The index is handed to the adapter as an int object.
    PyObject * py_item( PyObject * _obj, Py_ssize_t _index )
    {
        bool unbound;

        return slot_call( _obj, "quillet: subscript unbind object", unbound, [&]( void * _impl, const class_type_scope_ptr & _scope ) -> PyObject *
        {
            // Failure here already has an error set.
            PyObject * index = PyLong_FromSsize_t( _index );

            if( index == nullptr )
            {
                return nullptr;
            }

            // An item the adapter refuses is out of range: IndexError lets iteration and
            // unpacking end normally.
            PyObject * result = call_slot_adapter_with( _obj, _scope->get_sequence(), _impl, _scope, index, "obj %s py_item invalid call '%s' error '%s'\n", PyExc_IndexError );
            Py_DECREF( index );

            return result;
        } );
    }

    // The repr adapter's failure message names the type rather than the object, since printing the
    // object would itself call repr.
    PyObject * py_reprfunc( PyObject * _obj )
    {
        bool unbound;

        return slot_call( _obj, "quillet: reprfunc unbind object", unbound, [&]( void * _impl, const class_type_scope_ptr & _scope ) -> PyObject *
        {
            try
            {
                return _scope->get_repr()->repr( _obj, _impl, _scope );
            }
            catch( const quillet_exception & _ex )
            {
                error_message( "obj %s py_reprfunc invalid call error '%s'\n", Py_TYPE( _obj )->tp_name, _ex.what() );
            }

            return nullptr;
        } );
    }

    // The lambda always returns null, and the hash travels through result instead. An exception or
    // an unbound object leaves -1 with an error set.
    Py_hash_t py_hash( PyObject * _obj )
    {
        Py_hash_t result = -1;
        bool unbound;

        // The message text is shared with py_reprfunc.
        slot_call( _obj, "quillet: reprfunc unbind object", unbound, [&]( void * _impl, const class_type_scope_ptr & _scope ) -> PyObject *
        {
            try
            {
                Py_hash_t hash = _scope->get_hash()->hash( _obj, _impl, _scope );

                // -1 means failure to the interpreter.
                result = hash == -1 ? -2 : hash;
            }
            catch( const quillet_exception & _ex )
            {
                error_message( "obj %s py_hash invalid call '%s' error '%s'\n", str_of( _obj ), _scope->get_name(), _ex.what() );
            }

            return nullptr;
        } );

        return result;
    }

    PyObject * py_richcompare( PyObject * _obj, PyObject * _compare, int _op )
    {
        // Py_LT to Py_GE are the six comparison codes 0 to 5; any other code gets NotImplemented.
        if( _op < Py_LT || _op > Py_GE )
        {
            Py_RETURN_NOTIMPLEMENTED;
        }

        bool unbound;
        bool handled = false;
        bool outcome = false;

        // An unbound object gives null with no error, since no message is passed.
        PyObject * error = slot_call( _obj, nullptr, unbound, [&]( void * _impl, const class_type_scope_ptr & _scope ) -> PyObject *
        {
            try
            {
                handled = _scope->get_compare()->compare( _obj, _impl, _scope, _compare, (QuilletOperatorCompare)_op, outcome );

                // Py_None only marks success as non-null; it is never returned to the caller.
                return Py_None;
            }
            catch( const quillet_exception & _ex )
            {
                error_message( "obj %s py_richcompare %s invalid compare %s\n", str_of( _obj ), str_of( _obj ), _ex.what() );
            }

            return nullptr;
        } );

        // A null result from a bound object means an exception, and its error is already set. An
        // unbound object goes on with handled still false and gets NotImplemented.
        if( error == nullptr && unbound == false )
        {
            return nullptr;
        }

        // The adapter declined this operand or operator, so the interpreter may try the reflected
        // operation.
        if( handled == false )
        {
            Py_RETURN_NOTIMPLEMENTED;
        }

        return ret_bool( outcome );
    }
}
