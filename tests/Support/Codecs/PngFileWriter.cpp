/*
 * Builds a PNG file in memory through libpng's write API. s_write sends the output through a
 * custom write callback into a string and writes the PngImage header, palette, transparency and
 * rows in that order. writePngFile turns a libpng failure into an exception. libpng reports errors
 * by longjmp, so the setjmp has to be armed before any call that can fail.
 */
#include "Support/Codecs/PngFileWriter.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace DovalineTest
{
    namespace
    {
        void s_write( png_structp _png, png_bytep _data, png_size_t _size )
        {
            static_cast<std::string *>(png_get_io_ptr( _png ))->append( reinterpret_cast<const char *>(_data), _size );
        }

        void s_flush( png_structp )
        {
        }

        bool s_write( const PngImage & _image, std::string * _out )
        {
            png_structp png = png_create_write_struct( PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr );
            png_infop info = png_create_info_struct( png );

            // Any later libpng error jumps back here, where the structs are freed and false is
            // returned.
            if( setjmp( png_jmpbuf( png ) ) != 0 )
            {
                png_destroy_write_struct( &png, &info );

                return false;
            }

            png_set_write_fn( png, _out, &s_write, &s_flush );
            png_set_IHDR( png, info, _image.width, _image.height, _image.bitDepth, _image.colorType
                , _image.interlaced == true ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT );

            if( _image.palette.empty() == false )
            {
                // Three bytes make one colour, and a trailing partial colour is dropped; for
                // example, 10 bytes give 3 entries.
                std::vector<png_color> colors( _image.palette.size() / 3 );
                for( std::size_t i = 0; i != colors.size(); ++i )
                {
                    colors[i] = png_color{_image.palette[i * 3 + 0], _image.palette[i * 3 + 1], _image.palette[i * 3 + 2]};
                }

                png_set_PLTE( png, info, colors.data(), static_cast<int>(colors.size()) );
            }

            if( _image.paletteAlpha.empty() == false )
            {
                png_set_tRNS( png, info, _image.paletteAlpha.data(), static_cast<int>(_image.paletteAlpha.size()), nullptr );
            }

            png_write_info( png, info );

            const std::size_t rowBytes = png_get_rowbytes( png, info );
            // Gives 7 passes when Adam7 is set, else 1. Each pass is handed all full rows, and
            // libpng picks that pass's pixels itself.
            const int passes = png_set_interlace_handling( png );

            for( int pass = 0; pass != passes; ++pass )
            {
                for( std::uint32_t r = 0; r != _image.height; ++r )
                {
                    // Rows lie back to back at libpng's stride; for example, width 5 at 4-bit gray
                    // gives 3 bytes a row.
                    png_write_row( png, _image.rows.data() + r * rowBytes );
                }
            }

            png_write_end( png, info );
            png_destroy_write_struct( &png, &info );

            return true;
        }
    }

    std::string writePngFile( const PngImage & _image )
    {
        std::string out;

        if( s_write( _image, &out ) == false )
        {
            throw std::runtime_error( "writePngFile: libpng refused the image" );
        }

        return out;
    }
}
