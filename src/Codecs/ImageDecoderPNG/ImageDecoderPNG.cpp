/*
 * Decodes 8-bit, non-interlaced PNG streams through libpng into rows pitch bytes apart.
 * _prepareData checks the 8-byte signature and readHeader_ reads the header and sets transforms,
 * so colour arrives as B, G, R and palette transparency becomes alpha; the resulting channel count
 * and row size are stored. decode picks a row mode and readRows_ reads every row once. Library
 * errors and short reads go through s_handlerError, which jumps back to the setjmp in readHeader_
 * or readRows_. _rewind seeks past the signature and rebuilds both structures before a further
 * decode.
 */
#include "Codecs/ImageDecoderPNG/ImageDecoderPNG.h"

#include "Codecs/Codec/ImageCodecHelper.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/Stream/CacheMemoryBuffer.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <optional>

namespace Tavik
{
    namespace
    {
        // How decode moves each row from the library into the caller's buffer.
        enum ERowMode : std::uint32_t
        {
            // Rows are read straight into the caller's rows; also used when fewer channels are
            // widened afterwards.
            ROW_DIRECT,
            // The alpha byte of a four-channel scratch row is copied into one-channel output.
            ROW_ALPHA_FROM_4,
            // A one-channel scratch row is written as the alpha byte of four-byte output pixels.
            ROW_ALPHA_INTO_4_FROM_1,
            // The alpha byte of a four-channel scratch row is written into the alpha byte of
            // four-byte output pixels.
            ROW_ALPHA_INTO_4_FROM_4,
        };

        // libpng requires that this handler not return; the jump target is the setjmp most
        // recently set on m_png.
        void s_handlerError( png_structp _png, png_const_charp _message )
        {
            ImageDecoderPNG * decoder = static_cast<ImageDecoderPNG *>(png_get_error_ptr( _png ));

            LOGGER_ERROR( decoder->getServiceProvider() )("ImageDecoderPNG::s_handlerError '%s'"
                , _message
                );

            png_longjmp( _png, 1 );
        }

        // Logged at info level; returning lets libpng carry on.
        void s_handlerWarning( png_structp _png, png_const_charp _message )
        {
            ImageDecoderPNG * decoder = static_cast<ImageDecoderPNG *>(png_get_error_ptr( _png ));

            LOGGER_INFO( decoder->getServiceProvider() )("ImageDecoderPNG::s_handlerWarning '%s'"
                , _message
                );
        }

        // A file that ends early is an error, never rows of whatever the buffer held.
        void s_readProc( png_structp _png, png_bytep _data, png_size_t _size )
        {
            InputStreamInterface * stream = static_cast<InputStreamInterface *>(png_get_io_ptr( _png ));

            // png_error goes through s_handlerError, so a short read ends in the same jump as a
            // bad chunk.
            if( stream->read( _data, static_cast<std::uint32_t>(_size) ) != _size )
            {
                png_error( _png, "Read Error: unexpected end of file" );
            }
        }
    }

    ImageDecoderPNG::ImageDecoderPNG()
        : m_png( nullptr )
        , m_info( nullptr )
        , m_rowBytes( 0 )
        , m_ready( false )
    {
    }

    ImageDecoderPNG::~ImageDecoderPNG()
    {
        this->destroyStructures_();
    }

    bool ImageDecoderPNG::_initialize()
    {
        return this->createStructures_( "initialize" );
    }

    void ImageDecoderPNG::_finalize()
    {
        this->destroyStructures_();
    }

    bool ImageDecoderPNG::createStructures_( const char * _method )
    {
        // The decoder is passed as the error pointer that both handlers cast back.
        m_png = png_create_read_struct( PNG_LIBPNG_VER_STRING, this, &s_handlerError, &s_handlerWarning );

        if( m_png == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderPNG::%s Can't create read structure"
                , _method
                );

            return false;
        }

        m_info = png_create_info_struct( m_png );

        if( m_info == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderPNG::%s Can't create info structure"
                , _method
                );

            // The read structure is freed alone, so no half-built pair is left behind.
            png_destroy_read_struct( &m_png, nullptr, nullptr );
            m_png = nullptr;

            return false;
        }

        return true;
    }

    // Also handles a read structure without an info structure, which readHeader_ leaves after
    // rejecting an interlaced file.
    void ImageDecoderPNG::destroyStructures_()
    {
        // Cleared even when there is nothing to destroy, so decode refuses until a header has been
        // read again.
        m_ready = false;

        if( m_png == nullptr )
        {
            return;
        }

        png_destroy_read_struct( &m_png, m_info != nullptr ? &m_info : nullptr, nullptr );

        m_png = nullptr;
        m_info = nullptr;
    }

    // Reads the signature at the stream's current position; png_sig_cmp returns 0 when all 8 bytes
    // match.
    bool ImageDecoderPNG::_prepareData()
    {
        png_byte signature[8];

        if( m_stream->read( signature, 8 ) != 8 || png_sig_cmp( signature, 0, 8 ) != 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderPNG::initialize Bad or not PNG file"
                );

            return false;
        }

        // The structures are missing after a library error, which destroys them, or after
        // _finalize.
        if( m_png == nullptr && this->createStructures_( "initialize" ) == false )
        {
            return false;
        }

        // Bit depth is checked only here; a rewind rereads a header that has already passed.
        if( this->readHeader_( "initialize", true ) == false )
        {
            return false;
        }

        png_uint_32 width = png_get_image_width( m_png, m_info );
        png_uint_32 height = png_get_image_height( m_png, m_info );

        // Taken after png_read_update_info, so these describe the transformed rows: a palette file
        // with transparency reports 4 channels, one without reports 3, and gray with alpha reports
        // 4.
        m_rowBytes = static_cast<std::uint32_t>(png_get_rowbytes( m_png, m_info ));

        m_dataInfo.mipmaps = 1;
        m_dataInfo.width = width;
        m_dataInfo.height = height;
        m_dataInfo.channels = png_get_channels( m_png, m_info );
        m_dataInfo.depth = 1;

        return true;
    }

    // Seeks to 8 rather than 0 because readHeader_ tells libpng that the signature bytes are
    // already consumed.
    bool ImageDecoderPNG::_rewind()
    {
        if( m_stream == nullptr || m_stream->seek( 8 ) == false )
        {
            return false;
        }

        this->destroyStructures_();

        if( this->createStructures_( "_rewind" ) == false )
        {
            return false;
        }

        return this->readHeader_( "_rewind", false );
    }

    bool ImageDecoderPNG::readHeader_( const char * _method, bool _checkDepth )
    {
        // Nothing with a destructor lives in this frame: a library error jumps back here.
        if( setjmp( png_jmpbuf( m_png ) ) != 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderPNG::%s"
                , _method
                );

            this->destroyStructures_();

            return false;
        }

        // A fresh read structure reads from m_stream through s_readProc.
        png_set_read_fn( m_png, m_stream.get(), &s_readProc );
        // The 8 signature bytes were consumed by _prepareData or skipped by the seek in _rewind.
        png_set_sig_bytes( m_png, 8 );
        png_read_info( m_png, m_info );

        png_uint_32 width = 0;
        png_uint_32 height = 0;
        int bit_depth = 0;
        int color_type = 0;
        int interlace_method = 0;
        png_get_IHDR( m_png, m_info, &width, &height, &bit_depth, &color_type, &interlace_method, nullptr, nullptr );

        // The row loop reads each row exactly once in a single pass, which an interlaced file
        // cannot supply.
        if( interlace_method != PNG_INTERLACE_NONE )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderPNG::%s PNG is interlacing (Engine not support to read this png format)"
                , _method
                );

            // Only the info structure is freed; m_png stays, and the next destroyStructures_ frees
            // it.
            png_destroy_info_struct( m_png, &m_info );
            m_info = nullptr;

            return false;
        }

        if( _checkDepth == true && bit_depth != 8 )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderPNG::initialize Can't support non 8 bit depth - '%d'"
                , bit_depth
                );

            return false;
        }

        // Gray without alpha falls to the default case and stays one channel.
        switch( color_type )
        {
        case PNG_COLOR_TYPE_PALETTE:
            {
                // The palette's colours, not its indices; its transparency becomes alpha.
                png_set_palette_to_rgb( m_png );

                if( png_get_valid( m_png, m_info, PNG_INFO_tRNS ) != 0 )
                {
                    png_set_tRNS_to_alpha( m_png );
                }

                // The palette's colours arrive swapped to B, G, R, like the other colour types.
                png_set_bgr( m_png );
            }break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            {
                // Gray with alpha keeps its alpha: B = G = R = gray.
                png_set_gray_to_rgb( m_png );
                png_set_bgr( m_png );
            }break;
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_RGB_ALPHA:
            {
                png_set_bgr( m_png );
            }break;
        default:
            break;
        }

        // Applies the transforms, so later queries of channels and row bytes describe the
        // delivered rows.
        png_read_update_info( m_png, m_info );

        m_ready = true;

        return true;
    }

    // Checks the request, picks a row mode, reads the rows once and widens gray or colour to four
    // channels when asked. It returns _bufferSize on success and 0 otherwise.
    std::size_t ImageDecoderPNG::decode( void * _buffer, std::size_t _bufferSize )
    {
        const std::uint32_t width = m_dataInfo.width;
        const std::uint32_t height = m_dataInfo.height;
        const std::uint32_t pitch = m_options.pitch;

        if( this->checkBufferSize_( "ImageDecoderPNG", _bufferSize ) == false )
        {
            return 0;
        }

        // A second decode without _rewind stops here.
        if( m_ready == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderPNG::decode no image is ready to read (prepare or rewind first)"
                );

            return 0;
        }

        const std::uint32_t flags = m_options.flags;
        const std::uint32_t dataChannels = m_dataInfo.channels;
        const std::uint32_t wantChannels = m_options.channels;

        std::uint32_t mode;
        const char * rowDoc = nullptr;

        if( flags == 0 )
        {
            // Fewer than four channels are read packed at the start of each row and widened
            // afterwards. Example: gray at width 100 and pitch 400 reads 100 bytes into each row,
            // then imageExpand1to4 spreads them over 400.
            if( dataChannels == wantChannels || (wantChannels == 4 && (dataChannels == 1 || dataChannels == 3)) )
            {
                mode = ROW_DIRECT;
            }
            else
            {
                LOGGER_ERROR( m_serviceProvider )("ImageDecoderPNG::decode DEFAULT not support chanells %d - %d"
                    , dataChannels
                    , wantChannels
                    );

                return 0;
            }
        }
        else if( (flags & DF_READ_ALPHA_ONLY) != 0 )
        {
            // Read-alpha-only is tested as a bit before write-alpha-only, so it wins when both are
            // set; a one-channel file is taken as the alpha itself.
            if( dataChannels == 1 && wantChannels == 1 )
            {
                mode = ROW_DIRECT;
            }
            else if( dataChannels == 4 && wantChannels == 1 )
            {
                mode = ROW_ALPHA_FROM_4;
                rowDoc = "ImageDecoderPNG_4_1";
            }
            else
            {
                LOGGER_ERROR( m_serviceProvider )("ImageDecoderPNG::decode DF_READ_ALPHA_ONLY not support chanells %d - %d"
                    , dataChannels
                    , wantChannels
                    );

                return 0;
            }
        }
        else if( (flags & DF_WRITE_ALPHA_ONLY) != 0 )
        {
            // Only the alpha byte of each output pixel is written, so the caller's colour bytes
            // stay.
            if( dataChannels == 1 && wantChannels == 4 )
            {
                mode = ROW_ALPHA_INTO_4_FROM_1;
                rowDoc = "ImageDecoderPNG_1_4";
            }
            else if( dataChannels == 4 && wantChannels == 4 )
            {
                mode = ROW_ALPHA_INTO_4_FROM_4;
                rowDoc = "ImageDecoderPNG_4_4";
            }
            else
            {
                LOGGER_ERROR( m_serviceProvider )("ImageDecoderPNG::decode DF_WRITE_ALPHA_ONLY not support chanells %d - %d"
                    , dataChannels
                    , wantChannels
                    );

                return 0;
            }
        }
        else
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderPNG::decode unsupport options flag %d"
                , flags
                );

            return 0;
        }

        if( this->checkPitch_( "ImageDecoderPNG", wantChannels ) == false )
        {
            return 0;
        }

        // Taken before the rows are read and given back on every way out of this frame.
        std::optional<CacheMemoryBuffer> row;
        std::uint8_t * rowMemory = nullptr;

        // Only the alpha modes need a scratch row. It holds m_rowBytes, a full delivered row;
        // example: width 64 with four channels gives 256 bytes.
        if( rowDoc != nullptr )
        {
            row.emplace( m_serviceProvider, m_rowBytes, rowDoc );
            rowMemory = static_cast<std::uint8_t *>(row->getMemory());

            if( rowMemory == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("ImageDecoderPNG::decode invalid get memory %d"
                    , m_rowBytes
                    );

                return 0;
            }
        }

        std::uint8_t * buffer = static_cast<std::uint8_t *>(_buffer);

        if( this->readRows_( buffer, rowMemory, mode ) == false )
        {
            return 0;
        }

        // Widening runs only after all rows are in, working in place within each pitched row.
        if( mode == ROW_DIRECT && flags == 0 && dataChannels != wantChannels )
        {
            if( dataChannels == 1 )
            {
                Helper::imageExpand1to4( buffer, width, height, pitch );
            }
            else
            {
                Helper::imageExpand3to4( buffer, width, height, pitch );
            }
        }

        // Returns the whole buffer size, not height × pitch.
        return _bufferSize;
    }

    // Reads height rows through libpng into the caller's rows or the scratch row. It returns false
    // after a library error, and m_ready ends false either way.
    bool ImageDecoderPNG::readRows_( std::uint8_t * _buffer, std::uint8_t * _row, std::uint32_t _mode )
    {
        const std::uint32_t width = m_dataInfo.width;
        const std::uint32_t height = m_dataInfo.height;
        const std::uint32_t pitch = m_options.pitch;

        // The rows are read once; reading again needs a rewind.
        m_ready = false;

        // Nothing with a destructor lives in this frame: a library error jumps back here.
        if( setjmp( png_jmpbuf( m_png ) ) != 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderPNG::decode"
                );

            return false;
        }

        for( std::uint32_t r = 0; r != height; ++r )
        {
            std::uint8_t * dst = _buffer + static_cast<std::size_t>(r) * pitch;

            switch( _mode )
            {
            case ROW_DIRECT:
                {
                    png_read_row( m_png, dst, nullptr );
                }break;
            case ROW_ALPHA_FROM_4:
                {
                    png_read_row( m_png, _row, nullptr );

                    for( std::uint32_t x = 0; x != width; ++x )
                    {
                        // Example: the alpha of pixel 2 is scratch byte 11, the last of that
                        // pixel's four bytes.
                        dst[x] = _row[x * 4 + 3];
                    }
                }break;
            case ROW_ALPHA_INTO_4_FROM_1:
                {
                    png_read_row( m_png, _row, nullptr );

                    for( std::uint32_t x = 0; x != width; ++x )
                    {
                        // The one byte of pixel x becomes byte x × 4 + 3 of the output.
                        dst[x * 4 + 3] = _row[x];
                    }
                }break;
            case ROW_ALPHA_INTO_4_FROM_4:
                {
                    png_read_row( m_png, _row, nullptr );

                    for( std::uint32_t x = 0; x != width; ++x )
                    {
                        dst[x * 4 + 3] = _row[x * 4 + 3];
                    }
                }break;
            }
        }

        // Consumes the chunks after the image data; a bad one still jumps to the setjmp above, and
        // none is kept because no info structure is passed.
        png_read_end( m_png, nullptr );

        return true;
    }
}
