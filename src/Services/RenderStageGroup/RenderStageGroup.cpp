/*
 * Builds the four addressing variants of one render stage and picks one by two wrap flags.
 * initialize must run before getStage, whose pointer points into the group and lives only as long
 * as it does.
 */
#include "Services/RenderStageGroup/RenderStageGroup.h"

namespace Tavik
{
    RenderStageGroup::RenderStageGroup()
    {
    }

    RenderStageGroup::~RenderStageGroup()
    {
    }

    void RenderStageGroup::initialize( const RenderStage & _stage )
    {
        for( std::uint32_t copy = 0; copy != 4; ++copy )
        {
            RenderStage & stage = m_stages[copy];
            stage = _stage;

            std::uint32_t addressU = (copy & 1) != 0 ? TAM_WRAP : TAM_CLAMP;
            std::uint32_t addressV = (copy & 2) != 0 ? TAM_WRAP : TAM_CLAMP;

            for( RenderTextureStage & textureStage : stage.textureStages )
            {
                textureStage.addressU = addressU;
                textureStage.addressV = addressV;
            }
        }
    }

    const RenderStage * RenderStageGroup::getStage( bool _wrapU, bool _wrapV ) const
    {
        // Example: wrapU false and wrapV true give 0 + 2 = 2, the copy that initialize set to
        // clamp U and wrap V.
        std::uint32_t copy = (_wrapU == true ? 1 : 0) + (_wrapV == true ? 2 : 0);

        return m_stages + copy;
    }
}
