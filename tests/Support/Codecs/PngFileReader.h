#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DovalineTest
{
    // A PNG file read by libpng itself as 8-bit R, G, B, A samples, row after row, for the tests
    // that check what the engine or a tool wrote.
    struct PngPixels
    {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::vector<std::uint8_t> rgba;
    };

    // False when libpng cannot read the file.
    bool readPngFile( const std::string & _path, PngPixels & _pixels );
}
