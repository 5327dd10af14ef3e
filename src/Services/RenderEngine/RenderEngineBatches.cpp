// RenderEngine: the frame's objects merged into batches, filled into the buffers and drawn
// pass by pass.

#include "Services/RenderEngine/RenderEngine.h"

#include "Interface/Render/EBufferLock.h"

#include "Kernel/Log/Logger.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tavik
{
    namespace
    {
        // Indices are 16 bits wide: a fill never places vertices where they cannot be addressed.
        constexpr std::uint32_t s_addressableVertices = 65536;

        // Edges that only touch count as overlapping, because the tests are strict: a.maximum.x =
        // 10 and b.minimum.x = 10 are not apart.
        bool s_isApart( const mt::box2f & _a, const mt::box2f & _b )
        {
            return _a.minimum.x > _b.maximum.x
                || _b.minimum.x > _a.maximum.x
                || _a.minimum.y > _b.maximum.y
                || _b.minimum.y > _a.maximum.y;
        }
    }

    // With m_maxVertices at 100000 this gives 65536; with 20000 it gives 20000.
    std::uint32_t RenderEngine::vertexFillCapacity_() const
    {
        return std::min( m_maxVertices, s_addressableVertices );
    }

    // Locks both 2D buffers once, walks the passes from _from and copies objects through
    // insertRenderObjects_ until one no longer fits, records that spot in _to, and unlocks both
    // buffers.
    bool RenderEngine::makeBatches_( const FillCursor & _from, FillCursor & _to )
    {
        BufferFill fill;
        // Locks only what this frame queued: 3000 queued vertices with a cap of 65536 lock 3000.
        fill.vertexCapacity = std::min( m_renderVertexCount, this->vertexFillCapacity_() );
        fill.indexCapacity = std::min( m_renderIndexCount, m_maxIndices );
        fill.vertexPosition = 0;
        fill.indexPosition = 0;

        // The fill rewrites from position 0, so the vertex lock asks for the old contents to be
        // discarded.
        fill.vertexData = static_cast<RenderVertex2D *>(m_renderSystem->lockVertexBuffer( m_vbHandle2D, 0, fill.vertexCapacity * RENDER_VERTEX2D_STRIDE, BLF_LOCK_DISCARD ));

        if( fill.vertexData == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::makeBatches_: failed to lock vertex buffer");

            return false;
        }

        fill.indexData = static_cast<RenderIndices2D *>(m_renderSystem->lockIndexBuffer( m_ibHandle2D, 0, fill.indexCapacity * sizeof( RenderIndices2D ), BLF_LOCK_NONE ));

        if( fill.indexData == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::makeBatches_: failed to lock indices buffer");

            // Left locked, the vertex buffer could not be drawn from nor locked again.
            m_renderSystem->unlockVertexBuffer( m_vbHandle2D );

            return false;
        }

        // Default result when everything fits: the cursor stands past the last pass.
        _to.pass = m_renderPassCount;
        _to.object = 0;

        for( std::uint32_t passIndex = _from.pass; passIndex != m_renderPassCount; ++passIndex )
        {
            RenderPass & pass = m_renderPasses[passIndex];

            // Only the first pass resumes mid-range; later passes start at their first object.
            std::uint32_t beginObject = passIndex == _from.pass ? _from.object : pass.beginObject;

            std::uint32_t stopObject = 0;
            if( this->insertRenderObjects_( pass, beginObject, fill, stopObject ) == false )
            {
                _to.pass = passIndex;
                _to.object = stopObject;

                break;
            }
        }

        // Both buffers are unlocked even when the fill stopped early; if unlocking the index
        // buffer fails, the vertex buffer is still released.
        if( m_renderSystem->unlockIndexBuffer( m_ibHandle2D ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::makeBatches_: failed to unlock indices buffer");

            m_renderSystem->unlockVertexBuffer( m_vbHandle2D );

            return false;
        }

        if( m_renderSystem->unlockVertexBuffer( m_vbHandle2D ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::makeBatches_: failed to unlock vertex buffer");

            return false;
        }

        return true;
    }

    // Subtracts instead of adding, so position + count cannot wrap: position 65000, count 1000,
    // capacity 65536 gives 65000 <= 64536, which is false.
    bool RenderEngine::s_fits( std::uint32_t _position, std::uint32_t _count, std::uint32_t _capacity )
    {
        return _count <= _capacity && _position <= _capacity - _count;
    }

    // Copies the object at the current positions but does not advance them; callers advance them
    // or hand the object to mergeObject_, which does.
    bool RenderEngine::insertRenderObject_( const RenderObject & _object, BufferFill & _fill ) const
    {
        if( s_fits( _fill.vertexPosition, _object.vertexCount, _fill.vertexCapacity ) == false
            || s_fits( _fill.indexPosition, _object.indexCount, _fill.indexCapacity ) == false )
        {
            return false;
        }

        std::memcpy( _fill.vertexData + _fill.vertexPosition, _object.vertexData, _object.vertexCount * sizeof( RenderVertex2D ) );

        RenderIndices2D * indices = _fill.indexData + _fill.indexPosition;
        // Rebases each index: with vertexPosition 120, object index 3 becomes 123.
        RenderIndices2D offset = static_cast<RenderIndices2D>(_fill.vertexPosition);

        for( std::uint32_t index = 0; index != _object.indexCount; ++index )
        {
            indices[index] = static_cast<RenderIndices2D>(_object.indexData[index] + offset);
        }

        return true;
    }

    // Returns false only when the buffer is full and already holds something, leaving _stopObject
    // at the first unplaced object; an object too large for an empty buffer is dropped and the
    // loop goes on.
    bool RenderEngine::insertRenderObjects_( RenderPass & _pass, std::uint32_t _beginObject, BufferFill & _fill, std::uint32_t & _stopObject )
    {
        std::uint32_t endObject = _pass.beginObject + _pass.countObject;

        for( std::uint32_t objectIndex = _beginObject; objectIndex != endObject; ++objectIndex )
        {
            RenderObject & object = m_renderObjects[objectIndex];

            // Zero vertices means the object is empty or was already placed by a merge from an
            // earlier head, which mergeNonOverlapping_ can do for later objects.
            if( object.vertexCount == 0 )
            {
                continue;
            }

            if( this->insertRenderObject_( object, _fill ) == false )
            {
                // If nothing has been copied yet, retrying in a fresh fill would fail the same
                // way, so the object is dropped instead of stopping.
                bool emptyFill = _fill.vertexPosition == 0 && _fill.indexPosition == 0;

                if( emptyFill == false )
                {
                    // The next fill goes on from here.
                    _stopObject = objectIndex;

                    return false;
                }

                // Names whichever limit the object exceeded, checking vertices first.
                if( object.vertexCount > _fill.vertexCapacity )
                {
                    LOGGER_ERROR( m_serviceProvider )("RenderEngine::insertRenderObject_ vertex buffer overrlow!");
                }
                else
                {
                    LOGGER_ERROR( m_serviceProvider )("RenderEngine::insertRenderObject_ indices buffer overrlow!");
                }

                // Larger than the whole buffer: this one object cannot be drawn, the rest can.
                object.vertexCount = 0;
                object.indexCount = 0;
                object.material = nullptr;

                continue;
            }

            // The head's range starts here; merges only append right after it, so the range stays
            // contiguous as batchVertexCount grows.
            object.minIndex = _fill.vertexPosition;
            object.startIndex = _fill.indexPosition;
            object.batchVertexCount = object.vertexCount;
            object.batchIndexCount = object.indexCount;

            _fill.vertexPosition += object.vertexCount;
            _fill.indexPosition += object.indexCount;

            // Zeroed so later loops treat the object as placed; the batch counts keep what
            // renderPass_ will draw.
            object.vertexCount = 0;
            object.indexCount = 0;

            if( m_batchMode == 1 || m_batchMode == 2 )
            {
                this->mergeFollowing_( _pass, object, _fill );
            }

            if( m_batchMode == 2 && _pass.orthogonal == true )
            {
                this->mergeNonOverlapping_( _pass, object, _fill );
            }
        }

        return true;
    }

    // Must follow a successful insertRenderObject_ of _object at the current positions, which
    // directly extend the head's range; the merged object is left with nothing to draw.
    void RenderEngine::mergeObject_( RenderObject & _head, RenderObject & _object, BufferFill & _fill )
    {
        _head.batchVertexCount += _object.vertexCount;
        _head.batchIndexCount += _object.indexCount;

        _fill.vertexPosition += _object.vertexCount;
        _fill.indexPosition += _object.indexCount;

        _object.material = nullptr;
        _object.vertexCount = 0;
        _object.indexCount = 0;
        _object.batchVertexCount = 0;
        _object.batchIndexCount = 0;

        ++m_debugInfo.batch;
    }

    // Absorbs the following objects while they share the head's material, skipping empty or
    // already placed ones; it stops at the first other material or when the buffer is full.
    void RenderEngine::mergeFollowing_( RenderPass & _pass, RenderObject & _head, BufferFill & _fill )
    {
        RenderObject * end = m_renderObjects.data() + _pass.beginObject + _pass.countObject;

        for( RenderObject * object = &_head + 1; object != end; ++object )
        {
            if( object->vertexCount == 0 || object->indexCount == 0 )
            {
                continue;
            }

            if( object->material != _head.material )
            {
                break;
            }

            if( this->insertRenderObject_( *object, _fill ) == false )
            {
                break;
            }

            this->mergeObject_( _head, *object, _fill );
        }
    }

    // Pulls same-material objects forward to the head when every still-pending object between them
    // has a box apart from theirs, so overlapping draws keep their order: with A(M), B(N), C(M)
    // and B apart from C, C is drawn with A.
    void RenderEngine::mergeNonOverlapping_( RenderPass & _pass, RenderObject & _head, BufferFill & _fill )
    {
        // The slot's newest object bounds the search.
        RenderObject * last = _pass.materialEnd[_head.material->getId() % RENDER_MATERIAL_SLOTS];

        // No object of this slot was queued after the head, so there is nothing to pull forward.
        if( last == nullptr || last <= &_head )
        {
            return;
        }

        for( RenderObject * candidate = &_head + 1; candidate < last; ++candidate )
        {
            if( candidate->vertexCount == 0 || candidate->material != _head.material )
            {
                continue;
            }

            for( RenderObject * between = &_head + 1; between != candidate; ++between )
            {
                if( between->vertexCount == 0 )
                {
                    continue;
                }

                if( s_isApart( between->bbox, candidate->bbox ) == false )
                {
                    // One overlap ends the whole search, not just this candidate, and later
                    // candidates stay in place.
                    return;
                }
            }

            if( this->insertRenderObject_( *candidate, _fill ) == false )
            {
                return;
            }

            this->mergeObject_( _head, *candidate, _fill );
        }
    }

    // Applies the pass's render target, viewport and camera matrices, then issues one indexed draw
    // per object that still has a batch, skipping buffer calls the cache shows are already set.
    void RenderEngine::renderPass_( RenderPass & _pass, std::uint32_t _beginObject, std::uint32_t _endObject )
    {
        const tessel::const_string & renderTarget = _pass.camera->getRenderTarget();

        // An empty target name leaves the current target alone, and an unchanged name avoids a
        // repeated call.
        if( renderTarget.size() != 0 && renderTarget != m_currentRenderTarget )
        {
            m_currentRenderTarget = renderTarget;

            m_renderSystem->setRenderTarget( nullptr, true );
        }

        Viewport renderViewport;
        this->calcRenderViewport_( _pass.viewport->getViewport(), renderViewport );
        m_renderSystem->setViewport( renderViewport );

        m_renderSystem->setWorldMatrix( _pass.camera->getCameraWorldMatrix() );
        m_renderSystem->setModelViewMatrix( _pass.camera->getCameraViewMatrix() );
        m_renderSystem->setProjectionMatrix( _pass.camera->getCameraProjectionMatrix() );

        for( std::uint32_t objectIndex = _beginObject; objectIndex != _endObject; ++objectIndex )
        {
            RenderObject & object = m_renderObjects[objectIndex];

            if( object.batchIndexCount == 0 )
            {
                continue;
            }

            this->updateMaterial_( object );

            // Both values go through one call, so a change in either resends both.
            if( object.indexBuffer != m_currentIndexBuffer || object.baseVertexIndex != m_currentBaseVertexIndex )
            {
                m_currentIndexBuffer = object.indexBuffer;
                m_currentBaseVertexIndex = object.baseVertexIndex;

                m_renderSystem->setIndexBuffer( m_currentIndexBuffer, m_currentBaseVertexIndex );
            }

            if( object.vertexBuffer != m_currentVertexBuffer )
            {
                m_currentVertexBuffer = object.vertexBuffer;

                m_renderSystem->setVertexBuffer( m_currentVertexBuffer );
            }

            m_renderSystem->drawIndexedPrimitive( object.material->getPrimitiveType()
                , object.baseVertexIndex
                , object.minIndex
                , object.batchVertexCount
                , object.startIndex
                , object.batchIndexCount
                );

            // Cleared so the object cannot be drawn twice, and the material reference is released.
            object.material = nullptr;
            object.batchIndexCount = 0;

            ++m_debugInfo.dips;
        }
    }

    // Maps a viewport in content coordinates into window pixels: with content 1024 wide and a
    // render viewport 2048 wide, scaleX is 2 and a begin.x of 100 becomes 200 plus the render
    // viewport's left edge.
    void RenderEngine::calcRenderViewport_( const Viewport & _viewport, Viewport & _renderViewport ) const
    {
        float scaleX = m_renderViewport.getWidth() / float( m_contentResolution.getWidth() );
        float scaleY = m_renderViewport.getHeight() / float( m_contentResolution.getHeight() );

        Viewport viewport( m_renderViewport.begin.x + _viewport.begin.x * scaleX
            , m_renderViewport.begin.y + _viewport.begin.y * scaleY
            , m_renderViewport.begin.x + _viewport.end.x * scaleX
            , m_renderViewport.begin.y + _viewport.end.y * scaleY
            );

        // Rounds to the nearest pixel before the window tests: 12.5 becomes 13.
        float x = std::floor( viewport.begin.x + 0.5f );
        float y = std::floor( viewport.begin.y + 0.5f );
        float w = std::floor( viewport.getWidth() + 0.5f );
        float h = std::floor( viewport.getHeight() + 0.5f );

        float windowWidth = float( m_windowResolution.getWidth() );
        float windowHeight = float( m_windowResolution.getHeight() );

        // Entirely off-window: with a window 1280 wide, x = 1300 yields a zero-size viewport.
        if( x >= windowWidth || y >= windowHeight || x + w <= 0.f || y + h <= 0.f )
        {
            _renderViewport = Viewport( 0.f, 0.f, 0.f, 0.f );

            return;
        }

        // A partly visible viewport is clipped to the window edge by edge.
        if( x < 0.f )
        {
            viewport.begin.x = 0.f;
        }

        if( x + w > windowWidth )
        {
            viewport.end.x = windowWidth;
        }

        if( y < 0.f )
        {
            viewport.begin.y = 0.f;
        }

        if( y + h > windowHeight )
        {
            viewport.end.y = windowHeight;
        }

        _renderViewport = viewport;
    }
}
