/*
 * Drives the quillet binding from embedded Python and checks both sides. Engine objects from the
 * fixture are wrapped and placed in __main__, then scripts call them through Tavik. The results
 * are checked as exact Python values, as fragments of error text, and as native state. That state
 * is the instances' s_alive counters, each class type scope's object count, reference counts and
 * allocated blocks. __main__ and the fixture's nodes persist from test to test, so tests republish
 * "node", put engine state back, delete the names they made, and drain stderr with takeStderr so
 * later checks of written output start empty.
 */
#include "QuilletEnvironment.h"
#include "Support/quillet/QuilletFixture.h"

#include "quillet/class_type_scope.h"
#include "quillet/type_cast.h"
#include "quillet/wrapper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace QuilletTest;

namespace
{
    // quillet::ptr wraps the raw engine pointer. The wrapping tests show that releasing the
    // wrapper leaves the engine object in place.
    PyObject * wrapNode( Node * _node )
    {
        return quillet::ptr( _node );
    }

    // Puts an engine object into __main__ under the name.
    void publish( const char * _name, Node * _node )
    {
        // ASSERT_NE inside a void helper returns only from publish, so a null wrapper stops the
        // store and the test continues.
        PyObject * object = wrapNode( _node );
        ASSERT_NE( object, nullptr );
        // The dictionary takes its own reference, so the Py_DECREF below leaves __main__ as the
        // object's only owner.
        PyDict_SetItemString( PyModule_GetDict( PyImport_AddModule( "__main__" ) ), _name, object );
        Py_DECREF( object );
    }

    Py_ssize_t allocatedBlocks()
    {
        PyObject * blocks = eval( "sys.getallocatedblocks()" );
        // The result of eval is owned here and released after its value is read. PyLong_AsSsize_t
        // gives -1 if the result is not an int.
        Py_ssize_t count = PyLong_AsSsize_t( blocks );
        Py_DECREF( blocks );

        return count;
    }

    void expectTrue( const char * _expression )
    {
        PyObject * result = eval( _expression );
        // The comparison is by identity with Py_True, so a truthy result such as 1 or a non-empty
        // string fails. Py_XDECREF allows for eval returning null when the expression raised.
        EXPECT_EQ( result, Py_True ) << _expression << " " << lastError();
        Py_XDECREF( result );
    }
}

TEST( QuilletBindingTest, MethodsConvertEveryArgumentKind )
{
    publish( "node", childNode() );

    // Floats are truncated toward zero for int parameters (3.9 gives -3), and -1 wraps to
    // 4294967295 for an unsigned one. 2**40 shows a 64-bit return. native and raw return the
    // counts of positional and keyword arguments, so (1, k=2) gives (1, 1). The extra keyword
    // passed to add is ignored.
    const char * checks[] = {
        "node.add(1, 2.5) == 3.5",
        "node.negate(7) == -7",
        "node.negate(3.9) == -3",
        "node.echoUnsigned(-1) == 4294967295",
        "node.echoUnsigned(4294967295) == 4294967295",
        "node.isFlag(False) is True",
        "node.getName() == 'child'",
        "node.getParent().getName() == 'root'",
        "node.big() == 2**40",
        "node.identity(node) is node",
        "Tavik.Node.add(node, 2, 3) == 5",
        "(lambda f: f(1, 2))(node.add) == 3",
        "Tavik.Node.native(node, 1, k=2) == (1, 1)",
        "node.add(1, 2, extra=3) == 3",
        "node.native(1, 2, k=3) == (2, 1)",
        "node.twice(5) == 10",
        "node.raw(1, k=2) == ('child', 1, 1)",
    };

    for( const char * check : checks )
    {
        expectTrue( check );
    }

    // The tuple converts to a vec2f on the way in. getPosition hands back a copy, so setting p.x =
    // 9 leaves the node at (3, 4).
    EXPECT_TRUE( run( "node.setPosition((3, 4))\np = node.getPosition()\np.x = 9" ) ) << lastError();
    EXPECT_EQ( childNode()->getPosition().x, 3.f );
    EXPECT_EQ( childNode()->getPosition().y, 4.f );

    // None converts to a null pointer on the way in, and a null parent comes back as None.
    EXPECT_TRUE( run( "node.setParent(None)" ) ) << lastError();
    EXPECT_EQ( childNode()->getParent(), nullptr );
    expectTrue( "node.getParent() is None" );
    // The parent and, below, the name are put back because childNode is shared with the other
    // tests.
    childNode()->setParent( rootNode() );

    EXPECT_TRUE( run( "node.setName('renamed')" ) );
    EXPECT_EQ( childNode()->getName(), "renamed" );
    childNode()->setName( "child" );
}

TEST( QuilletBindingTest, BadCallsRaiseClearErrors )
{
    publish( "node", childNode() );

    struct Case
    {
        const char * code;
        const char * text;
    };

    // Each entry is a fragment that must appear in the error text. The two getName(1) entries
    // check different parts of one message. Conversion failures end with the type_info name of the
    // target C++ type. In the nan case, add returns nan, which is truthy, so the 'and' goes on to
    // negate(inf), and that fails because inf has no int value.
    const Case cases[] = {
        {"node.getName(1)", "RuntimeError: descr_call2: obj <Node object at "},
        {"node.getName(1)", "method getName invalid call exception 'invalid method call args is not equal 1 != 0\n'"},
        {"node.add(1)", "invalid method call args is not equal 1 != 2\n"},
        {"node.add(k=1)", "invalid method call args is not equal 0 != 2\n"},
        {"node.add('a', 1)", "extract invalid 'a':<class 'str'> not cast to f"},
        {"node.negate(2**31)", "extract invalid 2147483648:<class 'int'> not cast to i"},
        {"node.echoUnsigned(2**32)", "not cast to j"},
        {"node.isFlag('x')", "not cast to b"},
        {"node.setParent(5)", "method setParent invalid call exception 'extract from 5 type <class 'int'> to PN11QuilletTest4NodeE'"},
        {"node.setPosition('ab')", "extract from 'ab' type <class 'str'> to N2mt5vec2fE"},
        {"node.twice()", "invalid proxy method call args is not equal 1 != 2\n"},
        {"node.setPosition(None)", "extract from None type <class 'NoneType'> to N2mt5vec2fE"},
        {"Tavik.Node.getName(None)", "TypeError: descriptor 'getName' for 'Named' objects doesn't apply to a 'NoneType' object"},
        {"node.add(float('nan'), 1) and node.negate(float('inf'))", "extract invalid inf:<class 'float'> not cast to i"},
        {"Tavik.Node.getName()", "descr_call: method getName take none args"},
        {"Tavik.Node.getName(Tavik.Widget())", "TypeError: descriptor 'getName' for 'Named' objects doesn't apply to a 'Widget' object"},
        {"Tavik.Node()", "scope Node not support 'new_interface'"},
        {"Tavik.vec2f(1)", "construct have 2 args, but you call 1 params"},
        {"Tavik.mul(1, 2, 3)", "functor_kwds mul exception call 'invalid method call args is not equal 3 != 2\n'"},
        {"Tavik.mul()", "invalid method call args is not equal 0 != 2\n"},
        {"Tavik.count(1)", "TypeError"},
        {"Tavik.mul(1, b=2)", "TypeError"},
        {"Tavik.perp()", "invalid function call args is not equal 0 != 1\n"},
        {"Tavik.perp('no')", "invalid function call 'perp' error 'extract from 'no' type <class 'str'> to N2mt5vec2fE'"},
        {"Tavik.is_wrap(5)", "is_wrap obj 5 not quillet"},
        {"bw = Tavik.Widget(); bw.size = 'big'", "extract invalid 'big':<class 'str'> not cast to i"},
    };

    for( const Case & c : cases )
    {
        std::string error = errorOf( c.code );
        EXPECT_NE( error.find( c.text ), std::string::npos ) << c.code << " gave: " << error;
    }

    // Failing calls leave no Python error pending once errorOf returns.
    EXPECT_EQ( PyErr_Occurred(), nullptr );
    takeStderr();
}

TEST( QuilletBindingTest, BaseMethodsActOnTheBasePart )
{
    publish( "node", childNode() );

    // Named lies behind Padding inside Node: the base cast must move the pointer.
    expectTrue( "node.kind() == 2" );
    expectTrue( "node.baseName() == 'child'" );
    // isinstance sees the base Named and quillet_base_type, while instance_of_type below matches
    // only the exact class Node.
    expectTrue( "isinstance(node, Tavik.Named) and isinstance(node, quillet_base_type)" );
    expectTrue( "type(node).__quillet_class_type_scope > 0" );

    PyObject * object = eval( "node" );
    void * impl = nullptr;
    // The cast to the base returns the adjusted Named address, not the Node address. Casts to an
    // unrelated class or from None fail without setting a Python error.
    ASSERT_TRUE( quillet::type_info_cast( object, quillet::class_info<Named>(), quillet::class_info<Named *>(), &impl ) );
    EXPECT_EQ( impl, static_cast<Named *>(childNode()) );
    EXPECT_TRUE( quillet::instance_of_type( object, quillet::class_info<Node>() ) );
    EXPECT_FALSE( quillet::instance_of_type( object, quillet::class_info<Named>() ) );
    EXPECT_FALSE( quillet::type_info_cast( object, quillet::class_info<Widget>(), quillet::class_info<Widget *>(), &impl ) );
    EXPECT_FALSE( quillet::type_info_cast( Py_None, quillet::class_info<Named>(), quillet::class_info<Named *>(), &impl ) );
    EXPECT_EQ( PyErr_Occurred(), nullptr );
    Py_DECREF( object );

    // PyDict_GetItemString returns a borrowed reference, so nothing is released after the extract.
    Named * named = quillet::extract<Named *>( PyDict_GetItemString( PyModule_GetDict( PyImport_AddModule( "__main__" ) ), "node" ) );
    EXPECT_EQ( named, static_cast<Named *>(childNode()) );
}

TEST( QuilletBindingTest, ScriptObjectsOwnWhatScriptsMake )
{
    // s_alive counts live native Widgets and get_object_count counts the scope's script objects.
    // Both are read first so the checks compare against them rather than against fixed numbers.
    int before = Widget::s_alive;
    const quillet::class_type_scope_ptr & scope = quillet::get_class_type_scope_slot( quillet::class_info<Widget>() );
    std::int32_t objects = scope->get_object_count();

    EXPECT_TRUE( run( "sw = Tavik.Widget()\nsw.size = 7\nsize = sw.getSize()" ) ) << lastError();
    // A Widget created by a script adds a native object that the script object owns.
    EXPECT_EQ( Widget::s_alive, before + 1 );
    expectTrue( "size == 7 and sw.size == 7" );
    expectTrue( "type(sw).size.__doc__ == 'member_type_scope'" );

    // A script subclass keeps the bound behaviour and still destroys its object.
    EXPECT_TRUE( run( "class Big(Tavik.Widget):\n    def __init__(self):\n        self.size = 40\n    def double(self):\n        return self.getSize() * 2\nsb = Big()\nd = sb.double()" ) ) << lastError();
    EXPECT_EQ( Widget::s_alive, before + 2 );
    expectTrue( "d == 80 and type(sb).__quillet_class_type_scope == type(sw).__quillet_class_type_scope" );
    // The script subclass shares the bound class's scope and is counted in it along with sw.
    EXPECT_EQ( scope->get_object_count(), objects + 2 );

    // A script __del__ still runs, and the native object still goes with it.
    EXPECT_TRUE( run( "said = []\nclass Noisy(Tavik.Widget):\n    def __del__(self):\n        said.append(self.getSize())\nn = Noisy()\ndel n" ) ) << lastError();
    // said == [3] shows that __del__ could still call getSize on its object, and that a fresh
    // Widget's size there is 3. Afterwards s_alive is back to two, so Noisy's native object went
    // too.
    expectTrue( "said == [3]" );
    EXPECT_EQ( Widget::s_alive, before + 2 );

    // A bound method stored on its own object is a cycle the collector breaks.
    EXPECT_TRUE( run( "sw.callback = sw.getSize" ) ) << lastError();
    EXPECT_TRUE( run( "del sw, sb, Big" ) );
    PyGC_Collect();
    // After the collector breaks the callback cycle, both the native count and the scope count
    // return to their starting values.
    EXPECT_EQ( Widget::s_alive, before );
    EXPECT_EQ( scope->get_object_count(), objects );
}

TEST( QuilletBindingTest, AnObjectThatADelResurrectsNoLongerReachesItsDestroyedNativeObject )
{
    int widgets = Widget::s_alive;
    int tallies = Tally::s_alive;

    // __del__ keeps self: the native object is gone all the same, so every later use must raise
    // instead of reading freed memory.
    EXPECT_TRUE( run( "kept = []\nclass Phoenix(Tavik.Widget):\n    def __del__(self):\n        kept.append(self)\np = Phoenix()\np.size = 9\ndel p" ) ) << lastError();
    // The Phoenix object stays reachable through kept, yet the Widget count is already back to its
    // starting value.
    EXPECT_EQ( Widget::s_alive, widgets );
    EXPECT_NE( errorOf( "kept[0].getSize()" ).find( "unbind object" ), std::string::npos );
    EXPECT_NE( errorOf( "kept[0].size" ).find( "unbind object" ), std::string::npos );
    EXPECT_NE( errorOf( "kept[0].size = 4" ).find( "unbind object" ), std::string::npos );

    // A value object the same way, and an object that another object's __del__ keeps.
    EXPECT_TRUE( run( "class Keeper:\n    def __del__(self):\n        kept.append(self.tally)\nk = Keeper()\nk.tally = Tavik.Tally()\nk.me = k\nclass Ember(Tavik.Tally):\n    def __del__(self):\n        kept.append(self)\ne = Ember()\ndel k, e" ) ) << lastError();
    PyGC_Collect();
    EXPECT_EQ( Tally::s_alive, tallies );
    EXPECT_NE( errorOf( "kept[1].count()" ).find( "unbind object" ), std::string::npos );
    EXPECT_NE( errorOf( "kept[2].count()" ).find( "unbind object" ), std::string::npos );

    // Emptying kept releases the resurrected script objects before the next test.
    EXPECT_TRUE( run( "del kept[:]" ) );
    takeStderr();
}

TEST( QuilletBindingTest, TheWholeStandardLibraryImports )
{
    // In a child process: some compiled modules keep memory of their own past the interpreter's
    // end, which is theirs, not the binding's, and the leak check of this program must not count.
    PyOS_BeforeFork();
    pid_t child = fork();

    if( child == 0 )
    {
        PyOS_AfterFork_Child();

        // The compiled modules of the standard library (lib-dynload) are on the path.
        bool imported = run( "import decimal, statistics, fractions, asyncio, ctypes, sqlite3\n"
            "def check(value):\n"
            "    if not value:\n"
            "        raise AssertionError()\n"
            "check(str(decimal.Decimal('1.10') + decimal.Decimal('2.20')) == '3.30')\n"
            "check(statistics.mean([1, 2, 3, 4]) == 2.5)\n"
            "check(fractions.Fraction(1, 3) * 3 == 1)\n"
            "check(ctypes.sizeof(ctypes.c_int32) == 4)\n"
            "db = sqlite3.connect(':memory:')\n"
            "check(db.execute('select 1 + 1').fetchone() == (2,))\n"
            "db.close()\n"
            "check(asyncio.run(asyncio.sleep(0, result=7)) == 7)\n" );

        if( imported == false )
        {
            std::fprintf( stderr, "%s\n", lastError().c_str() );
        }

        std::fflush( stderr );
        // _exit skips atexit handlers and static destructors in the child, so only the exit status
        // reaches the parent.
        _exit( imported == true ? 0 : 1 );
    }

    PyOS_AfterFork_Parent();

    // The check comes after PyOS_AfterFork_Parent, so the interpreter's state is restored even
    // when fork failed.
    ASSERT_NE( child, -1 );

    int status = 0;
    ASSERT_EQ( waitpid( child, &status, 0 ), child );
    // The test passes only if the child exited normally with status 0, which it returns only when
    // every import and check succeeded.
    EXPECT_TRUE( WIFEXITED( status ) && WEXITSTATUS( status ) == 0 );
}

TEST( QuilletBindingTest, ValueTypesAreCopiesWithTheirAdapters )
{
    // vec2f compares equal to a plain tuple and unpacks as one. perp takes a tuple or a list and
    // turns (1, 2) into x -2 and y 1. A value copy is not reported by is_wrap.
    const char * checks[] = {
        "repr(Tavik.vec2f(1, 2)) == '<vec2f: 1, 2>'",
        "Tavik.vec2f(1, 2).y == 2.0",
        "Tavik.vec2f(1, 2)[1] == 2.0",
        "tuple(Tavik.vec2f(5, 6)) == (5.0, 6.0)",
        "Tavik.vec2f(1, 2) == (1, 2)",
        "Tavik.vec2f(1, 2) != (2, 1)",
        "hash(Tavik.vec2f(1, 2)) == 33",
        "Tavik.perp((1, 2)).x == -2.0",
        "Tavik.perp([1, 2]).y == 1.0",
        "Tavik.angle_sum(1, 2.5) == 3.5",
        "Tavik.is_wrap(Tavik.vec2f(0, 0)) is False",
    };

    for( const char * check : checks )
    {
        expectTrue( check );
    }

    // The failed assignment must leave x at 1.0, as the next check confirms.
    EXPECT_TRUE( run( "v = Tavik.vec2f(1, 2)\nv.x = 'bad'" ) == false );
    expectTrue( "v.x == 1.0" );
    // Unpacking three names from the two components raises ValueError rather than a binding error.
    EXPECT_NE( errorOf( "x, y, z = Tavik.vec2f(1, 2)" ).find( "ValueError" ), std::string::npos );

    // A value with a destructor: each script copy is destroyed with its object.
    int before = Tally::s_alive;
    // Each script-made Tally is one native copy, destroyed when its script object is deleted.
    EXPECT_TRUE( run( "t = Tavik.Tally()\nn = t.count()" ) ) << lastError();
    EXPECT_EQ( Tally::s_alive, before + 1 );
    EXPECT_TRUE( run( "del t" ) );
    EXPECT_EQ( Tally::s_alive, before );
    takeStderr();
}

TEST( QuilletBindingTest, ModuleFunctionsAndContainers )
{
    // wide returns the same string, including a character outside the Basic Multilingual Plane.
    // nodes() holds a null entry, which reaches the script as None.
    const char * checks[] = {
        "Tavik.mul(2, 3.5) == 7.0",
        "Tavik.find('root').getName() == 'root'",
        "Tavik.find('nobody') is None",
        "Tavik.bigValue() == 2**40 + 5",
        "Tavik.wide('h\\u00e9llo \\U0001F3AE') == 'h\\u00e9llo \\U0001F3AE'",
        "Tavik.sum([1, 2, 3]) == 6 and Tavik.sum(()) == 0",
        "Tavik.namesSize({'a': 'x', 'b': 'y'}) == 2",
        "[n.getName() if n else None for n in Tavik.nodes()] == ['root', None, 'child']",
        "Tavik.getrefcount(object()) == 2",
    };

    for( const char * check : checks )
    {
        expectTrue( check );
    }

    // A bad list element reports the element and its target type, while a dict given where a
    // sequence is expected fails as a whole.
    EXPECT_NE( errorOf( "Tavik.sum([1, 2, 'x'])" ).find( "extract invalid 'x':<class 'str'> not cast to j" ), std::string::npos );
    EXPECT_NE( errorOf( "Tavik.sum({1: 2})" ).find( "extract from {1: 2}" ), std::string::npos );
    takeStderr();
}

TEST( QuilletBindingTest, UnboundObjectsReportInsteadOfCrashing )
{
    PyObject * object = wrapNode( rootNode() );
    PyDict_SetItemString( PyModule_GetDict( PyImport_AddModule( "__main__" ) ), "gone", object );
    EXPECT_EQ( quillet::unwrap( object ), static_cast<void *>(rootNode()) );
    EXPECT_FALSE( quillet::is_wrap( object ) );
    Py_DECREF( object );

    EXPECT_NE( errorOf( "gone.getName()" ).find( "descr_call2: method getName invalid call unbind object" ), std::string::npos );
    EXPECT_NE( errorOf( "gone.position" ).find( "py_getmethod: unbind object" ), std::string::npos );
    EXPECT_NE( errorOf( "gone.position = (1, 2)" ).find( "py_setmethod: unbind object" ), std::string::npos );
    EXPECT_NE( errorOf( "v = Tavik.vec2f(1, 2)\nTavik.Node.getName(v)" ).find( "TypeError" ), std::string::npos );
    EXPECT_TRUE( run( "del gone" ) );
    takeStderr();
}

TEST( QuilletBindingTest, DeprecatedMethodsWarnWithThePosition )
{
    publish( "node", childNode() );
    // Output from earlier calls is drained so the text read below holds only this call's warning.
    takeStderr();

    EXPECT_TRUE( run( "\nname = node.oldName()" ) ) << lastError();
    expectTrue( "name == 'child'" );

    std::string written = takeStderr();
    EXPECT_NE( written.find( "<string>[2]: method " ), std::string::npos ) << written;
    // Named by the script class that declares it, called on an object of a derived class.
    EXPECT_NE( written.find( "method Named::oldName depricated 'use getName'" ), std::string::npos ) << written;

    // A deprecated method still checks its argument count.
    EXPECT_NE( errorOf( "node.oldName(1)" ).find( "invalid method call args is not equal 1 != 0\n" ), std::string::npos );
    takeStderr();
}

TEST( QuilletBindingTest, CallLoopsKeepCountsBalanced )
{
    publish( "node", childNode() );

    // Each pass mixes method calls, copies of values, module functions and a conversion failure
    // that is caught, so any reference left behind by any of these paths would show up in the
    // counts.
    const char * loop =
        "def loop():\n"
        "    for i in range(2000):\n"
        "        node.add(i, 2.0)\n"
        "        node.getName()\n"
        "        node.getPosition()\n"
        "        Tavik.vec2f(i, 1).x\n"
        "        Tavik.mul(i, 2)\n"
        "        Tavik.perp((1, i))\n"
        "        try:\n"
        "            node.add('x', 1)\n"
        "        except RuntimeError:\n"
        "            pass\n"
        "loop()\n";

    const quillet::class_type_scope_ptr & vec = quillet::get_class_type_scope_slot( quillet::class_info<mt::vec2f>() );
    const quillet::class_type_scope_ptr & node = quillet::get_class_type_scope_slot( quillet::class_info<Node>() );

    // One pass runs before the baseline is read, so allocations made only on the first call are
    // not counted as growth.
    ASSERT_TRUE( run( loop ) ) << lastError();
    PyGC_Collect();

    std::int32_t vecObjects = vec->get_object_count();
    std::int32_t nodeObjects = node->get_object_count();
    Py_ssize_t blocks = allocatedBlocks();
    Py_ssize_t nodeRefs = Py_REFCNT( PyDict_GetItemString( PyModule_GetDict( PyImport_AddModule( "__main__" ) ), "node" ) );

    ASSERT_TRUE( run( "loop()\nloop()" ) ) << lastError();
    PyGC_Collect();

    // Two more passes must leave the scope counts and the published node's reference count
    // unchanged. Up to 50 extra allocated blocks are tolerated.
    EXPECT_EQ( vec->get_object_count(), vecObjects );
    EXPECT_EQ( node->get_object_count(), nodeObjects );
    EXPECT_EQ( Py_REFCNT( PyDict_GetItemString( PyModule_GetDict( PyImport_AddModule( "__main__" ) ), "node" ) ), nodeRefs );
    EXPECT_LE( allocatedBlocks(), blocks + 50 );
    takeStderr();
}

TEST( QuilletBindingTest, SpecialSlotsRouteToTheirAdapters )
{
    PyObject * object = quillet::ptr( bag() );
    ASSERT_NE( object, nullptr );
    PyDict_SetItemString( PyModule_GetDict( PyImport_AddModule( "__main__" ) ), "bag", object );
    Py_DECREF( object );

    const char * checks[] = {
        "bag(1, 2, 3) == 3",
        "bag.anything == 'attr:anything'",
        "bag['key'] == \"item:'key'\"",
    };

    for( const char * check : checks )
    {
        expectTrue( check );
    }

    // An adapter that fails reports its slot, the kind of lookup and its own message.
    EXPECT_NE( errorOf( "bag.broken" ).find( "py_getattro invalid call 'attribute' error 'no attribute broken'" ), std::string::npos );
    EXPECT_TRUE( run( "del bag" ) );
}

TEST( QuilletBindingTest, ValueTypesWithoutConstructorCannotBeMadeByScripts )
{
    int before = Sealed::s_alive;

    // After the refused construction and a collection, s_alive is unchanged, so no native Sealed
    // was made.
    EXPECT_NE( errorOf( "Tavik.Sealed()" ).find( "py_new_class scope 'Sealed' error 'scope has no constructor'" ), std::string::npos );
    PyGC_Collect();
    EXPECT_EQ( Sealed::s_alive, before );

    // Values the engine hands out are owned by their script objects.
    PyObject * value = quillet::ptr( Sealed() );
    ASSERT_NE( value, nullptr );
    EXPECT_EQ( Sealed::s_alive, before + 1 );
    Py_DECREF( value );
    EXPECT_EQ( Sealed::s_alive, before );
    takeStderr();
}

TEST( QuilletBindingTest, DescriptorsMembersAndScopes )
{
    publish( "node", childNode() );
    childNode()->setPosition( mt::vec2f( 1.f, 2.f ) );

    const char * checks[] = {
        "node.getName is not node.getName",
        "Tavik.Node.add is Tavik.Node.add",
        "Tavik.Node.add.__objclass__ is Tavik.Node",
        "node.position.x == 1.0",
        "Tavik.vec2f(1, 2) != 'text'",
    };

    for( const char * check : checks )
    {
        expectTrue( check );
    }

    // A member is read as a copy; assigning the whole member changes the owner.
    EXPECT_TRUE( run( "p = node.position\np.x = 50\nnode.position = (7, 8)" ) ) << lastError();
    EXPECT_EQ( childNode()->getPosition().x, 7.f );
    EXPECT_EQ( childNode()->getPosition().y, 8.f );

    struct Names
        : quillet::visitor_class_type_scope
    {
        // Names are joined in visit order, each followed by a space, so "Named Node " means Named
        // was visited just before Node.
        void visit( const quillet::class_type_scope_ptr & _scope ) override
        {
            names += _scope->get_name();
            names += ' ';
        }

        std::string names;
    } visitor;

    quillet::visit_class_type_scopes( &visitor );
    EXPECT_NE( visitor.names.find( "Named Node " ), std::string::npos ) << visitor.names;
}

TEST( QuilletBindingTest, WrappingTwiceGivesTwoObjectsOfOneScope )
{
    const quillet::class_type_scope_ptr & scope = quillet::get_class_type_scope_slot( quillet::class_info<Node>() );
    std::int32_t objects = scope->get_object_count();

    PyObject * first = quillet::ptr( rootNode() );
    PyObject * second = quillet::ptr( rootNode() );
    ASSERT_NE( first, nullptr );
    ASSERT_NE( second, nullptr );
    // Each ptr call makes a distinct script object of the same type, and both are counted in the
    // Node scope until released.
    EXPECT_NE( first, second );
    EXPECT_EQ( Py_TYPE( first ), Py_TYPE( second ) );
    EXPECT_EQ( scope->get_object_count(), objects + 2 );
    EXPECT_TRUE( quillet::is_wrap( first ) );

    Py_DECREF( first );
    Py_DECREF( second );
    EXPECT_EQ( scope->get_object_count(), objects );

    // The engine kept its object.
    EXPECT_EQ( rootNode()->getName(), "root" );
}

TEST( QuilletBindingTest, AScopeTakesSixteenBases )
{
    struct Many
    {
    };

    quillet::class_type_scope_ptr scope = quillet::create_class_type_scope( quillet::class_info<Many>(), "Many", nullptr, nullptr, nullptr, nullptr, false );
    ASSERT_NE( scope, nullptr );

    // Sixteen bases are accepted, even all naming the same class. The seventeenth throws, and the
    // count stays at 16.
    for( int index = 0; index != 16; ++index )
    {
        quillet::add_scope_base( scope, quillet::class_info<Named *>(), quillet::class_info<Named>(), nullptr );
    }

    try
    {
        quillet::add_scope_base( scope, quillet::class_info<Named *>(), quillet::class_info<Named>(), nullptr );
        FAIL();
    }
    catch( const quillet::quillet_exception & _ex )
    {
        EXPECT_STREQ( _ex.what(), "quillet scope Many maximize bases count QUILLET_BASES_COUNT is 16" );
    }

    EXPECT_EQ( scope->get_base_count(), 16u );
    // Class id 0 gives no scope at all.
    EXPECT_EQ( quillet::create_class_type_scope( 0, "None", nullptr, nullptr, nullptr, nullptr, false ), nullptr );

    // The scope is finalized and its slot cleared, so no scope for the local Many type stays
    // registered after the test.
    scope->finalize();
    quillet::set_class_type_scope( quillet::class_info<Many>(), nullptr );
}
