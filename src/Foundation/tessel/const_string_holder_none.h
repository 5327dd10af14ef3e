#pragma once

#include "Foundation/tessel/const_string_holder.h"

#include <cstdint>

namespace tessel
{
    // The holder of the empty string: one for the whole program, set up before any code runs and
    // never freed, so its hooks have nothing to do. The empty strings that refer to it directly
    // are not counted on it, so making and dropping one touches no count; holders of empty texts
    // merged into its group count on it as on any owner, from a start so high that their steps
    // never bring it to zero (nor make it the group that moves).
    class const_string_holder_none final
        : public const_string_holder
    {
    public:
        constexpr const_string_holder_none() noexcept
            : const_string_holder( "", 0, s_uncountedStart )
        {
        }

    protected:
        void releaseString() override;
        void destroyString() override;

    private:
        static constexpr std::uint32_t s_uncountedStart = 0x80000000u;
    };

    namespace detail
    {
        // Storage that never runs the holder's destructor: strings released while the program
        // ends still reach it.
        union const_string_none_storage
        {
            constexpr const_string_none_storage() noexcept
                : holder()
            {
            }

            ~const_string_none_storage()
            {
            }

            const_string_holder_none holder;
        };

        extern const_string_none_storage g_const_string_none;
    }
}
