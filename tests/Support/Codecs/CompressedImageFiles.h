/*
 * Header-only writers for three block-compressed image formats. Each struct holds the header
 * fields a test may change, with defaults, and its write function turns them into bytes and
 * appends the caller's data unchanged. putU32 and putF32 write little-endian, while putU16BE
 * writes big-endian for the PKM layout. levelBytes makes payloads whose bytes differ from level to
 * level.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace DovalineTest
{
    // Writers of the block-compressed image files the engine reads, from their byte layouts,
    // with _data appended as the image data.
    struct DdsFile
    {
        std::uint32_t magic = 0x20534444;
        std::uint32_t headerSize = 124;
        std::uint32_t flags = 0;
        std::uint32_t height = 4;
        std::uint32_t width = 4;
        std::uint32_t mipmapCount = 0;
        std::uint32_t pixelFormatSize = 32;
        std::uint32_t pixelFormatFlags = 0x4;
        // Exactly four characters of this string are copied into the header.
        const char * fourcc = "DXT1";
    };

    struct PvrFile
    {
        std::uint32_t flags = 0;
        std::uint32_t pixelFormat = 2;
        std::uint32_t pixelFormatHigh = 0;
        std::uint32_t height = 8;
        std::uint32_t width = 8;
        std::uint32_t surfaces = 1;
        std::uint32_t faces = 1;
        std::uint32_t mipmapCount = 1;
        std::string metadata;
    };

    struct PkmFile
    {
        const char * magic = "PKM 10";
        std::uint32_t dataType = 0;
        std::uint32_t paddedWidth = 4;
        std::uint32_t paddedHeight = 4;
        std::uint32_t width = 4;
        std::uint32_t height = 4;
    };

    inline void putU32( std::string & _out, std::uint32_t _value )
    {
        for( int i = 0; i != 4; ++i )
        {
            // Each cast keeps only the low byte of the shifted value, so bytes go out least
            // significant first.
            _out.push_back( static_cast<char>(_value >> (8 * i)) );
        }
    }

    inline void putF32( std::string & _out, float _value )
    {
        std::uint32_t bits;
        // memcpy copies the float's bit pattern, so 1.0f is written as its IEEE 754 bits
        // 0x3F800000, not as the integer 1.
        std::memcpy( &bits, &_value, 4 );
        putU32( _out, bits );
    }

    inline void putU16BE( std::string & _out, std::uint32_t _value )
    {
        _out.push_back( static_cast<char>(_value >> 8) );
        _out.push_back( static_cast<char>(_value) );
    }

    inline std::string writeDdsFile( const DdsFile & _file, const std::string & _data )
    {
        std::string out;
        putU32( out, _file.magic );
        putU32( out, _file.headerSize );
        putU32( out, _file.flags );
        putU32( out, _file.height );
        putU32( out, _file.width );
        // These two zero fields and the 44 zero bytes that follow place pixelFormatSize at byte 76
        // of the file.
        putU32( out, 0 );
        putU32( out, 0 );
        putU32( out, _file.mipmapCount );
        out.append( 44, '\0' );
        putU32( out, _file.pixelFormatSize );
        putU32( out, _file.pixelFormatFlags );
        out.append( _file.fourcc, 4 );
        // The 40 zero bytes end the header: 4 magic bytes plus 124 header bytes make 128 bytes
        // before _data, which matches the default headerSize.
        out.append( 40, '\0' );

        return out + _data;
    }

    inline std::string writePvrFile( const PvrFile & _file, const std::string & _data )
    {
        std::string out;
        putU32( out, 0x03525650 );
        putU32( out, _file.flags );
        putU32( out, _file.pixelFormat );
        putU32( out, _file.pixelFormatHigh );
        putU32( out, 0 );
        putU32( out, 0 );
        putU32( out, _file.height );
        putU32( out, _file.width );
        // This field is always written as 1; PvrFile offers no way to change it.
        putU32( out, 1 );
        putU32( out, _file.surfaces );
        putU32( out, _file.faces );
        putU32( out, _file.mipmapCount );
        // Thirteen 32-bit fields make a 52-byte header; the last one holds the metadata length,
        // and the metadata follows it directly.
        putU32( out, static_cast<std::uint32_t>(_file.metadata.size()) );

        return out + _file.metadata + _data;
    }

    inline std::string writePkmFile( const PkmFile & _file, const std::string & _data )
    {
        // Six magic characters with no terminator, then five 16-bit fields, make a 16-byte header.
        std::string out( _file.magic, 6 );
        putU16BE( out, _file.dataType );
        putU16BE( out, _file.paddedWidth );
        putU16BE( out, _file.paddedHeight );
        putU16BE( out, _file.width );
        putU16BE( out, _file.height );

        return out + _data;
    }

    // _size bytes, each level's bytes telling it apart: byte i is _seed + i.
    inline std::string levelBytes( std::size_t _size, std::uint8_t _seed )
    {
        std::string out( _size, '\0' );
        for( std::size_t i = 0; i != _size; ++i )
        {
            // The value wraps modulo 256: with _seed 250 the bytes run 250 to 255, then 0, 1 and
            // so on.
            out[i] = static_cast<char>(_seed + i);
        }

        return out;
    }
}
