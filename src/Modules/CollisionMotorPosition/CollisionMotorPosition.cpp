/*
 * Moves the object in the x-y plane toward a stored point, turning it to face the direction of
 * travel. Once it is within 0.0001 of the point, the object is turned to a stored final angle.
 * Arrival is reported only when that final turn is done, and the point and angle come from either
 * setter.
 */
#include "Modules/CollisionMotorPosition/CollisionMotorPosition.h"

#include "Modules/CollisionObject/CollisionObject.h"

#include "Scene/Transformation3D/Transformation3D.h"

#include <cmath>

namespace Tavik
{
    namespace
    {
        mt::vec3f s_normalize( const mt::vec3f & _v )
        {
            float length = std::sqrt( _v.x * _v.x + _v.y * _v.y + _v.z * _v.z );

            // A zero vector comes back unchanged.
            if( length == 0.f )
            {
                return _v;
            }

            return mt::vec3f( _v.x / length, _v.y / length, _v.z / length );
        }
    }

    CollisionMotorPosition::CollisionMotorPosition()
        : m_angle( 0.f )
    {
    }

    CollisionMotorPosition::~CollisionMotorPosition()
    {
    }

    void CollisionMotorPosition::setPositionAngle( const mt::vec3f & _position, float _angle )
    {
        m_position = _position;
        m_angle = _angle;
    }

    void CollisionMotorPosition::setPositionLookAt( const mt::vec3f & _position, const mt::vec3f & _lookAt )
    {
        m_position = _position;

        mt::vec3f d = s_normalize( _lookAt - _position );
        mt::vec3f s = s_normalize( mt::vec3f( d.z, 0.f, -d.x ) );

        float sz = std::fabs( s.z );

        // |s.z| near 1 means d had no x-z spread off the z axis, so fastSin below would get 0 or π
        // and f would be near zero. The angle is set to 0 without dividing.
        if( 1.f - 0.00001f < sz && sz < 1.00001f )
        {
            m_angle = 0.f;

            return;
        }

        float f = Transformation3D::fastSin( 1.5707964f - std::asin( s.z ) );

        // s.y is 0 by construction, so only the sign of s.x / f chooses between the two results.
        m_angle = std::atan2( s.y / f, s.x / f );
    }

    void CollisionMotorPosition::update( float _timing, CollisionObject * _object )
    {
        mt::vec3f p = _object->getWorldPosition();

        float dx = m_position.x - p.x;
        float dy = m_position.y - p.y;
        float dz = m_position.z - p.z;

        float distance = std::sqrt( dx * dx + dy * dy + dz * dz );

        bool rotated = false;
        bool moved = false;
        bool arrived = false;

        if( distance > 0.0001f )
        {
            float length = std::sqrt( dx * dx + dy * dy );

            // A target straight above or below has no direction in the plane: no move, no turn.
            if( length > 0.f )
            {
                float nx = dx / length;
                float ny = dy / length;

                if( m_moveStop == false )
                {
                    float s = _timing * m_linearSpeed * 0.001f;

                    // The step is clamped to the 3-D distance: speed 200 over 20 ms gives 4, cut
                    // to 3 when the point is 3 away.
                    if( s >= distance )
                    {
                        s = distance;
                    }

                    _object->translate( mt::vec3f( nx * s, ny * s, 0.f ) );

                    moved = true;
                }

                bool reached;
                rotated = this->turnToward_( _object, CollisionMotor::headingAngle( nx, ny ), _timing, reached );
            }
        }
        else
        {
            // At the point, _reached becomes the arrival flag. The frame that snaps to m_angle
            // reports rotated and arrived; the next frame reports arrived alone. While travelling,
            // arrived stays false.
            rotated = this->turnToward_( _object, m_angle, _timing, arrived );
        }

        this->notify_( _object, rotated, moved, arrived );
    }
}
