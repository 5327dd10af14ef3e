#pragma once

#include "Interface/Render/RenderVertex2D.h"

#include "Foundation/Math/box2f.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec4f.h"

#include <cstdint>

namespace Tavik
{
    class ResourceImage;

    namespace Helper
    {
        // Texture coordinate (s, t) inside the rectangle _uv (left, top, right, bottom); an image
        // lying rotated in its texture swaps the axes.
        mt::vec2f meshUV( const mt::vec4f & _uv, const mt::vec2f & _st, bool _rotate );

        // Both coordinate sets of the vertices from the image's rectangles.
        void updateMeshUV( RenderVertex2D * _vertices, const mt::vec2f * _st, std::uint32_t _count, const ResourceImage * _image );

        void updateMeshColor( RenderVertex2D * _vertices, std::uint32_t _count, std::uint32_t _argb );

        // The box around the vertices in use; a mesh without vertices is the point _origin.
        void meshBoundingBox( mt::box2f & _box, const RenderVertex2D * _vertices, std::uint32_t _count, const mt::vec2f & _origin );

        // Every index below _vertexCount.
        bool checkMeshIndices( const std::uint16_t * _indices, std::uint32_t _indexCount, std::uint32_t _vertexCount );
    }
}
