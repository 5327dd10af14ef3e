#pragma once

#include "Modules/PathFinderGrid/PathFinderGrid.h"
#include "Modules/ScriptHolder/ScriptHolder.h"
#include "Modules/tracelane/grid_search.h"

#include "Foundation/Math/vec2f.h"
#include "Kernel/Thread/ThreadTask.h"

namespace Tavik
{
    class ServiceProviderInterface;

    // One request for a way across a path finder map: checked on the main thread (setup),
    // searched on the worker thread "ThreadPathFinderMap", turned into a script list of points
    // on the main thread when it completes.
    class PathFinder
        : public ThreadTask
    {
    public:
        PathFinder();
        ~PathFinder() override;

    public:
        // False for a negative coordinate, a start or goal outside the grid, or one on a blocked
        // cell. The task keeps _grid as it is now: later changes of the map do not reach it.
        bool setup( ServiceProviderInterface * _serviceProvider, const PathFinderGridPtr & _grid, const mt::vec2f & _from, const mt::vec2f & _to, float _cellSize );

        // The way as a list of vec2f with one reference for the caller; null when there is none.
        PyObject * getWayList() const;

        const tracelane::grid_search & getSearch() const
        {
            return m_search;
        }

    protected:
        bool _onRun() override;
        bool _onMain() override;
        void _onComplete( bool _successful ) override;

    protected:
        PyObject * makeWayList_() const;

    protected:
        ServiceProviderInterface * m_serviceProvider;

        mt::vec2f m_from;
        mt::vec2f m_to;
        float m_cellSize;

        PathFinderGridPtr m_grid;
        tracelane::grid_search m_search;

        ScriptHolder m_wayList;
    };

    typedef tessel::intrusive_ptr<PathFinder> PathFinderPtr;
}
