/*
 * Encodes four-byte B, G, R, X pixels to a JPEG through libjpeg and sends the output to a stream
 * through a destination manager with a 4096-byte buffer. encode checks the channel count and
 * pitch, then s_writeImage sets up the compressor and writes one scanline per call. Its error
 * manager logs, destroys the compressor and longjmps back to s_writeImage, which then returns
 * false. The destination callbacks flush the buffer to the stream and raise a libjpeg error when a
 * write fails. The service provider rides in client_data so the static callbacks can log.
 */
#include "Codecs/ImageEncoderJPEG/ImageEncoderJPEG.h"

#include "Interface/Codec/ImageCodecInterface.h"

#include "Kernel/Log/Logger.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace Tavik
{
    namespace
    {
        constexpr std::uint32_t JPEG_OUTPUT_BUFFER_SIZE = 4096;

        // Adds a jump target to libjpeg's error manager. pub comes first, so the cinfo->err
        // pointer can be cast back to this struct.
        struct EncoderErrorManager
        {
            jpeg_error_mgr pub;
            std::jmp_buf jump;
        };

        // Carries the stream and buffer the callbacks need. pub comes first for the same cast from
        // cinfo->dest.
        struct EncoderDestinationManager
        {
            jpeg_destination_mgr pub;
            OutputStreamInterface * stream;
            JOCTET * buffer;
        };

        ServiceProviderInterface * s_serviceProvider( j_common_ptr _cinfo )
        {
            return static_cast<ServiceProviderInterface *>(_cinfo->client_data);
        }

        // Replaces libjpeg's default exit, which ends the process. It logs the formatted message,
        // frees the compressor and jumps to the setjmp in s_writeImage, so the failure comes back
        // as false.
        void s_jpegErrorExit( j_common_ptr _cinfo )
        {
            EncoderErrorManager * error = reinterpret_cast<EncoderErrorManager *>(_cinfo->err);

            char message[JMSG_LENGTH_MAX];
            (*_cinfo->err->format_message)(_cinfo, message);

            LOGGER_ERROR( s_serviceProvider( _cinfo ) )("s_jpegErrorExit %s"
                , message
                );

            jpeg_destroy( _cinfo );

            std::longjmp( error->jump, 1 );
        }

        // Warning and trace messages are logged as errors, and encoding goes on.
        void s_jpegOutputMessage( j_common_ptr _cinfo )
        {
            char message[JMSG_LENGTH_MAX];
            (*_cinfo->err->format_message)(_cinfo, message);

            LOGGER_ERROR( s_serviceProvider( _cinfo ) )("s_jpegOutputMessage %s"
                , message
                );
        }

        void s_initDestination( j_compress_ptr _cinfo )
        {
            EncoderDestinationManager * dest = reinterpret_cast<EncoderDestinationManager *>(_cinfo->dest);

            // Taken from the image pool, so jpeg_destroy releases it; no code here frees it.
            dest->buffer = static_cast<JOCTET *>((*_cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(_cinfo), JPOOL_IMAGE, JPEG_OUTPUT_BUFFER_SIZE * sizeof( JOCTET )));

            dest->pub.next_output_byte = dest->buffer;
            dest->pub.free_in_buffer = JPEG_OUTPUT_BUFFER_SIZE;
        }

        // A write the stream refuses fails the image instead of a cut file reported done.
        boolean s_emptyOutputBuffer( j_compress_ptr _cinfo )
        {
            EncoderDestinationManager * dest = reinterpret_cast<EncoderDestinationManager *>(_cinfo->dest);

            // libjpeg calls this only when the buffer is full, so all 4096 bytes are written and
            // free_in_buffer is ignored.
            if( dest->stream->write( dest->buffer, JPEG_OUTPUT_BUFFER_SIZE ) == false )
            {
                ERREXIT( _cinfo, JERR_FILE_WRITE );
            }

            dest->pub.next_output_byte = dest->buffer;
            dest->pub.free_in_buffer = JPEG_OUTPUT_BUFFER_SIZE;

            return TRUE;
        }

        void s_termDestination( j_compress_ptr _cinfo )
        {
            EncoderDestinationManager * dest = reinterpret_cast<EncoderDestinationManager *>(_cinfo->dest);

            // Counts the bytes used in the last buffer: with 1000 left free, 4096 - 1000 = 3096
            // are written, and an unused buffer writes nothing.
            const std::size_t count = JPEG_OUTPUT_BUFFER_SIZE - dest->pub.free_in_buffer;

            if( count != 0 && dest->stream->write( dest->buffer, static_cast<std::uint32_t>(count) ) == false )
            {
                ERREXIT( _cinfo, JERR_FILE_WRITE );
            }
        }

        // Nothing with a destructor lives in this frame: a library error jumps back here.
        bool s_writeImage( ServiceProviderInterface * _serviceProvider, OutputStreamInterface * _stream, const std::uint8_t * _buffer, std::uint32_t _pitch, const ImageCodecDataInfo * _dataInfo )
        {
            jpeg_compress_struct cinfo;
            EncoderErrorManager error;

            cinfo.err = jpeg_std_error( &error.pub );
            error.pub.error_exit = &s_jpegErrorExit;
            error.pub.output_message = &s_jpegOutputMessage;

            // After s_jpegErrorExit's longjmp, setjmp returns nonzero here, with the compressor
            // already destroyed.
            if( setjmp( error.jump ) != 0 )
            {
                return false;
            }

            jpeg_create_compress( &cinfo );
            // The error callbacks read this back through s_serviceProvider to find their logger.
            cinfo.client_data = _serviceProvider;

            // Taken from the permanent pool, so the manager lives until jpeg_destroy_compress.
            EncoderDestinationManager * dest = static_cast<EncoderDestinationManager *>((*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, sizeof( EncoderDestinationManager )));
            dest->pub.init_destination = &s_initDestination;
            dest->pub.empty_output_buffer = &s_emptyOutputBuffer;
            dest->pub.term_destination = &s_termDestination;
            dest->stream = _stream;
            dest->buffer = nullptr;
            cinfo.dest = &dest->pub;

            cinfo.image_width = _dataInfo->width;
            cinfo.image_height = _dataInfo->height;
            cinfo.input_components = 4;
            // JCS_EXT_BGRX is a libjpeg-turbo extension: four bytes per pixel in B, G, R order,
            // with the fourth byte skipped.
            cinfo.in_color_space = JCS_EXT_BGRX;

            jpeg_set_defaults( &cinfo );
            // TRUE forces baseline-compatible quantization tables, whose values fit in 8 bits.
            jpeg_set_quality( &cinfo, static_cast<int>(_dataInfo->quality), TRUE );

            jpeg_start_compress( &cinfo, TRUE );

            while( cinfo.next_scanline < cinfo.image_height )
            {
                // Rows lie pitch bytes apart: with pitch 1024, row 2 starts at byte 2048.
                JSAMPROW row = const_cast<JSAMPROW>(_buffer + static_cast<std::size_t>(cinfo.next_scanline) * _pitch);

                jpeg_write_scanlines( &cinfo, &row, 1 );
            }

            jpeg_finish_compress( &cinfo );
            jpeg_destroy_compress( &cinfo );

            return true;
        }
    }

    ImageEncoderJPEG::ImageEncoderJPEG()
    {
    }

    ImageEncoderJPEG::~ImageEncoderJPEG()
    {
    }

    std::size_t ImageEncoderJPEG::encode( const void * _buffer, const void * _dataInfo )
    {
        if( m_stream == nullptr || _buffer == nullptr || _dataInfo == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageEncoderJPEG::encode not initialized or no image"
                );

            return 0;
        }

        const ImageCodecDataInfo * dataInfo = static_cast<const ImageCodecDataInfo *>(_dataInfo);

        // Pixels are four bytes B, G, R and an ignored byte.
        if( dataInfo->channels != 4 )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageEncoderJPEG::encode unsupported image format channels %d (need 4)"
                , dataInfo->channels
                );

            return 0;
        }

        const std::uint32_t pitch = m_options.pitch;

        // Integer division keeps the check free of overflow. For width 1000, pitch 4003 gives 1000
        // and passes, while pitch 3999 gives 999 and fails.
        if( pitch / 4 < dataInfo->width )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageEncoderJPEG::encode invalid pitch %d for width %d channels %d"
                , pitch
                , dataInfo->width
                , 4
                );

            return 0;
        }

        if( s_writeImage( m_serviceProvider, m_stream.get(), static_cast<const std::uint8_t *>(_buffer), pitch, dataInfo ) == false )
        {
            return 0;
        }

        // Reports pitch times height as the bytes consumed: 1024 x 100 = 102400.
        return static_cast<std::size_t>(pitch) * dataInfo->height;
    }
}
