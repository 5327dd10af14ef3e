/*
 * Checks tracelane::graph on small hand-built node sets. get_path spreads weights out from the
 * goal along each node's edges, leaving every reached node its summed distance to the goal and
 * every unreached one no_weight. It then lists, depth first from the start, each neighbour whose
 * weight equals the current weight less the edge weight. Edges to reached nodes are refused, and
 * removing a node drops the edges that point at it.
 */
#include "Modules/tracelane/graph.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    using tracelane::graph;
    using tracelane::graph_node;

    // Runs get_path and returns the list it fills.
    std::vector<graph_node *> s_path( graph & _graph, graph_node * _from, graph_node * _to )
    {
        std::vector<graph_node *> path;
        _graph.get_path( _from, _to, path );

        return path;
    }

    TEST( GraphTest, ChainListsEachNodeAndItsDistance )
    {
        graph_node a;
        graph_node b;
        graph_node c;
        graph g;
        g.add_node( &a, false );
        g.add_node( &b, false );
        g.add_node( &c, false );

        // add_edge2 adds an edge each way between the two nodes.
        ASSERT_TRUE( graph::add_edge2( &a, &b, 1 ) );
        ASSERT_TRUE( graph::add_edge2( &b, &c, 1 ) );

        EXPECT_EQ( (std::vector<graph_node *>{&a, &b, &c}), s_path( g, &a, &c ) );
        // Weights count toward the goal c: c is 0, b is 1, and a is 1 + 1 = 2.
        EXPECT_EQ( 2u, a.weight );
        EXPECT_EQ( 1u, b.weight );
        EXPECT_EQ( 0u, c.weight );

        // Reached nodes take no more edges, and zero weights never.
        EXPECT_FALSE( graph::add_edge( &a, &c, 5 ) );
        graph_node d;
        graph_node e;
        g.add_node( &d, false );
        g.add_node( &e, false );
        EXPECT_FALSE( graph::add_edge( &d, &e, 0 ) );
        // add_edge2 refuses because a is already reached, and d gets no edge of its own either.
        EXPECT_FALSE( graph::add_edge2( &d, &a, 1 ) );
        EXPECT_TRUE( d.edges.empty() );
    }

    TEST( GraphTest, SquareListsBothLightestBranches )
    {
        graph_node a;
        graph_node b;
        graph_node c;
        graph_node d;
        graph g;

        for( graph_node * node : {&a, &b, &c, &d} )
        {
            g.add_node( node, false );
        }

        graph::add_edge2( &a, &b, 1 );
        graph::add_edge2( &b, &d, 1 );
        graph::add_edge2( &a, &c, 1 );
        graph::add_edge2( &c, &d, 1 );

        // a's weight 2 less each edge of 1 matches both b and c. So the walk lists a, b, d, then
        // returns for c, d.
        EXPECT_EQ( (std::vector<graph_node *>{&a, &b, &d, &c, &d}), s_path( g, &a, &d ) );
        EXPECT_EQ( 1u, b.weight );
        EXPECT_EQ( 1u, c.weight );
    }

    TEST( GraphTest, BlockedNodesAndTheSameEnds )
    {
        graph_node a;
        graph_node b;
        graph_node c;
        graph g;
        g.add_node( &a, false );
        g.add_node( &b, true );
        g.add_node( &c, false );
        graph::add_edge2( &a, &b, 1 );
        graph::add_edge2( &a, &c, 4 );

        // A blocked neighbour keeps no_weight, which 0 - 1 reaches: it follows a.
        EXPECT_EQ( (std::vector<graph_node *>{&a, &b}), s_path( g, &a, &a ) );

        // A blocked goal still spreads.
        graph::block_node( &c, true );
        // a reaches the blocked goal c over the edge of weight 4.
        EXPECT_EQ( (std::vector<graph_node *>{&a, &c}), s_path( g, &a, &c ) );
        EXPECT_EQ( 4u, a.weight );

        // A blocked start is never reached, and still heads the list.
        graph::block_node( &a, true );
        EXPECT_EQ( (std::vector<graph_node *>{&a}), s_path( g, &a, &c ) );
    }

    TEST( GraphTest, UnreachableStartIsListedAlone )
    {
        graph_node a;
        graph_node b;
        graph g;
        g.add_node( &a, false );
        g.add_node( &b, false );

        EXPECT_EQ( (std::vector<graph_node *>{&a}), s_path( g, &a, &b ) );
        // With no edges nothing spreads from b, so a keeps no_weight.
        EXPECT_EQ( graph_node::no_weight, a.weight );
    }

    TEST( GraphTest, LongChainNeedsNoCallStack )
    {
        // Deep enough that one call per node would run out of stack.
        const std::size_t count = 200000;
        std::vector<std::unique_ptr<graph_node>> nodes;
        graph g;

        for( std::size_t index = 0; index != count; ++index )
        {
            nodes.emplace_back( new graph_node() );
            g.add_node( nodes.back().get(), false );
        }

        for( std::size_t index = 0; index + 1 != count; ++index )
        {
            ASSERT_TRUE( graph::add_edge2( nodes[index].get(), nodes[index + 1].get(), 1 ) );
        }

        // The list covers all 200000 nodes, and the front node's weight is 199999 steps of 1.
        std::vector<graph_node *> path = s_path( g, nodes.front().get(), nodes.back().get() );

        ASSERT_EQ( count, path.size() );
        EXPECT_EQ( nodes.back().get(), path.back() );
        EXPECT_EQ( count - 1, nodes.front()->weight );
    }

    TEST( GraphTest, WrappingWeightsNeverLoop )
    {
        // a -1-> b (blocked, so it keeps no_weight) -max-> a: 0 - 1 wraps to b's weight, and
        // no_weight - max comes back to a's 0. The walk must not go round for ever.
        graph_node a;
        graph_node b;
        graph g;
        g.add_node( &a, false );
        g.add_node( &b, true );
        graph::add_edge( &a, &b, 1 );
        graph::add_edge( &b, &a, 0xFFFFFFFF );

        EXPECT_EQ( (std::vector<graph_node *>{&a, &b}), s_path( g, &a, &a ) );

        // Sums past 32 bits are not spread.
        graph_node x;
        graph_node y;
        graph_node z;
        graph h;
        h.add_node( &x, false );
        h.add_node( &y, false );
        h.add_node( &z, false );
        graph::add_edge( &z, &y, 0xFFFFFFF0 );
        graph::add_edge( &y, &x, 0x20 );
        // From z, y gets 0xFFFFFFF0. y's edge to x would give 0xFFFFFFF0 + 0x20 = 0x100000010,
        // past 32 bits, so x stays unreached and is listed alone.
        EXPECT_EQ( (std::vector<graph_node *>{&x}), s_path( h, &x, &z ) );
        EXPECT_EQ( 0xFFFFFFF0u, y.weight );
        EXPECT_EQ( graph_node::no_weight, x.weight );
    }

    TEST( GraphTest, NodeThatGoesTakesItsEdgesAlong )
    {
        graph_node a;
        graph_node c;
        graph g;
        g.add_node( &a, false );
        g.add_node( &c, false );

        {
            graph_node b;
            g.add_node( &b, false );
            graph::add_edge2( &a, &b, 1 );
            graph::add_edge2( &b, &c, 1 );
            graph::add_edge2( &a, &c, 7 );
            ASSERT_EQ( 2u, a.edges.size() );
            // b is removed before it goes out of scope, so a and c keep no edge to it.
            g.remove_node( &b );
        }

        ASSERT_EQ( 1u, a.edges.size() );
        EXPECT_EQ( &c, a.edges[0].node );
        ASSERT_EQ( 1u, c.edges.size() );
        EXPECT_EQ( &a, c.edges[0].node );
        // Only the direct edge of weight 7 is left for the path.
        EXPECT_EQ( (std::vector<graph_node *>{&a, &c}), s_path( g, &a, &c ) );
    }
}
