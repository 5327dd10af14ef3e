/*
 * Builds archive bytes by hand from little-endian 32-bit fields, an lz4 HC payload and a bitwise
 * CRC-32, so tests can make both well-formed blocks and deliberately altered ones. block
 * compresses the data, optionally checksums the compressed bytes, then leaves the field layout to
 * rawBlock.
 */
#include "Support/Codecs/ArchiveBlockWriter.h"

#include <lz4.h>
#include <lz4hc.h>

#include <stdexcept>

namespace DovalineTest
{
    namespace
    {
        void putU32( std::string & _out, std::uint32_t _value )
        {
            // Writes the least significant byte first; for example, 0x11223344 becomes the bytes
            // 44 33 22 11.
            for( int shift = 0; shift != 32; shift += 8 )
            {
                _out.push_back( static_cast<char>((_value >> shift) & 0xFF) );
            }
        }
    }

    std::string ArchiveBlockWriter::magicHeader( std::uint32_t _magic, std::uint32_t _version )
    {
        std::string out;
        putU32( out, _magic );
        putU32( out, _version );

        return out;
    }

    std::string ArchiveBlockWriter::block( const std::string & _data, bool _crc )
    {
        const std::string compressed = lz4( _data );

        // The CRC covers the compressed bytes, not the input, and is 0 when _crc is false. The
        // size field records the uncompressed length.
        return rawBlock( _crc == true ? crc32( compressed ) : 0, static_cast<std::uint32_t>(_data.size()), compressed );
    }

    std::string ArchiveBlockWriter::rawBlock( std::uint32_t _crc, std::uint32_t _uncompressedSize, const std::string & _compressed )
    {
        std::string out;
        putU32( out, _crc );
        putU32( out, _uncompressedSize );
        putU32( out, static_cast<std::uint32_t>(_compressed.size()) );
        out += _compressed;

        return out;
    }

    std::string ArchiveBlockWriter::lz4( const std::string & _data )
    {
        // LZ4_compressBound gives the worst-case output size, so compression cannot run out of
        // room; the string is trimmed to the real size afterwards.
        std::string out( LZ4_compressBound( static_cast<int>(_data.size()) ), '\0' );

        const int size = LZ4_compress_HC( _data.data(), &out[0], static_cast<int>(_data.size()), static_cast<int>(out.size()), LZ4HC_CLEVEL_MAX );
        // A result of zero or less means compression failed, and it is turned into an exception
        // instead of an empty block.
        if( size <= 0 )
        {
            throw std::runtime_error( "LZ4_compress_HC" );
        }

        out.resize( size );

        return out;
    }

    std::uint32_t ArchiveBlockWriter::crc32( const std::string & _data )
    {
        // Starts from all ones and is inverted at the end. Each byte is folded in low bit first:
        // the value shifts right and is xored with the reflected polynomial whenever the bit
        // shifted out is 1.
        std::uint32_t crc = 0xFFFFFFFFu;

        for( char c : _data )
        {
            crc ^= static_cast<std::uint8_t>(c);

            for( int bit = 0; bit != 8; ++bit )
            {
                crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
            }
        }

        return ~crc;
    }

    // Packs letter 0 into the lowest byte, so putU32 writes the four letters back in their given
    // order; "MDL1" comes out as the bytes M, D, L, 1.
    std::uint32_t ArchiveBlockWriter::magic( const char _letters[4] )
    {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(_letters[0]))
            | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_letters[1])) << 8)
            | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_letters[2])) << 16)
            | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_letters[3])) << 24);
    }
}
