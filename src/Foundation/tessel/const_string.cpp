#include "Foundation/tessel/const_string.h"

namespace tessel
{
    namespace detail
    {
        // Constant-initialised, like the holder it refers to.
        const_string_none_string g_const_string_none_string;
    }
}
