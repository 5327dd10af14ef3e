/*
 * Implements a directed graph whose nodes hold their outgoing edges plus back-links to the nodes
 * whose edges reach them. The back-links let a destroyed node remove every edge to it. get_path
 * resets the weights of the listed nodes, then spread_ relaxes weights outward from the goal along
 * each node's edges. walk_ then follows, from the start, every edge whose drop in weight equals
 * the edge's weight. Both passes keep an explicit stack of frames instead of recursing.
 */
#include "Modules/tracelane/graph.h"

#include <algorithm>

namespace tracelane
{
    namespace
    {
        // One entry of the explicit stack: a node and the index of the next edge to try from it.
        struct s_frame
        {
            graph_node * node;
            std::size_t edge;
        };
    }

    graph_node::graph_node()
        : blocked( false )
        , weight( 0 )
        , m_walking( false )
    {
    }

    graph_node::~graph_node()
    {
        // Each source gets its edges to this node removed. Self-loops are skipped because this
        // node's own vectors go with it.
        for( graph_node * source : m_sources )
        {
            if( source == this )
            {
                continue;
            }

            std::vector<graph_edge> & sourceEdges = source->edges;

            // remove_if erases every edge to this node, duplicates included. A source listed twice
            // simply finds none the second time.
            sourceEdges.erase( std::remove_if( sourceEdges.begin(), sourceEdges.end(), [this]( const graph_edge & _edge )
            {
                return _edge.node == this;
            } ), sourceEdges.end() );
        }

        for( const graph_edge & edge : edges )
        {
            if( edge.node == this )
            {
                continue;
            }

            // std::remove takes out every entry of this node from the target's back-links.
            std::vector<graph_node *> & targetSources = edge.node->m_sources;

            targetSources.erase( std::remove( targetSources.begin(), targetSources.end(), this ), targetSources.end() );
        }
    }

    void graph_node::add_edge_( graph_node * _to, std::uint32_t _weight )
    {
        edges.push_back( graph_edge{_to, _weight} );
        // The back-link lets the destructor find this edge later.
        _to->m_sources.push_back( this );
    }

    void graph::add_node( graph_node * _node, bool _blocked )
    {
        _node->blocked = _blocked;
        // no_weight is the only weight add_edge accepts, so an added node becomes joinable.
        _node->weight = graph_node::no_weight;

        m_nodes.push_back( _node );
    }

    void graph::block_node( graph_node * _node, bool _blocked )
    {
        _node->blocked = _blocked;
    }

    bool graph::add_edge( graph_node * _from, graph_node * _to, std::uint32_t _weight )
    {
        // Every node a get_path reached keeps a finite weight afterwards, so add_edge refuses it
        // until add_node resets it.
        if( _from->weight != graph_node::no_weight || _to->weight != graph_node::no_weight || _weight == 0 )
        {
            return false;
        }

        _from->add_edge_( _to, _weight );

        return true;
    }

    bool graph::add_edge2( graph_node * _a, graph_node * _b, std::uint32_t _weight )
    {
        if( add_edge( _a, _b, _weight ) == false )
        {
            return false;
        }

        // The reverse edge needs no check, because add_edge has just verified both ends and the
        // weight.
        _b->add_edge_( _a, _weight );

        return true;
    }

    void graph::remove_node( graph_node * _node )
    {
        // Only the list entries go; the node and its edges stay.
        m_nodes.erase( std::remove( m_nodes.begin(), m_nodes.end(), _node ), m_nodes.end() );
    }

    void graph::get_path( graph_node * _from, graph_node * _to, std::vector<graph_node *> & _path )
    {
        for( graph_node * node : m_nodes )
        {
            // Only the listed nodes are reset, so a node outside m_nodes keeps the weight it held.
            node->weight = graph_node::no_weight;
        }

        // The goal's blocked flag is never tested; it only stops a node from being entered.
        _to->weight = 0;

        spread_( _to );

        walk_( _from, _path );
    }

    void graph::spread_( graph_node * _to )
    {
        // Each frame is one node with the index of its next edge, as a recursive spread would
        // hold it: a lower weight found below it is read when its next edge comes.
        std::vector<s_frame> stack;
        stack.push_back( s_frame{_to, 0} );

        while( stack.empty() == false )
        {
            s_frame & frame = stack.back();
            graph_node * node = frame.node;

            if( frame.edge == node->edges.size() )
            {
                stack.pop_back();

                continue;
            }

            const graph_edge edge = node->edges[frame.edge++];
            graph_node * next = edge.node;

            // A blocked node is never entered, so it keeps no_weight.
            if( next->blocked == true )
            {
                continue;
            }

            // For example, a node of weight 5 and an edge of 3 give 8; a neighbour holding 10 then
            // drops to 8 and is spread from.
            std::uint32_t w = node->weight + edge.weight;

            // A sum past 32 bits would come round as a light weight and spread for ever.
            if( w < node->weight )
            {
                continue;
            }

            // An equal weight also spreads again from next. The frame reference is not used after
            // push_back, which may move the stack's storage.
            if( w <= next->weight )
            {
                next->weight = w;

                stack.push_back( s_frame{next, 0} );
            }
        }
    }

    void graph::walk_( graph_node * _from, std::vector<graph_node *> & _path )
    {
        // _from is always listed, even when the spread never reached it.
        _path.push_back( _from );

        std::vector<s_frame> stack;
        stack.push_back( s_frame{_from, 0} );
        // The walking flags mark the current branch, so an edge back onto it is skipped.
        _from->m_walking = true;

        while( stack.empty() == false )
        {
            s_frame & frame = stack.back();
            graph_node * node = frame.node;

            if( frame.edge == node->edges.size() )
            {
                // The flag is cleared once every edge has been tried, so another branch may list
                // the node again.
                node->m_walking = false;
                stack.pop_back();

                continue;
            }

            const graph_edge edge = node->edges[frame.edge++];
            graph_node * next = edge.node;

            // Weights fall along a walk, so only an unsigned wrap leads back onto its own path;
            // following it would never end.
            if( next->m_walking == true )
            {
                continue;
            }

            // For example, a node of 8, an edge of 3 and a neighbour of 5 lie on a lightest way,
            // so the neighbour is listed and walked from.
            if( next->weight == node->weight - edge.weight )
            {
                _path.push_back( next );

                next->m_walking = true;
                stack.push_back( s_frame{next, 0} );
            }
        }
    }
}
