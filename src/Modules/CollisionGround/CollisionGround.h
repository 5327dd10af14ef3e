#pragma once

#include "Modules/CollisionAnchor/CollisionAnchor.h"

#include "Foundation/Math/vec3f.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstddef>
#include <vector>

namespace Tavik
{
    class CollisionObject;
    class CollisionRadar;

    // A set of collision objects and radars. Every update pushes overlapping objects apart and
    // lets each radar find who is inside it. Objects and radars belong to their scene: the
    // ground holds anchors to them and forgets those that are gone. Script hooks that run inside
    // an update may add and remove objects and radars: additions wait for the next update,
    // removals take effect at once.
    class CollisionGround
    {
    public:
        CollisionGround();
        ~CollisionGround();

        CollisionGround( const CollisionGround & ) = delete;
        CollisionGround & operator = ( const CollisionGround & ) = delete;

    public:
        // Joins at the next update; an object added twice is paired with itself.
        void addObject( CollisionObject * _object );
        void removeObject( CollisionObject * _object );

        void addRadar( CollisionRadar * _radar );
        void removeRadar( CollisionRadar * _radar );

        // _timing: the frame time in milliseconds.
        void update( float _timing );

    public:
        std::size_t getObjectCount() const;
        std::size_t getRadarCount() const;

    protected:
        // What the pair loop reads of an object; no script runs during the loop, so only the
        // loop's own writes change it.
        struct Body
        {
            CollisionObject * object;
            mt::vec3f position;
            float radius;
            float mass;
        };

        void resolveOverlap_( Body & _a, Body & _b, float _timing );
        void sweepRadar_( CollisionRadar * _radar );

    protected:
        typedef std::vector<CollisionAnchorPtr<CollisionObject>, tessel::stl_allocator<CollisionAnchorPtr<CollisionObject>>> TVectorObjects;
        typedef std::vector<CollisionAnchorPtr<CollisionRadar>, tessel::stl_allocator<CollisionAnchorPtr<CollisionRadar>>> TVectorRadars;

        TVectorObjects m_objects;
        TVectorObjects m_pendingObjects;
        TVectorRadars m_radars;
        TVectorRadars m_pendingRadars;

        typedef std::vector<Body, tessel::stl_allocator<Body>> TVectorBodies;
        TVectorBodies m_bodies;

        // While set, removals leave an empty entry for the end of the update to drop.
        bool m_updating;
    };
}
