#pragma once

#include "Scene/Node/Node.h"

#include "Foundation/tessel/stl_allocator.h"

#include <vector>

namespace Tavik
{
    // Puts a children list in isometric draw order: greater y after smaller y, and x deciding
    // between children whose y differ by less than 0.1. A stable insertion sort over the local
    // positions, written back into the list; the markers of running walks stay where they are.
    class IsometricOrder
    {
    public:
        void sort( Node * _parent, Node::TListChildren & _children );

    protected:
        // The children in list order, kept between sorts so a frame allocates nothing.
        std::vector<Node *, tessel::stl_allocator<Node *>> m_order;
    };
}
