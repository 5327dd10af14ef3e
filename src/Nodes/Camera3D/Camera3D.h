#pragma once

#include "Nodes/WindowModeSubscription/WindowModeSubscription.h"

#include "Nodes/MatrixCamera/MatrixCamera.h"

#include "Scene/Node/Node.h"

#include "Foundation/Math/mat4f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/Resolution.h"
#include "Foundation/Viewport.h"

namespace Tavik
{
    // A perspective camera node: an eye, a view direction and an up vector, all carried through
    // the node's world matrix, a vertical field of view and an aspect factor. The frustum covers
    // the game viewport's part of the content. Matrices are made again only when read after a
    // change; a setting that would make them infinite (no field of view yet, a direction along
    // the up vector) is told once and the last good matrices stay.
    class Camera3D
        : public Node
        , public MatrixCamera
    {
    public:
        Camera3D();
        ~Camera3D() override;

    public:
        void setCameraPosition( const mt::vec3f & _position );
        void setCameraDirection( const mt::vec3f & _direction );
        void setCameraUp( const mt::vec3f & _up );
        void setCameraFov( float _fov );
        void setCameraAspect( float _aspect );
        void setCameraNear( float _near );
        void setCameraFar( float _far );
        void setCameraRightSign( float _sign );

        // Answered as set; the matrices do not use it.
        void setRenderport( const Viewport & _renderport ) override;

        const mt::vec3f & getCameraPosition() const
        {
            return m_position;
        }

        const mt::vec3f & getCameraDirection() const
        {
            return m_direction;
        }

        const mt::vec3f & getCameraUp() const
        {
            return m_up;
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

    protected:
        void invalidateMatrix_();

        // All six matrices at once: the view and the projection groups share one flag here.
        void updateMatrix_() const;
        void updateViewMatrix_() const override;
        void updateProjectionMatrix_() const override;

        // The frustum rectangle at unit distance over the game viewport's part of the content.
        Viewport frustumRectangle_() const;

    protected:
        mt::vec3f m_position;
        mt::vec3f m_direction;
        mt::vec3f m_up;

        float m_fov;
        float m_aspect;
        float m_near;
        float m_far;
        float m_rightSign;

        Viewport m_renderport;

        WindowModeSubscription m_windowMode;

        mutable bool m_badView;
        mutable bool m_badProjection;
    };
}
