#pragma once

#include "Interface/PlayerServiceInterface.h"

#include "Foundation/ServiceProvider/ServiceBase.h"

namespace Tavik
{
    // Stands in for "PlayerService": maps screen points to the world by a scale and an offset,
    // and hands out whatever input systems a test gives it.
    class TestPlayerService
        : public ServiceBase<PlayerServiceInterface>
    {
    public:
        // Registered in the test provider on first use.
        static TestPlayerService * get();

    public:
        void calcGlobalMouseWorldPosition( const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint ) override;
        void calcGlobalMouseWorldDelta( const mt::vec2f & _screenPoint, const mt::vec2f & _screenDelta, mt::vec2f & _worldDelta ) override;

        MousePickerSystemInterface * getMousePickerSystem() override;
        GlobalHandleSystemInterface * getGlobalHandleSystem() override;

    public:
        float scale = 1.f;
        mt::vec2f offset = mt::vec2f( 0.f, 0.f );

        MousePickerSystemInterface * mousePickerSystem = nullptr;
        GlobalHandleSystemInterface * globalHandleSystem = nullptr;
    };
}
