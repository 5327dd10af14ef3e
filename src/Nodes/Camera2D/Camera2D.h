#pragma once

#include "Nodes/WindowModeSubscription/WindowModeSubscription.h"

#include "Nodes/MatrixCamera/MatrixCamera.h"

#include "Scene/Node/Node.h"

#include "Foundation/Math/mat4f.h"
#include "Foundation/tessel/stl_allocator.h"
#include "Foundation/Resolution.h"
#include "Foundation/Viewport.h"

#include <vector>

namespace Tavik
{
    class CameraTarget2D;

    // An orthogonal camera node. Its world matrix places the view; the renderport, a rectangle
    // in the camera's own coordinates, is what it shows, cut to the game's viewport unless the
    // renderport is fixed. The projection, the view and the renderport in world coordinates
    // are each made again only when read after a change. A change that would make them
    // infinite (an empty renderport, a singular matrix) is told once and the last good matrices
    // stay.
    class Camera2D
        : public Node
        , public MatrixCamera
    {
    public:
        Camera2D();
        ~Camera2D() override;

    public:
        void setRenderport( const Viewport & _renderport ) override;

        void setFixedRenderport( bool _fixed );
        bool getFixedRenderport() const
        {
            return m_fixedRenderport;
        }

    public:
        const Viewport & getCameraRenderport() const override;

        bool isOrthogonalProjection() const override;

    public:
        void notifyChangeWindowResolution( bool _fullscreen, Resolution _resolution );

    protected:
        bool _activate() override;
        void _deactivate() override;
        void _invalidateWorldMatrix() override;

        // The camera targets that move this camera let go of it before it goes.
        void _destroy() override;

    protected:
        void invalidateProjection_();

        void addFollower_( CameraTarget2D * _target );
        void removeFollower_( CameraTarget2D * _target );

        void updateProjectionMatrix_() const override;
        void updateViewMatrix_() const override;

        // The renderport cut to the game viewport, through the node's world matrix and back.
        Viewport clampRenderport_() const;

    protected:
        Viewport m_renderport;

        float m_near;
        float m_far;

        WindowModeSubscription m_windowMode;

        bool m_fixedRenderport;

        // A bad projection or view is told once until a good one comes again.
        mutable bool m_badProjection;
        mutable bool m_badView;

        typedef std::vector<CameraTarget2D *, tessel::stl_allocator<CameraTarget2D *>> TVectorFollowers;
        TVectorFollowers m_followers;

        friend class CameraTarget2D;
    };
}
