#pragma once

#include "Foundation/tessel/stl_allocator.h"

#include <string>
#include <vector>

namespace Tavik
{
    // UTF-8 text.
    typedef std::basic_string<char, std::char_traits<char>, tessel::stl_allocator<char>> String;

    // UTF-16 text in 16-bit units, as the engine's paths and account names were written for.
    typedef std::basic_string<char16_t, std::char_traits<char16_t>, tessel::stl_allocator<char16_t>> WString;

    typedef std::vector<String, tessel::stl_allocator<String>> TVectorString;
    typedef std::vector<WString, tessel::stl_allocator<WString>> TVectorWString;
}
