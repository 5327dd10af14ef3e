#pragma once

#include "Scene/Layer/Layer.h"

namespace Tavik
{
    // A layer that the hot-spot picker tests against, as it does a 2D layer.
    class PickingLayer
        : public Layer
    {
    public:
        void visit( Visitor * _visitor ) override;
    };
}
