/*
 * Implements the layer node. It makes itself its own layer, hands itself to each child added as
 * that child's layer, and takes its scene from a new parent that has one. When flagged main and
 * placed in a scene, it becomes that scene's main layer. Activation fails, with an error logged,
 * when no scene was set.
 */
#include "Scene/Layer/Layer.h"

#include "Scene/Scene/Scene.h"

#include "Interface/Render/RenderCameraInterface.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    Layer::Layer()
        : m_main( false )
        , m_size( 0.f, 0.f )
        , m_scene( nullptr )
    {
        // The layer is its own layer from construction on; setLayer ignores later calls, so this
        // link never changes.
        m_layer = this;
    }

    Layer::~Layer() = default;

    void Layer::setLayer( Layer * _layer )
    {
        (void)_layer;
    }

    Scene * Layer::getScene()
    {
        return m_scene;
    }

    void Layer::calcScreenPosition( mt::vec2f & _screen, const RenderCameraInterface * _camera, const Node * _node ) const
    {
        const mt::mat4f & view = _camera->getCameraViewMatrix();

        // Row vectors times the matrix: the translation is the last row.
        mt::vec3f screen;
        // Only x and y of the result are kept; z is dropped.
        mt::mul_v3_m4( screen, _node->getWorldPosition(), view );

        _screen.x = screen.x;
        _screen.y = screen.y;
    }

    void Layer::setMain( bool _main )
    {
        m_main = _main;

        // Clearing the flag leaves the scene's main layer as it is.
        if( m_main == true && m_scene != nullptr )
        {
            // Both setMain and setScene make this check, so either call order ends with this layer
            // as the scene's main layer.
            m_scene->setMainLayer( this );
        }
    }

    void Layer::setScene( Scene * _scene )
    {
        m_scene = _scene;

        if( m_main == true && m_scene != nullptr )
        {
            m_scene->setMainLayer( this );
        }
    }

    void Layer::_changeParent( Node * _oldParent, Node * _newParent )
    {
        (void)_oldParent;

        // Leaving a parent keeps the link; only a scene that lets the layer go clears it.
        if( _newParent == nullptr )
        {
            return;
        }

        // A new parent that is not yet in a scene leaves m_scene unchanged.
        Scene * scene = _newParent->getScene();

        if( scene == nullptr )
        {
            return;
        }

        this->setScene( scene );
    }

    void Layer::_addChildren( Node * _child )
    {
        _child->setLayer( this );
    }

    bool Layer::_activate()
    {
        // Base activation runs first, and the scene check only runs when it succeeds.
        if( Node::_activate() == false )
        {
            return false;
        }

        if( m_scene == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Layer::_activate %s not setup scene!"
                , m_name.c_str()
                );

            return false;
        }

        return true;
    }

    void Layer::_updateBoundingBox( mt::box2f & _boundingBox )
    {
        (void)_boundingBox;
    }
}
