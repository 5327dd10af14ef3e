#pragma once

#include "Scene/Entity/Entity.h"

namespace Tavik
{
    class Layer;

    // The entity at the root of what the player shows. It knows its main layer and the scene it
    // is nested in, and passes the application's events (the cursor leaving or entering the
    // window, focus) to its script and on to its direct sub-scenes.
    class Scene
        : public Entity
    {
    public:
        Scene();
        ~Scene() override;

    public:
        Scene * getScene() override;

    public:
        void setMainLayer( Layer * _layer )
        {
            m_mainLayer = _layer;
        }

        Layer * getMainLayer() const
        {
            return m_mainLayer;
        }

        Scene * getParentScene() const
        {
            return m_parentScene;
        }

        bool isSubScene() const
        {
            return m_parentScene != nullptr;
        }

    public:
        void onAppMouseLeave();
        void onAppMouseEnter();
        void onFocus( bool _focus );

    protected:
        void _changeParent( Node * _oldParent, Node * _newParent ) override;
        void _addChildren( Node * _child ) override;
        void _removeChildren( Node * _child ) override;

        void _setEventListener( ScriptObject * _kwds ) override;

        void _render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera ) override;

    protected:
        // Whether the scene's own handler of _event took it; _focus is the argument of onFocus
        // (null for the mouse events).
        bool askApplicationEvent_( EventId _event, ScriptObject * _focus );

        template<class F>
        void foreachSubScene_( F _f );

    protected:
        Scene * m_parentScene;
        Layer * m_mainLayer;
    };
}
