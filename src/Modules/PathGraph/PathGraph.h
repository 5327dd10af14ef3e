#pragma once

#include "Modules/tracelane/graph.h"

#include "quillet/python.h"

#include <cstdint>

namespace Tavik
{
    // The script side of a path graph ("PathGraph"): the graph holds the script object of every
    // node it lists, so no node of it goes while the graph lives. The graph itself goes with its
    // own script object.
    class PathGraph
        : public tracelane::graph
    {
    public:
        PathGraph();
        ~PathGraph();

        PathGraph( const PathGraph & ) = delete;
        PathGraph & operator = ( const PathGraph & ) = delete;

    public:
        void addNode( tracelane::graph_node * _node, bool _blocked );
        bool addEdge( tracelane::graph_node * _from, tracelane::graph_node * _to, std::uint32_t _weight );
        bool addEdge2( tracelane::graph_node * _a, tracelane::graph_node * _b, std::uint32_t _weight );
        void blockNode( tracelane::graph_node * _node, bool _blocked );

        // A new list of the script objects of the path's nodes.
        PyObject * getPath( tracelane::graph_node * _from, tracelane::graph_node * _to );
    };
}
