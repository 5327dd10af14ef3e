/*
 * Reads a PNG file through libpng's simplified API and turns whatever it holds into 8-bit RGBA;
 * false when the header or pixels fail. Setting the format before PNG_IMAGE_SIZE sizes the buffer
 * at width * height * 4 bytes.
 */
#include "Support/Codecs/PngFileReader.h"

#include <png.h>

namespace DovalineTest
{
    bool readPngFile( const std::string & _path, PngPixels & _pixels )
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;

        if( png_image_begin_read_from_file( &image, _path.c_str() ) == 0 )
        {
            return false;
        }

        image.format = PNG_FORMAT_RGBA;
        _pixels.rgba.resize( PNG_IMAGE_SIZE( image ) );
        _pixels.width = image.width;
        _pixels.height = image.height;

        return png_image_finish_read( &image, nullptr, _pixels.rgba.data(), 0, nullptr ) != 0;
    }
}
