#pragma once

#include "Foundation/tessel/const_string_holder.h"

namespace tessel
{
    // The holder of the empty string. Made once and never freed, so its hooks have nothing to do.
    class const_string_holder_none
        : public const_string_holder
    {
    public:
        const_string_holder_none() noexcept;

    protected:
        void releaseString() override;
        void destroyString() override;
    };
}
