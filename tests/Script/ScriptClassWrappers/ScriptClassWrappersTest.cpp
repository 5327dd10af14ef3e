/*
 * Checks how engine nodes cross into scripts. A bound function returning Node hands the script the
 * node's single script object, whose script class follows the node's type name, and that object
 * detaches once the node is destroyed. A second test covers wrapper registration per type name and
 * what happens when a type has no wrapper. Nodes are made through the node service and entered in
 * a name map that the bound findNode and isNode read, so each test erases a name once its node is
 * destroyed. bind registers the WrapTest module and a testName method on the node class once per
 * process.
 */
#include "Support/Script/ScriptChecks.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Script/ScriptClassInterface.h"

#include "Scene/Node/Node.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "quillet/class_definition.h"
#include "quillet/function_adapter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace DovalineTest;

namespace
{
    // Keyed by node name; findNode answers null for names not present, which scripts see as None.
    std::map<std::string, Tavik::Node *> s_nodes;

    // A bound function whose result type is Node, whatever the node is.
    Tavik::Node * findNode( const Tavik::String & _name )
    {
        std::map<std::string, Tavik::Node *>::iterator it = s_nodes.find( _name.c_str() );

        return it != s_nodes.end() ? it->second : nullptr;
    }

    bool isNode( Tavik::Node * _node, const Tavik::String & _name )
    {
        // Compares pointers only: a null node matches any name not in the map, which is how
        // isNode(None, 'nobody') is true.
        return _node == findNode( _name );
    }

    Tavik::Node * makeNode( const char * _type, const char * _name )
    {
        Tavik::NodeServiceInterface * nodeService = Tavik::Helper::getService<Tavik::NodeServiceInterface>( ScriptEnvironment::provider() );

        Tavik::Node * node = nodeService->createNode( ScriptEnvironment::cs( _type ) );
        EXPECT_NE( node, nullptr ) << _type;
        node->setName( ScriptEnvironment::cs( _name ) );
        // Overwrites any earlier node entered under the same name.
        s_nodes[_name] = node;

        return node;
    }

    // A wrapper that only counts: the first one of a type name must stay.
    class CountingWrapper
        : public Tavik::ScriptClassInterface
    {
    public:
        // Returns no script object and only counts the call; the second test expects it never to
        // be reached.
        Tavik::ScriptObject * wrap( Tavik::Scriptable * ) override
        {
            ++s_wraps;

            return nullptr;
        }

        void destroy() override
        {
            ++s_destroyed;

            // Deletes itself, so a destroyed wrapper must not be used afterwards.
            delete this;
        }

        // Both counters start at zero and are never reset.
        static int s_wraps;
        static int s_destroyed;
    };

    int CountingWrapper::s_wraps = 0;
    int CountingWrapper::s_destroyed = 0;

    void bind()
    {
        // SetUp runs before every test, but the functions and the method are defined only the
        // first time.
        static bool bound = false;

        if( bound == true )
        {
            return;
        }

        bound = true;

        // PyImport_AddModule gives the module registered under that name, creating it if missing,
        // so scripts can import WrapTest.
        PyObject * module = PyImport_AddModule( "WrapTest" );
        quillet::def_function( "findNode", &findNode, module );
        quillet::def_function( "isNode", &isNode, module );

        // The node class has no methods of its own yet: one for the test.
        quillet::class_definition<Tavik::Node>().define_method( "testName", &Tavik::Identity::getName );
    }

    class ScriptClassWrappersTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ScriptEnvironment::provider();
            bind();
            ASSERT_TRUE( ScriptEnvironment::run( "import WrapTest, Tavik" ) ) << ScriptEnvironment::lastError();
            ScriptEnvironment::logger().clear();
        }
    };
}

TEST_F( ScriptClassWrappersTest, AnEngineObjectCrossesAsItsOneScriptObject )
{
    Tavik::Node * node = makeNode( "Node", "plain" );
    Tavik::Node * layer = makeNode( "Scene", "ground" );

    // Sets an attribute on the script object of plain so the next check can tell whether the same
    // object comes back.
    ASSERT_TRUE( ScriptEnvironment::run( "n = WrapTest.findNode('plain')\nn.tag = 1\nl = WrapTest.findNode('ground')" ) ) << ScriptEnvironment::lastError();

    // Two calls return the identical object with its attribute kept.
    expectScript( "WrapTest.findNode('plain') is n and WrapTest.findNode('plain').tag == 1" );
    expectScript( "isinstance(n, Tavik.Node) and not isinstance(n, Tavik.Scene)" );

    // The script class follows the object's type name, not the result type of the function.
    expectScript( "type(l) is Tavik.Scene and isinstance(l, Tavik.Node) and str(l.testName()) == 'ground'" );
    expectScript( "WrapTest.findNode('nobody') is None" );
    expectScript( "WrapTest.isNode(l, 'ground') and WrapTest.isNode(None, 'nobody') and not WrapTest.isNode(n, 'ground')" );
    // The node's embedded object is the script object n; eval returned a new reference, which the
    // next line gives back.
    EXPECT_EQ( Tavik::pyobject( node->getEmbed() ), ScriptEnvironment::eval( "n" ) );
    Py_DECREF( Tavik::pyobject( node->getEmbed() ) );

    // Destroyed: the script object stays, detached; nothing reaches the freed node.
    layer->destroy();
    // Erasing the name keeps findNode from returning the freed pointer.
    s_nodes.erase( "ground" );

    // The script object outlives the node, but its methods fail with an unbind error.
    expectRaises( "l.testName()", "unbind object" );
    // Clearing first means the unbind message checked below comes from the isNode call.
    ScriptEnvironment::logger().clear();
    expectRaises( "WrapTest.isNode(l, 'ground')", "extract from <Scene object" );
    EXPECT_NE( ScriptEnvironment::output( Tavik::LM_ERROR ).find( "unbind object" ), std::string::npos );
    expectScript( "type(l) is Tavik.Scene" );

    // A value that is not an engine object cannot be extracted as a node.
    expectRaises( "WrapTest.isNode(5, 'plain')", "extract from 5" );
    // The node class cannot be constructed from a script.
    expectRaises( "Tavik.Node()", "scope Node not support 'new_interface'" );

    // The script names are dropped before the remaining node is destroyed.
    ASSERT_TRUE( ScriptEnvironment::run( "del n, l" ) );
    node->destroy();
    s_nodes.erase( "plain" );
}

TEST_F( ScriptClassWrappersTest, TypeNamesKeepTheirFirstWrapperAndUnknownOnesAreRefused )
{
    Tavik::ScriptServiceInterface * script = ScriptEnvironment::script();

    // The second wrapper of a name is not taken (and the service lets it go).
    script->setWrapper( ScriptEnvironment::cs( "Node" ), new CountingWrapper() );
    // The rejected wrapper is destroyed at once by the service.
    EXPECT_EQ( CountingWrapper::s_destroyed, 1 );

    Tavik::Node * node = makeNode( "Node", "first" );
    expectScript( "type(WrapTest.findNode('first')) is Tavik.Node" );
    // The node still crosses through its first wrapper, so the counting one never wraps.
    EXPECT_EQ( CountingWrapper::s_wraps, 0 );

    // An unknown type name gives null and an error naming the type.
    EXPECT_EQ( script->wrap( ScriptEnvironment::cs( "NoSuchType" ), node ), nullptr );
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "ScriptEngine::wrap not found type NoSuchType" ) );

    // An object whose type has no wrapper cannot cross: the script call fails, the engine goes on.
    Tavik::Node * stray = makeNode( "Node", "stray" );
    // Renaming the type leaves the node with no wrapper for its type name.
    stray->setType( ScriptEnvironment::cs( "Unwrapped" ) );
    expectRaises( "WrapTest.findNode('stray')", "ptr invalid wrap" );
    // The failed crossing leaves the node without an embedded script object.
    EXPECT_FALSE( stray->isEmbed() );

    stray->destroy();
    s_nodes.erase( "stray" );
    node->destroy();
    s_nodes.erase( "first" );
}
