#pragma once

#include "Scene/Node/Node.h"

namespace Tavik
{
    // A movie's scene-effect layer: draws nothing and hands its own transformation and colour,
    // as the movie animates them, to the node it is bound to (the movie's scene layer), so that
    // a movie can shake, move or fade the layer it plays in.
    class MovieSceneEffect
        : public Node
    {
    public:
        MovieSceneEffect();
        ~MovieSceneEffect() override;

    public:
        // Not owned; null unbinds.
        void setPropagateNode( Node * _propagateNode );
        Node * getPropagateNode() const
        {
            return m_propagateNode;
        }

    protected:
        void _invalidateColor() override;
        void _invalidateWorldMatrix() override;

    protected:
        Node * m_propagateNode;
    };
}
