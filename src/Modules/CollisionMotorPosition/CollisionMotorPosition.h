#pragma once

#include "Modules/CollisionMotor/CollisionMotor.h"

#include "Foundation/Math/vec3f.h"

namespace Tavik
{
    // Drives its object to a point, heading the way it goes, then turns it to a final angle.
    class CollisionMotorPosition
        : public CollisionMotor
    {
    public:
        CollisionMotorPosition();
        ~CollisionMotorPosition() override;

    public:
        void setPositionAngle( const mt::vec3f & _position, float _angle );

        // The final angle is that of a look-at orientation towards _lookAt, which only ever
        // comes out as 0 or a half turn.
        void setPositionLookAt( const mt::vec3f & _position, const mt::vec3f & _lookAt );

        const mt::vec3f & getPosition() const
        {
            return m_position;
        }

        float getAngle() const
        {
            return m_angle;
        }

    public:
        void update( float _timing, CollisionObject * _object ) override;

    protected:
        mt::vec3f m_position;
        float m_angle;
    };
}
