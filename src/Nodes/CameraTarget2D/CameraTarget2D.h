#pragma once

#include "Scene/Node/Node.h"

namespace Tavik
{
    class Camera2D;

    // Moves a 2D camera, a limited distance per unit of time, so that the middle of what it
    // shows comes to this node's world position; the vertical target may be a fixed horizon.
    // The camera is not owned: when it is destroyed first, the target lets go of it.
    class CameraTarget2D
        : public Node
    {
    public:
        CameraTarget2D();
        ~CameraTarget2D() override;

    public:
        // Only a 2D camera is kept; any other camera, or null, leaves none.
        void setCamera2D( RenderCameraInterface * _camera );
        RenderCameraInterface * getCamera2D() const;

        void setSpeed( float _speed );
        float getSpeed() const
        {
            return m_speed;
        }

        // Sets the height and turns the fixed horizon on for good.
        void setFixedHorizont( float _horizont );
        float getFixedHorizont() const
        {
            return m_horizont;
        }

        bool isFixedHorizont() const
        {
            return m_fixedHorizont;
        }

    protected:
        void _update( float _current, float _timing ) override;
        void _destroy() override;

    protected:
        void forgetCamera_();

    protected:
        Camera2D * m_camera;

        float m_speed;
        float m_horizont;

        bool m_fixedHorizont;

        friend class Camera2D;
    };
}
