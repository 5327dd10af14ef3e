// RenderEngine: the device states sent per material and stage, their cache, the buffers, and a
// device lost and restored.

#include "Services/RenderEngine/RenderEngine.h"

#include "Interface/Render/ECompareFunction.h"
#include "Interface/Render/ECullMode.h"
#include "Interface/Render/EFillMode.h"

#include "Kernel/Log/Logger.h"

#include <algorithm>

namespace Tavik
{
    // Returns every cached device state to its starting value. Material id 0 is never handed out
    // by RenderMaterialManager, whose ids start at 1, so the next updateMaterial_ always applies
    // its material. The blend factors and enable flags set here are what
    // restoreRenderSystemStates_ later pushes to the device.
    void RenderEngine::resetStateCache_()
    {
        m_currentVertexBuffer = 0;
        m_currentIndexBuffer = 0;
        m_currentBaseVertexIndex = 0;
        m_currentVertexDeclaration = 0;
        m_currentTextureStages = 0;

        // Each cached texture stage becomes a default RenderTextureStage, the same value
        // restoreTextureStage_ stores for a single slot.
        for( RenderTextureStage & stage : m_textureStages )
        {
            stage = RenderTextureStage();
        }

        m_currentMaterialId = 0;
        m_currentStage = nullptr;
        m_currentBlendSrc = BF_ONE;
        m_currentBlendDst = BF_ZERO;
        m_depthBufferWriteEnable = false;
        m_alphaTestEnable = false;
        m_alphaBlendEnable = false;
    }

    // Back-to-back objects with the same material id skip all work. Otherwise it binds one texture
    // per slot the material uses, capped at RENDER_STAGE_TEXTURE_COUNT. It resets the slots the
    // previous material used beyond that, then hands the material's stage to updateStage_ for the
    // per-slot and blend states.
    void RenderEngine::updateMaterial_( const RenderObject & _object )
    {
        const RenderMaterialInterfacePtr & material = _object.material;

        std::uint32_t materialId = material->getId();

        if( materialId == m_currentMaterialId )
        {
            return;
        }

        m_currentMaterialId = materialId;

        // Example: the previous material used 2 slots and this one uses 1, so slot 1 is reset by
        // restoreTextureStage_ and m_currentTextureStages becomes 1.
        std::uint32_t textureCount = std::min( material->getTextureCount(), RENDER_STAGE_TEXTURE_COUNT );

        // Only slots left over from a larger previous material are reset here; slots 0 up to
        // textureCount are overwritten by the texture loop below anyway.
        if( textureCount < m_currentTextureStages )
        {
            for( std::uint32_t stage = textureCount; stage != m_currentTextureStages; ++stage )
            {
                this->restoreTextureStage_( stage );
            }
        }

        if( textureCount != m_currentTextureStages )
        {
            // The stages just enabled or reset must be compared with the stage again, even when
            // the stage itself is the one applied last.
            m_currentStage = nullptr;
        }

        m_currentTextureStages = textureCount;

        for( std::uint32_t stage = 0; stage != textureCount; ++stage )
        {
            const RenderTextureInterfacePtr & texture = material->getTexture( stage );

            // An empty slot falls back to the null texture when one exists, so the previous image
            // is not left bound there; with no null texture the slot is unbound with nullptr.
            if( texture != nullptr )
            {
                m_renderSystem->setTexture( stage, texture->getImage() );
            }
            else if( m_nullTexture != nullptr )
            {
                m_renderSystem->setTexture( stage, m_nullTexture->getImage() );
            }
            else
            {
                m_renderSystem->setTexture( stage, nullptr );
            }
        }

        this->updateStage_( material->getStage() );
    }

    // Sends only the states that differ from the cache, for the first m_currentTextureStages slots
    // and for the global depth, alpha and blend switches. A null stage leaves everything as it is.
    // A stage pointer equal to the last one applied is skipped without comparing its contents.
    void RenderEngine::updateStage_( const RenderStage * _stage )
    {
        if( _stage == m_currentStage || _stage == nullptr )
        {
            return;
        }

        m_currentStage = _stage;

        // Slots at or above m_currentTextureStages are not touched here; they keep the values
        // restoreTextureStage_ gave them.
        for( std::uint32_t index = 0; index != m_currentTextureStages; ++index )
        {
            const RenderTextureStage & stage = _stage->textureStages[index];
            RenderTextureStage & cache = m_textureStages[index];

            // Fields are compared in the same groups the render system sets together, so a change
            // in one argument resends its whole group.
            if( cache.addressU != stage.addressU || cache.addressV != stage.addressV )
            {
                cache.addressU = stage.addressU;
                cache.addressV = stage.addressV;

                m_renderSystem->setTextureAddressing( index, stage.addressU, stage.addressV );
            }

            if( cache.colorOp != stage.colorOp || cache.colorArg1 != stage.colorArg1 || cache.colorArg2 != stage.colorArg2 )
            {
                cache.colorOp = stage.colorOp;
                cache.colorArg1 = stage.colorArg1;
                cache.colorArg2 = stage.colorArg2;

                m_renderSystem->setTextureStageColorOp( index, stage.colorOp, stage.colorArg1, stage.colorArg2 );
            }

            if( cache.alphaOp != stage.alphaOp || cache.alphaArg1 != stage.alphaArg1 || cache.alphaArg2 != stage.alphaArg2 )
            {
                cache.alphaOp = stage.alphaOp;
                cache.alphaArg1 = stage.alphaArg1;
                cache.alphaArg2 = stage.alphaArg2;

                m_renderSystem->setTextureStageAlphaOp( index, stage.alphaOp, stage.alphaArg1, stage.alphaArg2 );
            }

            if( cache.texCoordIndex != stage.texCoordIndex )
            {
                cache.texCoordIndex = stage.texCoordIndex;

                m_renderSystem->setTextureStageTexCoordIndex( index, stage.texCoordIndex );
            }
        }

        // These global switches are cached once, not per slot, and compare against whatever the
        // previously applied stage left behind.
        if( m_depthBufferWriteEnable != _stage->depthBufferWriteEnable )
        {
            m_depthBufferWriteEnable = _stage->depthBufferWriteEnable;

            m_renderSystem->setDepthBufferWriteEnable( m_depthBufferWriteEnable );
        }

        if( m_alphaTestEnable != _stage->alphaTestEnable )
        {
            m_alphaTestEnable = _stage->alphaTestEnable;

            m_renderSystem->setAlphaTestEnable( m_alphaTestEnable );
        }

        if( m_alphaBlendEnable != _stage->alphaBlendEnable )
        {
            m_alphaBlendEnable = _stage->alphaBlendEnable;

            m_renderSystem->setAlphaBlendEnable( m_alphaBlendEnable );
        }

        if( m_currentBlendSrc != _stage->blendSrc )
        {
            m_currentBlendSrc = _stage->blendSrc;

            m_renderSystem->setSrcBlendFactor( m_currentBlendSrc );
        }

        if( m_currentBlendDst != _stage->blendDst )
        {
            m_currentBlendDst = _stage->blendDst;

            m_renderSystem->setDstBlendFactor( m_currentBlendDst );
        }
    }

    // Returns slot _stage to an unused state: the cache entry is reset, and the device gets no
    // texture, clamp addressing, both ops disabled, texture coordinate set 0 and no texture
    // matrix. _stage must be below RENDER_STAGE_TEXTURE_COUNT; updateMaterial_ only passes indices
    // below m_currentTextureStages.
    void RenderEngine::restoreTextureStage_( std::uint32_t _stage )
    {
        m_textureStages[_stage] = RenderTextureStage();

        m_renderSystem->setTexture( _stage, nullptr );
        m_renderSystem->setTextureAddressing( _stage, TAM_CLAMP, TAM_CLAMP );
        m_renderSystem->setTextureStageColorOp( _stage, TOP_DISABLE, TARG_TEXTURE, TARG_DIFFUSE );
        m_renderSystem->setTextureStageAlphaOp( _stage, TOP_DISABLE, TARG_TEXTURE, TARG_DIFFUSE );
        m_renderSystem->setTextureStageTexCoordIndex( _stage, 0 );
        m_renderSystem->setTextureMatrix( _stage, nullptr );
    }

    // Pushes every state to the device without comparing, so the device agrees with the cache
    // again. The fixed states are set directly: identity matrices, no culling, solid fill, depth
    // test off, alpha compare, lighting off, and linear filtering without mipmaps. Depth write,
    // alpha test, alpha blend, the blend factors and every texture slot come from the cache.
    void RenderEngine::restoreRenderSystemStates_()
    {
        // Right after onRenderSystemDeviceLost both handles are 0 here, so no buffer is bound
        // until bind2DVertexBuffer_ runs.
        m_renderSystem->setVertexBuffer( m_currentVertexBuffer );
        m_renderSystem->setIndexBuffer( m_currentIndexBuffer, m_currentBaseVertexIndex );
        // m_currentVertexDeclaration is not updated, so a later bind2DVertexBuffer_ may skip
        // resending this same format.
        m_renderSystem->setVertexDeclaration( RENDER_VERTEX2D_STRIDE, RENDER_VERTEX2D_FORMAT );

        mt::mat4f identity;
        mt::ident_m4( identity );

        m_renderSystem->setProjectionMatrix( identity );
        m_renderSystem->setModelViewMatrix( identity );
        m_renderSystem->setWorldMatrix( identity );

        m_renderSystem->setCullMode( CM_CULL_NONE );
        m_renderSystem->setFillMode( FM_SOLID );
        m_renderSystem->setDepthBufferTestEnable( false );
        m_renderSystem->setDepthBufferWriteEnable( m_depthBufferWriteEnable );
        m_renderSystem->setDepthBufferCmpFunc( CMPF_LESS_EQUAL );
        m_renderSystem->setAlphaTestEnable( m_alphaTestEnable );
        m_renderSystem->setAlphaBlendEnable( m_alphaBlendEnable );
        m_renderSystem->setAlphaCmpFunc( CMPF_GREATER_EQUAL, 1 );
        m_renderSystem->setLightingEnable( false );

        LOGGER_INFO( m_serviceProvider )("RenderEngine::restoreRenderSystemStates_ texture stages %d"
            , RENDER_STAGE_TEXTURE_COUNT
            );

        // All RENDER_STAGE_TEXTURE_COUNT slots are sent, not only the ones in use, so unused slots
        // also carry their cached settings.
        for( std::uint32_t index = 0; index != RENDER_STAGE_TEXTURE_COUNT; ++index )
        {
            const RenderTextureStage & stage = m_textureStages[index];

            m_renderSystem->setTextureAddressing( index, stage.addressU, stage.addressV );
            m_renderSystem->setTextureStageColorOp( index, stage.colorOp, stage.colorArg1, stage.colorArg2 );
            m_renderSystem->setTextureStageAlphaOp( index, stage.alphaOp, stage.alphaArg1, stage.alphaArg2 );
            m_renderSystem->setTextureStageTexCoordIndex( index, stage.texCoordIndex );
            m_renderSystem->setTextureStageFilter( index, TFT_MIPMAP, TF_NONE );
            m_renderSystem->setTextureStageFilter( index, TFT_MAGNIFICATION, TF_LINEAR );
            m_renderSystem->setTextureStageFilter( index, TFT_MINIFICATION, TF_LINEAR );
            m_renderSystem->setTextureMatrix( index, nullptr );
        }

        m_renderSystem->setSrcBlendFactor( m_currentBlendSrc );
        m_renderSystem->setDstBlendFactor( m_currentBlendDst );
    }

    // Releases and recreates the index buffer first, and only then the vertex buffer, which is
    // attempted only if the index buffer was created. Returns false when either creation yields
    // handle 0, with that handle left at 0.
    bool RenderEngine::recreate2DBuffers_()
    {
        if( m_ibHandle2D != 0 )
        {
            m_renderSystem->releaseIndexBuffer( m_ibHandle2D );

            // Clearing the cached binding makes the next bind compare against 0 and resend, even
            // if the device hands back the same handle number.
            if( m_currentIndexBuffer == m_ibHandle2D )
            {
                m_currentIndexBuffer = 0;
            }

            m_ibHandle2D = 0;
        }

        m_ibHandle2D = m_renderSystem->createIndexBuffer( m_maxIndices, false );

        if( m_ibHandle2D != 0 )
        {
            if( m_vbHandle2D != 0 )
            {
                m_renderSystem->releaseVertexBuffer( m_vbHandle2D );

                if( m_currentVertexBuffer == m_vbHandle2D )
                {
                    m_currentVertexBuffer = 0;
                }

                m_vbHandle2D = 0;
            }

            // Sized for m_maxVertices vertices of RENDER_VERTEX2D_STRIDE bytes each.
            m_vbHandle2D = m_renderSystem->createVertexBuffer( m_maxVertices, RENDER_VERTEX2D_STRIDE, true );

            if( m_vbHandle2D != 0 )
            {
                return true;
            }
        }

        LOGGER_ERROR( m_serviceProvider )("RenderEngine::recreate2DBuffers_: can't create index buffer for %d indicies"
            , m_maxIndices
            );

        return false;
    }

    // Binds the 2D vertex buffer and the 2D vertex format, each only when the cache shows
    // something else bound.
    void RenderEngine::bind2DVertexBuffer_()
    {
        if( m_currentVertexBuffer != m_vbHandle2D )
        {
            m_currentVertexBuffer = m_vbHandle2D;

            m_renderSystem->setVertexBuffer( m_currentVertexBuffer );
        }

        if( m_currentVertexDeclaration != RENDER_VERTEX2D_FORMAT )
        {
            m_currentVertexDeclaration = RENDER_VERTEX2D_FORMAT;

            m_renderSystem->setVertexDeclaration( RENDER_VERTEX2D_STRIDE, RENDER_VERTEX2D_FORMAT );
        }
    }

    // Only the buffer bindings are dropped. The buffers are recreated by
    // onRenderSystemDeviceRestored, and every other cached state is kept so it can be pushed
    // again.
    void RenderEngine::onRenderSystemDeviceLost()
    {
        LOGGER_MESSAGE( m_serviceProvider )("RenderEngine::onRenderSystemDeviceLost");

        m_currentVertexBuffer = 0;
        m_currentIndexBuffer = 0;
    }

    // Order matters: the buffers must exist before the states are pushed. bind2DVertexBuffer_ runs
    // last, so it sees m_currentVertexBuffer at 0 and binds the new vertex buffer. If the buffers
    // cannot be made, no state is restored and false is returned.
    bool RenderEngine::onRenderSystemDeviceRestored()
    {
        LOGGER_MESSAGE( m_serviceProvider )("RenderEngine::onRenderSystemDeviceRestored");

        if( this->recreate2DBuffers_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::onRenderSystemDeviceRestored invalid recreate buffers");

            return false;
        }

        this->restoreRenderSystemStates_();
        this->bind2DVertexBuffer_();

        return true;
    }
}
