/*
 * Registers named render stages in a name-sorted vector searched by binary search. It hands out
 * materials deduplicated within buckets keyed by first-texture id modulo RENDER_MATERIAL_BUCKETS.
 * initialize must run first: it hooks the material factory to releaseMaterial and registers the
 * built-in stages. Released materials leave their bucket, and their ids are reused through
 * m_freeIds.
 */
#include "Services/RenderMaterialManager/RenderMaterialManager.h"

#include "Foundation/Factory/MethodFactoryListenerInterface.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <algorithm>
#include <cstring>

SERVICE_FACTORY( RenderMaterialManager, Tavik::RenderMaterialServiceInterface, Tavik::RenderMaterialManager )

namespace Tavik
{
    namespace
    {
        // Comparator for std::lower_bound over m_stages; lookups rely on m_stages staying sorted
        // by name, which createRenderStage keeps by inserting at the lower_bound position.
        struct StageLess
        {
            bool operator () ( const std::pair<tessel::const_string, RenderStageGroup *> & _entry, const tessel::const_string & _name ) const
            {
                return _entry.first < _name;
            }
        };

        // Fills the color, alpha and texture-coordinate fields of one texture stage and leaves its
        // addressing fields as they were.
        void s_textureStage( RenderTextureStage & _stage, std::uint32_t _colorOp, std::uint32_t _colorArg1, std::uint32_t _colorArg2, std::uint32_t _alphaOp, std::uint32_t _alphaArg1, std::uint32_t _alphaArg2, std::uint32_t _texCoordIndex )
        {
            _stage.colorOp = _colorOp;
            _stage.colorArg1 = _colorArg1;
            _stage.colorArg2 = _colorArg2;
            _stage.alphaOp = _alphaOp;
            _stage.alphaArg1 = _alphaArg1;
            _stage.alphaArg2 = _alphaArg2;
            _stage.texCoordIndex = _texCoordIndex;
        }

        // One row of the built-in stage table.
        struct BuiltInStage
        {
            const char * name;
            // Fields whose names end in 0 (colorOp0, colorArg01, colorArg02 and the alpha ones)
            // describe texture stage 0, and those ending in 1 describe texture stage 1; stage 0
            // always reads coordinate set 0.
            std::uint32_t colorOp0, colorArg01, colorArg02;
            std::uint32_t alphaOp0, alphaArg01, alphaArg02;
            std::uint32_t colorOp1, colorArg11, colorArg12;
            std::uint32_t alphaOp1, alphaArg11, alphaArg12;
            std::uint32_t texCoordIndex1;
            std::uint32_t blendSrc, blendDst;
            bool alphaBlend;
        };

        // Short aliases that keep each row of s_builtInStages on one line.
        constexpr std::uint32_t MOD = TOP_MODULATE;
        constexpr std::uint32_t SEL1 = TOP_SELECTARG1;
        constexpr std::uint32_t SEL2 = TOP_SELECTARG2;
        constexpr std::uint32_t OFF = TOP_DISABLE;
        constexpr std::uint32_t TEX = TARG_TEXTURE;
        constexpr std::uint32_t DIF = TARG_DIFFUSE;
        constexpr std::uint32_t CUR = TARG_CURRENT;

        // Each row becomes one named stage. For example, ExternalAlpha colors stage 0 by texture
        // times diffuse and takes its alpha from diffuse; stage 1 keeps that color and multiplies
        // alpha by its own texture, read through coordinate set 1. Rows with BF_ONE as destination
        // blend additively.
        const BuiltInStage s_builtInStages[] = {
            {"BlendSprite", MOD, TEX, DIF, MOD, TEX, DIF, OFF, TEX, DIF, OFF, TEX, DIF, 0, BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA, true},
            {"SolidSprite", MOD, TEX, DIF, MOD, TEX, DIF, OFF, TEX, DIF, OFF, TEX, DIF, 0, BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA, false},
            {"Accumulator", SEL1, TEX, DIF, MOD, TEX, DIF, OFF, TEX, DIF, OFF, TEX, DIF, 0, BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA, true},
            {"ExternalAlpha", MOD, TEX, DIF, SEL1, DIF, DIF, SEL1, CUR, DIF, MOD, TEX, CUR, 1, BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA, true},
            {"ExternalAlphaIntensive", MOD, TEX, DIF, SEL1, DIF, DIF, SEL1, CUR, DIF, MOD, TEX, CUR, 1, BF_SOURCE_ALPHA, BF_ONE, true},
            {"ExternalAlpha_OnlyColor", SEL1, DIF, DIF, SEL1, DIF, DIF, SEL1, CUR, DIF, MOD, TEX, CUR, 1, BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA, true},
            {"ExternalAlphaIntensive_OnlyColor", SEL1, DIF, DIF, SEL1, DIF, DIF, SEL1, CUR, DIF, MOD, TEX, CUR, 1, BF_SOURCE_ALPHA, BF_ONE, true},
            {"OnlyColor", SEL2, TEX, DIF, MOD, TEX, DIF, OFF, TEX, DIF, OFF, TEX, DIF, 0, BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA, true},
            {"Debug", SEL2, TEX, DIF, SEL2, TEX, DIF, OFF, TEX, DIF, OFF, TEX, DIF, 0, BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA, false},
            {"ParticleIntensive", MOD, TEX, DIF, MOD, TEX, DIF, OFF, TEX, DIF, OFF, TEX, DIF, 0, BF_SOURCE_ALPHA, BF_ONE, true},
            {"ParticleBlend", MOD, TEX, DIF, MOD, TEX, DIF, OFF, TEX, DIF, OFF, TEX, DIF, 0, BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA, true},
        };
    }

    RenderMaterialManager::RenderMaterialManager()
        : m_enumerator( 0 )
    {
    }

    RenderMaterialManager::~RenderMaterialManager()
    {
        // Materials may outlive the manager in their holders' hands: they must not call back.
        m_factoryMaterials.setListener( nullptr );

        this->finalize();
    }

    // The listener lets the material factory call releaseMaterial. getMaterial only finds stages
    // registered here or later through createRenderStage.
    bool RenderMaterialManager::initialize()
    {
        typedef MethodFactoryListenerInterface<RenderMaterialManager, void (RenderMaterialManager::*)(RenderMaterial *), RenderMaterial> TListener;
        m_factoryMaterials.setListener( FactoryListenerInterfacePtr( new TListener( this, &RenderMaterialManager::releaseMaterial ) ) );

        this->createBuiltInStages_();

        return true;
    }

    // Built-in stages never enable depth write or alpha test; a row whose name is already
    // registered would be rejected by createRenderStage.
    void RenderMaterialManager::createBuiltInStages_()
    {
        for( const BuiltInStage & row : s_builtInStages )
        {
            RenderStage stage;

            s_textureStage( stage.textureStages[0], row.colorOp0, row.colorArg01, row.colorArg02, row.alphaOp0, row.alphaArg01, row.alphaArg02, 0 );
            s_textureStage( stage.textureStages[1], row.colorOp1, row.colorArg11, row.colorArg12, row.alphaOp1, row.alphaArg11, row.alphaArg12, row.texCoordIndex1 );

            stage.blendSrc = row.blendSrc;
            stage.blendDst = row.blendDst;
            stage.depthBufferWriteEnable = false;
            stage.alphaTestEnable = false;
            stage.alphaBlendEnable = row.alphaBlend;

            tessel::const_string name = Helper::stringizeString( m_serviceProvider, row.name, std::strlen( row.name ) );

            this->createRenderStage( name, stage );
        }
    }

    // Destroys every stage group, then empties the buckets; it is also called from the destructor,
    // where a second call finds empty containers.
    void RenderMaterialManager::finalize()
    {
        for( TPairStage & entry : m_stages )
        {
            entry.second->destroy();
        }

        m_stages.clear();

        for( TVectorMaterials & bucket : m_materials )
        {
            bucket.clear();
        }
    }

    // Ignores both arguments and always returns nullptr.
    void * RenderMaterialManager::reservedOperation( void * _first, void * _second )
    {
        (void)_first;
        (void)_second;

        return nullptr;
    }

    // A name already present is rejected with false and an error log. Otherwise a factory-made
    // group initialized from _stage is inserted where m_stages stays sorted.
    bool RenderMaterialManager::createRenderStage( const tessel::const_string & _name, const RenderStage & _stage )
    {
        TVectorStages::iterator found = std::lower_bound( m_stages.begin(), m_stages.end(), _name, StageLess() );

        if( found != m_stages.end() && found->first == _name )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::createRenderStage: RenderStage '%s' is already created!"
                , _name.c_str()
                );

            return false;
        }

        RenderStageGroup * group = m_factoryStageGroups.createObject();
        group->initialize( _stage );

        m_stages.insert( found, TPairStage( _name, group ) );

        return true;
    }

    // Returns nullptr for an unknown stage name or an unusable texture list; otherwise it returns
    // the live material equal to the request, or makes a new one. The wrap flags pick the stage
    // variant from the group, so they take part in matching through the stage pointer.
    RenderMaterialInterfacePtr RenderMaterialManager::getMaterial( const tessel::const_string & _stageName, bool _wrapU, bool _wrapV, std::uint32_t _primitiveType, std::uint32_t _textureCount, const RenderTextureInterfacePtr * _textures )
    {
        TVectorStages::const_iterator found = std::lower_bound( m_stages.begin(), m_stages.end(), _stageName, StageLess() );

        if( found == m_stages.end() || found->first != _stageName )
        {
            return nullptr;
        }

        // More textures than a material holds cannot be honoured; nor can textures that are not there.
        if( _textureCount > RENDER_MATERIAL_MAX_TEXTURES || (_textureCount != 0 && _textures == nullptr) )
        {
            return nullptr;
        }

        const RenderStage * stage = found->second->getStage( _wrapU, _wrapV );

        // With no textures, or a null first texture, the id stays 0 and the material goes to
        // bucket 0.
        std::uint32_t textureId = 0;
        if( _textureCount != 0 && _textures[0] != nullptr )
        {
            textureId = _textures[0]->getId();
        }

        // Only materials with the same first-texture id modulo RENDER_MATERIAL_BUCKETS are
        // searched; with a bucket count of 16, texture ids 5 and 21 share a bucket and are told
        // apart by equal.
        TVectorMaterials & bucket = m_materials[textureId % RENDER_MATERIAL_BUCKETS];

        for( RenderMaterial * material : bucket )
        {
            if( material->equal( textureId, _primitiveType, _textureCount, _textures, stage ) == true )
            {
                return RenderMaterialInterfacePtr( material );
            }
        }

        RenderMaterial * material = m_factoryMaterials.createObject();

        // Released ids are reused last-in, first-out. New ids come from pre-incrementing
        // m_enumerator, so the first id is 1 and 0 is never given out.
        std::uint32_t id;
        if( m_freeIds.empty() == false )
        {
            id = m_freeIds.back();
            m_freeIds.pop_back();
        }
        else
        {
            id = ++m_enumerator;
        }

        material->initialize( id, textureId, _primitiveType, _textureCount, _textures, stage );

        bucket.push_back( material );

        return RenderMaterialInterfacePtr( material );
    }

    // Called back when the factory frees a material: it removes the material from its bucket and
    // returns its id for reuse.
    void RenderMaterialManager::releaseMaterial( RenderMaterial * _material )
    {
        if( _material == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderMaterialManager::releaseMaterial material is nullptr");

            return;
        }

        // The bucket comes from getTextureId, the same value getMaterial bucketed by.
        TVectorMaterials & bucket = m_materials[_material->getTextureId() % RENDER_MATERIAL_BUCKETS];

        TVectorMaterials::iterator found = std::find( bucket.begin(), bucket.end(), _material );

        // Swap-with-last removal does not keep bucket order, and the linear search in getMaterial
        // does not need it.
        if( found != bucket.end() )
        {
            *found = bucket.back();
            bucket.pop_back();
        }

        // The id goes back to the free list whether or not the material was found in its bucket.
        m_freeIds.push_back( _material->getId() );
    }
}
