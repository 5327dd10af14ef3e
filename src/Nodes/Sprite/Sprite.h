#pragma once

#include "Scene/Shape/Shape.h"

#include "Interface/Render/RenderMaterialInterface.h"
#include "Interface/Render/RenderTextureInterface.h"

#include "Foundation/Math/vec2f.h"

#include <cstdint>

namespace Tavik
{
    class ResourceImage;

    // Draws one image resource as a textured quad. While compiled it holds one reference on the
    // image and copies its sizes, texture coordinates and textures into the shape; the material
    // follows from the blend flags, the image's alpha and whether the node is opaque, and is
    // chosen again only when one of those changes.
    class Sprite
        : public Shape
    {
    public:
        Sprite();
        ~Sprite() override;

    public:
        // Another image releases the old one and recompiles a compiled node; the same image does
        // nothing.
        void setResourceImage( ResourceImage * _resourceImage );
        ResourceImage * getResourceImage() const
        {
            return m_resourceImage;
        }

        // Draws at _size instead of the image's size; recompiles even for the same size.
        void setCustomSize( const mt::vec2f & _size );
        const mt::vec2f & getCustomSize() const
        {
            return m_customSize;
        }

        bool isCustomSize() const
        {
            return m_isCustomSize;
        }

        const RenderMaterialInterfacePtr & getMaterial() const
        {
            return m_material;
        }

    protected:
        void _invalidateColor() override;

        bool _compile() override;
        void _release() override;

        void _render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera ) override;

    protected:
        // Copies the image's parameters and textures into the shape.
        void updateResource_();
        void updateMaterial_();

    protected:
        // Frame animations switch the image themselves and keep these two in step.
        ResourceImage * m_resourceImage;
        bool m_resourceImageHeld;

        mt::vec2f m_customSize;

        RenderMaterialInterfacePtr m_material;

        std::uint32_t m_textureCount;
        RenderTextureInterfacePtr m_textures[2];

        bool m_isCustomSize;
    };
}
