/*
 * A global test environment that starts the interpreter once before all tests and finalizes it
 * after them. bind() declares the test types in the Tavik module: a vec2f struct with conversion,
 * sequence, hash and compare hooks, a Named/Node hierarchy, a Bag driven only by native call,
 * attribute and item hooks, a Widget with a property, free functions, functor proxies on a static
 * ScriptMethod, and type casts for allocator-backed containers. SetUp names and links the static
 * nodes before binding, then sends sys.stderr to a StringIO and star-imports Tavik. The file also
 * defines the out-of-line members and accessors declared in the environment header.
 */
#include "QuilletEnvironment.h"
#include "Support/quillet/QuilletFixture.h"

#include "quillet/class_definition.h"
#include "quillet/extract_stl_map_type.h"
#include "quillet/extract_stl_vector_type.h"
#include "quillet/function_adapter.h"
#include "quillet/functor_proxy_adapter.h"
#include "quillet/quillet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace QuilletTest
{
    // Live-instance counters for the types that test object lifetime.
    int Widget::s_alive = 0;
    int Tally::s_alive = 0;
    int Sealed::s_alive = 0;

    namespace
    {
        Node s_root;
        Node s_child;
        ScriptMethod s_scriptMethod;
        NodeProxy s_proxy;
        Bag s_bag;

        // Containers that use the tessel allocator; type casts for them are registered at the end
        // of bind().
        typedef std::vector<std::uint32_t, tessel::stl_allocator<std::uint32_t>> TVectorUnsigned;
        typedef std::vector<Node *, tessel::stl_allocator<Node *>> TVectorNodes;
        typedef tessel::map<Tavik::String, Tavik::WString> TMapNames;

        PyObject * vec2fRepr( PyObject *, mt::vec2f * _v )
        {
            char text[128];
            std::snprintf( text, sizeof( text ), "<vec2f: %g, %g>", _v->x, _v->y );

            return PyUnicode_FromString( text );
        }

        // Accepts only a tuple or a list of exactly two items. The PySequence_Fast macros read
        // those types directly, and extract<float> throws if an item is not a number.
        bool vec2fConvert( PyObject * _obj, void * _place, void * )
        {
            if( PyTuple_Check( _obj ) == 0 && PyList_Check( _obj ) == 0 )
            {
                return false;
            }

            if( PySequence_Fast_GET_SIZE( _obj ) != 2 )
            {
                return false;
            }

            PyObject ** items = PySequence_Fast_ITEMS( _obj );
            mt::vec2f * v = static_cast<mt::vec2f *>(_place);
            v->x = quillet::extract<float>( items[0] );
            v->y = quillet::extract<float>( items[1] );

            return true;
        }

        // Index 0 gives x and 1 gives y; any larger index throws before the vector is indexed.
        float vec2fItem( mt::vec2f * _v, std::uint32_t _index )
        {
            if( _index >= 2 )
            {
                quillet::throw_exception( "vec2f index %u out of range", _index );
            }

            return (*_v)[(int)_index];
        }

        std::uint32_t vec2fHash( PyObject *, mt::vec2f * _v )
        {
            // For example, (1, 2) hashes to 1*31 + 2 = 33.
            return (std::uint32_t)(_v->x * 31.f + _v->y);
        }

        // Only a tuple that converts is compared, and only for == and !=; in every other case it
        // returns false and sets no result. For example, vec2f(1, 2) == (1, 2) sets _result to
        // true.
        bool vec2fCompare( PyObject *, mt::vec2f * _v, PyObject * _other, quillet::QuilletOperatorCompare _op, bool & _result )
        {
            mt::vec2f other;

            if( PyTuple_Check( _other ) == 0 || vec2fConvert( _other, &other, nullptr ) == false )
            {
                return false;
            }

            bool equal = _v->x == other.x && _v->y == other.y;

            switch( _op )
            {
            case quillet::POC_Equal: _result = equal; return true;
            case quillet::POC_Notequal: _result = !equal; return true;
            default: return false;
            }
        }

        mt::vec2f perp( const mt::vec2f & _v )
        {
            // Rotates a quarter turn: (1, 2) becomes (-2, 1).
            return mt::vec2f( -_v.y, _v.x );
        }

        std::uint32_t getrefcount( PyObject * _obj )
        {
            return quillet::refcount( _obj );
        }

        bool isWrap( PyObject * _obj )
        {
            return quillet::is_wrap( _obj );
        }

        float angleSum( float _a, float _b )
        {
            return _a + _b;
        }

        // Ignores the instance and reports how many Tally objects are alive.
        std::uint32_t tallyCount( Tally * )
        {
            return (std::uint32_t)Tally::s_alive;
        }

        void bind()
        {
            PyObject * module = quillet::import_module( "Tavik" );
            quillet::set_currentmodule( module );

            quillet::struct_scope<mt::vec2f>( "vec2f", true )
                .define_constructor( quillet::init<float, float>() )
                .define_member( "x", &mt::vec2f::x )
                .define_member( "y", &mt::vec2f::y )
                .define_repr( &vec2fRepr )
                .define_convert( &vec2fConvert, nullptr )
                .define_sequence( &vec2fItem )
                .define_hash( &vec2fHash )
                .define_compare( &vec2fCompare );

            quillet::struct_scope<Tally>( "Tally", true )
                .define_constructor( quillet::init<>() )
                .define_method_proxy_function( "count", &tallyCount );

            quillet::interface_scope<Named>( "Named", true )
                .define_method( "setName", &Named::setName )
                .define_method( "getName", &Named::getName )
                .define_method( "kind", &Named::kind )
                .define_method_depricated( "oldName", &Named::getName, "use getName" );

            // Node is declared with Named as its base, so Named's methods are also reachable on a
            // Node; baseName binds the Named getter under a second name.
            quillet::interface_scope<Node, Named>( "Node", true )
                .define_method( "baseName", &Named::getName )
                .define_method( "setPosition", &Node::setPosition )
                .define_method( "getPosition", &Node::getPosition )
                .define_method( "add", &Node::add )
                .define_method( "negate", &Node::negate )
                .define_method( "echoUnsigned", &Node::echoUnsigned )
                .define_method( "isFlag", &Node::isFlag )
                .define_method( "setParent", &Node::setParent )
                .define_method( "getParent", &Node::getParent )
                .define_method( "identity", &Node::identity )
                .define_method( "big", &Node::big )
                .define_method_native( "native", &Node::native )
                .define_method_proxy_member( "twice", &s_proxy, &NodeProxy::twice )
                .define_method_proxy_native( "raw", &s_proxy, &NodeProxy::raw )
                .define_member( "position", &Node::m_position );

            // Bag declares no methods; its call, attribute lookup and item access are set up next,
            // keyed by Bag's class id.
            quillet::interface_scope<Bag>( "Bag", true );
            quillet::set_scope_call( new quillet::method_adapter_native<Bag, PyObject * (Bag::*)(PyObject *, PyObject *)>( "call", &Bag::call ), quillet::class_info<Bag>() );
            quillet::set_scope_getattro( new quillet::method_adapter_native<Bag, PyObject * (Bag::*)(PyObject *, PyObject *)>( "attribute", &Bag::attribute ), quillet::class_info<Bag>() );
            quillet::set_scope_mapping( new quillet::method_adapter_native<Bag, PyObject * (Bag::*)(PyObject *, PyObject *)>( "item", &Bag::item ), quillet::class_info<Bag>() );

            quillet::struct_scope<Sealed>( "Sealed", true );

            quillet::class_scope<Widget>( "Widget", true )
                .define_constructor( quillet::init<>() )
                .define_property( "size", &Widget::getSize, &Widget::setSize )
                .define_method( "getSize", &Widget::getSize );

            // Each proxy binds a method of the single static ScriptMethod as a module-level
            // function.
            quillet::def_functor_proxy( "mul", &s_scriptMethod, &ScriptMethod::mul, nullptr );
            quillet::def_functor_proxy( "find", &s_scriptMethod, &ScriptMethod::find, nullptr );
            quillet::def_functor_proxy( "bigValue", &s_scriptMethod, &ScriptMethod::big, nullptr );
            quillet::def_functor_proxy( "count", &s_scriptMethod, &ScriptMethod::count, nullptr );
            quillet::def_functor_proxy( "wide", &s_scriptMethod, &ScriptMethod::wide, nullptr );
            quillet::def_functor_proxy( "sum", &s_scriptMethod, &ScriptMethod::sum, nullptr );
            quillet::def_functor_proxy( "namesSize", &s_scriptMethod, &ScriptMethod::namesSize, nullptr );
            quillet::def_functor_proxy( "nodes", &s_scriptMethod, &ScriptMethod::nodes, nullptr );

            quillet::def_function( "perp", &perp, nullptr );
            quillet::def_function( "getrefcount", &getrefcount, nullptr );
            quillet::def_function( "is_wrap", &isWrap, nullptr );
            quillet::def_function( "angle_sum", &angleSum, nullptr );

            // Each cast is registered under the class id of its exact container type.
            quillet::type_cast_ptr unsignedVector( new quillet::extract_stl_vector_type<std::uint32_t, TVectorUnsigned>() );
            quillet::register_type_cast( quillet::class_info<TVectorUnsigned>(), unsignedVector.get() );
            quillet::type_cast_ptr nodeVector( new quillet::extract_stl_vector_type<Node *, TVectorNodes>() );
            quillet::register_type_cast( quillet::class_info<TVectorNodes>(), nodeVector.get() );
            quillet::type_cast_ptr names( new quillet::extract_stl_map_type<Tavik::String, Tavik::WString, TMapNames>() );
            quillet::register_type_cast( quillet::class_info<TMapNames>(), names.get() );
        }

        class QuilletEnvironment
            : public ::testing::Environment
        {
        public:
            void SetUp() override
            {
                ASSERT_TRUE( quillet::initialize( false, false ) );

                // The nodes are named and linked before binding, so that find() and getParent()
                // return set values from the first test on.
                s_root.setName( "root" );
                s_child.setName( "child" );
                s_child.setParent( &s_root );

                bind();

                // sys.stderr goes to a StringIO, which keeps error output from the tests out of
                // the console; the star import puts the Tavik names into the globals that scripts
                // run in.
                ASSERT_TRUE( run( "import sys, io\nsys.stderr = io.StringIO()\nimport Tavik\nfrom Tavik import *\n" ) ) << lastError();
            }

            void TearDown() override
            {
                quillet::finalize();
            }
        };

        // The test framework takes ownership of the environment; registering it during static
        // initialization makes SetUp run before any test.
        [[maybe_unused]] ::testing::Environment * const s_environment = ::testing::AddGlobalTestEnvironment( new QuilletEnvironment );
    }

    PyObject * Node::native( PyObject * _args, PyObject * _kwds )
    {
        // Returns (number of positional arguments, number of keyword arguments); _kwds is null
        // when no keywords were passed, and that counts as 0.
        return Py_BuildValue( "(nn)", PyTuple_GET_SIZE( _args ), _kwds != nullptr ? PyDict_Size( _kwds ) : (Py_ssize_t)0 );
    }

    // Looks up a node by name, trying root before child, and returns null when neither name
    // matches.
    Node * ScriptMethod::find( const Tavik::String & _name )
    {
        if( _name == s_root.getName() )
        {
            return &s_root;
        }

        if( _name == s_child.getName() )
        {
            return &s_child;
        }

        return nullptr;
    }

    std::uint32_t ScriptMethod::sum( const TVectorUnsigned & _values )
    {
        std::uint32_t total = 0;

        // The sum wraps modulo 2^32 when it overflows, as unsigned arithmetic does.
        for( std::uint32_t value : _values )
        {
            total += value;
        }

        return total;
    }

    TVectorNodes ScriptMethod::nodes()
    {
        // The null in the middle checks how the node vector cast handles an empty entry.
        return TVectorNodes{&s_root, nullptr, &s_child};
    }

    PyObject * NodeProxy::raw( Node * _node, PyObject * _args, PyObject * _kwds )
    {
        return Py_BuildValue( "(snn)", _node->getName().c_str(), PyTuple_GET_SIZE( _args ), _kwds != nullptr ? PyDict_Size( _kwds ) : (Py_ssize_t)0 );
    }

    PyObject * Bag::call( PyObject * _args, PyObject * )
    {
        return PyLong_FromSsize_t( PyTuple_GET_SIZE( _args ) );
    }

    PyObject * Bag::attribute( PyObject * _args, PyObject * )
    {
        // The attribute name arrives as the first item of the argument tuple.
        PyObject * name = PyTuple_GET_ITEM( _args, 0 );

        if( PyUnicode_CompareWithASCIIString( name, "broken" ) == 0 )
        {
            // Asking for "broken" throws, which shows how a failing getattro hook reaches the
            // script.
            quillet::throw_exception( "no attribute broken" );
        }

        return PyUnicode_FromFormat( "attr:%U", name );
    }

    PyObject * Bag::item( PyObject * _args, PyObject * )
    {
        // %R inserts the key's repr, so a key of 1 gives "item:1".
        return PyUnicode_FromFormat( "item:%R", PyTuple_GET_ITEM( _args, 0 ) );
    }

    Bag * bag()
    {
        return &s_bag;
    }

    Node * rootNode()
    {
        return &s_root;
    }

    Node * childNode()
    {
        return &s_child;
    }

    ScriptMethod & scriptMethod()
    {
        return s_scriptMethod;
    }
}
