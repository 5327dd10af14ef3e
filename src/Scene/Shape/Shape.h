#pragma once

#include "Scene/Node/Node.h"

#include "Interface/Render/RenderVertex2D.h"

#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/Math/vec4f.h"

namespace Tavik
{
    // A node that draws one textured quad: an image, or one frame of a sequence, placed inside
    // its full frame, cut by percent visibility, flipped, centred, or read rotated from an atlas.
    // Its four vertices are recomputed lazily: geometry setters redo the local corners, a world
    // matrix change only the world positions, a colour change only the colours.
    // Corners: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left, in image space.
    class Shape
        : public Node
    {
    public:
        Shape();
        ~Shape() override;

    public:
        void setMaxSize( const mt::vec2f & _maxSize );
        const mt::vec2f & getMaxSize() const
        {
            return m_maxSize;
        }

        void setSize( const mt::vec2f & _size );
        const mt::vec2f & getSize() const
        {
            return m_size;
        }

        void setOffset( const mt::vec2f & _offset );
        const mt::vec2f & getOffset() const
        {
            return m_offset;
        }

        // Left u, top v, right u, bottom v.
        void setUVImage( const mt::vec4f & _uv );
        const mt::vec4f & getUVImage() const
        {
            return m_uvImage;
        }

        void setUVAlpha( const mt::vec4f & _uv );
        const mt::vec4f & getUVAlpha() const
        {
            return m_uvAlpha;
        }

        void setWrapU( bool _wrap );
        bool getWrapU() const
        {
            return m_wrapU;
        }

        void setWrapV( bool _wrap );
        bool getWrapV() const
        {
            return m_wrapV;
        }

        void setUVRotate( bool _rotate );
        bool getUVRotate() const
        {
            return m_uvRotate;
        }

        void setCenterAlign( bool _centerAlign );
        bool getCenterAlign() const
        {
            return m_centerAlign;
        }

        void setFlipX( bool _flipX );
        bool getFlipX() const
        {
            return m_flipX;
        }

        void setFlipY( bool _flipY );
        bool getFlipY() const
        {
            return m_flipY;
        }

        // Fractions of the max size cut away: left, top, right, bottom.
        void setPercentVisibility( const mt::vec4f & _percent );
        const mt::vec4f & getPercentVisibility() const
        {
            return m_percentVisibility;
        }

        void setTextureUVOffset( const mt::vec2f & _offset );
        const mt::vec2f & getTextureUVOffset() const
        {
            return m_textureUVOffset;
        }

        void setTextureUVScale( const mt::vec2f & _scale );
        const mt::vec2f & getTextureUVScale() const
        {
            return m_textureUVScale;
        }

    public:
        void setBlendAdd( bool _blendAdd );
        bool isBlendAdd() const
        {
            return m_blendAdd;
        }

        void disableTextureColor( bool _disable );
        bool isDisableTextureColor() const
        {
            return m_disableTextureColor;
        }

    public:
        // The four corners in world space with colour and both texture coordinates, brought up
        // to date first (positions, then colours).
        const RenderVertex2D * getVerticesWM()
        {
            if( m_invalidateWorldDependent == true )
            {
                this->updateVerticesWM_();
            }

            if( m_invalidateVerticesColor == true )
            {
                this->updateVerticesColor_();
            }

            return m_verticesWM;
        }

        // The four corners in local space, brought up to date first.
        const mt::vec3f * getVerticesLocal();

        bool isInvalidateVertices() const
        {
            return m_invalidateVertices;
        }

        bool isInvalidateVerticesWM() const
        {
            return m_invalidateWorldDependent;
        }

        bool isInvalidateVerticesColor() const
        {
            return m_invalidateVerticesColor;
        }

        bool isInvalidateMaterial() const
        {
            return m_invalidateMaterial;
        }

    protected:
        void invalidateVertices_();

        // The world positions follow the transformation's flag for those kept from the world
        // matrix: a move of a parent sets it with the world matrix's own.
        void invalidateVerticesWM_()
        {
            m_invalidateWorldDependent = true;

            this->invalidateBoundingBox();
        }

        void invalidateVerticesColor_();

        void updateVertices_();
        void updateVerticesWM_();
        void updateVerticesColor_();

    public:
        // Made only as the transformation makes it: the world vertices are made from the same
        // matrix without keeping it, when nothing asked for it since it last changed.
        void updateWorldMatrix() const final;

    protected:
        void _invalidateColor() override;

        // Nothing to do: the world positions' flag and the box's are set with the world
        // matrix's. Final, as the shape tells the transformation not to call it.
        void _invalidateWorldMatrix() final
        {
        }

        // The box around the four world corners.
        void _updateBoundingBox( mt::box2f & _boundingBox ) override;

    protected:
        // What a frame reads and writes once the parent moved comes first, right after the
        // node: the flags, the local quad (four floats where the corners take twelve) and the
        // world vertices, whose flag is the transformation's m_invalidateWorldDependent. A move
        // then touches the transformation's last line and the shape's first two (the node's
        // layout table).
        bool m_invalidateVertices;
        bool m_invalidateVerticesColor;
        // The drawing type must choose its material again, and clears this when it has.
        bool m_invalidateMaterial;

        // Left x, top y, right x, bottom y: the corners' own floats.
        mt::vec4f m_quadLocal;
        RenderVertex2D m_verticesWM[4];

        // The same corners as the quad, for getVerticesLocal: past the lines a move touches.
        mt::vec3f m_verticesLocal[4];

        mt::vec2f m_maxSize;
        mt::vec2f m_size;
        mt::vec2f m_offset;

        mt::vec4f m_uvImage;
        mt::vec4f m_uvAlpha;

        mt::vec4f m_percentVisibility;

        mt::vec2f m_textureUVOffset;
        mt::vec2f m_textureUVScale;

        bool m_wrapU;
        bool m_wrapV;
        bool m_uvRotate;
        bool m_centerAlign;
        bool m_flipX;
        bool m_flipY;
        bool m_blendAdd;
        // The last solid-colour state seen; the drawing types switch materials on it.
        bool m_solid;
        bool m_disableTextureColor;
    };
}
