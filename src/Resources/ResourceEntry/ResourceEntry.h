#pragma once

#include "Foundation/tessel/const_string.h"

#include <new>

namespace Tavik
{
    class ResourceReference;

    // What the resource service keeps of each resource it made: the name it was made under
    // (found by that name even if the resource is renamed later), the resource and its lock.
    // The service ends the name itself, with endName, beside its resource: an entry's own end
    // leaves it, so that letting go of all entries at once walks none of them.
    struct ResourceEntry
    {
        ResourceEntry( const tessel::const_string & _name, ResourceReference * _resource ) noexcept
            : resource( _resource )
            , locked( false )
        {
            new (&name) tessel::const_string( _name );
        }

        // The name's reference goes along uncounted, on the same holder, as the entries grow.
        ResourceEntry( ResourceEntry && _other ) noexcept
            : resource( _other.resource )
            , locked( _other.locked )
        {
            new (&name) tessel::const_string( _other.name.holder(), tessel::const_string_holder::adopt_reference );
        }

        ResourceEntry( const ResourceEntry & ) = delete;
        ResourceEntry & operator = ( const ResourceEntry & ) = delete;
        ResourceEntry & operator = ( ResourceEntry && ) = delete;

        ~ResourceEntry()
        {
        }

        // Once, before the entry itself ends.
        void endName()
        {
            name.~const_string();
        }

        union
        {
            tessel::const_string name;
        };

        ResourceReference * resource;
        bool locked;
    };
}
