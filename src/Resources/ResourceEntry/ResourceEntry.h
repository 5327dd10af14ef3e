#pragma once

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    class ResourceReference;

    // What the resource service keeps of each resource it made: the name it was made under
    // (found by that name even if the resource is renamed later), the resource and its lock.
    struct ResourceEntry
    {
        ResourceEntry( const tessel::const_string & _name, ResourceReference * _resource ) noexcept
            : name( _name )
            , resource( _resource )
            , locked( false )
        {
        }

        tessel::const_string name;
        ResourceReference * resource;
        bool locked;
    };
}
