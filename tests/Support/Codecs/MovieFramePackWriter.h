#pragma once

#include "Support/Codecs/ArchiveBlockWriter.h"
#include "Support/Codecs/CompressedImageFiles.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace DovalineTest
{
    // A movie frame pack file from its byte layout: stream header "AEK1" version 28 and one lz4
    // block of the payload (layers, time remaps, shapes, polygons, each list after its u32 count).

    // One frame's 14 floats in file order: anchor point x y z, position x y z, rotation x, y, z,
    // scale x y z, opacity, volume.
    typedef std::array<float, 14> AekFrame;

    // The eight components of a per-component layer: first float and width in an AekFrame.
    const std::pair<int, int> aekComponents[8] = {{0, 3}, {3, 3}, {6, 1}, {7, 1}, {8, 1}, {9, 3}, {12, 1}, {13, 1}};

    inline void putAekFloats( std::string & _out, const AekFrame & _frame, int _first, int _width )
    {
        for( int k = 0; k != _width; ++k )
        {
            putF32( _out, _frame[_first + k] );
        }
    }

    // frameCount 0: the immutable byte and nothing after it.
    inline std::string aekEmptyLayer( std::uint8_t _immutable )
    {
        std::string out;
        putU32( out, 0 );
        out.push_back( static_cast<char>(_immutable) );

        return out;
    }

    inline std::string aekImmutableLayer( std::uint32_t _frameCount, const AekFrame & _frame )
    {
        std::string out;
        putU32( out, _frameCount );
        out.push_back( 1 );
        putAekFloats( out, _frame, 0, 14 );

        return out;
    }

    // Component c is stored once (marker 1, the value of frame 0) when bit 1 << c of _singleMask
    // is set, else with _marker and one value per frame.
    inline std::string aekLayer( const std::vector<AekFrame> & _frames, std::uint32_t _singleMask, std::uint8_t _marker = 0 )
    {
        std::string out;
        putU32( out, static_cast<std::uint32_t>(_frames.size()) );
        out.push_back( 0 );

        for( int c = 0; c != 8; ++c )
        {
            const std::pair<int, int> & component = aekComponents[c];

            if( (_singleMask & (1u << c)) != 0 )
            {
                out.push_back( 1 );
                putAekFloats( out, _frames.front(), component.first, component.second );

                continue;
            }

            out.push_back( static_cast<char>(_marker) );

            for( const AekFrame & frame : _frames )
            {
                putAekFloats( out, frame, component.first, component.second );
            }
        }

        return out;
    }

    inline std::string aekTimeRemap( std::uint32_t _layerIndex, const std::vector<float> & _values )
    {
        std::string out;
        putU32( out, _layerIndex );
        putU32( out, static_cast<std::uint32_t>(_values.size()) );

        for( float value : _values )
        {
            putF32( out, value );
        }

        return out;
    }

    struct AekFrameShape
    {
        std::vector<std::pair<float, float>> positions;
        std::vector<std::pair<float, float>> uvs;
        std::vector<std::uint16_t> indices;
    };

    // A frame shape of no vertices is its count byte alone.
    inline std::string aekShapes( std::uint32_t _layerIndex, const std::vector<AekFrameShape> & _shapes )
    {
        std::string out;
        putU32( out, _layerIndex );
        putU32( out, static_cast<std::uint32_t>(_shapes.size()) );

        for( const AekFrameShape & shape : _shapes )
        {
            out.push_back( static_cast<char>(shape.positions.size()) );

            if( shape.positions.empty() == true )
            {
                continue;
            }

            for( const auto & position : shape.positions )
            {
                putF32( out, position.first );
                putF32( out, position.second );
            }

            for( const auto & uv : shape.uvs )
            {
                putF32( out, uv.first );
                putF32( out, uv.second );
            }

            out.push_back( static_cast<char>(shape.indices.size()) );

            for( std::uint16_t index : shape.indices )
            {
                out.push_back( static_cast<char>(index & 0xFF) );
                out.push_back( static_cast<char>(index >> 8) );
            }
        }

        return out;
    }

    inline std::string aekPolygon( std::uint32_t _layerIndex, const std::vector<std::pair<float, float>> & _points )
    {
        std::string out;
        putU32( out, _layerIndex );
        out.push_back( static_cast<char>(_points.size()) );

        for( const auto & point : _points )
        {
            putF32( out, point.first );
            putF32( out, point.second );
        }

        return out;
    }

    // The payload's four lists of records; a count left at its default is the list's length.
    struct AekPayload
    {
        static const std::uint64_t listLength = ~0ull;

        std::vector<std::string> layers;
        std::vector<std::string> timeRemaps;
        std::vector<std::string> shapes;
        std::vector<std::string> polygons;

        std::uint64_t counts[4] = {listLength, listLength, listLength, listLength};

        std::string bytes() const
        {
            const std::vector<std::string> * lists[4] = {&layers, &timeRemaps, &shapes, &polygons};

            std::string out;

            for( int l = 0; l != 4; ++l )
            {
                putU32( out, static_cast<std::uint32_t>(counts[l] == listLength ? lists[l]->size() : counts[l]) );

                for( const std::string & record : *lists[l] )
                {
                    out += record;
                }
            }

            return out;
        }
    };

    inline std::string movieFramePackFile( const std::string & _payload, std::uint32_t _version = 28 )
    {
        return ArchiveBlockWriter::magicHeader( ArchiveBlockWriter::magic( "AEK1" ), _version ) + ArchiveBlockWriter::block( _payload, true );
    }
}
