/*
 * Caches N vertices that a derived node builds in _updateVertices. invalidateVertices ORs flags
 * together, and the next getVertices hands all collected flags to one rebuild and clears them, so
 * several invalidations between two reads cost a single rebuild.
 */
#pragma once

#include "Interface/Render/RenderVertex2D.h"

#include <cstdint>

namespace Tavik
{
    // N render vertices kept inside a node and made again, by the node, only after something
    // marked them invalid.
    template<std::uint32_t N>
    class FixedVertices
    {
    public:
        // Every flag bit starts set, so the first getVertices always builds the vertices.
        FixedVertices()
            : m_vertices()
            , m_invalidateVertices( 0xFF )
        {
        }

    public:
        const RenderVertex2D * getVertices()
        {
            if( m_invalidateVertices != 0 )
            {
                this->_updateVertices( m_vertices, m_invalidateVertices );

                m_invalidateVertices = 0;
            }

            return m_vertices;
        }

        void invalidateVertices( std::uint8_t _flags = 0xFF )
        {
            m_invalidateVertices |= _flags;
        }

        bool isInvalidateVertices() const
        {
            return m_invalidateVertices != 0;
        }

    protected:
        virtual void _updateVertices( RenderVertex2D * _vertices, std::uint8_t _flags ) = 0;

    protected:
        // Protected and non-virtual, so an object cannot be deleted through a pointer to this
        // base.
        ~FixedVertices() = default;

    protected:
        RenderVertex2D m_vertices[N];
        std::uint8_t m_invalidateVertices;
    };
}
