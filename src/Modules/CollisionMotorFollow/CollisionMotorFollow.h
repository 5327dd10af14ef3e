#pragma once

#include "Modules/CollisionAnchor/CollisionAnchor.h"
#include "Modules/CollisionMotor/CollisionMotor.h"

namespace Tavik
{
    // Keeps its object facing a target object and closes the gap between their edges down to a
    // minimal distance.
    class CollisionMotorFollow
        : public CollisionMotor
    {
    public:
        CollisionMotorFollow();
        ~CollisionMotorFollow() override;

    public:
        // Not owned; a target that goes leaves the motor without one, and then it rests.
        void setTarget( CollisionObject * _target );
        CollisionObject * getTarget() const;

        void setMinimalDistance( float _distance )
        {
            m_minimalDistance = _distance;
        }

        float getMinimalDistance() const
        {
            return m_minimalDistance;
        }

    public:
        void update( float _timing, CollisionObject * _object ) override;

    protected:
        CollisionAnchorPtr<CollisionObject> m_target;
        float m_minimalDistance;
    };
}
