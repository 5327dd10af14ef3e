/*
 * Stores the creating script object uncounted. _embedded gives no wrapper, since the node already
 * has its object.
 */
#include "Modules/PathGraphNode/PathGraphNode.h"

namespace Tavik
{
    PathGraphNode::PathGraphNode( PyObject * _object )
        : m_object( _object )
    {
    }

    PathGraphNode::~PathGraphNode()
    {
    }

    ScriptObject * PathGraphNode::_embedded()
    {
        return nullptr;
    }
}
