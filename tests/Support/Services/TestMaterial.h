/*
 * A material whose id, stage, primitive type and up to two textures are all set by the test. Its
 * getters return exactly those values, and getTexture gives back an empty pointer for any index at
 * or past the set texture count. destroy deletes the object itself, and TestMaterialPtr holds it
 * through an intrusive pointer.
 */
#pragma once

#include "Interface/Render/RenderMaterialInterface.h"

#include <cstdint>

namespace Tavik
{
    // A material with an id of the test's choosing, so that id collisions can be set up.
    class TestMaterial
        : public RenderMaterialInterface
    {
    public:
        TestMaterial( std::uint32_t _id, const RenderStage * _stage, std::uint32_t _primitiveType = PT_TRIANGLELIST )
            : m_id( _id )
            , m_stage( _stage )
            , m_primitiveType( _primitiveType )
        {
        }

    public:
        void destroy() override
        {
            // Only valid for instances allocated with new.
            delete this;
        }

    public:
        std::uint32_t getId() const override
        {
            return m_id;
        }

        std::uint32_t getPrimitiveType() const override
        {
            return m_primitiveType;
        }

        std::uint32_t getTextureCount() const override
        {
            return m_textureCount;
        }

        const RenderTextureInterfacePtr & getTexture( std::uint32_t _index ) const override
        {
            // A function-local static, so there is a lasting empty pointer to return by reference
            // when the index is out of range.
            static const RenderTextureInterfacePtr none;

            return _index < m_textureCount ? m_textures[_index] : none;
        }

        const RenderStage * getStage() const override
        {
            return m_stage;
        }

    public:
        void setTextures( std::uint32_t _count, const RenderTextureInterfacePtr & _first, const RenderTextureInterfacePtr & _second = nullptr )
        {
            // _count decides how many of the slots getTexture exposes. Both slots are overwritten
            // on every call, and _second defaults to empty.
            m_textureCount = _count;
            m_textures[0] = _first;
            m_textures[1] = _second;
        }

    protected:
        std::uint32_t m_id;
        const RenderStage * m_stage;
        std::uint32_t m_primitiveType;
        // Starts at zero, so a new material reports no textures until setTextures runs.
        std::uint32_t m_textureCount = 0;
        RenderTextureInterfacePtr m_textures[2];
    };

    typedef tessel::intrusive_ptr<TestMaterial> TestMaterialPtr;
}
