#pragma once

#include "Modules/ScriptHolder/ScriptHolder.h"

#include "Scene/Affector/Affector.h"

#include "Foundation/Math/vec2f.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class Node;

    // Moves a node along a way of points at a constant speed, and tells a script callable when
    // it starts, passes points, ends or is stopped. Point 0 is where the node stands already.
    class PathFinderWayAffector
        : public Affector
    {
    public:
        PathFinderWayAffector();
        ~PathFinderWayAffector() override;

    public:
        void destroy() override;

    public:
        // False for a callback that cannot be called or a way of fewer than two points. The
        // points are read now: a way item that is no point raises the binding's extract error.
        bool initialize( Node * _node, PyObject * _way, float _speed, PyObject * _callback );

    public:
        bool prepare() override;
        bool affect( float _timing ) override;
        void complete() override;
        void stop() override;

    protected:
        void notify_( float _x0, float _y0, float _x1, float _y1, bool _started, bool _stopped, bool _ended );

    protected:
        Node * m_node;

        typedef std::vector<mt::vec2f, tessel::stl_allocator<mt::vec2f>> TVectorPoints;
        TVectorPoints m_way;

        float m_speed;

        ScriptHolder m_callback;

        std::uint32_t m_index;
        std::uint32_t m_count;
    };
}
