#pragma once

#include "Modules/tracelane/cell_grid.h"

#include "Foundation/tessel/intrusive_ptr.h"
#include "Foundation/tessel/intrusive_ptr_base.h"

namespace Tavik
{
    // The cells of a path finder map, shared between the map and the searches that read them.
    // A shared grid is never written: the map writes into a copy of its own instead, so a search
    // on the worker thread always reads one unchanging grid. The count changes on the main
    // thread only (searches let go of their grid in their completion or their destruction there).
    class PathFinderGrid
        : public tessel::intrusive_ptr_base<PathFinderGrid>
    {
    public:
        tracelane::cell_grid cells;
    };

    typedef tessel::intrusive_ptr<PathFinderGrid> PathFinderGridPtr;
}
