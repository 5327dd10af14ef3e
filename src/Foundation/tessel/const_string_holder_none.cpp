#include "Foundation/tessel/const_string_holder_none.h"

namespace tessel
{
    void const_string_holder_none::releaseString()
    {
    }

    void const_string_holder_none::destroyString()
    {
    }

    namespace detail
    {
        // Constant-initialised: in place before any other static of the program is made.
        const_string_none_storage g_const_string_none;
    }
}
