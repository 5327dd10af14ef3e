/*
 * Encodes pixels with libjpeg into a memory buffer and returns the file as a string. When asked,
 * it moves every component onto quantisation table 1 and removes table 0 before compressing.
 */
#include "Support/Codecs/JpegFileWriter.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace DovalineTest
{
    std::string writeJpegFile( std::uint32_t _width, std::uint32_t _height, int _components, int _quality, const std::vector<std::uint8_t> & _pixels, bool _withoutTable0 )
    {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr error;
        cinfo.err = jpeg_std_error( &error );
        jpeg_create_compress( &cinfo );

        unsigned char * memory = nullptr;
        unsigned long size = 0;
        // jpeg_mem_dest allocates the output buffer itself and stores its address and length in
        // memory and size.
        jpeg_mem_dest( &cinfo, &memory, &size );

        cinfo.image_width = _width;
        cinfo.image_height = _height;
        cinfo.input_components = _components;
        // Any component count other than 1 is treated as RGB.
        cinfo.in_color_space = _components == 1 ? JCS_GRAYSCALE : JCS_RGB;

        jpeg_set_defaults( &cinfo );
        jpeg_set_quality( &cinfo, _quality, TRUE );

        if( _withoutTable0 == true )
        {
            for( int i = 0; i != cinfo.num_components; ++i )
            {
                cinfo.comp_info[i].quant_tbl_no = 1;
            }

            // Cleared after jpeg_set_quality has filled both tables, so table 0 is left out of the
            // file.
            cinfo.quant_tbl_ptrs[0] = nullptr;
        }

        jpeg_start_compress( &cinfo, TRUE );

        while( cinfo.next_scanline < cinfo.image_height )
        {
            // Rows are packed with no padding, so row y starts at y * _width * _components.
            JSAMPROW row = const_cast<JSAMPROW>(_pixels.data() + cinfo.next_scanline * _width * _components);
            jpeg_write_scanlines( &cinfo, &row, 1 );
        }

        jpeg_finish_compress( &cinfo );
        jpeg_destroy_compress( &cinfo );

        std::string file( reinterpret_cast<const char *>(memory), size );
        // The buffer from jpeg_mem_dest is released with free once its bytes have been copied into
        // the string.
        std::free( memory );

        return file;
    }
}
