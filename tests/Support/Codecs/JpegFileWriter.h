#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DovalineTest
{
    // A baseline JPEG file written by libjpeg itself, for the decoder's tests: _components 3
    // (pixels R, G, B) or 1 (gray), the standard tables at _quality. Without table 0 every
    // component uses table 1.
    std::string writeJpegFile( std::uint32_t _width, std::uint32_t _height, int _components, int _quality, const std::vector<std::uint8_t> & _pixels, bool _withoutTable0 = false );
}
