#pragma once

#include <cstdint>

namespace Tavik
{
    // Counts one operation of a node in progress for as long as it lives, also when a hook
    // throws; destroy() defers while the count is above 0.
    class DepthGuard
    {
    public:
        explicit DepthGuard( std::int32_t & _depth )
            : m_depth( _depth )
        {
            ++m_depth;
        }

        ~DepthGuard()
        {
            --m_depth;
        }

        DepthGuard( const DepthGuard & ) = delete;
        DepthGuard & operator = ( const DepthGuard & ) = delete;

    private:
        std::int32_t & m_depth;
    };
}
