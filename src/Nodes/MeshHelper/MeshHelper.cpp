/*
 * Per-vertex helpers for a 2D mesh. They map texture coordinates into an image's rectangles, give
 * all vertices one color, compute a box around the positions, and check that indices stay within
 * the vertex count.
 */
#include "Nodes/MeshHelper/MeshHelper.h"

#include "Resources/ResourceImage/ResourceImage.h"

namespace Tavik
{
    namespace Helper
    {
        mt::vec2f meshUV( const mt::vec4f & _uv, const mt::vec2f & _st, bool _rotate )
        {
            if( _rotate == false )
            {
                // E.g. uv (0.25, 0, 0.75, 0.5) with st (0.5, 1) gives (0.25 + 0.5 * 0.5, 0 + 0.5 *
                // 1) = (0.5, 0.5).
                return mt::vec2f( _uv.x + (_uv.z - _uv.x) * _st.x, _uv.y + (_uv.w - _uv.y) * _st.y );
            }

            // The s coordinate comes from t, measured back from the right edge, and the t
            // coordinate comes from s. E.g. uv (0, 0, 1, 1) with st (0, 0) gives (1, 0), and with
            // st (1, 0) gives (1, 1).
            return mt::vec2f( _uv.z - (_uv.z - _uv.x) * _st.y, _uv.y + (_uv.w - _uv.y) * _st.x );
        }

        void updateMeshUV( RenderVertex2D * _vertices, const mt::vec2f * _st, std::uint32_t _count, const ResourceImage * _image )
        {
            const mt::vec4f & uv = _image->getUVImage();
            const mt::vec4f & uvAlpha = _image->getUVAlpha();
            bool rotate = _image->isUVRotate();

            for( std::uint32_t index = 0; index != _count; ++index )
            {
                _vertices[index].uv = Helper::meshUV( uv, _st[index], rotate );
                // uv2 maps the same points into the alpha rectangle, with the same rotation.
                _vertices[index].uv2 = Helper::meshUV( uvAlpha, _st[index], rotate );
            }
        }

        void updateMeshColor( RenderVertex2D * _vertices, std::uint32_t _count, std::uint32_t _argb )
        {
            for( std::uint32_t index = 0; index != _count; ++index )
            {
                _vertices[index].color = _argb;
            }
        }

        void meshBoundingBox( mt::box2f & _box, const RenderVertex2D * _vertices, std::uint32_t _count, const mt::vec2f & _origin )
        {
            if( _count == 0 )
            {
                // The box collapses to a single point with zero area.
                mt::reset( _box, _origin );

                return;
            }

            mt::reset( _box, mt::vec2f( _vertices[0].position.x, _vertices[0].position.y ) );

            for( std::uint32_t index = 1; index != _count; ++index )
            {
                mt::add_internal_point( _box, mt::vec2f( _vertices[index].position.x, _vertices[index].position.y ) );
            }
        }

        bool checkMeshIndices( const std::uint16_t * _indices, std::uint32_t _indexCount, std::uint32_t _vertexCount )
        {
            for( std::uint32_t index = 0; index != _indexCount; ++index )
            {
                // Each 16-bit index is compared with the 32-bit count; an empty index list passes.
                if( _indices[index] >= _vertexCount )
                {
                    return false;
                }
            }

            return true;
        }
    }
}
