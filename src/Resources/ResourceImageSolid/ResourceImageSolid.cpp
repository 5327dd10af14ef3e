/*
 * Implements the solid-colour image. Loading copies the size and colour from the record and sets
 * every other image field to a fixed value, so compiling has nothing left to do.
 */
#include "Resources/ResourceImageSolid/ResourceImageSolid.h"

#include "Resources/Vellum/Meta_DataBlock.h"

namespace Tavik
{
    ResourceImageSolid::ResourceImageSolid()
    {
    }

    ResourceImageSolid::~ResourceImageSolid()
    {
    }

    void ResourceImageSolid::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    bool ResourceImageSolid::_loader( const Ledgrin::Metadata * _metadata )
    {
        // The record must really be the solid-image kind, since it is read through that layout.
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceImageSolid *>(_metadata);

        m_size = metadata->get_Size();
        // The maximum size equals the size: the rectangle is the whole image.
        m_maxSize = metadata->get_Size();
        m_offset = mt::vec2f( 0.f, 0.f );
        m_uv = mt::vec4f( 0.f, 0.f, 1.f, 1.f );
        m_color = metadata->get_Color();
        m_isAlpha = false;
        m_isWrapU = true;
        m_isWrapV = true;

        // No texture is ever made; the colour is the image's only content.
        m_texture = nullptr;

        return true;
    }

    bool ResourceImageSolid::_compile()
    {
        return true;
    }
}
