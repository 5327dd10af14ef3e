/*
 * Runs one collision step per update over objects and radars held by anchor. update merges pending
 * additions and copies live, non-ghost objects into Body records. It then pushes each overlapping
 * pair apart by mass share and sweeps each radar over all objects with enter and leave calls.
 * Last, it drops entries whose object is gone or dead. m_updating is set across the pair and radar
 * passes, so removals there only empty an entry and never shift the lists under the index loops.
 */
#include "Modules/CollisionGround/CollisionGround.h"

#include "Modules/CollisionObject/CollisionObject.h"
#include "Modules/CollisionRadar/CollisionRadar.h"

#include <algorithm>
#include <cmath>

namespace Tavik
{
    namespace
    {
        // Finds the first entry whose anchor resolves to _object and returns whether one was
        // found. With _leaveEmpty the entry is nulled so every index stays put; without it the
        // entry is swapped with the last one and popped.
        template<class V, class T>
        bool s_removeFirst( V & _vector, T * _object, bool _leaveEmpty )
        {
            for( typename V::iterator it = _vector.begin(); it != _vector.end(); ++it )
            {
                if( anchorGet( *it ) != _object )
                {
                    continue;
                }

                if( _leaveEmpty == true )
                {
                    *it = nullptr;

                    return true;
                }

                // The last element takes the freed place.
                *it = std::move( _vector.back() );
                _vector.pop_back();

                return true;
            }

            return false;
        }

        // Appends the pending entries in their order, then empties the pending list.
        template<class V>
        void s_merge( V & _vector, V & _pending )
        {
            _vector.insert( _vector.end(), _pending.begin(), _pending.end() );
            _pending.clear();
        }

        float s_distance( const mt::vec3f & _a, const mt::vec3f & _b )
        {
            float dx = _a.x - _b.x;
            float dy = _a.y - _b.y;
            float dz = _a.z - _b.z;

            return std::sqrt( dx * dx + dy * dy + dz * dz );
        }
    }

    CollisionGround::CollisionGround()
        : m_updating( false )
    {
    }

    CollisionGround::~CollisionGround()
    {
    }

    void CollisionGround::addObject( CollisionObject * _object )
    {
        if( _object == nullptr )
        {
            return;
        }

        // Holds the object's anchor, made on first use; if the object goes before the merge, the
        // entry reads null and the end of an update drops it.
        m_pendingObjects.emplace_back( _object->getAnchor() );
    }

    void CollisionGround::removeObject( CollisionObject * _object )
    {
        if( _object == nullptr )
        {
            return;
        }

        // The main list is only emptied in place during an update; the pending list is always
        // compacted, as no loop reads it.
        s_removeFirst( m_objects, _object, m_updating );
        s_removeFirst( m_pendingObjects, _object, false );
    }

    void CollisionGround::addRadar( CollisionRadar * _radar )
    {
        if( _radar == nullptr )
        {
            return;
        }

        m_pendingRadars.emplace_back( _radar->getAnchor() );
    }

    void CollisionGround::removeRadar( CollisionRadar * _radar )
    {
        if( _radar == nullptr )
        {
            return;
        }

        s_removeFirst( m_radars, _radar, m_updating );
        s_removeFirst( m_pendingRadars, _radar, false );
    }

    std::size_t CollisionGround::getObjectCount() const
    {
        return m_objects.size();
    }

    std::size_t CollisionGround::getRadarCount() const
    {
        return m_radars.size();
    }

    void CollisionGround::update( float _timing )
    {
        // Additions made by last update's hooks join before any pass runs.
        s_merge( m_objects, m_pendingObjects );
        s_merge( m_radars, m_pendingRadars );

        m_updating = true;

        // The objects that take part, gathered once: nothing else moves them during the loop,
        // and a pair reads what the earlier pairs wrote.
        m_bodies.clear();

        for( const CollisionAnchorPtr<CollisionObject> & anchor : m_objects )
        {
            CollisionObject * object = anchorGet( anchor );

            // Dead and ghost objects take no part in pushing.
            if( object == nullptr || object->getDead() == true || object->getGhost() == true )
            {
                continue;
            }

            m_bodies.emplace_back( Body{object, object->getWorldPosition(), object->getRadius(), object->getMass()} );
        }

        const std::size_t count = m_bodies.size();

        // Each unordered pair is visited once: for three bodies, (0,1), (0,2), (1,2).
        for( std::size_t i = 0; i < count; ++i )
        {
            Body & a = m_bodies[i];

            for( std::size_t j = i + 1; j < count; ++j )
            {
                Body & b = m_bodies[j];

                // Most pairs are apart: the test stays in the loop.
                if( a.radius + b.radius <= s_distance( a.position, b.position ) )
                {
                    continue;
                }

                this->resolveOverlap_( a, b, _timing );
            }
        }

        // Radar hooks run script code: entries are read by index with the size read again;
        // removals meanwhile only empty an entry, additions wait in the pending lists.
        for( std::size_t index = 0; index < m_radars.size(); ++index )
        {
            // Entries emptied by removals and radars that are gone or dead are skipped.
            CollisionRadar * radar = anchorGet( m_radars[index] );

            if( radar == nullptr || radar->getDead() == true )
            {
                continue;
            }

            this->sweepRadar_( radar );
        }

        // Cleared before compaction, which also drops the entries that removals emptied during the
        // update.
        m_updating = false;

        m_objects.erase( std::remove_if( m_objects.begin(), m_objects.end(), []( const CollisionAnchorPtr<CollisionObject> & _anchor )
        {
            CollisionObject * object = anchorGet( _anchor );

            return object == nullptr || object->getDead() == true;
        } ), m_objects.end() );

        m_radars.erase( std::remove_if( m_radars.begin(), m_radars.end(), []( const CollisionAnchorPtr<CollisionRadar> & _anchor )
        {
            CollisionRadar * radar = anchorGet( _anchor );

            return radar == nullptr || radar->getDead() == true;
        } ), m_radars.end() );
    }

    void CollisionGround::resolveOverlap_( Body & _a, Body & _b, float _timing )
    {
        mt::vec3f pa = _a.position;
        float ra = _a.radius;
        float ma = _a.mass;

        const mt::vec3f & pb = _b.position;
        float rb = _b.radius;

        // Uses the Body position, which earlier pairs in this update may already have moved.
        float d = s_distance( pa, pb );

        if( ra + rb <= d )
        {
            return;
        }

        // Near-coincident centres give no direction, so a is nudged along x: both at the origin
        // makes d 0.1.
        if( d < 0.001f )
        {
            pa.x += 0.1f;

            d = s_distance( pa, pb );
        }

        // E.g. radii 1 and 1 at distance 1.5 overlap by 0.5.
        float overlap = ra + rb - d;

        // Unit vector from a towards b.
        mt::vec3f u = (pb - pa) / s_distance( pb, pa );
        mt::vec3f push = u * overlap;

        float mb = _b.mass;

        // k scales with frame time: a 16 ms frame gives 0.16, so only that part of the overlap is
        // removed per update.
        float k = _timing * 10.f * 0.001f;

        float shareA;
        float shareB;

        // A zero mass on one side keeps that object still while the other takes the whole push.
        if( ma != 0.f && mb == 0.f )
        {
            shareA = 1.f;
            shareB = 0.f;
        }
        else if( ma == 0.f && mb != 0.f )
        {
            shareA = 0.f;
            shareB = 1.f;
        }
        else if( ma == 0.f || ma + mb == 0.f )
        {
            // Two weightless objects, or masses that cancel out: an even split.
            shareA = 0.5f;
            shareB = 0.5f;
        }
        else
        {
            // The heavier body moves less: ma 3 and mb 1 give shareA 0.25 and shareB 0.75. With
            // overlap 0.5 and k 0.16, a moves 0.02 and b moves 0.06.
            shareA = mb / (ma + mb);
            shareB = ma / (ma + mb);
        }

        // a moves away from b, and b moves along u.
        mt::vec3f newA = pa - push * (shareA * k);
        mt::vec3f newB = pb + push * (shareB * k);

        // The positions kept are the world positions the objects have after the write.
        if( shareA != 0.f )
        {
            _a.object->setWorldPosition( newA );
            _a.position = _a.object->getWorldPosition();
        }

        if( shareB != 0.f )
        {
            _b.object->setWorldPosition( newB );
            _b.position = _b.object->getWorldPosition();
        }
    }

    void CollisionGround::sweepRadar_( CollisionRadar * _radar )
    {
        CollisionRadar::Busy busy( _radar );

        // Entries of objects that are gone leave without a hook.
        _radar->pruneObjects();

        float radius = _radar->getRadius();
        mt::vec3f position = _radar->getWorldPosition();

        // Reads by index with the size read again on each step, as hooks may empty entries or add
        // pending ones.
        for( std::size_t index = 0; index < m_objects.size(); ++index )
        {
            CollisionObject * object = anchorGet( m_objects[index] );

            if( object == nullptr )
            {
                continue;
            }

            // A dead object is made to leave, so the radar lets go of it.
            if( object->getDead() == true )
            {
                _radar->leaveObject( object );

                continue;
            }

            // Ghosts neither enter nor leave.
            if( object->getGhost() == true )
            {
                continue;
            }

            float d = s_distance( position, object->getWorldPosition() );

            // Inside while the distance is within both radii: radar 5 and object 1 stay inside at
            // distance 6 and leave at 6.1.
            if( d > radius + object->getRadius() )
            {
                _radar->leaveObject( object );
            }
            else
            {
                // Called on every update for each object inside, not only when the object first
                // comes in.
                _radar->enterObject( object );
            }
        }
    }
}
