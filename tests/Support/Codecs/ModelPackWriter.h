#pragma once

#include "Support/Codecs/ArchiveBlockWriter.h"
#include "Support/Codecs/CompressedImageFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DovalineTest
{
    // A model pack file from its byte layout: stream header "MDL1" version 1 and one lz4 block
    // of the payload (header of 32 bytes, then the frames).
    struct ModelPackFile
    {
        std::uint32_t version = 1;
        std::uint32_t frameCount = 0;
        std::uint32_t vertexCount = 0;
        std::uint32_t indexCount = 0;
        float frameDelay = 0.f;
        float cameraFOV = 0.f;
        float cameraWidth = 1.f;
        float cameraHeight = 1.f;
        float cameraRightSign = 1.f;
    };

    // Frame f has its camera at (f, f + 1, f + 2) etc., vertex v of frame f at (f, v, f + v),
    // uv (v, f) and index i = (i + f) % vertexCount (or i when there are no vertices).
    inline std::string modelPackPayload( const ModelPackFile & _file, std::uint32_t _frames )
    {
        std::string out;
        putU32( out, _file.frameCount );
        putU32( out, _file.vertexCount );
        putU32( out, _file.indexCount );
        putF32( out, _file.frameDelay );
        putF32( out, _file.cameraFOV );
        putF32( out, _file.cameraWidth );
        putF32( out, _file.cameraHeight );
        putF32( out, _file.cameraRightSign );

        for( std::uint32_t f = 0; f != _frames; ++f )
        {
            const float ff = static_cast<float>(f);

            for( int k = 0; k != 9; ++k )
            {
                putF32( out, ff + static_cast<float>(k) );
            }

            for( std::uint32_t v = 0; v != _file.vertexCount; ++v )
            {
                putF32( out, ff );
                putF32( out, static_cast<float>(v) );
                putF32( out, ff + static_cast<float>(v) );
            }

            for( std::uint32_t v = 0; v != _file.vertexCount; ++v )
            {
                putF32( out, static_cast<float>(v) );
                putF32( out, ff );
            }

            for( std::uint32_t i = 0; i != _file.indexCount; ++i )
            {
                const std::uint32_t index = _file.vertexCount != 0 ? (i + f) % _file.vertexCount : i;
                out.push_back( static_cast<char>(index & 0xFF) );
                out.push_back( static_cast<char>(index >> 8) );
            }
        }

        return out;
    }

    inline std::string modelPackFile( const ModelPackFile & _file, const std::string & _payload )
    {
        return ArchiveBlockWriter::magicHeader( ArchiveBlockWriter::magic( "MDL1" ), _file.version ) + ArchiveBlockWriter::block( _payload, true );
    }

    inline std::string modelPackFile( const ModelPackFile & _file )
    {
        return modelPackFile( _file, modelPackPayload( _file, _file.frameCount ) );
    }
}
