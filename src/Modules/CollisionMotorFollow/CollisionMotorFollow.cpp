/*
 * Each frame, turns the object toward the target's position in the x-y plane. Unless moving is
 * stopped, it also moves the object along that direction until the gap between their edges, less
 * the minimal distance, is closed, and the result goes to notify_. The target is read through its
 * anchor, so once the target is destroyed, update returns without turning, moving or reporting.
 */
#include "Modules/CollisionMotorFollow/CollisionMotorFollow.h"

#include "Modules/CollisionObject/CollisionObject.h"

#include <cmath>

namespace Tavik
{
    CollisionMotorFollow::CollisionMotorFollow()
        : m_minimalDistance( 0.f )
    {
    }

    CollisionMotorFollow::~CollisionMotorFollow()
    {
    }

    void CollisionMotorFollow::setTarget( CollisionObject * _target )
    {
        m_target = _target != nullptr ? _target->getAnchor() : nullptr;
    }

    CollisionObject * CollisionMotorFollow::getTarget() const
    {
        return anchorGet( m_target );
    }

    void CollisionMotorFollow::update( float _timing, CollisionObject * _object )
    {
        CollisionObject * target = anchorGet( m_target );

        if( target == nullptr )
        {
            return;
        }

        mt::vec3f p = _object->getWorldPosition();
        mt::vec3f q = target->getWorldPosition();

        float dx = q.x - p.x;
        float dy = q.y - p.y;
        float s2 = dx * dx + dy * dy;
        float length = std::sqrt( s2 );

        bool rotated = false;
        bool moved = false;
        // While moving is stopped, arrival keeps its last reported value.
        bool arrived = m_lastArrive;

        // A target right above or below gives no direction: no turn and no move.
        float nx = length > 0.f ? dx / length : 0.f;
        float ny = length > 0.f ? dy / length : 0.f;

        if( length > 0.f )
        {
            bool reached;
            rotated = this->turnToward_( _object, CollisionMotor::headingAngle( nx, ny ), _timing, reached );
        }

        if( m_moveStop == false )
        {
            // Example: centres 5 apart, radii 1 and 1, and a minimal distance of 0.5 give a gap of
            // 2.5. At speed 100 and 16 ms the step is 1.6, so the object moves 1.6 and has not
            // arrived. A later gap of 0.9 clamps the step to 0.9, and the object arrives.
            float gap = std::sqrt( (q.z - p.z) * (q.z - p.z) + s2 ) - (target->getRadius() + _object->getRadius() + m_minimalDistance);

            if( gap <= 0.001f )
            {
                arrived = true;
            }
            else
            {
                float s = _timing * m_linearSpeed * 0.001f;

                arrived = gap <= s;

                if( arrived == true )
                {
                    s = gap;
                }

                if( length > 0.f )
                {
                    _object->translate( mt::vec3f( nx * s, ny * s, 0.f ) );

                    moved = true;
                }
            }
        }

        this->notify_( _object, rotated, moved, arrived );
    }
}
