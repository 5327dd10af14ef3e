/*
 * Declares the service that keeps named render stages and the materials built on them.
 * createRenderStage stores a stage under a name as a RenderStageGroup drawn from a pooled factory.
 * getMaterial looks a stage up by that name and returns a material pointer. Materials are raw
 * pointers spread over RENDER_MATERIAL_BUCKETS vectors and come from their own pooled factory;
 * releaseMaterial is the protected path by which one leaves the manager.
 */
#pragma once

#include "Interface/Render/RenderMaterialServiceInterface.h"

#include "Services/RenderMaterial/RenderMaterial.h"
#include "Services/RenderStageGroup/RenderStageGroup.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Tavik
{
    // Size of the m_materials array: the number of separate lists the materials are spread over.
    static constexpr std::uint32_t RENDER_MATERIAL_BUCKETS = 128;

    // Keeps the named render stages and hands out shared materials: equal requests meet the
    // same material while it lives, so the render service can batch by identity.
    class RenderMaterialManager
        : public ServiceBase<RenderMaterialServiceInterface>
    {
    public:
        RenderMaterialManager();
        ~RenderMaterialManager() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        void * reservedOperation( void * _first, void * _second ) override;

        // The two wrap flags choose one of a stage group's four copies (see
        // RenderStageGroup::getStage), and _textures points to _textureCount texture pointers.
        RenderMaterialInterfacePtr getMaterial( const tessel::const_string & _stageName, bool _wrapU, bool _wrapV, std::uint32_t _primitiveType, std::uint32_t _textureCount, const RenderTextureInterfacePtr * _textures ) override;

    public:
        bool createRenderStage( const tessel::const_string & _name, const RenderStage & _stage );

    protected:
        void releaseMaterial( RenderMaterial * _material );

        void createBuiltInStages_();

    protected:
        // Stages sit as name/group pairs in a plain vector, so finding one by name means searching
        // this list; each group pointer comes from m_factoryStageGroups.
        typedef std::pair<tessel::const_string, RenderStageGroup *> TPairStage;
        typedef std::vector<TPairStage, tessel::stl_allocator<TPairStage>> TVectorStages;
        TVectorStages m_stages;

        FactoryPoolStore<RenderStageGroup, 256> m_factoryStageGroups;

        typedef std::vector<RenderMaterial *, tessel::stl_allocator<RenderMaterial *>> TVectorMaterials;
        TVectorMaterials m_materials[RENDER_MATERIAL_BUCKETS];

        FactoryPoolStore<RenderMaterial, 256> m_factoryMaterials;

        std::uint32_t m_enumerator;

        typedef std::vector<std::uint32_t, tessel::stl_allocator<std::uint32_t>> TVectorIds;
        TVectorIds m_freeIds;
    };
}
