/*
 * Describes each bound native type as a reference-counted record and declares the free functions
 * that manage a table of these records by class id. A record is created for an id, given bases,
 * initialized into a Python type, then filled with methods, members and special-slot adapters. The
 * pybind_new and pybind_destructor callbacks it keeps are only handed back through getters.
 * Records live in pooled memory and are shared through an intrusive count. Start-up, shut-down and
 * the forget path for a vanished interpreter each act on the whole table at once.
 */
#pragma once

#include "quillet/python.h"
#include "quillet/adapter_interface.h"
#include "quillet/class_info.h"
#include "quillet/class_type_scope_ptr.h"

#include <cstddef>
#include <cstdint>

namespace quillet
{
    // The most direct bases one scope can take; add_base throws once this many are stored.
    constexpr std::uint32_t class_bases_count = 16;

    // Callbacks the scope stores and returns through get_new and get_destructor; the scope never
    // calls them itself.
    typedef void * (*pybind_new)(const class_type_scope_ptr & _scope, PyObject * _obj, PyObject * _args, PyObject * _kwds);
    typedef void (*pybind_destructor)(const class_type_scope_ptr & _scope, void * _impl);
    // Converts a derived pointer to one of its bases; find_base_cast chains these.
    typedef void * (*pybind_base_cast)(void * _impl);

    // The record of one bound native type: its bases, callbacks, special adapters and the
    // Python type that scripts see.
    class class_type_scope
    {
    public:
        // _name is kept as a pointer, not copied, so its text must outlive the scope; it names
        // both the type and its module attribute.
        class_type_scope( std::uint32_t _typeId, const char * _name, PyObject * _module, void * _user, pybind_new _pynew, pybind_destructor _pydestructor, bool _pod64 );
        ~class_type_scope();

        class_type_scope( const class_type_scope & ) = delete;
        class_type_scope & operator = ( const class_type_scope & ) = delete;

    public:
        // Routed to the pooled allocator.
        static void * operator new( std::size_t _size );
        static void operator delete( void * _ptr, std::size_t _size );

    public:
        // Builds and publishes the type, and its bases must already be initialized. It throws on
        // most failures and otherwise returns the module add result, where 0 means success.
        int initialize();
        void finalize();
        // After the interpreter has gone: drops the type without touching it.
        void forget();

    public:
        const char * get_name() const
        {
            return m_name;
        }

        std::uint32_t get_type_id() const
        {
            return m_typeId;
        }

        bool is_pod64() const
        {
            return m_pod64;
        }

        void * get_user() const
        {
            return m_user;
        }

        // Null before initialize and after finalize or forget; the adder and setter methods
        // dereference it.
        PyTypeObject * get_typeobject() const
        {
            return m_pytypeobject;
        }

        // Read only by initialize, so a change made later has no effect on an existing type.
        void set_module( PyObject * _module )
        {
            m_module = _module;
        }

        pybind_new get_new() const
        {
            return m_pynew;
        }

        pybind_destructor get_destructor() const
        {
            return m_pydestructor;
        }

    public:
        void add_method( const method_adapter_interface_ptr & _adapter );
        void add_member( const member_adapter_interface_ptr & _adapter );
        void add_base( std::uint32_t _baseId, const class_type_scope_ptr & _scope, pybind_base_cast _cast );

        void set_construct( const constructor_adapter_interface_ptr & _adapter );
        void set_convert( const convert_adapter_interface_ptr & _adapter );
        void set_call( const method_adapter_interface_ptr & _adapter );
        void set_repr( const repr_adapter_interface_ptr & _adapter );
        void set_hash( const hash_adapter_interface_ptr & _adapter );
        void set_compare( const compare_adapter_interface_ptr & _adapter );
        void set_getattro( const method_adapter_interface_ptr & _adapter );
        void set_mapping( const method_adapter_interface_ptr & _adapter );
        void set_sequence( const method_adapter_interface_ptr & _adapter );

        const constructor_adapter_interface_ptr & get_constructor() const { return m_constructor; }
        const convert_adapter_interface_ptr & get_convert() const { return m_convert; }
        const method_adapter_interface_ptr & get_call() const { return m_call; }
        const repr_adapter_interface_ptr & get_repr() const { return m_repr; }
        const hash_adapter_interface_ptr & get_hash() const { return m_hash; }
        const compare_adapter_interface_ptr & get_compare() const { return m_compare; }
        const method_adapter_interface_ptr & get_getattro() const { return m_getattro; }
        const method_adapter_interface_ptr & get_mapping() const { return m_mapping; }
        const method_adapter_interface_ptr & get_sequence() const { return m_sequence; }

        // Null when the scope has no constructor adapter.
        void * construct( PyObject * _obj, PyObject * _args );

        // The pointer converted to the base whose pointer class id is given, searched depth first.
        void * find_base_cast( std::uint32_t _baseId, void * _impl ) const;

        // Null for pod64 scopes or scopes not yet initialized; throws if the wrapper cannot be
        // filled.
        PyObject * create_holder( void * _impl );
        // Sets *_block to a 64-byte buffer owned by the returned wrapper and *_size to that
        // buffer's size.
        PyObject * create_pod64( void ** _block, std::size_t * _size );

        // Live wrapper count, raised by create_holder and create_pod64 and lowered only where
        // remove_object is called.
        void add_object()
        {
            ++m_objectCount;
        }

        void remove_object()
        {
            --m_objectCount;
        }

        std::int32_t get_object_count() const
        {
            return m_objectCount;
        }

        std::uint32_t get_base_count() const
        {
            return m_basesCount;
        }

    public:
        // A plain, non-atomic count; the last release deletes the scope through the pooled
        // operator delete.
        friend void intrusive_ptr_add_ref( class_type_scope * _scope )
        {
            ++_scope->m_reference;
        }

        friend void intrusive_ptr_dec_ref( class_type_scope * _scope )
        {
            if( --_scope->m_reference == 0 )
            {
                delete _scope;
            }
        }

    private:
        // id is what find_base_cast matches, scope lets the search continue upward, and cast
        // converts the pointer.
        struct base_desc
        {
            std::uint32_t id;
            class_type_scope_ptr scope;
            pybind_base_cast cast;
        };

        // Changed only by the two friend functions above.
        std::int32_t m_reference;
        const char * m_name;
        std::uint32_t m_typeId;
        // Only the first m_basesCount entries are in use.
        base_desc m_bases[class_bases_count];
        std::uint32_t m_basesCount;
        void * m_user;
        pybind_new m_pynew;
        pybind_destructor m_pydestructor;

        constructor_adapter_interface_ptr m_constructor;
        convert_adapter_interface_ptr m_convert;
        method_adapter_interface_ptr m_call;
        repr_adapter_interface_ptr m_repr;
        hash_adapter_interface_ptr m_hash;
        compare_adapter_interface_ptr m_compare;
        method_adapter_interface_ptr m_getattro;
        method_adapter_interface_ptr m_mapping;
        method_adapter_interface_ptr m_sequence;

        // Owns one reference from initialize, which finalize releases.
        PyTypeObject * m_pytypeobject;
        PyObject * m_module;
        // Selects the pod creation slots, and create_pod64 instead of create_holder.
        bool m_pod64;
        std::int32_t m_objectCount;
    };

    // Callback for visit_class_type_scopes; the protected destructor keeps visitors from being
    // deleted through this base.
    class visitor_class_type_scope
    {
    public:
        virtual void visit( const class_type_scope_ptr & _scope ) = 0;

    protected:
        ~visitor_class_type_scope() = default;
    };

    // The class layer: start-up and shut-down.
    bool initialize_classes();
    // Releases every scope and support object while the interpreter still runs.
    void finalize_classes();
    // Empties the table after the interpreter has gone, touching no Python object.
    void forget_classes();

    // The 64-byte block of a "pod64_type" object.
    void * get_pod64_block( PyObject * _pod );

    // The names of the items that wrapped objects and bound types carry.
    PyObject * get_str_object_impl();
    PyObject * get_str_class_type_scope();
    PyObject * get_str_object_holder();
    PyObject * get_str_del();

    PyTypeObject * get_pod64_type();
    PyTypeObject * get_base_type();

    // Returns null for id 0 or ids past the table; otherwise returns the new scope, already placed
    // in its slot.
    class_type_scope_ptr create_class_type_scope( std::uint32_t _typeId, const char * _name, PyObject * _module, void * _user, pybind_new _pynew, pybind_destructor _pydestructor, bool _pod64 );
    int initialize_class_type_scope( const class_type_scope_ptr & _scope );
    // Throws for any id that has no scope.
    PyTypeObject * get_class_type( std::uint32_t _typeId );

    void add_scope_method( const method_adapter_interface_ptr & _adapter, std::uint32_t _typeId );
    void add_scope_member( const member_adapter_interface_ptr & _adapter, std::uint32_t _typeId );
    void add_scope_base( const class_type_scope_ptr & _scope, std::uint32_t _baseId, std::uint32_t _scopeId, pybind_base_cast _cast );
    void set_scope_constructor( const class_type_scope_ptr & _scope, const constructor_adapter_interface_ptr & _adapter );
    void set_scope_module( const class_type_scope_ptr & _scope, PyObject * _module );
    void set_scope_convert( const convert_adapter_interface_ptr & _adapter, std::uint32_t _typeId );
    void set_scope_call( const method_adapter_interface_ptr & _adapter, std::uint32_t _typeId );
    void set_scope_repr( const repr_adapter_interface_ptr & _adapter, std::uint32_t _typeId );
    void set_scope_hash( const hash_adapter_interface_ptr & _adapter, std::uint32_t _typeId );
    void set_scope_compare( const compare_adapter_interface_ptr & _adapter, std::uint32_t _typeId );
    void set_scope_getattro( const method_adapter_interface_ptr & _adapter, std::uint32_t _typeId );
    void set_scope_mapping( const method_adapter_interface_ptr & _adapter, std::uint32_t _typeId );
    void set_scope_sequence( const method_adapter_interface_ptr & _adapter, std::uint32_t _typeId );

    void visit_class_type_scopes( visitor_class_type_scope * _visitor );
    // Out-of-range ids yield slot 0.
    class_type_scope_ptr & get_class_type_scope_slot( std::uint32_t _typeId );
    class_type_scope_ptr * get_class_type_scopes();
    // False for id 0 or ids past the table.
    bool set_class_type_scope( std::uint32_t _typeId, const class_type_scope_ptr & _scope );
}
