#pragma once

#include "Modules/CollisionAnchor/CollisionAnchor.h"

#include "Scene/Node/DepthGuard.h"
#include "Scene/Node/Node.h"

#include "Foundation/tessel/stl_allocator.h"

#include <cstddef>
#include <vector>

namespace Tavik
{
    class CollisionObject;

    // A circular sensor: it keeps the objects inside its radius, in order of entry, and raises
    // its hooks as they enter and leave. Grounds decide who is inside (enterObject, leaveObject).
    class CollisionRadar
        : public Node
        , public CollisionAnchored<CollisionRadar>
    {
    public:
        CollisionRadar();
        ~CollisionRadar() override;

    public:
        void setRadius( float _radius )
        {
            m_radius = _radius;
        }

        float getRadius() const
        {
            return m_radius;
        }

        // Never inside this radar; an object inside it already stays listed without a leave.
        void setExceptCollisionObject( CollisionObject * _object );
        CollisionObject * getExceptCollisionObject() const;

        // Inside, accepted by the filter or not; never the excepted object.
        bool inside( CollisionObject * _object ) const;

        void setDead( bool _dead )
        {
            m_dead = _dead;
        }

        bool getDead() const
        {
            return m_dead;
        }

    public:
        // Both do nothing for the excepted object and are idempotent. Enter raises the filter
        // and then the enter hook; leave raises the leave hook for an accepted entry.
        void enterObject( CollisionObject * _object );
        void leaveObject( CollisionObject * _object );

        // Forgets the entries of objects that are gone, without a hook.
        void pruneObjects();

        std::size_t getInsideCount() const
        {
            return m_insideObjects.size();
        }

    public:
        class Busy
        {
        public:
            explicit Busy( CollisionRadar * _radar )
                : m_guard( _radar->m_depth )
            {
            }

        private:
            DepthGuard m_guard;
        };

    protected:
        virtual bool _onRadarObjectFilter( CollisionObject * _object );
        virtual void _onRadarObjectEnter( CollisionObject * _object );
        virtual void _onRadarObjectLeave( CollisionObject * _object );

    protected:
        struct InsideObject
        {
            CollisionAnchorPtr<CollisionObject> object;
            bool accepted;
        };

        std::size_t findInside_( const CollisionObject * _object ) const;

    protected:
        float m_radius;

        CollisionAnchorPtr<CollisionObject> m_exceptCollisionObject;

        typedef std::vector<InsideObject, tessel::stl_allocator<InsideObject>> TVectorInsideObjects;
        TVectorInsideObjects m_insideObjects;

        bool m_dead;
    };
}
