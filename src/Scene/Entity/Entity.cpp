#include "Scene/Entity/Entity.h"

#include "Scene/Node/DepthGuard.h"

#include "Kernel/Eventable/EventCall.h"

namespace Tavik
{
    Entity::Entity()
        : m_scriptEventable( nullptr )
    {
    }

    Entity::~Entity() = default;

    void Entity::setPrototype( const tessel::const_string & _prototype )
    {
        if( m_prototype == _prototype )
        {
            return;
        }

        m_prototype = _prototype;
    }

    void Entity::onCreate()
    {
        this->raiseEntityEvent_( EVENT_CREATE );
    }

    void Entity::destroy()
    {
        // Busy: parked with the node service, which destroys it later, and onDestroy with it.
        if( m_depth > 0 )
        {
            Node::destroy();

            return;
        }

        this->raiseEntityEvent_( EVENT_DESTROY );

        Factorable::destroy();
    }

    bool Entity::_activate()
    {
        this->raiseEntityEvent_( EVENT_PREPARATION );

        // Destroyed (parked and released) or released by the handler: an active node is compiled.
        if( m_compiled == false )
        {
            return false;
        }

        return Node::_activate();
    }

    void Entity::_afterActivate()
    {
        this->raiseEntityEvent_( EVENT_ACTIVATE );
    }

    void Entity::_deactivate()
    {
        Node::_deactivate();

        this->raiseEntityEvent_( EVENT_PREPARATION_DEACTIVATE );
    }

    void Entity::_afterDeactivate()
    {
        this->raiseEntityEvent_( EVENT_DEACTIVATE );
    }

    bool Entity::_compile()
    {
        this->raiseEntityEvent_( EVENT_COMPILE );

        return true;
    }

    void Entity::_release()
    {
        this->raiseEntityEvent_( EVENT_RELEASE );
    }

    void Entity::raiseEntityEvent_( EventId _event )
    {
        if( m_scriptEventable == nullptr )
        {
            return;
        }

        ScriptObject * callable = m_scriptEventable->getEvent( _event );

        if( callable == nullptr )
        {
            return;
        }

        // A handler that destroys its own entity (onCreate, onCompile and onPreparation run
        // outside any other operation of the node) must not free it under the running step.
        DepthGuard depth( m_depth );

        ScriptObject * embed = this->getEmbed();

        EventCall call;
        call.initialize( m_serviceProvider, _event, callable );
        call.call( "(O)", embed );
    }
}
