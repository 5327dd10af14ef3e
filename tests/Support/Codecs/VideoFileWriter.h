#pragma once

#include "Support/Codecs/ArchiveBlockWriter.h"
#include "Support/Codecs/CompressedImageFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DovalineTest
{
    // A video file from its byte layout: eight u32 (magic 0x2EFA8000, version, width, height,
    // format code, duration in ms, fps, frame count), the table of each frame's absolute
    // offset, then one lz4 archive block per frame.
    struct VideoFile
    {
        std::uint32_t magic = 0x2EFA8000;
        std::uint32_t version = 1;
        std::uint32_t width = 8;
        std::uint32_t height = 8;
        std::uint32_t format = 0;
        std::uint32_t duration = 0;
        std::uint32_t fps = 25;

        // Left at ~0u: the number of frames written.
        std::uint32_t frameCount = ~0u;
    };

    inline std::string videoFile( const VideoFile & _file, const std::vector<std::string> & _frames )
    {
        const std::uint32_t frameCount = _file.frameCount == ~0u ? static_cast<std::uint32_t>(_frames.size()) : _file.frameCount;

        std::string out;
        for( std::uint32_t word : {_file.magic, _file.version, _file.width, _file.height, _file.format, _file.duration, _file.fps, frameCount} )
        {
            putU32( out, word );
        }

        std::vector<std::string> blocks;
        for( const std::string & frame : _frames )
        {
            blocks.push_back( ArchiveBlockWriter::block( frame, true ) );
        }

        std::uint32_t offset = static_cast<std::uint32_t>(out.size() + 4 * _frames.size());
        for( const std::string & block : blocks )
        {
            putU32( out, offset );
            offset += static_cast<std::uint32_t>(block.size());
        }

        for( const std::string & block : blocks )
        {
            out += block;
        }

        return out;
    }

    // Frame _index of _size bytes, different from every other frame.
    inline std::string videoFrame( std::uint32_t _index, std::size_t _size )
    {
        std::string frame( _size, '\0' );

        for( std::size_t i = 0; i != _size; ++i )
        {
            frame[i] = static_cast<char>((_index * 7 + i * 3 + (i >> 3)) & 0xFF);
        }

        return frame;
    }
}
