/*
 * Numbers the engine's fixed-function device states as 32-bit enums and gathers one pass's worth
 * of them into RenderStage: two texture stages, then blend factors and three enables. The fields
 * are plain std::uint32_t, not the enum types, so a field can hold a value from any of these
 * enums. The defaults give an untextured pass that writes its source colour unblended.
 */
#pragma once

#include <cstdint>

namespace Tavik
{
    // The engine's numbering of the device states; the render system maps each value.
    enum EBlendFactor : std::uint32_t
    {
        // BF_ONE is 0, so a zero-filled field reads as BF_ONE, not BF_ZERO.
        BF_ONE = 0,
        BF_ZERO = 1,
        BF_DEST_COLOUR = 2,
        BF_SOURCE_COLOUR = 3,
        BF_ONE_MINUS_DEST_COLOUR = 4,
        BF_ONE_MINUS_SOURCE_COLOUR = 5,
        BF_DEST_ALPHA = 6,
        BF_SOURCE_ALPHA = 7,
        BF_ONE_MINUS_DEST_ALPHA = 8,
        BF_ONE_MINUS_SOURCE_ALPHA = 9
    };

    enum ETextureOp : std::uint32_t
    {
        // TOP_DISABLE is 0, so a zero-filled operation switches its stage off.
        TOP_DISABLE = 0,
        TOP_SELECTARG1 = 1,
        TOP_SELECTARG2 = 2,
        TOP_MODULATE = 3,
        TOP_ADD = 4,
        TOP_SUBTRACT = 5
    };

    enum ETextureArgument : std::uint32_t
    {
        TARG_CURRENT = 0,
        TARG_DIFFUSE = 1,
        TARG_SPECULAR = 2,
        TARG_TEXTURE = 3,
        TARG_TFACTOR = 4
    };

    enum ETextureAddressMode : std::uint32_t
    {
        TAM_CLAMP = 0,
        TAM_WRAP = 1,
        TAM_MIRROR = 2
    };

    enum EPrimitiveType : std::uint32_t
    {
        PT_POINTLIST = 0,
        PT_LINELIST = 1,
        PT_LINESTRIP = 2,
        PT_TRIANGLELIST = 3,
        PT_TRIANGLESTRIP = 4,
        PT_TRIANGLEFAN = 5
    };

    enum ECompareFunction : std::uint32_t
    {
        CMPF_NEVER = 0,
        CMPF_ALWAYS = 1,
        CMPF_LESS = 2,
        CMPF_LESS_EQUAL = 3,
        CMPF_EQUAL = 4,
        CMPF_NOT_EQUAL = 5,
        CMPF_GREATER_EQUAL = 6,
        CMPF_GREATER = 7
    };

    enum ETextureFilter : std::uint32_t
    {
        // TF_NONE is 0, so a zero-filled filter field means no filtering.
        TF_NONE = 0,
        TF_POINT = 1,
        TF_LINEAR = 2,
        TF_ANISOTROPIC = 3,
        TF_PYRAMIDALQUAD = 4,
        TF_GAUSSIANQUAD = 5
    };

    // Picks which of a stage's three filters a filter value applies to, as setTextureStageFilter's
    // target.
    enum ETextureFilterType : std::uint32_t
    {
        TFT_MAGNIFICATION = 0,
        TFT_MINIFICATION = 1,
        TFT_MIPMAP = 2
    };

    enum ECullMode : std::uint32_t
    {
        CM_CULL_NONE = 0
    };

    enum EFillMode : std::uint32_t
    {
        // FM_SOLID is 2, not 0, so a zero-filled fill mode is not FM_SOLID.
        FM_SOLID = 2
    };

    // Lock flag of the render system's buffers: 2 throws the previous contents away.
    static constexpr std::uint32_t BUFFER_LOCK_NONE = 0;
    static constexpr std::uint32_t BUFFER_LOCK_DISCARD = 2;

    // The device states of one texture stage.
    struct RenderTextureStage
    {
        std::uint32_t mipmap = TF_NONE;
        std::uint32_t magnification = TF_LINEAR;
        std::uint32_t minification = TF_LINEAR;

        std::uint32_t addressU = TAM_CLAMP;
        std::uint32_t addressV = TAM_CLAMP;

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
        // Index 0 is the first texture stage and index 1 the second; RenderVertex2D's uv2 is read
        // by stage 1.
        RenderTextureStage textureStages[RENDER_STAGE_TEXTURE_COUNT];

        std::uint32_t blendSrc = BF_ONE;
        std::uint32_t blendDst = BF_ZERO;

        // All three enables default to false, so a default pass leaves depth unwritten, tests no
        // alpha and, with BF_ONE and BF_ZERO, replaces the target's colour.
        bool depthBufferWriteEnable = false;
        bool alphaTestEnable = false;
        bool alphaBlendEnable = false;
    };
}
