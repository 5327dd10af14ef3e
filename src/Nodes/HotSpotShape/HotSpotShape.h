#pragma once

#include "Nodes/HotSpot/HotSpot.h"
#include "Nodes/ResourceHolder/ResourceHolder.h"

namespace Tavik
{
    class ResourceShape;

    // A hot spot whose polygon comes from a shape resource, taken at each compile.
    class HotSpotShape final
        : public HotSpot
    {
    public:
        HotSpotShape();
        ~HotSpotShape() override;

    public:
        // A different resource gives back the old one and recompiles a compiled node at once.
        void setResourceShape( ResourceShape * _resourceShape );
        ResourceShape * getResourceShape() const
        {
            return m_resourceShape.get();
        }

    protected:
        bool _compile() override;
        void _release() override;

    protected:
        ResourceHolder<ResourceShape> m_resourceShape;
    };
}
