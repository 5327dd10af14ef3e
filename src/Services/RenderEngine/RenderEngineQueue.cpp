// RenderEngine: the render queue of a frame, its quads and lines, and the debug vertices.

#include "Services/RenderEngine/RenderEngine.h"

#include "Kernel/Log/Logger.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Tavik
{
    namespace
    {
        // Heron's formula on the three edge lengths, in double; 3-4-5 sides give s = 6 and an area
        // of sqrt(6*3*2*1) = 6.
        double s_triangleArea( const mt::vec3f & _p, const mt::vec3f & _q, const mt::vec3f & _r )
        {
            auto edge = []( const mt::vec3f & _from, const mt::vec3f & _to ) {
                double dx = double( _to.x ) - double( _from.x );
                double dy = double( _to.y ) - double( _from.y );
                double dz = double( _to.z ) - double( _from.z );
                return std::sqrt( dx * dx + dy * dy + dz * dz );
            };

            double a = edge( _p, _q );
            double b = edge( _q, _r );
            double c = edge( _r, _p );

            double s = (a + b + c) * 0.5;

            // fabs keeps rounding from producing a tiny negative factor for a flat triangle, which
            // would make sqrt return NaN.
            return std::sqrt( s ) * std::sqrt( std::fabs( s - a ) ) * std::sqrt( std::fabs( s - b ) ) * std::sqrt( std::fabs( s - c ) );
        }
    }

    // Checks null viewport, camera and material with a log, then the object limit, then silently
    // drops null arrays; it opens a pass if needed, culls in orthogonal passes and appends the
    // object, adding its counts to the frame totals only if it survives.
    void RenderEngine::renderObject2D( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const RenderMaterialInterfacePtr & _material, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const RenderIndices2D * _indices, std::uint32_t _indexCount, const mt::box2f * _bb )
    {
        if( _viewport == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::renderObject2D viewport == NULL");

            return;
        }

        if( _camera == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::renderObject2D camera == NULL");

            return;
        }

        if( _material == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::renderObject2D _material == NULL");

            return;
        }

        // Checked before any pass opens, so a refused object leaves no empty pass behind.
        if( m_renderObjectCount == RENDER_MAX_OBJECTS )
        {
            ++m_refusedObjects;

            return;
        }

        if( _vertices == nullptr || _indices == nullptr )
        {
            return;
        }

        // A culled object still opens its pass, which then ends up with no objects.
        if( m_lastCamera != _camera || m_lastViewport != _viewport )
        {
            if( m_renderPassCount == RENDER_MAX_PASSES )
            {
                ++m_refusedPassObjects;

                return;
            }

            if( m_renderPassCount == m_renderPasses.size() )
            {
                this->growRenderPasses_();
            }

            m_lastViewport = _viewport;
            m_lastCamera = _camera;

            RenderPass & pass = m_renderPasses[m_renderPassCount++];

            pass.beginObject = m_renderObjectCount;
            pass.countObject = 0;
            pass.viewport = _viewport;
            pass.camera = _camera;
            // Pass slots are reused, so pointers from an older pass in this slot must not survive.
            std::fill( std::begin( pass.materialEnd ), std::end( pass.materialEnd ), nullptr );
            pass.orthogonal = _camera->isOrthogonalProjection();
        }

        RenderPass & pass = m_renderPasses[m_renderPassCount - 1];

        // Non-orthogonal passes keep this zero box; it is not used for culling there.
        mt::box2f bbox( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) );

        if( pass.orthogonal == true )
        {
            // A box given by the caller is used as is, without reading the vertices.
            if( _bb != nullptr )
            {
                bbox = *_bb;
            }
            else if( _vertexCount != 0 )
            {
                mt::reset( bbox, mt::vec2f( _vertices[0].position.x, _vertices[0].position.y ) );

                for( std::uint32_t index = 1; index != _vertexCount; ++index )
                {
                    mt::add_internal_point( bbox, mt::vec2f( _vertices[index].position.x, _vertices[index].position.y ) );
                }
            }

            // Culls against the camera's world renderport; a box that only touches its edge is
            // kept.
            const Viewport & renderport = _camera->getCameraRenderportWorld();

            if( bbox.minimum.x > renderport.end.x
                || renderport.begin.x > bbox.maximum.x
                || bbox.minimum.y > renderport.end.y
                || renderport.begin.y > bbox.maximum.y )
            {
                return;
            }
        }

        // Growth happens before the slot is taken, and growRenderObjects_ rebases the pass
        // pointers, so the reference below is taken afterwards.
        if( m_renderObjectCount == m_renderObjects.size() )
        {
            this->growRenderObjects_();
        }

        ++pass.countObject;

        RenderObject & object = m_renderObjects[m_renderObjectCount++];

        object.material = _material;
        object.vertexData = _vertices;
        object.vertexCount = _vertexCount;
        object.indexData = _indices;
        object.indexCount = _indexCount;
        object.bbox = bbox;
        object.vertexBuffer = m_vbHandle2D;
        object.indexBuffer = m_ibHandle2D;
        object.minIndex = 0;
        object.startIndex = 0;
        object.batchVertexCount = 0;
        object.batchIndexCount = 0;
        object.baseVertexIndex = 0;

        // Records the object as its material slot's newest, which bounds mergeNonOverlapping_.
        pass.materialEnd[_material->getId() % RENDER_MATERIAL_SLOTS] = &object;

        // Fill-rate statistics are gathered only for triangle lists and only in debug mode.
        if( m_debugMode == true && _material->getPrimitiveType() == PT_TRIANGLELIST )
        {
            this->calcQuadSquare_( _vertices, _vertexCount );
        }

        // These totals size the buffer locks in makeBatches_.
        m_renderVertexCount += _vertexCount;
        m_renderIndexCount += _indexCount;
    }

    // Doubles the queue (8000 becomes 16000) up to RENDER_MAX_OBJECTS, moves the live objects into
    // a new vector and swaps it in; it is never reached at the limit because renderObject2D
    // refuses first.
    void RenderEngine::growRenderObjects_()
    {
        std::size_t capacity = std::min<std::size_t>( m_renderObjects.size() * 2, RENDER_MAX_OBJECTS );

        TVectorRenderObjects objects( capacity );
        std::move( m_renderObjects.begin(), m_renderObjects.begin() + m_renderObjectCount, objects.begin() );

        // The open passes point at their materials' last objects: those move with the queue.
        RenderObject * oldBase = m_renderObjects.data();
        RenderObject * newBase = objects.data();

        for( std::uint32_t passIndex = 0; passIndex != m_renderPassCount; ++passIndex )
        {
            for( RenderObject *& last : m_renderPasses[passIndex].materialEnd )
            {
                if( last != nullptr )
                {
                    // Keeps each pointer at the same index, now in the new storage.
                    last = newBase + (last - oldBase);
                }
            }
        }

        m_renderObjects.swap( objects );
    }

    // Plain resizing is enough here, because nothing holds pointers into m_renderPasses.
    void RenderEngine::growRenderPasses_()
    {
        std::size_t capacity = std::min<std::size_t>( m_renderPasses.size() * 2, RENDER_MAX_PASSES );

        m_renderPasses.resize( capacity );
    }

    // Logs at most two lines per frame, however many objects were refused, then clears the counts
    // for the next frame.
    void RenderEngine::logRefusedObjects_()
    {
        if( m_refusedObjects != 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::renderObject2D max render objects %u: %u refused this frame"
                , RENDER_MAX_OBJECTS
                , m_refusedObjects
                );
        }

        if( m_refusedPassObjects != 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::renderObject2D max render passes %u: %u objects refused this frame"
                , RENDER_MAX_PASSES
                , m_refusedPassObjects
                );
        }

        m_refusedObjects = 0;
        m_refusedPassObjects = 0;
    }

    // Treats each four vertices as the triangles 0-1-2 and 0-2-3 and adds their areas as given by
    // the positions passed in; leftover vertices beyond a multiple of four are ignored.
    void RenderEngine::calcQuadSquare_( const RenderVertex2D * _vertices, std::uint32_t _vertexCount )
    {
        for( std::uint32_t quad = 0; quad != _vertexCount / 4; ++quad )
        {
            const RenderVertex2D * v = _vertices + quad * 4;

            m_debugInfo.fillrate += s_triangleArea( v[0].position, v[1].position, v[2].position );
            m_debugInfo.fillrate += s_triangleArea( v[0].position, v[2].position, v[3].position );
            m_debugInfo.triangle += 2;
        }

        ++m_debugInfo.object;
    }

    void RenderEngine::addRenderQuad( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const RenderMaterialInterfacePtr & _material, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const mt::box2f * _bb )
    {
        // Trailing vertices past a multiple of four get no indices: 10 vertices give 2 quads and
        // 12 indices.
        std::uint32_t indexCount = (_vertexCount / 4) * 6;

        if( indexCount > RENDER_MAX_QUAD_INDICES )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::addRenderQuad count %d > max count %d"
                , indexCount
                , RENDER_MAX_QUAD_INDICES
                );

            return;
        }

        // Calling through the interface pointer dispatches virtually, so an override of
        // renderObject2D takes the call.
        RenderServiceInterface * service = this;
        service->renderObject2D( _viewport, _camera, _material, _vertices, _vertexCount, m_quadIndices, indexCount, _bb );
    }

    void RenderEngine::addRenderLine( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const RenderMaterialInterfacePtr & _material, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const mt::box2f * _bb )
    {
        if( _vertexCount > RENDER_MAX_LINE_VERTICES )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::addRenderLine count %d > max count %d"
                , _vertexCount
                , RENDER_MAX_LINE_VERTICES
                );

            return;
        }

        RenderServiceInterface * service = this;
        // Lines use as many indices as vertices, all taken from the shared line index array.
        service->renderObject2D( _viewport, _camera, _material, _vertices, _vertexCount, m_lineIndices, _vertexCount, _bb );
    }

    void RenderEngine::setDebugMaterial( const RenderMaterialInterfacePtr & _debugMaterial )
    {
        m_debugMaterial = _debugMaterial;
    }

    const RenderMaterialInterfacePtr & RenderEngine::getDebugMaterial() const
    {
        return m_debugMaterial;
    }

    // Hands out consecutive slices of the pool: after 8000 vertices, a request for 500 exceeds
    // 8192 and gets nullptr.
    RenderVertex2D * RenderEngine::getDebugRenderVertex2D( std::uint32_t _count )
    {
        if( s_fits( m_debugVertexCount, _count, RENDER_MAX_DEBUG_VERTICES ) == false )
        {
            return nullptr;
        }

        RenderVertex2D * vertices = m_debugVertices + m_debugVertexCount;
        m_debugVertexCount += _count;

        return vertices;
    }
}
