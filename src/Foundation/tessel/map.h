#pragma once

#include "Foundation/tessel/stl_allocator.h"

#include <functional>
#include <map>

namespace tessel
{
    // The ordered map of the engine, on the pooled allocator.
    template<class K, class V, class L = std::less<K>>
    using map = std::map<K, V, L, stl_allocator<std::pair<const K, V>>>;
}
