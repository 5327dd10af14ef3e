#pragma once

#include <cstdint>

namespace quillet
{
    // A table of reference-holding slots indexed by class id, emptied from the last slot down,
    // also at process exit.
    template<class P, std::uint32_t N>
    struct slot_table
    {
        P slots[N];

        void clear()
        {
            for( std::uint32_t index = N; index != 0; --index )
            {
                slots[index - 1] = nullptr;
            }
        }

        ~slot_table()
        {
            this->clear();
        }
    };
}
