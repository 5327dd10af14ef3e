/*
 * Lets the object reach its motor through an anchor, so a destroyed motor reads back as none. Each
 * node update runs that motor once with the frame time, unless the object is marked dead.
 */
#include "Modules/CollisionObject/CollisionObject.h"

#include "Modules/CollisionMotor/CollisionMotor.h"

namespace Tavik
{
    CollisionObject::CollisionObject()
        : m_radius( 0.f )
        , m_mass( 0.f )
        , m_ghost( false )
        , m_dead( false )
    {
    }

    CollisionObject::~CollisionObject()
    {
    }

    void CollisionObject::setMotor( CollisionMotor * _motor )
    {
        m_motor = _motor != nullptr ? _motor->getAnchor() : nullptr;
    }

    CollisionMotor * CollisionObject::getMotor() const
    {
        return anchorGet( m_motor );
    }

    void CollisionObject::_update( float _current, float _timing )
    {
        (void)_current;

        CollisionMotor * motor = anchorGet( m_motor );

        if( motor == nullptr || m_dead == true )
        {
            return;
        }

        motor->update( _timing, this );
    }
}
