#pragma once

namespace quillet
{
    // The argument types of a constructor.
    template<class ... A>
    struct init
    {
    };
}
