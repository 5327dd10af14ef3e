#pragma once

#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/stl_allocator.h"

#include <vector>

namespace Tavik
{
    // The engine's name type, as interfaces and scripts call it.
    typedef tessel::const_string ConstString;

    typedef std::vector<ConstString, tessel::stl_allocator<ConstString>> TVectorConstString;
}
