#pragma once

#include "Foundation/Math/vec2f.h"

namespace Tavik
{
    class AOIActor;

    // Where an actor of an area of interest takes its place and size from every update, and who
    // hears of the actors that enter and leave its circle.
    class AOIActorProviderInterface
    {
    public:
        virtual mt::vec2f getAOIPosition() const = 0;
        virtual float getAOIRadius() const = 0;

        virtual void onAOIActorEnter( AOIActor * _actor ) = 0;
        virtual void onAOIActorLeave( AOIActor * _actor ) = 0;

    protected:
        ~AOIActorProviderInterface() = default;
    };
}
