/*
 * Checks every node a script passes, and holds one counted reference to the script object of each
 * node it adds, releasing them when the graph goes. Edge and block calls forward to the tracelane
 * graph after the null checks. getPath turns the found node path into a new script list.
 */
#include "Modules/PathGraph/PathGraph.h"

#include "Modules/PathGraphNode/PathGraphNode.h"
#include "Modules/ScriptHolder/ScriptHolder.h"

#include "quillet/pyapi.h"
#include "quillet/quillet_exception.h"

#include <vector>

namespace Tavik
{
    namespace
    {
        // Every graph node a script reaches is a PathGraphNode: graph_node itself cannot be made.
        PathGraphNode * s_pathNode( tracelane::graph_node * _node, const char * _method )
        {
            // A None argument raises a script error named after the calling method, so null never
            // reaches the graph.
            if( _node == nullptr )
            {
                quillet::throw_exception( "PathGraph.%s node is None", _method );
            }

            return static_cast<PathGraphNode *>(_node);
        }
    }

    PathGraph::PathGraph()
    {
    }

    PathGraph::~PathGraph()
    {
        std::vector<tracelane::graph_node *> nodes;
        // The list is detached first, so the base graph, destroyed after this body, lists none of
        // the nodes these releases may destroy.
        nodes.swap( m_nodes );

        for( tracelane::graph_node * node : nodes )
        {
            Helper::releaseScriptObject( static_cast<PathGraphNode *>(node)->getScriptObject() );
        }
    }

    void PathGraph::addNode( tracelane::graph_node * _node, bool _blocked )
    {
        PathGraphNode * node = s_pathNode( _node, "addNode" );

        // This reference is taken before the node is listed and is matched by the destructor's
        // release of each listed node.
        quillet::incref( node->getScriptObject() );

        this->add_node( node, _blocked );
    }

    bool PathGraph::addEdge( tracelane::graph_node * _from, tracelane::graph_node * _to, std::uint32_t _weight )
    {
        return tracelane::graph::add_edge( s_pathNode( _from, "addEdge" ), s_pathNode( _to, "addEdge" ), _weight );
    }

    bool PathGraph::addEdge2( tracelane::graph_node * _a, tracelane::graph_node * _b, std::uint32_t _weight )
    {
        return tracelane::graph::add_edge2( s_pathNode( _a, "addEdge2" ), s_pathNode( _b, "addEdge2" ), _weight );
    }

    void PathGraph::blockNode( tracelane::graph_node * _node, bool _blocked )
    {
        tracelane::graph::block_node( s_pathNode( _node, "blockNode" ), _blocked );
    }

    PyObject * PathGraph::getPath( tracelane::graph_node * _from, tracelane::graph_node * _to )
    {
        std::vector<tracelane::graph_node *> path;

        this->get_path( s_pathNode( _from, "getPath" ), s_pathNode( _to, "getPath" ), path );

        PyObject * list = quillet::list_new( 0 );

        if( list == nullptr )
        {
            quillet::check_error();

            quillet::throw_exception( "PathGraph.getPath invalid make list" );
        }

        // A path with no nodes gives an empty list.
        for( tracelane::graph_node * node : path )
        {
            quillet::list_appenditem( list, static_cast<PathGraphNode *>(node)->getScriptObject() );
        }

        return list;
    }
}
