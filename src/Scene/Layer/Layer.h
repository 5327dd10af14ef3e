#pragma once

#include "Scene/Node/Node.h"

#include "Foundation/Math/vec2f.h"

namespace Tavik
{
    class Scene;

    // A node that belongs to a scene and is the layer of every node below it: it turns their
    // world positions into screen positions for a camera. The 2D layer node types derive from it.
    class Layer
        : public Node
    {
    public:
        Layer();
        ~Layer() override;

    public:
        // A layer stays its own layer.
        void setLayer( Layer * _layer ) override;

        Scene * getScene() override;

        // The position of _node on the screen seen through _camera.
        virtual void calcScreenPosition( mt::vec2f & _screen, const RenderCameraInterface * _camera, const Node * _node ) const;

    public:
        // A main layer placed in a scene becomes the scene's main layer.
        void setMain( bool _main );
        bool isMain() const
        {
            return m_main;
        }

        void setSize( const mt::vec2f & _size )
        {
            m_size = _size;
        }

        const mt::vec2f & getSize() const
        {
            return m_size;
        }

        void setScene( Scene * _scene );

    protected:
        void _changeParent( Node * _oldParent, Node * _newParent ) override;
        void _addChildren( Node * _child ) override;

        bool _activate() override;

        void _updateBoundingBox( mt::box2f & _boundingBox ) override;

    protected:
        bool m_main;
        mt::vec2f m_size;
        Scene * m_scene;
    };
}
