#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

#include "Foundation/Math/Polygon.h"

namespace Tavik
{
    // One polygon, the area of hot spots. It needs no compile: the polygon is there from load on.
    class ResourceShape
        : public ResourceReference
    {
    public:
        ResourceShape();
        ~ResourceShape() override;

    public:
        const Polygon & getPolygon() const noexcept
        {
            return m_polygon;
        }

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _loader( const Ledgrin::Metadata * _metadata ) override;

    protected:
        Polygon m_polygon;
    };
}
