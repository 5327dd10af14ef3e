#pragma once

#include "Foundation/Factory/Factorable.h"
#include "Foundation/tessel/intrusive_splay_node.h"

namespace Tavik
{
    class ResourceReference;

    // A node of the resource service's name index.
    class ResourceEntry
        : public Factorable
        , public tessel::intrusive_splay_node<ResourceEntry>
    {
    public:
        ResourceEntry() noexcept
            : resource( nullptr )
            , locked( false )
        {
        }

    public:
        ResourceReference * resource;
        bool locked;
    };
}
