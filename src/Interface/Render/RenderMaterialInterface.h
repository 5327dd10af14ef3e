#pragma once

#include "Interface/Render/EPrimitiveType.h"
#include "Interface/Render/RenderStage.h"
#include "Interface/Render/RenderTextureInterface.h"

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    static constexpr std::uint32_t RENDER_MATERIAL_MAX_TEXTURES = 2;

    // A stage, a primitive type and up to two textures, shared by every equal request while
    // it lives: the render service batches by material identity.
    class RenderMaterialInterface
        : public FactorablePtr
    {
    public:
        // Unique among the live materials; a freed id goes to the next new material.
        virtual std::uint32_t getId() const = 0;

        virtual std::uint32_t getPrimitiveType() const = 0;
        virtual std::uint32_t getTextureCount() const = 0;
        // Null for an empty slot or an index at or past the count.
        virtual const RenderTextureInterfacePtr & getTexture( std::uint32_t _index ) const = 0;
        virtual const RenderStage * getStage() const = 0;
    };

    typedef tessel::intrusive_ptr<RenderMaterialInterface> RenderMaterialInterfacePtr;
}
