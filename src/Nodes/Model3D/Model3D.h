#pragma once

#include "Scene/Animatable/Animatable.h"
#include "Scene/Node/Node.h"

#include "Interface/Data/Model3DInterface.h"
#include "Interface/Render/RenderMaterialInterface.h"
#include "Interface/Render/RenderTextureInterface.h"
#include "Interface/Render/RenderVertex2D.h"

#include <cstdint>

namespace Tavik
{
    class ResourceModel3D;
    class Camera3D;

    // Plays a baked 3D animation: one frame of a model pack at a time, its mesh drawn with the
    // model's image through a perspective camera of its own that each frame moves. Play time
    // selects the frame. A pack of no frames shows none; a pack whose counts do not fit the
    // frame arrays, or whose indices reach past its vertices, is refused.
    class Model3D
        : public Node
        , public Animatable
    {
    public:
        Model3D();
        ~Model3D() override;

    public:
        void setResourceModel3D( ResourceModel3D * _resourceModel );
        ResourceModel3D * getResourceModel3D() const
        {
            return m_resourceModel;
        }

        void setBlendAdd( bool _blendAdd );
        bool getBlendAdd() const
        {
            return m_blendAdd;
        }

        void setCurrentFrame( std::uint32_t _frame );
        std::uint32_t getCurrentFrame() const
        {
            return m_currentFrame;
        }

        float getFrameTiming() const
        {
            return m_frameTiming;
        }

        // The frame shown, null before one is selected.
        const Model3DFrame * getFrame() const
        {
            return m_frame;
        }

        Camera3D * getCamera() const
        {
            return m_camera;
        }

        const RenderMaterialInterfacePtr & getMaterial() const
        {
            return m_material;
        }

    protected:
        void _invalidateColor() override;
        void _invalidateWorldMatrix() override;
        void _updateBoundingBox( mt::box2f & _boundingBox ) override;

        bool _activate() override;
        void _deactivate() override;
        void _update( float _current, float _timing ) override;

        bool _compile() override;
        void _release() override;

        void _render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera ) override;

    protected:
        void _setTiming( float _timing ) override;
        float _getTiming() const override;
        void _setFirstFrame() override;
        void _setLastFrame() override;
        void _setReverse( bool _value ) override;
        bool _play( float _time ) override;
        bool _restart( float _time, std::uint32_t _playId ) override;
        void _stop( std::uint32_t _playId ) override;
        void _end( std::uint32_t _playId ) override;
        bool _interrupt( std::uint32_t _playId ) override;

    protected:
        const Model3DInterface * model_() const;
        bool checkModel_( const Model3DInterface * _model ) const;

        void showFrame_();

        void updateUV_();
        void updateVertices_();
        void updateVerticesColor_();
        void updateMaterial_();

    protected:
        ResourceModel3D * m_resourceModel;
        bool m_resourceModelHeld;

        float m_frameTiming;
        std::uint32_t m_currentFrame;

        RenderMaterialInterfacePtr m_material;
        bool m_invalidateMaterial;

        std::uint32_t m_textureCount;
        RenderTextureInterfacePtr m_textures[2];

        Camera3D * m_camera;

        const Model3DFrame * m_frame;

        RenderVertex2D m_vertices[Model3DFrame::maxVertices];

        std::uint32_t m_vertexCount;
        std::uint32_t m_indexCount;

        bool m_blendAdd;
        bool m_solid;

        bool m_invalidateUV;
        bool m_invalidateVertices;
        bool m_invalidateVerticesColor;
    };
}
