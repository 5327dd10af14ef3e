#pragma once

namespace mt
{
    // Asks for a vector or a matrix whose values are left unset: for one that is always written
    // before anyone reads it, so that making its owner writes none of its bytes.
    struct uninitialized_t
    {
        explicit constexpr uninitialized_t() = default;
    };

    constexpr uninitialized_t uninitialized{};
}
