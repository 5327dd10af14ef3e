#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

#include <cstdint>

namespace Tavik
{
    // A mouse cursor the application hands to the platform: its file path and, where the kind
    // carries them, the file's bytes.
    class ResourceCursor
        : public ResourceReference
    {
    public:
        virtual const tessel::const_string & getPath() const = 0;

        // The cursor bytes and their count in _size; null and 0 when there are none.
        virtual const void * getBuffer( std::uint32_t & _size ) const = 0;
    };
}
