#pragma once

#include "Interface/Render/RenderStage.h"

#include "Foundation/Factory/Factorable.h"

#include <cstdint>

namespace Tavik
{
    // The four copies of one named stage that differ only in the addressing of both texture
    // stages: copy wrapU + 2 x wrapV.
    class RenderStageGroup
        : public Factorable
    {
    public:
        RenderStageGroup();
        ~RenderStageGroup() override;

    public:
        // Copies the stage into all four copies and overwrites their addressing.
        void initialize( const RenderStage & _stage );

        const RenderStage * getStage( bool _wrapU, bool _wrapV ) const;

    protected:
        RenderStage m_stages[4];
    };
}
