/*
 * Moves a node through a copied list of 2D points at a constant speed, keeping its z, and reports
 * each stage to a script callable. initialize must succeed before prepare, which reads point 1.
 * affect then turns each timing into a distance of timing × speed and covers as many points as
 * that distance reaches. complete or stop sends the final report. Every report goes through
 * notify_ with the affector's id, the node and two points.
 */
#include "Modules/PathFinderWayAffector/PathFinderWayAffector.h"

#include "Scene/Node/Node.h"

#include "quillet/pyapi.h"
#include "quillet/type_cast.h"

namespace Tavik
{
    PathFinderWayAffector::PathFinderWayAffector()
        : m_node( nullptr )
        , m_speed( 0.f )
        , m_index( 1 )
        , m_count( 0 )
    {
    }

    PathFinderWayAffector::~PathFinderWayAffector()
    {
    }

    void PathFinderWayAffector::destroy()
    {
        this->_destroy();

        // The affector frees itself, so nothing may touch it after destroy.
        delete this;
    }

    bool PathFinderWayAffector::initialize( Node * _node, PyObject * _way, float _speed, PyObject * _callback )
    {
        // A failed callable check leaves every field as it was. A too-short way does not: it is
        // stored first and only then refused by the count test.
        if( quillet::is_callable( _callback ) == false )
        {
            return false;
        }

        // A copy of the points: a script that changes its list meanwhile cannot pull points out
        // from under the walk.
        std::size_t count = quillet::list_size( _way );

        TVectorPoints way;
        way.reserve( count );

        for( std::size_t index = 0; index != count; ++index )
        {
            way.emplace_back( quillet::extract<mt::vec2f>( quillet::list_getitem( _way, index ) ) );
        }

        m_node = _node;
        m_speed = _speed;
        m_way.swap( way );
        m_callback.reset( _callback );
        m_index = 1;
        m_count = static_cast<std::uint32_t>( count );

        return m_count > 1;
    }

    void PathFinderWayAffector::notify_( float _x0, float _y0, float _x1, float _y1, bool _started, bool _stopped, bool _ended )
    {
        // The node's script reference is taken for this one call and released after it.
        PyObject * node = Helper::newEmbedReference( m_node );

        quillet::call( m_callback.get(), "iOffffOOO"
            , static_cast<int>( m_id )
            , node
            , (double)_x0, (double)_y0, (double)_x1, (double)_y1
            , quillet::get_bool( _started )
            , quillet::get_bool( _stopped )
            , quillet::get_bool( _ended )
            );

        Helper::releaseScriptObject( node );
    }

    bool PathFinderWayAffector::prepare()
    {
        const mt::vec3f & position = m_node->getLocalPosition();
        const mt::vec2f & target = m_way[1];

        this->notify_( position.x, position.y, target.x, target.y, true, false, false );

        return true;
    }

    bool PathFinderWayAffector::affect( float _timing )
    {
        float budget = _timing * m_speed;

        if( m_index == m_count )
        {
            return true;
        }

        bool passed = false;

        // Example: timing 0.5 at speed 10 gives a budget of 5. With the node at (0,0) and points
        // (3,0) then (3,10), the first target is 3 away, so the node snaps to (3,0), the budget
        // falls to 2 and passed is set. The next target is 10 away, so the node moves 2 to (3,2),
        // and the report runs from (3,0) to (3,10).
        for( ;; )
        {
            const mt::vec2f target = m_way[m_index];
            const mt::vec3f position = m_node->getLocalPosition();

            mt::vec2f delta( target.x - position.x, target.y - position.y );
            float distance = mt::length_v2( delta );

            // A distance equal to the budget counts as reached, and the node snaps onto the point.
            if( distance > budget )
            {
                mt::vec2f step = delta * (budget / distance);

                m_node->setLocalPosition( mt::vec3f( position.x + step.x, position.y + step.y, position.z ) );

                // The point just reached is reported as the start, with the current target as the
                // end, once per frame in which a point was passed. Reaching the last point sends
                // no such report.
                if( passed == true )
                {
                    this->notify_( position.x, position.y, target.x, target.y, false, false, false );
                }

                return false;
            }

            budget -= distance;

            m_node->setLocalPosition( mt::vec3f( target.x, target.y, position.z ) );

            ++m_index;

            if( m_index == m_count )
            {
                return true;
            }

            passed = true;
        }
    }

    void PathFinderWayAffector::complete()
    {
        // Both points are the current position, marking where the walk ended.
        const mt::vec3f & position = m_node->getLocalPosition();

        this->notify_( position.x, position.y, position.x, position.y, false, false, true );
    }

    void PathFinderWayAffector::stop()
    {
        const mt::vec3f & position = m_node->getLocalPosition();

        this->notify_( position.x, position.y, position.x, position.y, false, true, false );
    }
}
