#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tracelane
{
    class graph_node;

    struct graph_edge
    {
        graph_node * node;
        std::uint32_t weight;
    };

    // A node of a weighted graph. It knows the nodes whose edges reach it, so that a node that
    // goes takes every edge to it along: no edge ever points at a node that is gone.
    class graph_node
    {
    public:
        static constexpr std::uint32_t no_weight = 0xFFFFFFFF;

    public:
        graph_node();
        ~graph_node();

        graph_node( const graph_node & ) = delete;
        graph_node & operator = ( const graph_node & ) = delete;

    public:
        // Edges in the order of adding.
        std::vector<graph_edge> edges;

        // Never entered by the spreading of a search.
        bool blocked;

        // no_weight: unreached. After a search, the lowest total edge weight to its goal. A node
        // that never went through a graph's add_node holds 0, so no edge can join it.
        std::uint32_t weight;

    private:
        void add_edge_( graph_node * _to, std::uint32_t _weight );

    private:
        // One entry per edge that reaches this node.
        std::vector<graph_node *> m_sources;

        // On the path the walk of get_path is following.
        bool m_walking;

        friend class graph;
    };

    // Nodes joined by one-way edges of positive weight, and the lowest ways between them,
    // computed on the spot.
    class graph
    {
    public:
        // Unreached and blocked as told; a node may be added twice, or to several graphs.
        void add_node( graph_node * _node, bool _blocked );

        static void block_node( graph_node * _node, bool _blocked );

        // False, nothing changed, for a zero weight or an end whose weight is not no_weight.
        static bool add_edge( graph_node * _from, graph_node * _to, std::uint32_t _weight );
        static bool add_edge2( graph_node * _a, graph_node * _b, std::uint32_t _weight );

        // Spreads the weights from _to, then lists _from and every node along every lightest
        // continuation from it, branch after branch, depth first. A deep graph costs no call
        // stack: both passes keep their own.
        void get_path( graph_node * _from, graph_node * _to, std::vector<graph_node *> & _path );

        // Takes every entry of _node out of the node list.
        void remove_node( graph_node * _node );

        const std::vector<graph_node *> & nodes() const
        {
            return m_nodes;
        }

    protected:
        static void spread_( graph_node * _to );
        static void walk_( graph_node * _from, std::vector<graph_node *> & _path );

    protected:
        std::vector<graph_node *> m_nodes;
    };
}
