/*
 * Declares the abstract adapters through which Python reaches bound native code: methods and
 * members of a class, module functions, repr, hash, compare, convert and constructors. Each
 * derives from one reference-counted base and has an intrusive pointer typedef, so an adapter
 * lives as long as something holds it. Class-side adapters get the native object as void pointer
 * together with its class scope, which the concrete adapter uses to reach the right type. Names
 * are kept as raw pointers, so the strings passed in must outlive the adapter.
 */
#pragma once

#include "quillet/python.h"
#include "quillet/class_type_scope_ptr.h"

#include "Foundation/tessel/intrusive_ptr.h"
#include "Foundation/tessel/intrusive_ptr_base.h"

#include <cstddef>
#include <cstdint>

namespace quillet
{
    // One bound operation; reference counted, on the pooled allocator. Adapters report every
    // failure by throwing quillet_exception; the entries the interpreter calls catch it.
    class adapter_interface
        : public tessel::intrusive_ptr_base<adapter_interface>
    {
    public:
        adapter_interface() = default;
        // Virtual so that releasing an adapter through a base pointer runs the concrete adapter's
        // destructor.
        virtual ~adapter_interface();

    public:
        // Class-level operators, so a plain new of any derived adapter takes its memory from the
        // pool.
        static void * operator new( std::size_t _size );
        // The size argument is ignored; the pool releases by pointer alone.
        static void operator delete( void * _ptr, std::size_t _size );
    };

    typedef tessel::intrusive_ptr<adapter_interface> adapter_interface_ptr;

    // The values line up with Python's rich comparison codes Py_LT through Py_GE.
    enum QuilletOperatorCompare
    {
        POC_Less = 0,
        POC_Lessequal = 1,
        POC_Equal = 2,
        POC_Notequal = 3,
        POC_Great = 4,
        POC_Greatequal = 5
    };

    class method_adapter_interface
        : public adapter_interface
    {
    public:
        // Only the pointer is stored; the string is not copied.
        explicit method_adapter_interface( const char * _name )
            : m_name( _name )
        {
        }

    public:
        const char * getName() const
        {
            return m_name;
        }

    public:
        // _impl is the native object behind the script object, _args the positional tuple and
        // _kwds the keyword dict.
        virtual PyObject * call( void * _impl, const class_type_scope_ptr & _scope, PyObject * _args, PyObject * _kwds ) = 0;

    protected:
        const char * m_name;
    };

    typedef tessel::intrusive_ptr<method_adapter_interface> method_adapter_interface_ptr;

    class member_adapter_interface
        : public adapter_interface
    {
    public:
        explicit member_adapter_interface( const char * _name )
            : m_name( _name )
        {
        }

    public:
        const char * getName() const
        {
            return m_name;
        }

    public:
        // Builds the Python value of the member read from the native object.
        virtual PyObject * get( void * _impl, const class_type_scope_ptr & _scope ) = 0;
        // Writes _value into the member of _impl; the bool reports whether that went through.
        virtual bool set( void * _impl, PyObject * _value, const class_type_scope_ptr & _scope ) = 0;

    protected:
        const char * m_name;
    };

    typedef tessel::intrusive_ptr<member_adapter_interface> member_adapter_interface_ptr;

    // A module function's adapter: its name, its parameter count and the call.
    class callable_adapter_interface
        : public adapter_interface
    {
    public:
        // _arity is the parameter count of the bound function.
        callable_adapter_interface( const char * _name, std::uint32_t _arity )
            : m_name( _name )
            , m_arity( _arity )
        {
        }

    public:
        const char * getName() const
        {
            return m_name;
        }

        std::uint32_t getArity() const
        {
            return m_arity;
        }

    public:
        // No native object is passed: a module function has no script object of its own.
        virtual PyObject * call( PyObject * _args, PyObject * _kwds ) = 0;

    protected:
        const char * m_name;
        std::uint32_t m_arity;
    };

    // Member functions of engine objects bound as module functions.
    class functor_adapter_interface
        : public callable_adapter_interface
    {
    public:
        using callable_adapter_interface::callable_adapter_interface;
    };

    typedef tessel::intrusive_ptr<functor_adapter_interface> functor_adapter_interface_ptr;

    // Free functions bound as module functions.
    class function_adapter_interface
        : public callable_adapter_interface
    {
    public:
        using callable_adapter_interface::callable_adapter_interface;
    };

    typedef tessel::intrusive_ptr<function_adapter_interface> function_adapter_interface_ptr;

    class repr_adapter_interface
        : public adapter_interface
    {
    public:
        // Gets the script object together with its native object and scope.
        virtual PyObject * repr( PyObject * _obj, void * _impl, const class_type_scope_ptr & _scope ) = 0;
    };

    typedef tessel::intrusive_ptr<repr_adapter_interface> repr_adapter_interface_ptr;

    class hash_adapter_interface
        : public adapter_interface
    {
    public:
        // Py_hash_t is the type Python's hashing uses.
        virtual Py_hash_t hash( PyObject * _obj, void * _impl, const class_type_scope_ptr & _scope ) = 0;
    };

    typedef tessel::intrusive_ptr<hash_adapter_interface> hash_adapter_interface_ptr;

    class compare_adapter_interface
        : public adapter_interface
    {
    public:
        // The outcome of the comparison comes back through _result, separate from the returned
        // bool.
        virtual bool compare( PyObject * _obj, void * _impl, const class_type_scope_ptr & _scope, PyObject * _compare, QuilletOperatorCompare _op, bool & _result ) = 0;
    };

    typedef tessel::intrusive_ptr<compare_adapter_interface> compare_adapter_interface_ptr;

    class convert_adapter_interface
        : public adapter_interface
    {
    public:
        // Converts _obj into a native value written at _place.
        virtual bool convert( PyObject * _obj, void * _place ) = 0;
    };

    typedef tessel::intrusive_ptr<convert_adapter_interface> convert_adapter_interface_ptr;

    class constructor_adapter_interface
        : public adapter_interface
    {
    public:
        // The count is signed, held as given.
        explicit constructor_adapter_interface( std::int32_t _argsCount )
            : m_argsCount( _argsCount )
        {
        }

    public:
        std::int32_t getArgsCount() const
        {
            return m_argsCount;
        }

    public:
        // Returns the newly built native object for the script object _obj.
        virtual void * construct( PyObject * _obj, PyObject * _args ) = 0;

    protected:
        std::int32_t m_argsCount;
    };

    typedef tessel::intrusive_ptr<constructor_adapter_interface> constructor_adapter_interface_ptr;
}
