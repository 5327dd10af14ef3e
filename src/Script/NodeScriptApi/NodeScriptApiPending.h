#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

#include "Nodes/Sprite/Sprite.h"

#include "Scene/Animatable/Animatable.h"
#include "Scene/Node/Node.h"

namespace Tavik
{
    // Stand-ins for the node types whose libraries have not come yet: each gives its script
    // class its name, its place in the order and its bases, so scripts and the classes after it
    // see the whole family. Never made; the real type takes the stand-in's place when it comes.
    namespace ScriptPending
    {
        class ParticleEmitter
            : public Node
            , public Animatable
        {
        };

        class SoundEmitter
            : public Node
            , public Animatable
        {
        };

        class HotSpot
            : public Node
        {
        };

        class HotSpotImage
            : public HotSpot
        {
        };

        class HotSpotShape
            : public HotSpot
        {
        };

        class Landscape2D
            : public Node
        {
        };

        class Animation
            : public Sprite
            , public Animatable
        {
        };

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
