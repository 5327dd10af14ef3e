/*
 * Keeps one class_type_scope per class id in a table of class_info_count slots, and builds a
 * Python heap type for each one that scripts see. Start-up interns the attribute names and readies
 * two support types: a bare base for types with no declared base, and a pod64 type whose instances
 * carry a 64-byte block. A scope is created into its slot, given bases, then initialized into a
 * type object; only after that can methods, members and special slots be attached, since each
 * attach writes the type. Wrappers come from create_holder, which stores a native pointer in a
 * capsule, or from create_pod64, which hands back an inline block. Shut-down either releases
 * everything through the interpreter or, once the interpreter has gone, only drops the pointers.
 */
#include "quillet/class_type_scope.h"
#include "quillet/methods.h"
#include "quillet/pyapi.h"
#include "quillet/quillet_exception.h"
#include "quillet/wrapper.h"

#include "quillet/pooled.h"
#include "quillet/slot_table.h"

#include <cstddef>
#include <new>

namespace quillet
{
    namespace
    {
        // Layout of pod64_type instances: the object header, then a 64-byte buffer aligned to 16
        // so a small value can be built in place; its size is the basic size given in
        // s_pod64_spec.
        struct py_pod64_object
        {
            PyObject_HEAD
            alignas(16) char buff[64];
        };

        // One slot per class id. create_class_type_scope and set_class_type_scope refuse slot 0;
        // it only receives out-of-range ids through get_class_type_scope_slot.
        typedef slot_table<class_type_scope_ptr, class_info_count> class_type_scope_table;

        class_type_scope_table & table()
        {
            // A function-local static, so the table is built on first use whatever order other
            // statics are initialized in.
            static class_type_scope_table s_table;

            return s_table;
        }

        // Interned names made in initialize_classes; each holds one reference, which
        // finalize_classes drops and forget_classes only forgets.
        PyObject * s_str_object_impl = nullptr;
        PyObject * s_str_class_type_scope = nullptr;
        PyObject * s_str_object_holder = nullptr;
        PyObject * s_str_del = nullptr;

        // Support types filled in by ready_support_type from the specs below.
        PyTypeObject * s_pod64_type = nullptr;
        PyTypeObject * s_base_type = nullptr;

        // One method table each, shared by every scope that calls set_mapping or set_sequence;
        // only the single subscript or item slot is ever filled, and the rest stay zero.
        PySequenceMethods s_sequence_methods = {};
        PyMappingMethods s_mapping_methods = {};

        // Both support types are heap types of their own interpreter, so a restarted
        // interpreter never meets objects of the one before.
        void support_dealloc( PyObject * _obj )
        {
            // The type is read before the free and released after it: an instance of a heap type
            // owns a reference to its type, and dropping that reference first could free the type
            // while tp_free is still being called through it.
            PyTypeObject * type = Py_TYPE( _obj );
            type->tp_free( _obj );
            Py_DECREF( type );
        }

        PyType_Slot s_pod64_slots[] = {
            {Py_tp_dealloc, (void *)&support_dealloc},
            {0, nullptr}
        };

        // Instantiation is disallowed, so scripts can never call this type; its instances come
        // only from PyType_GenericAlloc in create_pod64.
        PyType_Spec s_pod64_spec = {
            "pod64_type", sizeof( py_pod64_object ), 0,
            Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION,
            s_pod64_slots
        };

        PyType_Slot s_base_slots[] = {
            {Py_tp_dealloc, (void *)&support_dealloc},
            {0, nullptr}
        };

        // A bare object layout with no fields of its own. Bound types with no declared base derive
        // from it, so subclassing must be allowed even though the type itself cannot be called.
        PyType_Spec s_base_spec = {
            "quillet_base_type", sizeof( PyObject ), 0,
            Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION,
            s_base_slots
        };

        // Looks up a live scope or throws. For example, id 600 is past the table and id 5 with an
        // empty slot both end in the exception, so callers never get null.
        class_type_scope * scope_of( std::uint32_t _typeId )
        {
            class_type_scope * scope = _typeId < class_info_count ? table().slots[_typeId].get() : nullptr;

            if( scope == nullptr )
            {
                throw_exception( "quillet invalid scope for class id %u", _typeId );
            }

            return scope;
        }
    }

    void * class_type_scope::operator new( std::size_t _size )
    {
        // Scopes come from the pooled allocator and go back to it through operator delete, which
        // intrusive_ptr_dec_ref reaches.
        return pooled_allocate( _size );
    }

    void class_type_scope::operator delete( void * _ptr, std::size_t )
    {
        pooled_release( _ptr );
    }

    // m_reference starts at zero; the first class_type_scope_ptr that takes the scope raises it to
    // one.
    class_type_scope::class_type_scope( std::uint32_t _typeId, const char * _name, PyObject * _module, void * _user, pybind_new _pynew, pybind_destructor _pydestructor, bool _pod64 )
        : m_reference( 0 )
        , m_name( _name )
        , m_typeId( _typeId )
        , m_bases()
        , m_basesCount( 0 )
        , m_user( _user )
        , m_pynew( _pynew )
        , m_pydestructor( _pydestructor )
        , m_pytypeobject( nullptr )
        , m_module( _module )
        , m_pod64( _pod64 )
        , m_objectCount( 0 )
    {
        // Base descriptors start with no id and no cast; add_base is the only thing that fills
        // them.
        for( base_desc & base : m_bases )
        {
            base.id = 0;
            base.cast = nullptr;
        }
    }

    class_type_scope::~class_type_scope()
    {
        // The Python type is released by finalize, while the interpreter still runs; a scope
        // dropped without it only forgets the type.
    }

    int class_type_scope::initialize()
    {
        // An explicit module wins; otherwise the module current at initialize time is used.
        if( m_module == nullptr )
        {
            m_module = get_currentmodule();
        }

        if( m_module == nullptr )
        {
            throw_exception( "scope %s initialize not setup python module", m_name );
        }

        // Bases must already be initialized, because their type objects go into the bases tuple. A
        // base added with no scope in the table fails here.
        for( std::uint32_t index = 0; index != m_basesCount; ++index )
        {
            const class_type_scope_ptr & base = m_bases[index].scope;

            if( base == nullptr || base->get_typeobject() == nullptr )
            {
                throw_exception( "scope %s base %u is not declared", m_name, index );
            }
        }

        PyObject * name = PyUnicode_InternFromString( m_name );
        // A scope with no declared bases still gets a one-item tuple, holding the support base
        // type.
        PyObject * bases = PyTuple_New( m_basesCount == 0 ? 1 : (Py_ssize_t)m_basesCount );

        if( m_basesCount == 0 )
        {
            // PyTuple_SET_ITEM steals a reference, so each type put in the tuple is increfed
            // first.
            Py_INCREF( s_base_type );
            PyTuple_SET_ITEM( bases, 0, (PyObject *)s_base_type );
        }
        else
        {
            for( std::uint32_t index = 0; index != m_basesCount; ++index )
            {
                PyObject * baseType = (PyObject *)m_bases[index].scope->get_typeobject();
                Py_INCREF( baseType );
                PyTuple_SET_ITEM( bases, index, baseType );
            }
        }

        // The class dictionary carries the class id under the interned name
        // __quillet_class_type_scope.
        PyObject * dict = PyDict_New();
        PyObject * id = ptr_unsigned_int( m_typeId );
        PyDict_SetItem( dict, s_str_class_type_scope, id );
        Py_DECREF( id );

        // PyTuple_Pack takes its own references, so the three local ones are dropped straight
        // after.
        PyObject * args = PyTuple_Pack( 3, name, bases, dict );
        Py_DECREF( name );
        Py_DECREF( bases );
        Py_DECREF( dict );

        // Calling the metatype with (name, bases, dict) builds the type the way a class statement
        // would. The returned new reference becomes the one this scope owns until finalize.
        PyObject * type = PyType_Type.tp_call( (PyObject *)&PyType_Type, args, nullptr );
        Py_DECREF( args );

        if( type == nullptr )
        {
            // check_error reports the pending Python error before the exception is thrown.
            check_error();

            throw_exception( "scope %s initialize python error", m_name );
        }

        m_pytypeobject = (PyTypeObject *)type;

        // The creation and finalization slots are replaced after the type exists, with the pod or
        // the class pair; PyType_Modified then drops any cached lookups.
        if( m_pod64 == true )
        {
            m_pytypeobject->tp_new = &py_new_pod;
            m_pytypeobject->tp_finalize = &py_del_pod;
        }
        else
        {
            m_pytypeobject->tp_new = &py_new_class;
            m_pytypeobject->tp_finalize = &py_del_class;
        }

        PyType_Modified( m_pytypeobject );

        // PyModule_AddObject steals a reference only when it succeeds, so an extra one is taken
        // for it and given back on failure. The scope's own reference is untouched either way.
        Py_INCREF( type );

        int result = PyModule_AddObject( m_module, m_name, type );

        if( result != 0 )
        {
            Py_DECREF( type );
        }

        // 0 on success; a non-zero result still leaves the type built and owned by the scope.
        return result;
    }

    void class_type_scope::finalize()
    {
        // Skipped when the type was never built or forget already dropped it, so finalize may run
        // twice.
        if( m_pytypeobject != nullptr )
        {
            PyObject * dict = m_pytypeobject->tp_dict;

            if( dict != nullptr )
            {
                // Clearing the dictionary drops the descriptors, properties and class id put into
                // it before the scope's reference is released.
                PyDict_Clear( dict );
                PyType_Modified( m_pytypeobject );
            }

            Py_DECREF( (PyObject *)m_pytypeobject );
            m_pytypeobject = nullptr;
        }

        // Adapters and base scopes are released too, so a finalized scope keeps no other scope
        // alive; the name, module, callbacks and user pointer stay.
        m_constructor = nullptr;
        m_convert = nullptr;
        m_call = nullptr;
        m_repr = nullptr;
        m_hash = nullptr;
        m_compare = nullptr;
        m_getattro = nullptr;
        m_mapping = nullptr;
        m_sequence = nullptr;

        for( base_desc & base : m_bases )
        {
            base.id = 0;
            base.cast = nullptr;
            base.scope = nullptr;
        }

        m_basesCount = 0;
    }

    void class_type_scope::forget()
    {
        // Clearing the pointer first makes finalize skip every call into the interpreter, while it
        // still releases the adapters and bases.
        m_pytypeobject = nullptr;

        this->finalize();
    }

    void class_type_scope::add_method( const method_adapter_interface_ptr & _adapter )
    {
        // Needs initialize to have run, since the descriptor is bound to the type and stored in
        // its dictionary. The dictionary takes its own reference, so the local one is dropped on
        // both paths.
        PyObject * descr = method_generator_new( _adapter, m_pytypeobject );

        if( descr == nullptr || PyDict_SetItemString( m_pytypeobject->tp_dict, _adapter->getName(), descr ) != 0 )
        {
            Py_XDECREF( descr );
            check_error();

            throw_exception( "scope %s add_method %s python error", m_name, _adapter->getName() );
        }

        Py_DECREF( descr );
        PyType_Modified( m_pytypeobject );
    }

    void class_type_scope::add_member( const member_adapter_interface_ptr & _adapter )
    {
        // Same pattern as add_method, with a property object made by member_new.
        PyObject * property = member_new( _adapter );

        if( property == nullptr || PyDict_SetItemString( m_pytypeobject->tp_dict, _adapter->getName(), property ) != 0 )
        {
            Py_XDECREF( property );
            check_error();

            throw_exception( "scope %s add_member %s python error", m_name, _adapter->getName() );
        }

        Py_DECREF( property );
        PyType_Modified( m_pytypeobject );
    }

    void class_type_scope::add_base( std::uint32_t _baseId, const class_type_scope_ptr & _scope, pybind_base_cast _cast )
    {
        // At most class_bases_count bases: the seventeenth add throws and leaves the scope
        // unchanged.
        if( m_basesCount == class_bases_count )
        {
            throw_exception( "quillet scope %s maximize bases count QUILLET_BASES_COUNT is %d", m_name, (int)class_bases_count );
        }

        // Stored in call order, which is also the order of the bases tuple built by initialize and
        // of the search in find_base_cast.
        base_desc & base = m_bases[m_basesCount++];
        base.id = _baseId;
        base.scope = _scope;
        base.cast = _cast;
    }

    void class_type_scope::set_construct( const constructor_adapter_interface_ptr & _adapter )
    {
        m_constructor = _adapter;
    }

    void class_type_scope::set_convert( const convert_adapter_interface_ptr & _adapter )
    {
        m_convert = _adapter;
    }

    // The slot setters mark the type modified: the interpreter caches slot and attribute lookups
    // by type version.
    void class_type_scope::set_call( const method_adapter_interface_ptr & _adapter )
    {
        m_call = _adapter;
        // Each setter writes the type object directly, so it must come after initialize.
        m_pytypeobject->tp_call = &py_callfunc;
        PyType_Modified( m_pytypeobject );
    }

    void class_type_scope::set_repr( const repr_adapter_interface_ptr & _adapter )
    {
        m_repr = _adapter;
        m_pytypeobject->tp_repr = &py_reprfunc;
        PyType_Modified( m_pytypeobject );
    }

    void class_type_scope::set_hash( const hash_adapter_interface_ptr & _adapter )
    {
        m_hash = _adapter;
        m_pytypeobject->tp_hash = &py_hash;
        PyType_Modified( m_pytypeobject );
    }

    void class_type_scope::set_compare( const compare_adapter_interface_ptr & _adapter )
    {
        m_compare = _adapter;
        m_pytypeobject->tp_richcompare = &py_richcompare;
        PyType_Modified( m_pytypeobject );
    }

    void class_type_scope::set_getattro( const method_adapter_interface_ptr & _adapter )
    {
        m_getattro = _adapter;
        m_pytypeobject->tp_getattro = &py_getattro;
        PyType_Modified( m_pytypeobject );
    }

    void class_type_scope::set_mapping( const method_adapter_interface_ptr & _adapter )
    {
        m_mapping = _adapter;
        // Writes the shared table, so this slot is the same for every mapped type; only the
        // per-scope adapter differs.
        s_mapping_methods.mp_subscript = &py_subscript;
        m_pytypeobject->tp_as_mapping = &s_mapping_methods;
        PyType_Modified( m_pytypeobject );
    }

    void class_type_scope::set_sequence( const method_adapter_interface_ptr & _adapter )
    {
        m_sequence = _adapter;
        s_sequence_methods.sq_item = &py_item;
        m_pytypeobject->tp_as_sequence = &s_sequence_methods;
        PyType_Modified( m_pytypeobject );
    }

    void * class_type_scope::construct( PyObject * _obj, PyObject * _args )
    {
        // No adapter means no native object, and the caller decides what a null means.
        if( m_constructor == nullptr )
        {
            return nullptr;
        }

        return m_constructor->construct( _obj, _args );
    }

    void * class_type_scope::find_base_cast( std::uint32_t _baseId, void * _impl ) const
    {
        // Direct bases are checked first, by exact id.
        for( std::uint32_t index = 0; index != m_basesCount; ++index )
        {
            const base_desc & base = m_bases[index];

            if( base.id == _baseId )
            {
                return base.cast( _impl );
            }
        }

        // Then each base scope is searched with the pointer already cast to that base, so casts
        // chain. Example: C has bases A and B, and B has base D with id 7; find_base_cast(7, p)
        // misses in the first loop, gets null from A, and returns D's cast applied to B's cast of
        // p.
        for( std::uint32_t index = 0; index != m_basesCount; ++index )
        {
            const base_desc & base = m_bases[index];

            // A base added without a scope in the table cannot be searched any further.
            if( base.scope == nullptr )
            {
                continue;
            }

            void * found = base.scope->find_base_cast( _baseId, base.cast( _impl ) );

            if( found != nullptr )
            {
                return found;
            }
        }

        return nullptr;
    }

    PyObject * class_type_scope::create_holder( void * _impl )
    {
        // Holders are made only for non-pod types that have been initialized; other cases return
        // null without an exception.
        if( m_pod64 == true || m_pytypeobject == nullptr )
        {
            return nullptr;
        }

        // Allocated straight from the type, so neither tp_new nor the constructor adapter runs.
        PyObject * obj = PyType_GenericAlloc( m_pytypeobject, 0 );

        if( obj == nullptr )
        {
            check_error();

            return nullptr;
        }

        // The capsule has neither a name nor a destructor, so releasing it never frees the native
        // object; it only carries the pointer.
        PyObject * capsule = PyCapsule_New( _impl, nullptr, nullptr );

        if( capsule == nullptr || PyObject_SetAttr( obj, s_str_object_impl, capsule ) != 0 )
        {
            Py_XDECREF( capsule );
            check_error();
            // The half-built wrapper goes to discard_object before the exception, and the object
            // count is not raised.
            discard_object( class_type_scope_ptr( this ), obj );

            throw_exception( "wrap obj %s python error (impl)", m_name );
        }

        Py_DECREF( capsule );

        // The holder flag is True here and False in create_pod64, which tells the two kinds of
        // wrapper apart.
        if( PyObject_SetAttr( obj, s_str_object_holder, Py_True ) != 0 )
        {
            check_error();
            discard_object( class_type_scope_ptr( this ), obj );

            throw_exception( "wrap obj %s python error (holder)", m_name );
        }

        // Counted only once the wrapper is complete, so error paths leave the count as it was.
        this->add_object();

        return obj;
    }

    PyObject * class_type_scope::create_pod64( void ** _block, std::size_t * _size )
    {
        if( m_pod64 == false || m_pytypeobject == nullptr )
        {
            return nullptr;
        }

        // Same shape as create_holder, but the native value lives inside a pod64 object stored as
        // the impl attribute.
        PyObject * obj = PyType_GenericAlloc( m_pytypeobject, 0 );

        if( obj == nullptr )
        {
            check_error();

            return nullptr;
        }

        PyObject * pod = PyType_GenericAlloc( s_pod64_type, 0 );

        if( pod == nullptr || PyObject_SetAttr( obj, s_str_object_impl, pod ) != 0 )
        {
            Py_XDECREF( pod );
            check_error();
            discard_object( class_type_scope_ptr( this ), obj );

            throw_exception( "wrap_pod64 obj %s python error (impl)", m_name );
        }

        *_block = ((py_pod64_object *)pod)->buff;
        // The attribute now holds the pod, so the block handed out stays valid for as long as the
        // wrapper keeps that attribute.
        Py_DECREF( pod );

        if( PyObject_SetAttr( obj, s_str_object_holder, Py_False ) != 0 )
        {
            check_error();
            discard_object( class_type_scope_ptr( this ), obj );

            throw_exception( "wrap_pod64 obj %s python error (holder)", m_name );
        }

        *_size = sizeof( py_pod64_object::buff );

        // *_size is always 64 here, the size of the buffer; a caller can check that its value fits
        // before building it in *_block.
        this->add_object();

        return obj;
    }

    bool initialize_classes()
    {
        // Any scopes left from an earlier start-up are finalized and emptied first, so a restart
        // begins with an empty table.
        for( class_type_scope_ptr & slot : table().slots )
        {
            if( slot != nullptr )
            {
                slot->finalize();
                slot = nullptr;
            }
        }

        s_str_object_impl = PyUnicode_InternFromString( "__quillet_object_impl" );
        s_str_class_type_scope = PyUnicode_InternFromString( "__quillet_class_type_scope" );
        s_str_object_holder = PyUnicode_InternFromString( "__quillet_object_holder" );
        s_str_del = PyUnicode_InternFromString( "__del__" );

        if( ready_support_type( s_pod64_type, &s_pod64_spec, "invalid embedding class '%s' \n" ) == false )
        {
            return false;
        }

        if( ready_support_type( s_base_type, &s_base_spec, "invalid embedding class '%s' \n" ) == false )
        {
            return false;
        }

        // Falls back to the builtins module's dictionary when PyEval_GetBuiltins gives null.
        PyObject * builtins = PyEval_GetBuiltins();

        if( builtins == nullptr )
        {
            builtins = PyModule_GetDict( PyImport_AddModule( "builtins" ) );
        }

        // Publishing the base type as a builtin makes it reachable from scripts by the name
        // quillet_base_type.
        if( PyDict_SetItemString( builtins, "quillet_base_type", (PyObject *)s_base_type ) != 0 )
        {
            check_error();

            return false;
        }

        return true;
    }

    void finalize_classes()
    {
        // Scopes go first, releasing their types and dictionaries while the interned names and
        // support types are still held.
        for( std::uint32_t index = 0; index != class_info_count; ++index )
        {
            class_type_scope_ptr & slot = table().slots[index];

            if( slot != nullptr )
            {
                slot->finalize();
                slot = nullptr;
            }
        }

        Py_CLEAR( s_str_object_impl );
        Py_CLEAR( s_str_class_type_scope );
        Py_CLEAR( s_str_object_holder );
        Py_CLEAR( s_str_del );

        // Py_CLEAR drops the reference held in each variable and nulls it.
        Py_CLEAR( s_pod64_type );
        Py_CLEAR( s_base_type );
    }

    void forget_classes()
    {
        // The interpreter is gone: its objects are not ours to release any more.
        for( class_type_scope_ptr & slot : table().slots )
        {
            if( slot != nullptr )
            {
                slot->forget();
                slot = nullptr;
            }
        }

        // Plain nulls rather than Py_CLEAR, because the objects belonged to the interpreter that
        // has gone.
        s_str_object_impl = nullptr;
        s_str_class_type_scope = nullptr;
        s_str_object_holder = nullptr;
        s_str_del = nullptr;
        s_pod64_type = nullptr;
        s_base_type = nullptr;
    }

    PyObject * get_str_object_impl()
    {
        return s_str_object_impl;
    }

    PyObject * get_str_class_type_scope()
    {
        return s_str_class_type_scope;
    }

    PyObject * get_str_object_holder()
    {
        return s_str_object_holder;
    }

    PyObject * get_str_del()
    {
        return s_str_del;
    }

    PyTypeObject * get_pod64_type()
    {
        return s_pod64_type;
    }

    PyTypeObject * get_base_type()
    {
        return s_base_type;
    }

    void * get_pod64_block( PyObject * _pod )
    {
        // No type check is made: _pod must be a pod64_type instance, such as the impl attribute of
        // a pod64 wrapper.
        return ((py_pod64_object *)_pod)->buff;
    }

    class_type_scope_ptr create_class_type_scope( std::uint32_t _typeId, const char * _name, PyObject * _module, void * _user, pybind_new _pynew, pybind_destructor _pydestructor, bool _pod64 )
    {
        // Id 0 and ids past the table give null, as no usable slot can hold them.
        if( _typeId == 0 || _typeId >= class_info_count )
        {
            return nullptr;
        }

        class_type_scope_ptr scope( new class_type_scope( _typeId, _name, _module, _user, _pynew, _pydestructor, _pod64 ) );

        class_type_scope_ptr & slot = table().slots[_typeId];

        // A scope already in the slot is finalized, which releases its type, before it is
        // replaced; anyone still holding the old pointer keeps a scope with no type.
        if( slot != nullptr )
        {
            slot->finalize();
        }

        slot = scope;

        return scope;
    }

    int initialize_class_type_scope( const class_type_scope_ptr & _scope )
    {
        // Every base must be added and initialized before this call; see
        // class_type_scope::initialize.
        return _scope->initialize();
    }

    PyTypeObject * get_class_type( std::uint32_t _typeId )
    {
        // Each by-id helper goes through scope_of, so an unknown id throws instead of returning
        // null.
        return scope_of( _typeId )->get_typeobject();
    }

    void add_scope_method( const method_adapter_interface_ptr & _adapter, std::uint32_t _typeId )
    {
        scope_of( _typeId )->add_method( _adapter );
    }

    void add_scope_member( const member_adapter_interface_ptr & _adapter, std::uint32_t _typeId )
    {
        scope_of( _typeId )->add_member( _adapter );
    }

    void add_scope_base( const class_type_scope_ptr & _scope, std::uint32_t _baseId, std::uint32_t _scopeId, pybind_base_cast _cast )
    {
        // An out-of-range or empty _scopeId gives a null scope, which add_base still records and
        // initialize later rejects. _baseId is a separate id, the one find_base_cast matches.
        class_type_scope_ptr base = _scopeId < class_info_count ? table().slots[_scopeId] : nullptr;

        _scope->add_base( _baseId, base, _cast );
    }

    void set_scope_constructor( const class_type_scope_ptr & _scope, const constructor_adapter_interface_ptr & _adapter )
    {
        _scope->set_construct( _adapter );
    }

    void set_scope_module( const class_type_scope_ptr & _scope, PyObject * _module )
    {
        _scope->set_module( _module );
    }

    void set_scope_convert( const convert_adapter_interface_ptr & _adapter, std::uint32_t _typeId )
    {
        scope_of( _typeId )->set_convert( _adapter );
    }

    void set_scope_call( const method_adapter_interface_ptr & _adapter, std::uint32_t _typeId )
    {
        scope_of( _typeId )->set_call( _adapter );
    }

    void set_scope_repr( const repr_adapter_interface_ptr & _adapter, std::uint32_t _typeId )
    {
        scope_of( _typeId )->set_repr( _adapter );
    }

    void set_scope_hash( const hash_adapter_interface_ptr & _adapter, std::uint32_t _typeId )
    {
        scope_of( _typeId )->set_hash( _adapter );
    }

    void set_scope_compare( const compare_adapter_interface_ptr & _adapter, std::uint32_t _typeId )
    {
        scope_of( _typeId )->set_compare( _adapter );
    }

    void set_scope_getattro( const method_adapter_interface_ptr & _adapter, std::uint32_t _typeId )
    {
        scope_of( _typeId )->set_getattro( _adapter );
    }

    void set_scope_mapping( const method_adapter_interface_ptr & _adapter, std::uint32_t _typeId )
    {
        scope_of( _typeId )->set_mapping( _adapter );
    }

    void set_scope_sequence( const method_adapter_interface_ptr & _adapter, std::uint32_t _typeId )
    {
        scope_of( _typeId )->set_sequence( _adapter );
    }

    void visit_class_type_scopes( visitor_class_type_scope * _visitor )
    {
        // Visits in id order and skips empty slots; slot 0 is visited too if anything was written
        // to it.
        for( const class_type_scope_ptr & slot : table().slots )
        {
            if( slot != nullptr )
            {
                _visitor->visit( slot );
            }
        }
    }

    class_type_scope_ptr & get_class_type_scope_slot( std::uint32_t _typeId )
    {
        // Out-of-range ids map to slot 0 instead of reading past the table, so the returned
        // reference is always valid.
        return table().slots[_typeId < class_info_count ? _typeId : 0];
    }

    class_type_scope_ptr * get_class_type_scopes()
    {
        // The raw array of class_info_count slots, slot 0 included.
        return table().slots;
    }

    bool set_class_type_scope( std::uint32_t _typeId, const class_type_scope_ptr & _scope )
    {
        if( _typeId == 0 || _typeId >= class_info_count )
        {
            return false;
        }

        // Unlike create_class_type_scope, the previous occupant is replaced without being
        // finalized.
        table().slots[_typeId] = _scope;

        return true;
    }
}
