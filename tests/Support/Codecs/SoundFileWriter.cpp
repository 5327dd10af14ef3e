/*
 * Writes sound data for tests. wav assembles a RIFF file from a Wav description with little-endian
 * helpers and a chunk writer. pcm16 and pcm8 make raw interleaved sine samples to fill its data.
 * oggVorbis encodes a sine with libvorbis and libogg into a string. The Vorbis path sends its
 * three header packets first, then feeds audio blocks, then marks the end with a zero-length write
 * before the final flush.
 */
#include "Support/Codecs/SoundFileWriter.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <ctime>

namespace DovalineTest
{
    namespace
    {
        void put16( std::string & _out, std::uint16_t _value )
        {
            _out.push_back( static_cast<char>(_value & 0xFF) );
            _out.push_back( static_cast<char>(_value >> 8) );
        }

        void put32( std::string & _out, std::uint32_t _value )
        {
            put16( _out, static_cast<std::uint16_t>(_value & 0xFFFF) );
            put16( _out, static_cast<std::uint16_t>(_value >> 16) );
        }

        // Writes the id, the size and the bytes. An odd size gets one zero pad byte that the size
        // does not count; for example, 3 bytes take 4 after the 8-byte header.
        void chunk( std::string & _out, const std::string & _id, const std::string & _bytes )
        {
            _out += _id;
            put32( _out, static_cast<std::uint32_t>(_bytes.size()) );
            _out += _bytes;

            if( _bytes.size() % 2 != 0 )
            {
                _out.push_back( '\0' );
            }
        }

        double sine( float _hz, std::uint32_t _frame, std::uint32_t _rate )
        {
            // This is the phase of _frame at _rate; for example, 441 Hz at 44100 Hz repeats every
            // 100 frames.
            return std::sin( 2.0 * 3.14159265358979 * _hz * _frame / _rate );
        }
    }

    std::string SoundFileWriter::wav( const Wav & _wav )
    {
        std::string format;
        put16( format, _wav.audioFormat );
        put16( format, _wav.channels );
        put32( format, _wav.sampleRate );
        // Byte rate and block align come from the format; for example, 44100 Hz stereo 16-bit
        // gives 176400 and 4.
        put32( format, _wav.sampleRate * _wav.channels * (_wav.bitsPerSample / 8) );
        put16( format, static_cast<std::uint16_t>(_wav.channels * (_wav.bitsPerSample / 8)) );
        put16( format, _wav.bitsPerSample );
        // The resize also cuts the 16 bytes when formatSize is smaller, and the chunk size written
        // is formatSize either way.
        format.resize( _wav.formatSize, '\0' );

        std::string body = "WAVE";
        chunk( body, "fmt ", format );

        for( const std::pair<std::string, std::string> & extra : _wav.chunksBeforeData )
        {
            chunk( body, extra.first, extra.second );
        }

        body += "data";
        // The data chunk is written by hand, not through chunk, so no pad byte follows odd data.
        put32( body, _wav.declaredDataSize >= 0 ? static_cast<std::uint32_t>(_wav.declaredDataSize) : static_cast<std::uint32_t>(_wav.data.size()) );
        body += _wav.data;
        body += _wav.trailer;

        std::string out = "RIFF";
        // The RIFF size counts everything after itself, "WAVE" included.
        put32( out, static_cast<std::uint32_t>(body.size()) );

        return out + body;
    }

    std::string SoundFileWriter::pcm16( float _hz, std::uint32_t _frames, std::uint32_t _channels, std::uint32_t _rate, std::int16_t _amplitude )
    {
        std::string out;

        for( std::uint32_t frame = 0; frame != _frames; ++frame )
        {
            // The cast truncates toward zero. With amplitude 8000, samples lie in -8000..8000, and
            // each channel gets the same value.
            std::int16_t sample = static_cast<std::int16_t>(_amplitude * sine( _hz, frame, _rate ));

            for( std::uint32_t channel = 0; channel != _channels; ++channel )
            {
                put16( out, static_cast<std::uint16_t>(sample) );
            }
        }

        return out;
    }

    std::string SoundFileWriter::pcm8( float _hz, std::uint32_t _frames, std::uint32_t _channels, std::uint32_t _rate )
    {
        std::string out;

        for( std::uint32_t frame = 0; frame != _frames; ++frame )
        {
            // Samples are centred on 128 with amplitude 100, so they range from 28 to 228.
            std::uint8_t sample = static_cast<std::uint8_t>(128 + std::lround( 100.0 * sine( _hz, frame, _rate ) ));

            for( std::uint32_t channel = 0; channel != _channels; ++channel )
            {
                out.push_back( static_cast<char>(sample) );
            }
        }

        return out;
    }

    std::string SoundFileWriter::oggVorbis( float _hz, std::uint32_t _frames, std::uint32_t _channels, std::uint32_t _rate )
    {
        std::string out;

        vorbis_info info;
        vorbis_info_init( &info );

        if( vorbis_encode_init_vbr( &info, static_cast<long>(_channels), static_cast<long>(_rate), 0.4f ) != 0 )
        {
            vorbis_info_clear( &info );

            // An empty string means the encoder refused the settings.
            return out;
        }

        vorbis_comment comment;
        vorbis_comment_init( &comment );

        vorbis_dsp_state dsp;
        vorbis_analysis_init( &dsp, &info );

        vorbis_block block;
        vorbis_block_init( &dsp, &block );

        ogg_stream_state stream;
        ogg_stream_init( &stream, 1 );

        ogg_page page;
        ogg_packet packet;

        auto writePage = [&out]( const ogg_page & _page )
        {
            out.append( reinterpret_cast<const char *>(_page.header), static_cast<std::size_t>(_page.header_len) );
            out.append( reinterpret_cast<const char *>(_page.body), static_cast<std::size_t>(_page.body_len) );
        };

        ogg_packet header;
        ogg_packet headerComment;
        ogg_packet headerCode;
        vorbis_analysis_headerout( &dsp, &comment, &header, &headerComment, &headerCode );
        ogg_stream_packetin( &stream, &header );
        ogg_stream_packetin( &stream, &headerComment );
        ogg_stream_packetin( &stream, &headerCode );

        // Flushing after the headers puts them on pages of their own, before any audio page.
        while( ogg_stream_flush( &stream, &page ) != 0 )
        {
            writePage( page );
        }

        const std::uint32_t step = 1024;

        for( std::uint32_t begin = 0; ; begin += step )
        {
            // Frames go in blocks of up to 1024. For example, 2500 frames give 1024, 1024 and 452,
            // then a pass with 0 that ends the loop.
            std::uint32_t count = begin < _frames ? std::min( step, _frames - begin ) : 0;

            if( count != 0 )
            {
                float ** buffers = vorbis_analysis_buffer( &dsp, static_cast<int>(count) );

                for( std::uint32_t frame = 0; frame != count; ++frame )
                {
                    // The amplitude is 0.25 of full scale, and the same value goes into each
                    // channel's planar buffer.
                    float value = static_cast<float>(0.25 * sine( _hz, begin + frame, _rate ));

                    for( std::uint32_t channel = 0; channel != _channels; ++channel )
                    {
                        buffers[channel][frame] = value;
                    }
                }
            }

            // A count of 0 marks the end of the sound.
            vorbis_analysis_wrote( &dsp, static_cast<int>(count) );

            while( vorbis_analysis_blockout( &dsp, &block ) == 1 )
            {
                vorbis_analysis( &block, nullptr );
                vorbis_bitrate_addblock( &block );

                while( vorbis_bitrate_flushpacket( &dsp, &packet ) != 0 )
                {
                    ogg_stream_packetin( &stream, &packet );

                    // pageout emits only full pages; the final flush writes what remains.
                    while( ogg_stream_pageout( &stream, &page ) != 0 )
                    {
                        writePage( page );
                    }
                }
            }

            if( count == 0 )
            {
                break;
            }
        }

        while( ogg_stream_flush( &stream, &page ) != 0 )
        {
            writePage( page );
        }

        // Cleared in reverse order of initialisation.
        ogg_stream_clear( &stream );
        vorbis_block_clear( &block );
        vorbis_dsp_clear( &dsp );
        vorbis_comment_clear( &comment );
        vorbis_info_clear( &info );

        return out;
    }
}
