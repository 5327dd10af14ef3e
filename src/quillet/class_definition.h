/*
 * Builds the script-side class of a native type. A scope is declared under the type's class id,
 * with a creation and destruction function matching how objects of the type live: interfaces
 * cannot be made from script, classes are made with new and deleted, value types are built inside
 * the script object's block. The define_ calls then wrap each method, member, property,
 * constructor or special operation in a pooled adapter and attach it to that scope by id. Bases
 * must be declared before a class that names them, and a scope must exist before
 * define_constructor.
 */
#pragma once

#include "quillet/class_type_scope.h"
#include "quillet/compare_adapter.h"
#include "quillet/constructor_new.h"
#include "quillet/constructor_placement.h"
#include "quillet/convert_adapter.h"
#include "quillet/extract_class_type_ptr.h"
#include "quillet/extract_struct_type_ref.h"
#include "quillet/hash_adapter.h"
#include "quillet/member_adapter.h"
#include "quillet/member_adapter_property.h"
#include "quillet/method_adapter.h"
#include "quillet/method_adapter_depricated.h"
#include "quillet/method_adapter_native.h"
#include "quillet/method_adapter_proxy_function.h"
#include "quillet/method_adapter_proxy_member.h"
#include "quillet/method_adapter_proxy_native.h"
#include "quillet/repr_adapter.h"
#include "quillet/wrapper.h"

namespace quillet
{
    // Goes through T* before B* so the address is moved by B's offset inside T; with B at offset
    // 8, 0x1000 becomes 0x1008.
    template<class T, class B>
    void * base_cast( void * _impl )
    {
        if( _impl == nullptr )
        {
            return nullptr;
        }

        return static_cast<void *>(static_cast<B *>(static_cast<T *>(_impl)));
    }

    // Always throws, so a script cannot create objects of an interface type.
    template<class T>
    void * new_interface( const class_type_scope_ptr & _scope, PyObject *, PyObject *, PyObject * )
    {
        throw_exception( "scope %s not support 'new_interface'", _scope->get_name() );
    }

    // Building is left to the constructor adapter set on the scope.
    template<class T>
    void * new_class( const class_type_scope_ptr & _scope, PyObject * _obj, PyObject * _args, PyObject * )
    {
        return construct_class( _scope, _obj, _args );
    }

    template<class T>
    void destroy_interface( const class_type_scope_ptr &, void * )
    {
    }

    // Only for objects that were made with new T, since it deletes them as T.
    template<class T>
    void destroy_class( const class_type_scope_ptr &, void * _impl )
    {
        delete static_cast<T *>(_impl);
    }

    // Runs the destructor only; the memory is the script object's block.
    template<class T>
    void destroy_struct( const class_type_scope_ptr &, void * _impl )
    {
        // Null after an unwrap or for a value that was never built.
        if( _impl != nullptr )
        {
            static_cast<T *>(_impl)->~T();
        }
    }

    // Declares a native type T as a Python class and attaches operations to its scope. Any
    // builder of T reaches the same scope through T's class id.
    template<class T>
    class class_definition
    {
    public:
        typedef class_definition<T> self_type;

    public:
        // The class id is the key every define_ call uses to reach the scope.
        class_definition()
            : m_typeId( class_info<T>() )
        {
        }

    public:
        template<class M>
        self_type & define_method( const char * _name, M _method )
        {
            // The raw new is wrapped in an intrusive pointer at once by add_method_.
            return this->add_method_( new method_adapter<T, M>( _name, _method ) );
        }

        template<class M>
        self_type & define_method_native( const char * _name, M _method )
        {
            return this->add_method_( new method_adapter_native<T, M>( _name, _method ) );
        }

        template<class M>
        self_type & define_method_depricated( const char * _name, M _method, const char * _doc )
        {
            return this->add_method_( new method_adapter_depricated<T, M>( _name, _method, _doc ) );
        }

        template<class P, class M>
        self_type & define_method_proxy_member( const char * _name, P * _proxy, M _method )
        {
            return this->add_method_( new method_adapter_proxy_member<T, P, M>( _name, _proxy, _method ) );
        }

        template<class P, class M>
        self_type & define_method_proxy_native( const char * _name, P * _proxy, M _method )
        {
            return this->add_method_( new method_adapter_proxy_native<T, P, M>( _name, _proxy, _method ) );
        }

        template<class F>
        self_type & define_method_proxy_function( const char * _name, F _function )
        {
            return this->add_method_( new method_adapter_proxy_function<T, F>( _name, _function ) );
        }

        // _member is a pointer to a data member of T of type M.
        template<class M>
        self_type & define_member( const char * _name, M T:: * _member )
        {
            member_adapter_interface_ptr adapter( new member_adapter<T, M>( _name, _member ) );

            add_scope_member( adapter, m_typeId );

            return *this;
        }

        template<class G, class S>
        self_type & define_property( const char * _name, G _getter, S _setter )
        {
            member_adapter_interface_ptr adapter( new member_adapter_property<T, G, S>( _name, _getter, _setter ) );

            add_scope_member( adapter, m_typeId );

            return *this;
        }

        // The defaulted init argument allows define_constructor<int, float>() without passing an
        // object.
        template<class ... A>
        self_type & define_constructor( init<A...> = init<A...>() )
        {
            // scope_ throws when the class has not been declared yet.
            class_type_scope_ptr & scope = this->scope_();

            constructor_adapter_interface_ptr adapter;

            // A value type stored in its script object's block is built in place; other classes
            // are built on the heap.
            if( scope->is_pod64() == true )
            {
                adapter = new constructor_placement<T, init<A...>>();
            }
            else
            {
                adapter = new constructor_new<T, init<A...>>();
            }

            set_scope_constructor( scope, adapter );

            return *this;
        }

        template<class F>
        self_type & define_convert( F _function, void * _user )
        {
            convert_adapter_interface_ptr adapter( new convert_adapter<F>( _function, _user ) );

            set_scope_convert( adapter, m_typeId );

            return *this;
        }

        template<class F>
        self_type & define_sequence( F _function )
        {
            // Stored apart from the methods, under the fixed name "sequence".
            method_adapter_interface_ptr adapter( new method_adapter_proxy_function<T, F>( "sequence", _function ) );

            set_scope_sequence( adapter, m_typeId );

            return *this;
        }

        template<class F>
        self_type & define_repr( F _function )
        {
            repr_adapter_interface_ptr adapter( new repr_adapter<T, F>( _function ) );

            set_scope_repr( adapter, m_typeId );

            return *this;
        }

        template<class F>
        self_type & define_hash( F _function )
        {
            hash_adapter_interface_ptr adapter( new hash_adapter<T, F>( _function ) );

            set_scope_hash( adapter, m_typeId );

            return *this;
        }

        template<class F>
        self_type & define_compare( F _function )
        {
            compare_adapter_interface_ptr adapter( new compare_adapter<T, F>( _function ) );

            set_scope_compare( adapter, m_typeId );

            return *this;
        }

    protected:
        // The scope is created first, then each base is added in the order of B, then the scope is
        // initialized, so bases are in place before initialization.
        template<class ... B>
        void declare_( const char * _name, PyObject * _module, void * _user, pybind_new _pynew, pybind_destructor _pydestructor, bool _pod64 )
        {
            class_type_scope_ptr scope = create_class_type_scope( m_typeId, _name, _module, _user, _pynew, _pydestructor, _pod64 );

            (this->template define_base_<B>( scope ), ...);

            initialize_class_type_scope( scope );
        }

        template<class B>
        void define_base_( const class_type_scope_ptr & _scope )
        {
            std::uint32_t baseId = class_info<B>();

            // A base must have its own scope first, or the cast to it could not be recorded.
            if( get_class_type_scope_slot( baseId ) == nullptr )
            {
                throw_exception( "scope %s base %s is not declared", _scope->get_name(), type_name<B>() );
            }

            // Records the base's pointer id, its class id and the cast that moves a T pointer to
            // it.
            add_scope_base( _scope, class_info<B *>(), baseId, &base_cast<T, B> );
        }

        template<class C>
        void register_cast_()
        {
            // The cast is registered under T's class id.
            type_cast_ptr cast( new C() );

            register_type_cast( m_typeId, cast.get() );
        }

        // Takes a freshly created adapter; wrapping it here gives the reference count ownership
        // before add_scope_method runs.
        self_type & add_method_( method_adapter_interface * _adapter )
        {
            method_adapter_interface_ptr adapter( _adapter );

            add_scope_method( adapter, m_typeId );

            return *this;
        }

        // Returns the slot itself by reference, so a caller could change what it holds.
        class_type_scope_ptr & scope_()
        {
            class_type_scope_ptr & scope = get_class_type_scope_slot( m_typeId );

            if( scope == nullptr )
            {
                throw_exception( "class %s is not declared", type_name<T>() );
            }

            return scope;
        }

    protected:
        std::uint32_t m_typeId;
    };

    // Engine types that scripts cannot instantiate.
    template<class T, class ... B>
    class interface_scope
        : public class_definition<T>
    {
    public:
        // No user data and no value-type storage; objects come only from native code.
        interface_scope( const char * _name, bool _registerCast, PyObject * _module = nullptr )
        {
            this->template declare_<B...>( _name, _module, nullptr, &new_interface<T>, &destroy_interface<T>, false );

            if( _registerCast == true )
            {
                this->template register_cast_<extract_class_type_ptr<T>>();
            }
        }
    };

    // Engine types that scripts instantiate; by default through the constructor adapter.
    template<class T, class ... B>
    class class_scope
        : public class_definition<T>
    {
    public:
        // Creation and destruction can be replaced, for types that must be built or freed another
        // way.
        class_scope( const char * _name, bool _registerCast, void * _user = nullptr, PyObject * _module = nullptr, pybind_new _pynew = &new_class<T>, pybind_destructor _pydestructor = &destroy_class<T> )
        {
            this->template declare_<B...>( _name, _module, _user, _pynew, _pydestructor, false );

            if( _registerCast == true )
            {
                this->template register_cast_<extract_class_type_ptr<T>>();
            }
        }
    };

    // Value types held in the block of their script objects.
    template<class T>
    class struct_scope
        : public class_definition<T>
    {
        // 64 bytes is the room a value type has inside its script object.
        static_assert(sizeof( T ) <= 64, "a value type must fit its script object's block");

    public:
        struct_scope( const char * _name, bool _registerCast, PyObject * _module = nullptr )
        {
            // No bases; the final true marks the scope as a value type, which makes
            // define_constructor build in place.
            this->template declare_<>( _name, _module, nullptr, &new_class<T>, &destroy_struct<T>, true );

            if( _registerCast == true )
            {
                this->template register_cast_<extract_struct_type_ref<T>>();
            }
        }
    };
}
