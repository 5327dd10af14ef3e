#pragma once

#include "Modules/CollisionAnchor/CollisionAnchor.h"

#include "Scene/Node/DepthGuard.h"
#include "Scene/Node/Node.h"

namespace Tavik
{
    class CollisionMotor;

    // A circular body that collision grounds push apart from the others by radius and mass, and
    // that its motor (if any) steers from the node's update.
    class CollisionObject
        : public Node
        , public CollisionAnchored<CollisionObject>
    {
    public:
        CollisionObject();
        ~CollisionObject() override;

    public:
        void setRadius( float _radius )
        {
            m_radius = _radius;
        }

        float getRadius() const
        {
            return m_radius;
        }

        void setMass( float _mass )
        {
            m_mass = _mass;
        }

        float getMass() const
        {
            return m_mass;
        }

        // The object does not own the motor; a motor that goes leaves the object without one.
        void setMotor( CollisionMotor * _motor );
        CollisionMotor * getMotor() const;

        void setDead( bool _dead )
        {
            m_dead = _dead;
        }

        bool getDead() const
        {
            return m_dead;
        }

        void setGhost( bool _ghost )
        {
            m_ghost = _ghost;
        }

        bool getGhost() const
        {
            return m_ghost;
        }

    public:
        // Keeps the node whole while script hooks run on it: a destroy meanwhile waits.
        class Busy
        {
        public:
            explicit Busy( CollisionObject * _object )
                : m_guard( _object->m_depth )
            {
            }

        private:
            DepthGuard m_guard;
        };

    protected:
        void _update( float _current, float _timing ) override;

    protected:
        float m_radius;
        float m_mass;

        CollisionAnchorPtr<CollisionMotor> m_motor;

        bool m_ghost;
        bool m_dead;
    };
}
