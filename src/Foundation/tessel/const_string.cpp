#include "Foundation/tessel/const_string.h"

namespace tessel
{
    const_string::const_string( const_string_holder * _holder ) noexcept
        : m_holder( _holder )
    {
        s_incref( m_holder );
    }

    namespace detail
    {
        // Constant-initialised, like the holder it refers to.
        const_string_none_string g_const_string_none_string;
    }
}
