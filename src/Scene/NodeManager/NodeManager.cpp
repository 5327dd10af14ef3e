/*
 * Makes scene nodes through the prototype service and keeps one root node, named "Homeless", as
 * the parent of nodes that have no other place. The service provider must be set first, since
 * names are made and services found through it. Then initialize makes the root, addHomeless and
 * clearHomeless use it, and finalize ends its children and deletes it.
 */
#include "Scene/NodeManager/NodeManager.h"

#include "Scene/Node/Node.h"

#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <new>

SERVICE_FACTORY( NodeService, Tavik::NodeServiceInterface, Tavik::NodeManager )

namespace Tavik
{
    NodeManager::NodeManager()
        : m_serviceProvider( nullptr )
        , m_homeless( nullptr )
    {
    }

    NodeManager::~NodeManager()
    {
    }

    void NodeManager::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    ServiceProviderInterface * NodeManager::getServiceProvider() const
    {
        return m_serviceProvider;
    }

    bool NodeManager::initialize()
    {
        // Made with new rather than through the prototype service, so finalize ends it with
        // delete.
        Node * homeless = new Node();

        homeless->setName( Helper::stringizeString( m_serviceProvider, "Homeless", 8 ) );
        homeless->setType( Helper::stringizeString( m_serviceProvider, "Node", 4 ) );
        homeless->setServiceProvider( m_serviceProvider );

        m_homeless = homeless;

        return true;
    }

    void NodeManager::finalize()
    {
        if( m_homeless == nullptr )
        {
            return;
        }

        // Cleared before the children are destroyed, so any addHomeless, isHomeless or
        // clearHomeless reached meanwhile finds no root and returns early.
        Node * homeless = m_homeless;
        m_homeless = nullptr;

        homeless->destroyAllChild();

        delete homeless;
    }

    Node * NodeManager::createNode( const tessel::const_string & _type )
    {
        PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( m_serviceProvider );

        Factorable * object = nullptr;

        if( prototypeService != nullptr )
        {
            // The prototype is chosen by the category "Node" and the requested type; without the
            // service, object stays null and the call fails below.
            object = prototypeService->generatePrototype( Helper::stringizeString( m_serviceProvider, "Node", 4 ), _type );
        }

        // Null both when no prototype was made and when it is not a Node.
        Node * node = dynamic_cast<Node *>(object);

        if( node == nullptr )
        {
            // Something that is not a node must not be handed out as one.
            if( object != nullptr )
            {
                object->destroy();
            }

            LOGGER_ERROR( m_serviceProvider )("NodeManager::createNode: Invalid Node Type '%s'"
                , _type.c_str()
                );

            return nullptr;
        }

        // The node takes the type name it was asked for, whatever the prototype held.
        node->setType( _type );
        node->setServiceProvider( m_serviceProvider );

        return node;
    }

    void NodeManager::addHomeless( Node * _node )
    {
        if( m_homeless == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("NodeManager::addHomeless: not initialize");

            return;
        }

        if( _node == nullptr )
        {
            return;
        }

        Node * parent = _node->getParent();

        // A node held by another parent is only logged, not refused: it is still passed to
        // addChildren.
        if( parent != nullptr && parent != m_homeless )
        {
            LOGGER_MESSAGE( m_serviceProvider )("NodeManager::addHomeless: '%s:%s' have parent '%s:%s'"
                , _node->getName().c_str()
                , _node->getType().c_str()
                , parent->getName().c_str()
                , parent->getType().c_str()
                );
        }

        m_homeless->addChildren( _node );
    }

    bool NodeManager::isHomeless( const Node * _node ) const
    {
        if( _node == nullptr || m_homeless == nullptr )
        {
            return false;
        }

        // Only direct children of the root count; a child of a homeless node does not.
        return _node->getParent() == m_homeless;
    }

    void NodeManager::clearHomeless()
    {
        if( m_homeless == nullptr )
        {
            return;
        }

        // The root itself stays, so addHomeless still works after this.
        m_homeless->destroyAllChild();
    }
}
