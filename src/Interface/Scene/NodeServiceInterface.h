#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    class Node;

    // Creates nodes by type name and keeps the "Homeless" node: a parent, never active, for
    // nodes that stay alive without a place in a scene until the next scene switch.
    class NodeServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "NodeService" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        // A new node of the type, neither enabled nor attached; null for an unknown type.
        virtual Node * createNode( const tessel::const_string & _type ) = 0;

    public:
        virtual void addHomeless( Node * _node ) = 0;
        virtual bool isHomeless( const Node * _node ) const = 0;
        // Destroys every parked node.
        virtual void clearHomeless() = 0;
    };
}

SERVICE_EXTERN( NodeService, Tavik::NodeServiceInterface )
