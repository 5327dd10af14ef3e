/*
 * Decodes JPEG streams through libjpeg into four-byte B, G, R and alpha pixels, and estimates the
 * saved quality from the first quantisation table. A state object holds the decompression record
 * and an error manager. Its error handler logs, destroys the record and jumps back to the setjmp
 * in readHeader_ or readRows_. A source manager pulls bytes from the decoder's stream in
 * fixed-size chunks. _prepareData, or _rewind (which seeks to 0), reads the header and sets
 * m_ready; decode then reads every row in one pass, so reading again needs a rewind. Alpha-only
 * requests are answered without the library, since the image is opaque.
 */
#include "Codecs/ImageDecoderJPEG/ImageDecoderJPEG.h"

#include "Kernel/Log/Logger.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace Tavik
{
    namespace
    {
        // Bytes asked of the stream per refill, and the size of the source manager's buffer.
        constexpr std::uint32_t JPEG_INPUT_BUFFER_SIZE = 4096;

        // The library's error record comes first so that the err pointer the library passes can be
        // cast back to this struct; the other fields give the handlers a jump target, a decoder to
        // log through and the created flag to clear.
        struct DecoderErrorManager
        {
            jpeg_error_mgr pub;
            std::jmp_buf jump;
            ImageDecoderJPEG * decoder;
            // Points at the created flag of the same ImageDecoderJPEGState, wired in
            // createObject_.
            bool * created;
        };

        // pub comes first for the same reason, so cinfo->src casts back to this struct in the
        // callbacks.
        struct DecoderSourceManager
        {
            jpeg_source_mgr pub;
            InputStreamInterface * stream;
            JOCTET * buffer;
            boolean start_of_file;
        };
    }

    // Allocated once per decoder by createObject_ and freed only by the destructor; the decompress
    // record inside is created and destroyed many times, and created tells whether it is live now.
    struct ImageDecoderJPEGState
    {
        jpeg_decompress_struct cinfo;
        DecoderErrorManager error;
        bool created = false;
    };

    namespace
    {
        // Replaces error_exit, which must not return: after logging it tears down the record,
        // marks it gone so that destroyObject_ skips it and _prepareData creates a new one, and
        // jumps to whichever setjmp readHeader_ or readRows_ set last.
        void s_errorMessage( j_common_ptr _cinfo )
        {
            DecoderErrorManager * error = reinterpret_cast<DecoderErrorManager *>(_cinfo->err);

            char message[JMSG_LENGTH_MAX];
            (*_cinfo->err->format_message)(_cinfo, message);

            LOGGER_ERROR( error->decoder->getServiceProvider() )("ImageDecoderJPEG::ErrorMessage %s"
                , message
                );

            jpeg_destroy( _cinfo );
            *error->created = false;

            std::longjmp( error->jump, 1 );
        }

        // Warnings and trace messages are logged at error level, and decoding continues.
        void s_outputMessage( j_common_ptr _cinfo )
        {
            DecoderErrorManager * error = reinterpret_cast<DecoderErrorManager *>(_cinfo->err);

            char message[JMSG_LENGTH_MAX];
            (*_cinfo->err->format_message)(_cinfo, message);

            LOGGER_ERROR( error->decoder->getServiceProvider() )("ImageDecoderJPEG::OutputMessage %s"
                , message
                );
        }

        // Buffer pointers are left as s_setSource reset them, so the library's first read triggers
        // a refill.
        void s_initSource( j_decompress_ptr _cinfo )
        {
            DecoderSourceManager * src = reinterpret_cast<DecoderSourceManager *>(_cinfo->src);

            src->start_of_file = TRUE;
        }

        // Refills the whole buffer from the stream; because it returns TRUE every time, the
        // library never suspends waiting for data.
        boolean s_fillInputBuffer( j_decompress_ptr _cinfo )
        {
            DecoderSourceManager * src = reinterpret_cast<DecoderSourceManager *>(_cinfo->src);

            std::uint32_t count = src->stream->read( src->buffer, JPEG_INPUT_BUFFER_SIZE );

            if( count == 0 )
            {
                // Raised as a library warning rather than an error, so the library goes on and
                // meets the end marker placed below.
                WARNMS( _cinfo, JWRN_JPEG_EOF );

                // An end-of-image marker in place of the missing data.
                src->buffer[0] = static_cast<JOCTET>(0xFF);
                src->buffer[1] = static_cast<JOCTET>(JPEG_EOI);
                count = 2;
            }

            src->pub.next_input_byte = src->buffer;
            src->pub.bytes_in_buffer = count;
            src->start_of_file = FALSE;

            return TRUE;
        }

        // Skips _count bytes, refilling as often as needed. Example: with 1000 bytes buffered and
        // 10000 to skip, count drops to 9000, then 4904, then 808 after three refills, and the
        // last buffer is advanced by 808. A refill on an exhausted stream still yields two bytes,
        // so the loop ends.
        void s_skipInputData( j_decompress_ptr _cinfo, long _count )
        {
            DecoderSourceManager * src = reinterpret_cast<DecoderSourceManager *>(_cinfo->src);

            if( _count <= 0 )
            {
                return;
            }

            std::size_t count = static_cast<std::size_t>(_count);

            while( count > src->pub.bytes_in_buffer )
            {
                count -= src->pub.bytes_in_buffer;
                s_fillInputBuffer( _cinfo );
            }

            src->pub.next_input_byte += count;
            src->pub.bytes_in_buffer -= count;
        }

        void s_termSource( j_decompress_ptr _cinfo )
        {
            (void)_cinfo;
        }

        // The source manager and its buffer come from the permanent pool, so they live as long as
        // the decompress record and are allocated once per record; later calls only rewire the
        // callbacks and the stream.
        void s_setSource( j_decompress_ptr _cinfo, InputStreamInterface * _stream )
        {
            if( _cinfo->src == nullptr )
            {
                DecoderSourceManager * src = static_cast<DecoderSourceManager *>((*_cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(_cinfo), JPOOL_PERMANENT, sizeof( DecoderSourceManager )));
                src->buffer = static_cast<JOCTET *>((*_cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(_cinfo), JPOOL_PERMANENT, JPEG_INPUT_BUFFER_SIZE * sizeof( JOCTET )));

                _cinfo->src = &src->pub;
            }

            DecoderSourceManager * src = reinterpret_cast<DecoderSourceManager *>(_cinfo->src);
            src->pub.init_source = &s_initSource;
            src->pub.fill_input_buffer = &s_fillInputBuffer;
            src->pub.skip_input_data = &s_skipInputData;
            src->pub.resync_to_restart = &jpeg_resync_to_restart;
            src->pub.term_source = &s_termSource;
            // With no buffered bytes, the library's first read calls s_fillInputBuffer.
            src->pub.bytes_in_buffer = 0;
            src->pub.next_input_byte = nullptr;
            src->stream = _stream;
        }

        // From the first two entries of table 0, in natural order: for the standard tables,
        // within a few points of the quality the file was written with.
        std::uint32_t s_estimateQuality( j_decompress_ptr _cinfo )
        {
            // No table before one has been read from a header; that case is reported as quality
            // 100.
            const JQUANT_TBL * table = _cinfo->quant_tbl_ptrs[0];

            if( table == nullptr )
            {
                return 100;
            }

            // Example: entries 16 and 11 give sa = 1550 / 16 = 96 and sb = 1050 / 11 = 95, so the
            // estimate is 52; entries 3 and 2 give 15 and 13, so 92; entries 80 and 55 give 496
            // and 495, so 10.
            const std::uint16_t sa = static_cast<std::uint16_t>((static_cast<std::int32_t>(table->quantval[0]) * 100 - 50) / 16);
            const std::uint16_t sb = static_cast<std::uint16_t>((static_cast<std::int32_t>(table->quantval[1]) * 100 - 50) / 11);

            std::uint32_t estimate = 0;
            for( std::uint32_t s : {static_cast<std::uint32_t>(sa), static_cast<std::uint32_t>(sb)} )
            {
                // A scale of at most 100 maps linearly to a quality of 50 to 100; a larger scale
                // maps to 5000 / s, below 50.
                estimate += s > 100 ? 5000 / s : (200 - s) / 2;
            }

            return estimate / 2;
        }
    }

    ImageDecoderJPEG::ImageDecoderJPEG()
        : m_state( nullptr )
        , m_ready( false )
    {
    }

    // destroyObject_ copes with a null state and with a record the error handler already
    // destroyed.
    ImageDecoderJPEG::~ImageDecoderJPEG()
    {
        this->destroyObject_();

        delete m_state;
    }

    bool ImageDecoderJPEG::_initialize()
    {
        this->createObject_();

        return true;
    }

    void ImageDecoderJPEG::_finalize()
    {
        this->destroyObject_();
    }

    // Reuses an existing state. The error manager is wired before jpeg_create_decompress because
    // the library reports through cinfo.err from the start.
    void ImageDecoderJPEG::createObject_()
    {
        if( m_state == nullptr )
        {
            m_state = new ImageDecoderJPEGState();
        }

        m_state->cinfo.err = jpeg_std_error( &m_state->error.pub );
        m_state->error.pub.error_exit = &s_errorMessage;
        m_state->error.pub.output_message = &s_outputMessage;
        m_state->error.decoder = this;
        m_state->error.created = &m_state->created;
        m_state->cinfo.client_data = this;

        jpeg_create_decompress( &m_state->cinfo );
        m_state->created = true;
    }

    void ImageDecoderJPEG::destroyObject_()
    {
        // Cleared first, so decode refuses to read rows until a header has been read again.
        m_ready = false;

        if( m_state == nullptr || m_state->created == false )
        {
            return;
        }

        jpeg_destroy_decompress( &m_state->cinfo );
        m_state->created = false;
    }

    // After a library error the record is gone, so it is created again here.
    bool ImageDecoderJPEG::_prepareData()
    {
        if( m_state == nullptr || m_state->created == false )
        {
            this->createObject_();
        }

        if( this->readHeader_() == false )
        {
            return false;
        }

        m_dataInfo.mipmaps = 1;
        m_dataInfo.depth = 1;
        m_dataInfo.width = m_state->cinfo.image_width;
        m_dataInfo.height = m_state->cinfo.image_height;
        // Four whatever the file holds, matching the BGRA output that readHeader_ asks for.
        m_dataInfo.channels = 4;
        m_dataInfo.quality = s_estimateQuality( &m_state->cinfo );

        return true;
    }

    // A fresh record is needed because the old one may be partway through an image or finished;
    // the stream returns to byte 0 because the header is read again.
    bool ImageDecoderJPEG::_rewind()
    {
        if( m_stream == nullptr )
        {
            return false;
        }

        this->destroyObject_();
        this->createObject_();

        if( m_stream->seek( 0 ) == false )
        {
            return false;
        }

        return this->readHeader_();
    }

    bool ImageDecoderJPEG::readHeader_()
    {
        j_decompress_ptr cinfo = &m_state->cinfo;

        // Nothing with a destructor lives in this frame: a library error jumps back here.
        if( setjmp( m_state->error.jump ) != 0 )
        {
            return false;
        }

        // Rewired for each header, so the source reads from m_stream starting with an empty
        // buffer.
        s_setSource( cinfo, m_stream.get() );

        jpeg_read_header( cinfo, TRUE );

        // B, G, R and an opaque fourth byte, from colour and gray files alike.
        cinfo->out_color_space = JCS_EXT_BGRA;

        // Fills output_width, output_height and output_components for the chosen colour space
        // before any rows are read.
        jpeg_calc_output_dimensions( cinfo );

        m_ready = true;

        return true;
    }

    // Fills height rows of pitch bytes. Example: 100 rows at pitch 400 need at least 40000 bytes
    // and return 40000; only the read-alpha-only case fills and returns the whole _bufferSize.
    std::size_t ImageDecoderJPEG::decode( void * _buffer, std::size_t _bufferSize )
    {
        const std::uint32_t width = m_dataInfo.width;
        const std::uint32_t height = m_dataInfo.height;
        const std::uint32_t pitch = m_options.pitch;

        if( _bufferSize < static_cast<std::size_t>(height) * pitch )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderJPEG::decode error, invalid buffer relation pitch to size bufferSize %d - pitch %d height %d"
                , static_cast<std::uint32_t>(_bufferSize)
                , pitch
                , height
                );

            return 0;
        }

        const std::uint32_t flags = m_options.flags;
        const std::uint32_t channels = m_options.channels;
        std::uint8_t * buffer = static_cast<std::uint8_t *>(_buffer);

        // Tested as a bit before the exact checks below, so this case wins over any other flags
        // set with it.
        if( (flags & DF_READ_ALPHA_ONLY) != 0 )
        {
            if( channels != 1 )
            {
                LOGGER_ERROR( m_serviceProvider )("ImageDecoderJPEG::decode DF_READ_ALPHA_ONLY m_options.channels %d != 4"
                    , channels
                    );

                return 0;
            }

            // A JPEG file has no alpha: it is opaque everywhere.
            std::memset( buffer, 255, _bufferSize );

            return _bufferSize;
        }

        // Apart from that bit, the flags must be exactly none or write-alpha-only.
        if( flags != 0 && flags != DF_WRITE_ALPHA_ONLY )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderJPEG::decode unsupport options flag %d"
                , flags
                );

            return 0;
        }

        if( channels != 4 )
        {
            LOGGER_ERROR( m_serviceProvider )(flags == 0
                ? "ImageDecoderJPEG::decode DEFAULT m_options.channels %d != %d"
                : "ImageDecoderJPEG::decode DF_WRITE_ALPHA_ONLY m_options.channels %d != %d"
                , channels
                , 4
                );

            return 0;
        }

        if( this->checkPitch_( "ImageDecoderJPEG", 4 ) == false )
        {
            return 0;
        }

        // This needs no decoding and leaves m_ready as it was, so a later full decode still works.
        if( flags == DF_WRITE_ALPHA_ONLY )
        {
            // The alpha of an opaque image; the caller's colour bytes stay.
            for( std::uint32_t r = 0; r != height; ++r )
            {
                std::uint8_t * row = buffer + static_cast<std::size_t>(r) * pitch;

                for( std::uint32_t x = 0; x != width; ++x )
                {
                    row[x * 4 + 3] = 255;
                }
            }

            return static_cast<std::size_t>(height) * pitch;
        }

        // A decode after a completed one, or after a failed header read, stops here until _rewind
        // or _prepareData runs.
        if( m_ready == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderJPEG::decode no image is ready to read (prepare or rewind first)"
                );

            return 0;
        }

        if( this->readRows_( buffer ) == false )
        {
            return 0;
        }

        return static_cast<std::size_t>(height) * pitch;
    }

    // Reads the whole image in one pass into rows pitch bytes apart. It returns false after a
    // library error or a size mismatch, and m_ready ends false either way.
    bool ImageDecoderJPEG::readRows_( std::uint8_t * _buffer )
    {
        j_decompress_ptr cinfo = &m_state->cinfo;

        const std::uint32_t pitch = m_options.pitch;

        // One pass of the image; reading again needs a rewind.
        m_ready = false;

        // Nothing with a destructor lives in this frame: a library error jumps back here.
        if( setjmp( m_state->error.jump ) != 0 )
        {
            return false;
        }

        jpeg_start_decompress( cinfo );

        // The sizes the buffer was checked against.
        if( cinfo->output_width != m_dataInfo.width || cinfo->output_height != m_dataInfo.height || cinfo->output_components != 4 )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderJPEG::decode image %dx%d does not match the data info %dx%d"
                , cinfo->output_width
                , cinfo->output_height
                , m_dataInfo.width
                , m_dataInfo.height
                );

            // Leaves the record reusable for a later rewind.
            jpeg_abort_decompress( cinfo );

            return false;
        }

        while( cinfo->output_scanline < cinfo->output_height )
        {
            // Bytes past width × 4 in each row are left as they were.
            JSAMPROW row = _buffer + static_cast<std::size_t>(cinfo->output_scanline) * pitch;

            jpeg_read_scanlines( cinfo, &row, 1 );
        }

        // Reads to the end marker; if the stream ends early, s_fillInputBuffer supplies one.
        jpeg_finish_decompress( cinfo );

        return true;
    }
}
