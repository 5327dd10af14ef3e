#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

#include "Interface/Render/RenderTextureInterface.h"

#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec4f.h"

namespace Tavik
{
    // The base of the resources a node draws with: a texture, an optional alpha texture, and the
    // sizes and texture coordinates of the part drawn. Subclasses fill the fields from their
    // records and load their textures in _compile.
    class ResourceImage
        : public ResourceReference
    {
    public:
        ResourceImage();
        ~ResourceImage() override;

    public:
        const RenderTextureInterfacePtr & getTexture() const noexcept
        {
            return m_texture;
        }

        const RenderTextureInterfacePtr & getTextureAlpha() const noexcept
        {
            return m_textureAlpha;
        }

        const mt::vec2f & getMaxSize() const noexcept
        {
            return m_maxSize;
        }

        const mt::vec2f & getSize() const noexcept
        {
            return m_size;
        }

        const mt::vec2f & getOffset() const noexcept
        {
            return m_offset;
        }

        const mt::vec4f & getUVImage() const noexcept
        {
            return m_uvImage;
        }

        const mt::vec4f & getUV() const noexcept
        {
            return m_uv;
        }

        const mt::vec4f & getUVScale() const noexcept
        {
            return m_uvScale;
        }

        const mt::vec4f & getUVAlpha() const noexcept
        {
            return m_uvAlpha;
        }

        bool isAlpha() const noexcept
        {
            return m_isAlpha;
        }

        bool isUVRotate() const noexcept
        {
            return m_isUVRotate;
        }

        bool isWrapU() const noexcept
        {
            return m_isWrapU;
        }

        bool isWrapV() const noexcept
        {
            return m_isWrapV;
        }

    public:
        std::size_t memoryUse() const override;

    protected:
        void _release() override;

    protected:
        // Loads the texture from the file group and sets the sizes and coordinates from it; on
        // failure nothing changes.
        bool loadImageFrame_( const tessel::const_string & _category, const tessel::const_string & _path, const tessel::const_string & _codecType );

        // Drops both textures, saying which ones went.
        void releaseTextures_();

        // What a loader starts from: the drawn part _uv, no sizes, alpha on, no rotation or wrap.
        void resetImage_( const mt::vec4f & _uv );

        // The sizes of a record: the full size, the drawn size when given (else the full one),
        // the offset when given.
        void setImageSizes_( const mt::vec2f & _maxSize, const mt::vec2f * _size, const mt::vec2f * _offset );

    protected:
        RenderTextureInterfacePtr m_texture;
        RenderTextureInterfacePtr m_textureAlpha;

        mt::vec2f m_maxSize;
        mt::vec2f m_size;
        mt::vec2f m_offset;

        mt::vec4f m_uvImage;
        mt::vec4f m_uv;
        mt::vec4f m_uvScale;
        mt::vec4f m_uvAlpha;

        bool m_isAlpha;
        bool m_isUVRotate;
        bool m_isWrapU;
        bool m_isWrapV;
    };
}
