#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DovalineTest
{
    // A PNG file written by libpng itself, for the decoder's tests. Rows are given in the
    // library's own sample order (R, G, B, A; gray; palette index), packed as the bit depth
    // packs them.
    struct PngImage
    {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        int colorType = 0;
        int bitDepth = 8;
        bool interlaced = false;

        std::vector<std::uint8_t> rows;

        // Palette colours R, G, B and the alpha of the first entries (tRNS).
        std::vector<std::uint8_t> palette;
        std::vector<std::uint8_t> paletteAlpha;
    };

    std::string writePngFile( const PngImage & _image );
}
