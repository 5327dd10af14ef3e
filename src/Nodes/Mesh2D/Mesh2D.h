#pragma once

#include "Scene/Node/Node.h"

#include "Interface/Data/MovieFramePackInterface.h"
#include "Interface/Render/RenderMaterialInterface.h"
#include "Interface/Render/RenderTextureInterface.h"
#include "Interface/Render/RenderVertex2D.h"

#include <cstdint>

namespace Tavik
{
    class ResourceImage;

    // Draws an image through a triangle mesh of a movie frame: up to 32 vertices placed in the
    // node's space, their texture coordinates relative to the image's rectangle. The movie hands
    // it the shape of every frame it shows; the node knows nothing of time. A shape whose counts
    // do not fit its arrays, or whose indices reach past its vertices, is refused.
    class Mesh2D
        : public Node
    {
    public:
        Mesh2D();
        ~Mesh2D() override;

    public:
        void setResourceImage( ResourceImage * _resourceImage );
        ResourceImage * getResourceImage() const
        {
            return m_resourceImage;
        }

        void setBlendAdd( bool _blendAdd );
        bool getBlendAdd() const
        {
            return m_blendAdd;
        }

        // The shape stays the caller's and must live while it is the current one. False, with
        // no shape drawn, for a shape that does not fit.
        bool setFrameShape( const MovieFrameShape * _shape );
        const MovieFrameShape * getFrameShape() const
        {
            return m_shape;
        }

        const RenderMaterialInterfacePtr & getMaterial() const
        {
            return m_material;
        }

        // The vertices in use, brought up to date.
        const RenderVertex2D * getVertices();

        std::uint32_t getVertexCount() const
        {
            return m_vertexCount;
        }

    protected:
        void _invalidateColor() override;
        void _invalidateWorldMatrix() override;
        void _updateBoundingBox( mt::box2f & _boundingBox ) override;

        bool _compile() override;
        void _release() override;

        void _render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera ) override;

    protected:
        void updateUV_();
        void updateVertices_();
        void updateVerticesColor_();
        void updateMaterial_();

    protected:
        ResourceImage * m_resourceImage;
        bool m_resourceImageHeld;

        RenderMaterialInterfacePtr m_material;

        std::uint32_t m_textureCount;
        RenderTextureInterfacePtr m_textures[2];

        const MovieFrameShape * m_shape;

        RenderVertex2D m_vertices[MovieFrameShape::maxVertices];

        std::uint32_t m_vertexCount;
        std::uint32_t m_indexCount;

        bool m_blendAdd;
        bool m_solid;

        bool m_invalidateMaterial;
        bool m_invalidateUV;
        bool m_invalidateVertices;
        bool m_invalidateVerticesColor;
    };
}
