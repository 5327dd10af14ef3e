#pragma once

#include "Foundation/Factory/Factorable.h"

#include <cstdint>

namespace Tavik
{
    // Told once when an affector ends: isEnd true when it reached its end, false when it was
    // stopped. The script side implements it; an affector holds it without owning it.
    class AffectorCallback
        : public Factorable
    {
    public:
        virtual void onAffectorEnd( std::uint32_t _id, bool _isEnd ) = 0;
    };
}
