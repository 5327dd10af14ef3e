/*
 * Trigger joins an area of interest as an actor when it activates, and leaves it when it
 * deactivates or is destroyed. The area calls onAOIActorEnter and onAOIActorLeave, and raise_
 * passes these to the script listeners that _setEventListener registered. m_joined remembers the
 * area actually joined, so a setAOI made while active changes only the next activation.
 */
#include "Modules/Trigger/Trigger.h"

#include "Modules/AOIActor/AOIActor.h"

#include "Kernel/Eventable/EventCall.h"
#include "Kernel/Eventable/EventId.h"

#include "quillet/class_info.h"

namespace Tavik
{
    Trigger::Trigger()
        : m_actor( nullptr )
        , m_radius( 0.f )
    {
    }

    Trigger::~Trigger()
    {
    }

    void Trigger::setAOI( AreaOfInterest * _aoi )
    {
        // This only takes effect at the next activation; the actor already created stays in
        // m_joined.
        m_aoi = _aoi;
    }

    AreaOfInterest * Trigger::getAOI() const
    {
        return m_aoi.get();
    }

    void Trigger::setUserData( PyObject * _data )
    {
        m_userData.reset( _data );
    }

    PyObject * Trigger::getUserData() const
    {
        // A new reference; None when nothing was set.
        return m_userData.newReference();
    }

    mt::vec2f Trigger::getAOIPosition() const
    {
        mt::vec3f position = this->getWorldPosition();

        // The area works in x and y, so z is dropped.
        return mt::vec2f( position.x, position.y );
    }

    float Trigger::getAOIRadius() const
    {
        return m_radius;
    }

    void Trigger::onAOIActorEnter( AOIActor * _actor )
    {
        this->raise_( EVENT_TRIGGER_ENTER, _actor );
    }

    void Trigger::onAOIActorLeave( AOIActor * _actor )
    {
        this->raise_( EVENT_TRIGGER_LEAVE, _actor );
    }

    void Trigger::raise_( std::int32_t _event, AOIActor * _actor )
    {
        // No listener registered for this event means nothing is called.
        ScriptObject * callable = this->getEvent( _event );

        if( callable == nullptr )
        {
            return;
        }

        // The other actor's trigger; none once it has left its area.
        Trigger * other = static_cast<Trigger *>(_actor->getUser());

        PyObject * self = Helper::newEmbedReference( this );
        // A null other trigger reaches the script as None.
        PyObject * otherObject = Helper::newEmbedReference( other );

        EventCall call;
        call.initialize( m_serviceProvider, _event, callable );
        // self and otherObject stay referenced until the call returns.
        call.call( "(OO)", self, otherObject );

        Helper::releaseScriptObject( otherObject );
        Helper::releaseScriptObject( self );
    }

    void Trigger::_destroy()
    {
        // Still whole: the triggers that held this one hear it leave before it goes.
        this->leaveArea_();

        Node::_destroy();
    }

    bool Trigger::_activate()
    {
        // Without a live area, activation fails and nothing is joined.
        if( m_aoi == nullptr || m_aoi->isRemoved() == true )
        {
            return false;
        }

        m_joined = m_aoi;
        m_actor = m_joined->createActor( this, this );

        return true;
    }

    void Trigger::_deactivate()
    {
        this->leaveArea_();
    }

    void Trigger::leaveArea_()
    {
        // Both fields are cleared before removeActor, so a second leave made while it runs finds
        // m_joined null and returns. A trigger that never joined also returns here.
        AreaOfInterestPtr joined = m_joined;
        AOIActor * actor = m_actor;

        m_joined = nullptr;
        m_actor = nullptr;

        if( joined == nullptr )
        {
            return;
        }

        joined->removeActor( actor );
    }

    void Trigger::_setEventListener( ScriptObject * _kwds )
    {
        Node::_setEventListener( _kwds );

        const std::int32_t events[] = {
            EVENT_TRIGGER_ENTER,
            EVENT_TRIGGER_LEAVE
        };

        // The count is taken from the array, so an event added to it is registered without further
        // changes.
        this->registerEvents( events, sizeof( events ) / sizeof( events[0] ), _kwds );
    }

    ScriptObject * Trigger::_embedded()
    {
        return Helper::wrapEngineObject( quillet::class_info<Trigger>(), this );
    }
}
