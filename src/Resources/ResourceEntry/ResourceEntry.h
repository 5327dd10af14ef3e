#pragma once

#include "Foundation/Factory/Factorable.h"

namespace Tavik
{
    class ResourceReference;

    // What the resource service keeps of each resource it made.
    class ResourceEntry
        : public Factorable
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
