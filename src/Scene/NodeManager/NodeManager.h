/*
 * Declares the node service that makes nodes by type name and keeps a root node for nodes without
 * another parent.
 */
#pragma once

#include "Interface/Scene/NodeServiceInterface.h"

namespace Tavik
{
    class ServiceProviderInterface;

    class NodeManager
        : public NodeServiceInterface
    {
    public:
        NodeManager();
        ~NodeManager() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override;
        ServiceProviderInterface * getServiceProvider() const override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        Node * createNode( const tessel::const_string & _type ) override;

    public:
        void addHomeless( Node * _node ) override;
        bool isHomeless( const Node * _node ) const override;
        void clearHomeless() override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        /* The root for homeless nodes: null before initialize and after finalize, which every
           method that uses it checks. */
        Node * m_homeless;
    };
}
