#include "Foundation/tessel/const_string_holder_none.h"

namespace tessel
{
    const_string_holder_none::const_string_holder_none() noexcept
    {
        this->setup( "", 0, 0, true );
    }

    void const_string_holder_none::releaseString()
    {
    }

    void const_string_holder_none::destroyString()
    {
    }
}
