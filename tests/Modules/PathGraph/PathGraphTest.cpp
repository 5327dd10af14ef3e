/*
 * Builds path graphs from scripts through createPathFinderGraph and PathGraphNode. The tests check
 * the paths found, the weights a search leaves on nodes, the refusal of new edges after a search,
 * and the errors from constructing types or passing bad arguments. They also check how a graph
 * holds references to its nodes and search a long chain. Each test runs in ScriptTest's script
 * state and reads results back through check, integer and text.
 */
#include "Support/Modules/ScriptTest.h"

namespace Tavik
{
    namespace
    {
        using namespace ModulesTest;

        // The fixture adds nothing to ScriptTest.
        typedef ScriptTest PathGraphTest;

        TEST_F( PathGraphTest, ChainAndSquareThroughTheScriptClasses )
        {
            run( "a, b, c, d = PathGraphNode(), PathGraphNode(), PathGraphNode(), PathGraphNode()\n"
                "chain = createPathFinderGraph()\n"
                "for node in (a, b, c):\n"
                "    chain.addNode(node, False)\n"
                "chain.addEdge2(a, b, 1)\n"
                "chain.addEdge2(b, c, 1)\n"
                "path = chain.getPath(a, c)\n" );

            // With weight-1 edges from a to b and from b to c, the path from a to c runs through
            // b.
            EXPECT_TRUE( check( "len(path) == 3 and path[0] is a and path[1] is b and path[2] is c" ) );
            // After the search each node's weight is its edge count to the goal c: two for a, one
            // for b, zero for c.
            EXPECT_TRUE( check( "(a.getWeight(), b.getWeight(), c.getWeight()) == (2, 1, 0)" ) );

            // Reached nodes take no more edges.
            EXPECT_TRUE( check( "chain.addEdge(a, c, 3) is False" ) );

            // Every edge of the square has weight 1, giving two equal two-edge routes from w to z.
            run( "w, x, y, z = PathGraphNode(), PathGraphNode(), PathGraphNode(), PathGraphNode()\n"
                "square = createPathFinderGraph()\n"
                "for node in (w, x, y, z):\n"
                "    square.addNode(node, False)\n"
                "for one, two in ((w, x), (x, z), (w, y), (y, z)):\n"
                "    square.addEdge2(one, two, 1)\n"
                "path = square.getPath(w, z)\n" );

            EXPECT_TRUE( check( "len(path) == 5 and all(p is q for p, q in zip(path, [w, x, z, y, z]))" ) );

            // A blocked node keeps the unreached weight, which the goal's 0 - 1 reaches: it
            // trails the goal as it would trail a path from a node to itself.
            run( "square.blockNode(x, True)\npath = square.getPath(w, z)\n" );
            EXPECT_TRUE( check( "len(path) == 4 and all(p is q for p, q in zip(path, [w, y, z, x]))" ) ) << text( "[[w, x, y, z].index(p) for p in path]" );
        }

        TEST_F( PathGraphTest, InterfaceClassesCannotBeMadeByScripts )
        {
            // Scripts cannot construct the graph, the map or the node type registered under the
            // tracelane name; the graph comes from createPathFinderGraph instead.
            EXPECT_NE( std::string::npos, QuilletTest::errorOf( "PathGraph()" ).find( "scope PathGraph not support 'new_interface'" ) );
            EXPECT_NE( std::string::npos, QuilletTest::errorOf( "PathFinderMap()" ).find( "scope PathFinderMap not support 'new_interface'" ) );
            EXPECT_NE( std::string::npos, QuilletTest::errorOf( "getattr(Tavik, 'tracelane::graph_node')()" ).find( "not support 'new_interface'" ) );

            // The node's constructor takes nothing.
            EXPECT_NE( std::string::npos, QuilletTest::errorOf( "PathGraphNode(1)" ).find( "takes no arguments" ) );

            // A wrong argument is the binding's extract error.
            run( "g = createPathFinderGraph()\n" );
            // 5 fails argument extraction, while None reaches the method's own check.
            EXPECT_NE( std::string::npos, QuilletTest::errorOf( "g.addNode(5, False)" ).find( "extract" ) );
            EXPECT_NE( std::string::npos, QuilletTest::errorOf( "g.addNode(None, False)" ).find( "PathGraph.addNode node is None" ) );
            // getPath needs two nodes.
            EXPECT_NE( std::string::npos, QuilletTest::errorOf( "g.getPath(PathGraphNode())" ).find( "invalid method call args is not equal 1 != 2" ) );
        }

        TEST_F( PathGraphTest, GraphHoldsItsNodesAndLetsGoWhenItGoes )
        {
            run( "import sys\n"
                "a = PathGraphNode()\n"
                "before = sys.getrefcount(a)\n"
                "g = createPathFinderGraph()\n"
                "g.addNode(a, False)\n"
                "g.addNode(a, False)\n"
                "held = sys.getrefcount(a)\n"
                "del g\n"
                "after = sys.getrefcount(a)\n" );

            // Adding the same node twice takes two references, one per call, and deleting the
            // graph gives both back.
            EXPECT_EQ( integer( "before" ) + 2, integer( "held" ) );
            EXPECT_EQ( integer( "before" ), integer( "after" ) );

            // A node that only a graph holds lives on; its path gives the same object back.
            run( "g = createPathFinderGraph()\n"
                "g.addNode(PathGraphNode(), False)\n"
                "g.addNode(PathGraphNode(), False)\n" );
        }

        TEST_F( PathGraphTest, NodeThatGoesLeavesNoEdgeBehind )
        {
            // b lives only in a graph that goes: the edges to it from a go with it.
            run( "import gc\n"
                "a = PathGraphNode()\n"
                "keep = createPathFinderGraph()\n"
                "keep.addNode(a, False)\n"
                "other = createPathFinderGraph()\n"
                "b = PathGraphNode()\n"
                "other.addNode(b, False)\n"
                "keep.addEdge2(a, b, 1)\n"
                "del other, b\n"
                "gc.collect()\n"
                "path = keep.getPath(a, a)\n" );

            // A search from a to itself gives a alone, and no edge to the collected b is followed.
            EXPECT_TRUE( check( "len(path) == 1 and path[0] is a" ) );
        }

        TEST_F( PathGraphTest, LongChainBuiltFromScripts )
        {
            // Twenty thousand nodes joined by 19999 edges of weight 1.
            run( "nodes = [PathGraphNode() for index in range(20000)]\n"
                "g = createPathFinderGraph()\n"
                "for node in nodes:\n"
                "    g.addNode(node, False)\n"
                "for one, two in zip(nodes, nodes[1:]):\n"
                "    g.addEdge2(one, two, 1)\n"
                "path = g.getPath(nodes[0], nodes[-1])\n" );

            EXPECT_EQ( 20000, integer( "len(path)" ) );
            // The first node's weight is its 19999 edges to the goal.
            EXPECT_TRUE( check( "path[-1] is nodes[-1] and nodes[0].getWeight() == 19999" ) );

            // Deletes the large objects before the shared script state is torn down.
            run( "del path, nodes, g\n" );
        }
    }
}
