/*
 * Decodes the engine's GVF video files into compressed-texture frames. _initialize finds the "lz4"
 * archivator; _prepareData then reads the header (magic, version, width, height, format code,
 * duration, fps, frame count) and a table of one u32 stream offset per frame. decode seeks to the
 * current frame's offset and decompresses that archive block into the caller's buffer. seek and
 * readNextFrame only move the frame index and the timing that decode and getTiming use, so calls
 * must come in the order initialize, prepare, then decode, seek and readNextFrame.
 */
#include "Codecs/VideoDecoderGVF/VideoDecoderGVF.h"

#include "Codecs/Stream/StreamArchive.h"

#include "Kernel/Log/Logger.h"

#include <cmath>
#include <limits>

namespace Tavik
{
    // Codes 0 to 2 each name one pixel format; any other code gives PF_UNKNOWN, which _prepareData
    // refuses.
    PixelFormat VideoDecoderGVF::pixelFormatOfCode( std::uint32_t _code )
    {
        switch( _code )
        {
        case 0:
            return PF_DXT1;
        case 1:
            return PF_ETC1;
        case 2:
            return PF_PVRTC4_RGB;
        default:
            break;
        }

        return PF_UNKNOWN;
    }

    VideoDecoderGVF::VideoDecoderGVF()
        : m_frameIndex( 0 )
        , m_frameCount( 0 )
        , m_timing( 0.f )
    {
    }

    VideoDecoderGVF::~VideoDecoderGVF()
    {
    }

    bool VideoDecoderGVF::_initialize()
    {
        // Frames are decompressed with this archivator; without it the decoder refuses to
        // initialize.
        m_archivator = Helper::findArchivator( m_serviceProvider, "lz4" );

        return m_archivator != nullptr;
    }

    void VideoDecoderGVF::_finalize()
    {
        // Frees the table's memory; with m_frameCount at 0, decode fails and readNextFrame ends
        // until data is prepared again.
        m_frameOffsets.clear();
        m_frameOffsets.shrink_to_fit();
        m_frameCount = 0;
        m_frameIndex = 0;
    }

    bool VideoDecoderGVF::_prepareData()
    {
        std::uint32_t fileMagic = 0;
        std::uint32_t fileVersion = 0;

        // The video resource reports a file refused here.
        if( Helper::readStreamU32( m_stream, fileMagic ) == false || fileMagic != VideoDecoderGVF::magic )
        {
            return false;
        }

        if( Helper::readStreamU32( m_stream, fileVersion ) == false || fileVersion != VideoDecoderGVF::version )
        {
            return false;
        }

        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t format = 0;
        std::uint32_t duration = 0;
        std::uint32_t fps = 0;
        std::uint32_t frameCount = 0;

        // The six header fields in file order; any short read refuses the file.
        if( Helper::readStreamU32( m_stream, width ) == false
            || Helper::readStreamU32( m_stream, height ) == false
            || Helper::readStreamU32( m_stream, format ) == false
            || Helper::readStreamU32( m_stream, duration ) == false
            || Helper::readStreamU32( m_stream, fps ) == false
            || Helper::readStreamU32( m_stream, frameCount ) == false )
        {
            return false;
        }

        const PixelFormat pixelFormat = VideoDecoderGVF::pixelFormatOfCode( format );

        if( pixelFormat == PF_UNKNOWN )
        {
            return false;
        }

        // A rate of 0 would make every frame last forever and every seek land past the table.
        if( fps == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("VideoDecoderGVF::_prepareData invalid fps 0"
                );

            return false;
        }

        if( width == 0 || height == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("VideoDecoderGVF::_prepareData invalid frame size %u:%u"
                , width
                , height
                );

            return false;
        }

        // No frames leaves readNextFrame nothing to stop on; the table must be in the file
        // before it is allocated.
        const std::uint32_t tableStart = m_stream->tell();
        const std::uint32_t fileSize = m_stream->size();
        const std::uint32_t left = fileSize > tableStart ? fileSize - tableStart : 0;

        // Each offset is 4 bytes, so 100 bytes left allow at most 25 frames; a larger count is
        // refused before the table is allocated.
        if( frameCount == 0 || frameCount > left / 4 )
        {
            LOGGER_ERROR( m_serviceProvider )("VideoDecoderGVF::_prepareData invalid frame count %u for %u bytes"
                , frameCount
                , left
                );

            return false;
        }

        m_dataInfo.frameWidth = width;
        m_dataInfo.frameHeight = height;
        m_dataInfo.fps = fps;
        // Time per frame as 1000 / fps: 25 fps gives 40, which seek divides by and readNextFrame
        // adds.
        m_dataInfo.frameTiming = 1000.f / static_cast<float>(fps);
        m_dataInfo.duration = static_cast<float>(duration);
        m_dataInfo.format = pixelFormat;
        m_dataInfo.frameRectangle = false;

        // One offset per frame, filled from the stream in frame order.
        m_frameOffsets.assign( frameCount, 0 );

        for( std::uint32_t & offset : m_frameOffsets )
        {
            if( Helper::readStreamU32( m_stream, offset ) == false )
            {
                return false;
            }
        }

        m_frameCount = frameCount;

        return true;
    }

    std::size_t VideoDecoderGVF::decode( void * _buffer, std::size_t _bufferSize )
    {
        // The buffer size must equal the frame block's uncompressed size, and sizes that do not
        // fit in 32 bits are refused before the cast. Success returns 1, not a byte count, and the
        // frame index is not advanced here.
        if( m_frameIndex >= m_frameCount
            || _bufferSize > std::numeric_limits<std::uint32_t>::max()
            || m_stream->seek( m_frameOffsets[m_frameIndex] ) == false
            || Helper::loadStreamArchiveInplace( m_serviceProvider, m_stream, m_archivator, _buffer, static_cast<std::uint32_t>(_bufferSize) ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("VideoDecoderGVF::decode invalid load"
                );

            return 0;
        }

        return 1;
    }

    bool VideoDecoderGVF::seek( float _timing )
    {
        m_timing = _timing;

        // Rounded half up, and kept on the table: a time past the end shows the last frame,
        // a time before the start (or not a number) the first.
        const float frame = std::floor( _timing / m_dataInfo.frameTiming + 0.5f );

        if( !(frame > 0.f) || m_frameCount == 0 )
        {
            m_frameIndex = 0;
        }
        else if( frame >= static_cast<float>(m_frameCount - 1) )
        {
            m_frameIndex = m_frameCount - 1;
        }
        else
        {
            m_frameIndex = static_cast<std::uint32_t>(frame);
        }

        return true;
    }

    float VideoDecoderGVF::getTiming() const
    {
        return m_timing;
    }

    void VideoDecoderGVF::setPitch( std::uint32_t _pitch )
    {
        // Frames are copied as stored.
        (void)_pitch;
    }

    EVideoDecoderReadState VideoDecoderGVF::readNextFrame( float & _timing )
    {
        // On the last frame (index 2 of 3) no frame follows: the timing jumps to the header's
        // duration and the stream reports its end.
        if( m_frameIndex + 1 >= m_frameCount )
        {
            m_timing = m_dataInfo.duration;
            _timing = m_timing;

            return VDRS_END_STREAM;
        }

        ++m_frameIndex;
        // Timing grows by one frame time per step from where seek or the last step left it.
        m_timing += m_dataInfo.frameTiming;
        _timing = m_timing;

        return VDRS_SUCCESS;
    }
}
