/*
 * Gives a layer an optional rectangle of its own. Setting one makes a Camera2D and a
 * RenderViewport through the node service, adds both as children, sizes them to the rectangle and
 * installs them as the layer's render camera and viewport. Deactivation destroys the pair but
 * keeps m_viewport and m_hasViewport, so activation rebuilds the pair from them. removeViewport
 * clears the flag and destroys the pair. When the pair already exists, createRenderViewport_ only
 * resizes and reinstalls it.
 */
#include "Nodes/Layer2D/Layer2D.h"

#include "Nodes/Camera2D/Camera2D.h"
#include "Nodes/RenderViewport/RenderViewport.h"

#include "Interface/Scene/NodeServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/Stringize/StringizeHelper.h"

namespace Tavik
{
    Layer2D::Layer2D()
        : m_viewport( 0.f, 0.f, 0.f, 0.f )
        , m_camera( nullptr )
        , m_renderViewport( nullptr )
        , m_hasViewport( false )
    {
    }

    Layer2D::~Layer2D()
    {
    }

    void Layer2D::visit( Visitor * _visitor )
    {
        // Visitors that are not written for Layer2D are ignored; only a matching ConcreteVisitor
        // receives this node.
        ConcreteVisitor<Layer2D> * concrete = dynamic_cast<ConcreteVisitor<Layer2D> *>(_visitor);

        if( concrete == nullptr )
        {
            return;
        }

        concrete->accept( this );
    }

    void Layer2D::setViewport( const Viewport & _viewport )
    {
        m_viewport = _viewport;
        // The flag stays set even when creation below fails, so a later _activate tries again with
        // this rectangle.
        m_hasViewport = true;

        // Runs whether or not the layer is active; with a pair already made, this only resizes and
        // reinstalls it.
        this->createRenderViewport_();
    }

    void Layer2D::removeViewport()
    {
        if( m_hasViewport == false )
        {
            return;
        }

        // Cleared first, so a later _activate or _deactivate no longer makes or destroys the pair
        // for this layer.
        m_hasViewport = false;

        this->destroyRenderViewport_();
    }

    mt::vec2f Layer2D::cameraToLocal( const RenderCameraInterface * _camera, const mt::vec2f & _point ) const
    {
        const Viewport & renderport = _camera->getCameraRenderport();

        // Only the renderport's offset is added; _point is not scaled, and no state of the layer
        // is read. E.g. the point (10, 5) with a renderport beginning at (100, 50) gives (110,
        // 55).
        return mt::vec2f( _point.x + renderport.begin.x, _point.y + renderport.begin.y );
    }

    bool Layer2D::_activate()
    {
        // The base layer activates first; if it fails, no camera or viewport node is made.
        if( Layer::_activate() == false )
        {
            return false;
        }

        if( m_hasViewport == true )
        {
            // Rebuilds the pair that _deactivate destroyed; a failure is logged inside and does
            // not fail activation.
            this->createRenderViewport_();
        }

        return true;
    }

    void Layer2D::_deactivate()
    {
        if( m_hasViewport == true )
        {
            // The pair goes before the base layer deactivates, the reverse of the order in
            // _activate.
            this->destroyRenderViewport_();
        }

        Layer::_deactivate();
    }

    bool Layer2D::createRenderViewport_()
    {
        // Only a missing pair is made. Both pointers are set together, so one null pointer stands
        // for both.
        if( m_renderViewport == nullptr )
        {
            NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );

            // A missing node service counts as a failed camera.
            Node * camera = nodeService != nullptr ? nodeService->createNode( Helper::stringizeString( m_serviceProvider, "Camera2D" ) ) : nullptr;
            Camera2D * camera2D = dynamic_cast<Camera2D *>(camera);

            // A node of another type is destroyed rather than kept.
            if( camera2D == nullptr )
            {
                if( camera != nullptr )
                {
                    camera->destroy();
                }

                LOGGER_ERROR( m_serviceProvider )("Layer2D::createRenderViewport_ %s invalid create Camera2D"
                    , m_name.c_str()
                    );

                return false;
            }

            // nodeService cannot be null here, because the camera was made through it.
            Node * viewport = nodeService->createNode( Helper::stringizeString( m_serviceProvider, "RenderViewport" ) );
            RenderViewport * renderViewport = dynamic_cast<RenderViewport *>(viewport);

            if( renderViewport == nullptr )
            {
                if( viewport != nullptr )
                {
                    viewport->destroy();
                }

                // The camera alone is of no use, and a retry makes a new one.
                camera2D->destroy();

                LOGGER_ERROR( m_serviceProvider )("Layer2D::createRenderViewport_ %s invalid create RenderViewport"
                    , m_name.c_str()
                    );

                return false;
            }

            // Stored only after both nodes exist, so any failure above leaves both members null.
            m_camera = camera2D;
            m_renderViewport = renderViewport;

            this->addChildren( m_camera );
            this->addChildren( m_renderViewport );
        }

        // Both nodes take the same rectangle: it becomes the camera's renderport and the viewport
        // node's area.
        m_camera->setRenderport( m_viewport );
        m_renderViewport->setViewport( m_viewport );

        this->setRenderCamera( m_camera );
        this->setRenderViewport( m_renderViewport );

        return true;
    }

    void Layer2D::destroyRenderViewport_()
    {
        // The members and the layer's render camera and viewport are cleared before the nodes are
        // destroyed. As a result, nothing left on the layer points at a destroyed node.
        RenderViewport * renderViewport = m_renderViewport;
        Camera2D * camera = m_camera;

        m_renderViewport = nullptr;
        m_camera = nullptr;

        this->setRenderCamera( nullptr );
        this->setRenderViewport( nullptr );

        if( renderViewport != nullptr )
        {
            renderViewport->destroy();
        }

        if( camera != nullptr )
        {
            camera->destroy();
        }
    }
}
