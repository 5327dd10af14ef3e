/*
 * RenderMaterial stores the values the manager passes to initialize and answers the getters of
 * RenderMaterialInterface. equal lets the manager find an existing material for a request, and
 * getTexture guards reads beyond the texture count.
 */
#include "Services/RenderMaterial/RenderMaterial.h"

namespace Tavik
{
    namespace
    {
        // Empty pointer that getTexture can return by reference for an index beyond the texture
        // count.
        const RenderTextureInterfacePtr s_noTexture;
    }

    RenderMaterial::RenderMaterial()
        : m_id( 0 )
        , m_textureId( 0 )
        , m_primitiveType( PT_TRIANGLELIST )
        , m_textureCount( 0 )
        , m_stage( nullptr )
    {
    }

    RenderMaterial::~RenderMaterial()
    {
    }

    // Copies the first _textureCount texture pointers; the caller must keep _textureCount within
    // RENDER_MATERIAL_MAX_TEXTURES, as RenderMaterialManager::getMaterial checks. Only the stage
    // pointer is stored, not the stage's contents.
    void RenderMaterial::initialize( std::uint32_t _id, std::uint32_t _textureId, std::uint32_t _primitiveType, std::uint32_t _textureCount, const RenderTextureInterfacePtr * _textures, const RenderStage * _stage )
    {
        m_id = _id;
        m_textureId = _textureId;
        m_primitiveType = _primitiveType;
        m_textureCount = _textureCount;

        for( std::uint32_t index = 0; index != _textureCount; ++index )
        {
            m_textures[index] = _textures[index];
        }

        m_stage = _stage;
    }

    // The id is not compared. The stage is compared by address, so two wrap variants of one stage
    // differ, and the textures are compared pointer by pointer, in order.
    bool RenderMaterial::equal( std::uint32_t _textureId, std::uint32_t _primitiveType, std::uint32_t _textureCount, const RenderTextureInterfacePtr * _textures, const RenderStage * _stage ) const
    {
        if( m_textureId != _textureId || m_primitiveType != _primitiveType || m_textureCount != _textureCount || m_stage != _stage )
        {
            return false;
        }

        for( std::uint32_t index = 0; index != _textureCount; ++index )
        {
            if( m_textures[index] != _textures[index] )
            {
                return false;
            }
        }

        return true;
    }

    std::uint32_t RenderMaterial::getId() const
    {
        return m_id;
    }

    std::uint32_t RenderMaterial::getTextureId() const
    {
        return m_textureId;
    }

    std::uint32_t RenderMaterial::getPrimitiveType() const
    {
        return m_primitiveType;
    }

    std::uint32_t RenderMaterial::getTextureCount() const
    {
        return m_textureCount;
    }

    const RenderTextureInterfacePtr & RenderMaterial::getTexture( std::uint32_t _index ) const
    {
        if( _index >= m_textureCount )
        {
            return s_noTexture;
        }

        return m_textures[_index];
    }

    const RenderStage * RenderMaterial::getStage() const
    {
        return m_stage;
    }
}
