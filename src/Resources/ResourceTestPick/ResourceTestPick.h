#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

#include "Foundation/Math/vec2f.h"

#include <cstdint>

namespace Tavik
{
    // A resource that answers whether a point, or a round cursor, touches the visible part of an
    // image. Points are in the mask's pixels, (0, 0) at its top-left corner, y downwards; the
    // alpha threshold is in 0..1.
    class ResourceTestPick
        : public ResourceReference
    {
    public:
        virtual bool testPoint( const mt::vec2f & _point, float _minAlpha ) const = 0;
        virtual bool testRadius( const mt::vec2f & _point, float _radius, float _minAlpha ) const = 0;

        virtual std::uint32_t getWidth() const = 0;
        virtual std::uint32_t getHeight() const = 0;

        // Level 0 of the mask, null when there is no mask data.
        virtual const std::uint8_t * getHitBuffer() const = 0;
    };
}
