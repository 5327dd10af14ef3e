/*
 * Encodes 8-bit pixels of 3 or 4 channels, stored B, G, R (and A), to a PNG through libpng,
 * writing to the encoder's output stream. _initialize creates the write struct with this encoder
 * as its error pointer and binds the stream pointer held at that moment to the write and flush
 * callbacks. encode checks the channel count and pitch, then writeImage_ writes the header, each
 * row and the end. On a libpng error, s_handlerError logs and longjmps back to writeImage_'s
 * setjmp, which returns false. m_png lives until the destructor frees it.
 */
#include "Codecs/ImageEncoderPNG/ImageEncoderPNG.h"

#include "Interface/Codec/ImageCodecInterface.h"

#include "Kernel/Log/Logger.h"

#include <png.h>

#include <csetjmp>

namespace Tavik
{
    namespace
    {
        // png_longjmp does not return; control resumes at the setjmp in writeImage_.
        void s_handlerError( png_structp _png, png_const_charp _message )
        {
            ImageEncoderPNG * encoder = static_cast<ImageEncoderPNG *>(png_get_error_ptr( _png ));

            LOGGER_ERROR( encoder->getServiceProvider() )("ImageEncoderPNG::s_handlerError %s"
                , _message
                );

            png_longjmp( _png, 1 );
        }

        void s_handlerWarning( png_structp _png, png_const_charp _message )
        {
            ImageEncoderPNG * encoder = static_cast<ImageEncoderPNG *>(png_get_error_ptr( _png ));

            LOGGER_MESSAGE( encoder->getServiceProvider() )("ImageEncoderPNG::s_handlerWarning %s"
                , _message
                );
        }

        // A write the stream refuses fails the image instead of leaving a cut file behind a
        // reported success.
        void s_writeProc( png_structp _png, png_bytep _data, png_size_t _size )
        {
            OutputStreamInterface * stream = static_cast<OutputStreamInterface *>(png_get_io_ptr( _png ));

            if( stream->write( _data, static_cast<std::uint32_t>(_size) ) == false )
            {
                // png_error runs s_handlerError, which logs and jumps out, so the row loop stops
                // there.
                png_error( _png, "Write Error" );
            }
        }

        void s_flushProc( png_structp _png )
        {
            OutputStreamInterface * stream = static_cast<OutputStreamInterface *>(png_get_io_ptr( _png ));

            stream->flush();
        }
    }

    ImageEncoderPNG::ImageEncoderPNG()
        : m_png( nullptr )
    {
    }

    ImageEncoderPNG::~ImageEncoderPNG()
    {
        if( m_png != nullptr )
        {
            png_destroy_write_struct( &m_png, nullptr );
        }
    }

    bool ImageEncoderPNG::_initialize()
    {
        m_png = png_create_write_struct( PNG_LIBPNG_VER_STRING, this, &s_handlerError, &s_handlerWarning );

        if( m_png == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("PNG encoder error: Can't create write structure"
                );

            return false;
        }

        png_set_write_fn( m_png, m_stream.get(), &s_writeProc, &s_flushProc );

        return true;
    }

    std::size_t ImageEncoderPNG::encode( const void * _buffer, const void * _dataInfo )
    {
        if( m_png == nullptr || _buffer == nullptr || _dataInfo == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("PNG encoder error: not initialized or no image"
                );

            return 0;
        }

        const ImageCodecDataInfo * dataInfo = static_cast<const ImageCodecDataInfo *>(_dataInfo);

        int colorType;
        switch( dataInfo->channels )
        {
        case 3:
            colorType = PNG_COLOR_TYPE_RGB;
            break;
        case 4:
            colorType = PNG_COLOR_TYPE_RGB_ALPHA;
            break;
        default:
            {
                LOGGER_ERROR( m_serviceProvider )("PNG codec error: unsupported image format channels %d"
                    , dataInfo->channels
                    );

                return 0;
            }
        }

        // Example: width 100 with 3 channels passes with pitch 301, since 301 / 3 = 100, and fails
        // with pitch 299.
        const std::uint32_t pitch = m_options.pitch;

        // Each row is read width x channels bytes long from its start, pitch bytes apart.
        if( pitch / dataInfo->channels < dataInfo->width )
        {
            LOGGER_ERROR( m_serviceProvider )("PNG codec error: invalid pitch %d for width %d channels %d"
                , pitch
                , dataInfo->width
                , dataInfo->channels
                );

            return 0;
        }

        if( this->writeImage_( static_cast<const std::uint8_t *>(_buffer), dataInfo->width, dataInfo->height, pitch, colorType ) == false )
        {
            return 0;
        }

        // Reports height times pitch as the bytes consumed: 100 rows at pitch 400 give 40000.
        return static_cast<std::size_t>(dataInfo->height) * pitch;
    }

    bool ImageEncoderPNG::writeImage_( const std::uint8_t * _buffer, std::uint32_t _width, std::uint32_t _height, std::uint32_t _pitch, int _colorType )
    {
        png_infop info = png_create_info_struct( m_png );

        if( info == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("PNG encoder error: Can't create info structure"
                );

            return false;
        }

        // Nothing with a destructor lives in this frame: a library error jumps back here.
        if( setjmp( png_jmpbuf( m_png ) ) != 0 )
        {
            // Only the info struct is freed on this path; m_png stays for the destructor.
            png_destroy_info_struct( m_png, &info );

            return false;
        }

        png_set_IHDR( m_png, info, _width, _height, 8, _colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT );
        // libpng swaps each pixel to R, G, B (A) as it writes, so rows stored B, G, R go in
        // unchanged.
        png_set_bgr( m_png );
        png_write_info( m_png, info );

        // Rows go top first, one call each, starting r x pitch bytes into the buffer.
        for( std::uint32_t r = 0; r != _height; ++r )
        {
            png_write_row( m_png, _buffer + static_cast<std::size_t>(r) * _pitch );
        }

        png_write_end( m_png, info );
        png_destroy_info_struct( m_png, &info );

        return true;
    }
}
