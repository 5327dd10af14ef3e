/*
 * Holds one drawing pass's fixed-function device state: two texture stages, each with filters,
 * addressing, colour and alpha operations and a coordinate set, followed by the blend factors and
 * three enable flags, all with usable defaults.
 */
#pragma once

#include "Interface/Render/EBlendFactor.h"
#include "Interface/Render/ETextureAddressMode.h"
#include "Interface/Render/ETextureArgument.h"
#include "Interface/Render/ETextureFilter.h"
#include "Interface/Render/ETextureOp.h"

#include <cstdint>

namespace Tavik
{
    // The device states of one texture stage.
    struct RenderTextureStage
    {
        // Mip filtering is off by default, and magnification and minification are linear.
        std::uint32_t mipmap = TF_NONE;
        std::uint32_t magnification = TF_LINEAR;
        std::uint32_t minification = TF_LINEAR;

        std::uint32_t addressU = TAM_CLAMP;
        std::uint32_t addressV = TAM_CLAMP;

        // Both operations default to TOP_DISABLE, so a stage stays switched off until a caller
        // sets an operation.
        std::uint32_t colorOp = TOP_DISABLE;
        std::uint32_t colorArg1 = TARG_TEXTURE;
        std::uint32_t colorArg2 = TARG_DIFFUSE;

        std::uint32_t alphaOp = TOP_DISABLE;
        std::uint32_t alphaArg1 = TARG_TEXTURE;
        std::uint32_t alphaArg2 = TARG_DIFFUSE;

        std::uint32_t texCoordIndex = 0;
    };

    static constexpr std::uint32_t RENDER_STAGE_TEXTURE_COUNT = 2;

    // One complete set of fixed-function states, named by its stage.
    struct RenderStage
    {
        RenderTextureStage textureStages[RENDER_STAGE_TEXTURE_COUNT];

        // With source one and destination zero, blending writes the source unchanged, which fits
        // the default of alphaBlendEnable being false.
        std::uint32_t blendSrc = BF_ONE;
        std::uint32_t blendDst = BF_ZERO;

        bool depthBufferWriteEnable = false;
        bool alphaTestEnable = false;
        bool alphaBlendEnable = false;
    };
}
