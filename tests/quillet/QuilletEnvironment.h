/*
 * Test fixtures for the quillet Python binding: small C++ classes whose members cover the value
 * kinds a binding has to convert, among them floats, signed and unsigned 32-bit integers, bools,
 * 64-bit results, engine strings, wide strings, vectors, maps, object pointers and PyObject
 * pointers. Node derives from Padding and Named, overrides kind, and keeps a parent pointer and a
 * position. Widget, Tally and Sealed count their live instances in static counters, so a test can
 * compare the count before and after script code makes, copies or drops them. Bag offers handlers
 * that take positional and keyword arguments, ScriptMethod holds module-level functions and a call
 * counter, and NodeProxy takes the Node as its first argument. The free functions at the end
 * return objects the tests share.
 */
#pragma once

#include "quillet/python.h"

#include "Foundation/Math/vec2f.h"
#include "Foundation/String.h"
#include "Foundation/tessel/map.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

// Small engine-like classes bound the way the engine's registrations bind theirs.
namespace QuilletTest
{
    class Named
    {
    public:
        virtual ~Named() = default;

    public:
        void setName( const Tavik::String & _name ) { m_name = _name; }
        const Tavik::String & getName() const { return m_name; }
        // Returns 1 here and 2 in Node, so a call through a Named pointer shows whether dispatch
        // reached the derived object.
        virtual std::uint32_t kind() const { return 1; }

    protected:
        Tavik::String m_name;
    };

    class Padding
    {
    public:
        virtual ~Padding() = default;

        // Data of Padding's own, laid out ahead of the Named part of a Node.
        std::uint32_t pad[3] = {0xAAAAAAAA, 0xBBBBBBBB, 0xCCCCCCCC};
    };

    // Named sits behind another base, so its pointer differs from the Node pointer.
    class Node
        : public Padding
        , public Named
    {
    public:
        std::uint32_t kind() const override { return 2; }

        void setPosition( const mt::vec2f & _position ) { m_position = _position; }
        const mt::vec2f & getPosition() const { return m_position; }
        float add( float _a, float _b ) { return _a + _b; }
        std::int32_t negate( std::int32_t _value ) { return -_value; }
        std::uint32_t echoUnsigned( std::uint32_t _value ) { return _value; }
        // Answers the negation of its argument: true in gives false out.
        bool isFlag( bool _flag ) const { return !_flag; }
        void setParent( Node * _parent ) { m_parent = _parent; }
        Node * getParent() const { return m_parent; }
        // The added reference is the one the return hands to the caller, so the caller's own
        // reference to the argument stays as it was.
        PyObject * identity( PyObject * _object ) { Py_INCREF( _object ); return _object; }
        // 2 to the 40th, 1099511627776, which needs more than 32 bits.
        std::uint64_t big() const { return (std::uint64_t)1 << 40; }
        PyObject * native( PyObject * _args, PyObject * _kwds );

    public:
        Node * m_parent = nullptr;
        mt::vec2f m_position;
    };

    // Made by scripts; counts its live instances.
    class Widget
    {
    public:
        Widget() { ++s_alive; }
        ~Widget() { --s_alive; }

        std::int32_t getSize() const { return m_size; }
        void setSize( std::int32_t _size ) { m_size = _size; }

        // Raised by each constructor and lowered by the destructor, so it equals the number of
        // live Widgets.
        static int s_alive;

    private:
        std::int32_t m_size = 3;
    };

    // A value type with a destructor that must run.
    struct Tally
    {
        Tally() { ++s_alive; }
        // The copy counts too, so every destructor run has a matching increment.
        Tally( const Tally & ) { ++s_alive; }
        ~Tally() { --s_alive; }
        // Assignment makes no new object, so it leaves s_alive unchanged.
        Tally & operator = ( const Tally & ) = default;

        static int s_alive;
    };

    // Reached only through its special slots: call, attribute reads and items.
    class Bag
    {
    public:
        PyObject * call( PyObject * _args, PyObject * _kwds );
        PyObject * attribute( PyObject * _args, PyObject * _kwds );
        PyObject * item( PyObject * _args, PyObject * _kwds );
    };

    // A value type without a constructor adapter: scripts cannot make one.
    struct Sealed
    {
        Sealed() { ++s_alive; }
        Sealed( const Sealed & ) { ++s_alive; }
        ~Sealed() { --s_alive; }
        Sealed & operator = ( const Sealed & ) = default;

        static int s_alive;
    };

    // The owner of module functions.
    class ScriptMethod
    {
    public:
        float mul( float _a, float _b ) { return _a * _b; }
        Node * find( const Tavik::String & _name );
        // 2 to the 40th plus 5, 1099511627781, which is 5 more than Node::big.
        std::uint64_t big() { return ((std::uint64_t)1 << 40) + 5; }
        // Pre-increment: the first call returns 1, the second 2.
        std::uint32_t count() { return ++m_calls; }
        Tavik::WString wide( const Tavik::WString & _text ) { return _text; }
        std::uint32_t sum( const std::vector<std::uint32_t, tessel::stl_allocator<std::uint32_t>> & _values );
        std::uint32_t namesSize( const tessel::map<Tavik::String, Tavik::WString> & _names ) { return (std::uint32_t)_names.size(); }
        std::vector<Node *, tessel::stl_allocator<Node *>> nodes();

        std::uint32_t m_calls = 0;
    };

    // Reached by proxy methods of Node.
    class NodeProxy
    {
    public:
        // Multiplies by the node's kind; for a Node, kind 2, a value of 5 gives 10.
        std::uint32_t twice( Node * _node, std::uint32_t _value ) { return _node->kind() * _value; }
        PyObject * raw( Node * _node, PyObject * _args, PyObject * _kwds );
    };

    Node * rootNode();
    Node * childNode();
    ScriptMethod & scriptMethod();
    Bag * bag();
}
