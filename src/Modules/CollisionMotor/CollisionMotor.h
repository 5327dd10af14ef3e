#pragma once

#include "Modules/CollisionAnchor/CollisionAnchor.h"
#include "Modules/ScriptHolder/ScriptHolder.h"

#include <cstdint>

namespace Tavik
{
    class CollisionObject;

    // Steers one object (or several, which then share its reports) every frame, and tells its
    // script callable each time the (rotated, moved, arrived) triple changes. Speeds are per
    // second; frame times arrive in milliseconds.
    class CollisionMotor
        : public CollisionAnchored<CollisionMotor>
    {
    public:
        CollisionMotor();
        virtual ~CollisionMotor();

        CollisionMotor( const CollisionMotor & ) = delete;
        CollisionMotor & operator = ( const CollisionMotor & ) = delete;

    public:
        virtual void update( float _timing, CollisionObject * _object ) = 0;

    public:
        void setCallback( PyObject * _callback );

        void setLinearSpeed( float _speed )
        {
            m_linearSpeed = _speed;
        }

        float getLinearSpeed() const
        {
            return m_linearSpeed;
        }

        void setAngularSpeed( float _speed )
        {
            m_angularSpeed = _speed;
        }

        float getAngularSpeed() const
        {
            return m_angularSpeed;
        }

        void setMoveStop( bool _moveStop )
        {
            m_moveStop = _moveStop;
        }

        bool getMoveStop() const
        {
            return m_moveStop;
        }

    public:
        // Angles in radians. normalizeAngle brings an angle into [0, 2π]; angleDelta is the
        // signed shortest turn between two normalised angles (half a circle is negative when
        // _to ≤ _from); headingAngle is the heading of a direction, 0 along +x and negative for
        // +y; angleSector is the report's sector (0 to 7) of a heading.
        static float normalizeAngle( float _angle );
        static float angleDelta( float _from, float _to );
        static float headingAngle( float _nx, float _ny );
        static std::uint32_t angleSector( float _heading );

    protected:
        // Turns _object towards _goal by this frame's step; true when it had to turn. _reached
        // tells whether the heading is there now.
        bool turnToward_( CollisionObject * _object, float _goal, float _timing, bool & _reached ) const;

        void notify_( CollisionObject * _object, bool _rotated, bool _moved, bool _arrived );

    protected:
        float m_linearSpeed;
        float m_angularSpeed;
        bool m_moveStop;

        bool m_lastRotate;
        bool m_lastMove;
        bool m_lastArrive;

        ScriptHolder m_callback;
    };
}
