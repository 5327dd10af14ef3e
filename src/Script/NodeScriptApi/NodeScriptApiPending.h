#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

#include "Scene/Animatable/Animatable.h"
#include "Scene/Node/Node.h"

namespace Tavik
{
    // Stand-ins for the node types whose libraries have not come yet: each gives its script
    // class its name, its place in the order and its bases, so scripts and the classes after it
    // see the whole family. Never made; the real type takes the stand-in's place when it comes.
    namespace ScriptPending
    {
        class Gyroscope
            : public Node
        {
        };

        class Movie
            : public Node
            , public Animatable
        {
        };

        class MovieSlot
            : public Node
        {
        };

        class MovieInternalObject
            : public Node
        {
        };

        class ResourceMovie
            : public ResourceReference
        {
        };
    }
}
