/*
 * Declares the material record that RenderMaterialManager creates and deduplicates. It holds an
 * id, the id of its first texture used to pick a bucket, a primitive type, a texture count, the
 * textures and a stage pointer it does not own.
 */
#pragma once

#include "Interface/Render/RenderMaterialInterface.h"

#include <cstdint>

namespace Tavik
{
    // A shared material: a copy of a stage, a primitive type and up to two textures.
    class RenderMaterial
        : public RenderMaterialInterface
    {
    public:
        RenderMaterial();
        ~RenderMaterial() override;

    public:
        void initialize( std::uint32_t _id, std::uint32_t _textureId, std::uint32_t _primitiveType, std::uint32_t _textureCount, const RenderTextureInterfacePtr * _textures, const RenderStage * _stage );

        // Whether this is the material of that request.
        bool equal( std::uint32_t _textureId, std::uint32_t _primitiveType, std::uint32_t _textureCount, const RenderTextureInterfacePtr * _textures, const RenderStage * _stage ) const;

    public:
        std::uint32_t getId() const override;
        std::uint32_t getTextureId() const;

        std::uint32_t getPrimitiveType() const override;
        std::uint32_t getTextureCount() const override;
        const RenderTextureInterfacePtr & getTexture( std::uint32_t _index ) const override;
        const RenderStage * getStage() const override;

    protected:
        std::uint32_t m_id;
        std::uint32_t m_textureId;
        std::uint32_t m_primitiveType;
        std::uint32_t m_textureCount;
        // Only the first m_textureCount entries are set by initialize and read by getTexture.
        RenderTextureInterfacePtr m_textures[RENDER_MATERIAL_MAX_TEXTURES];
        // Comes from the stage group's getStage in the manager; not owned or freed here.
        const RenderStage * m_stage;
    };
}
