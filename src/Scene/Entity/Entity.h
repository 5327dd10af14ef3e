#pragma once

#include "Scene/Node/Node.h"

#include "Kernel/Eventable/EventId.h"

namespace Tavik
{
    // A node whose behaviour a script class writes. The script engine creates it with the name
    // of its class prototype and the event table that all entities of that class share, and the
    // entity reports its life cycle to that table: create, preparation, activation,
    // deactivation, compile, release and destroy.
    class Entity
        : public Node
    {
    public:
        Entity();
        ~Entity() override;

    public:
        void setPrototype( const tessel::const_string & _prototype );
        const tessel::const_string & getPrototype() const
        {
            return m_prototype;
        }

        // The class's shared table; the prototype generator owns it. Null raises nothing.
        void setScriptEventable( Eventable * _eventable )
        {
            m_scriptEventable = _eventable;
        }

        Eventable * getScriptEventable() const
        {
            return m_scriptEventable;
        }

        // Called once by the script engine after it made the entity and set its fields.
        void onCreate();

    public:
        void destroy() override;

    protected:
        bool _activate() override;
        void _afterActivate() override;
        void _deactivate() override;
        void _afterDeactivate() override;

        bool _compile() override;
        void _release() override;

    protected:
        // Raises _event of the class's table with the entity's script object.
        void raiseEntityEvent_( EventId _event );

    protected:
        tessel::const_string m_prototype;
        Eventable * m_scriptEventable;
    };
}
