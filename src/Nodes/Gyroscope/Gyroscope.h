#pragma once

#include "Scene/Node/Node.h"

namespace Tavik
{
    // Follows its parent's position but neither its rotation nor its scale: its world matrix is
    // its local matrix moved by the parent's world position. Its children inherit the same.
    class Gyroscope
        : public Node
    {
    public:
        Gyroscope();
        ~Gyroscope() override;

    public:
        void updateWorldMatrix() const override;
    };
}
