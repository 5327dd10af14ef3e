/*
 * Builds a zip archive in memory from queued entries. add records entries in order, and build
 * writes each local header with its data, then the central directory and end record. build also
 * reports in a ZipPakLayout where each part starts. deflateRaw and crc32 use zlib for method 8 and
 * the checksums. patchU16 and patchU32 let a test rewrite fields at layout offsets after build.
 */
#include "Support/Codecs/ZipPakWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace DovalineTest
{
    namespace
    {
        void putU16( std::string & _out, std::uint32_t _value )
        {
            _out.push_back( static_cast<char>(_value & 0xFF) );
            _out.push_back( static_cast<char>((_value >> 8) & 0xFF) );
        }

        void putU32( std::string & _out, std::uint32_t _value )
        {
            putU16( _out, _value & 0xFFFF );
            putU16( _out, _value >> 16 );
        }
    }

    void ZipPakWriter::add( const ZipPakEntry & _entry )
    {
        m_entries.push_back( _entry );
    }

    void ZipPakWriter::add( const std::string & _name, const std::string & _data, std::uint16_t _method )
    {
        ZipPakEntry entry;
        entry.name = _name;
        entry.data = _data;
        entry.method = _method;

        m_entries.push_back( entry );
    }

    std::string ZipPakWriter::build( ZipPakLayout * _layout, const std::string & _prefix, const std::string & _comment ) const
    {
        ZipPakLayout layout;

        std::string out = _prefix;
        std::vector<std::string> packed;

        for( const ZipPakEntry & entry : m_entries )
        {
            // Method 8 is deflated. Any other method stores the data unchanged, while the header
            // still names that method.
            const std::string data = entry.method == 8 ? deflateRaw( entry.data ) : entry.data;
            packed.push_back( data );

            // Offsets count from the start of the file, as zip -A leaves them after a prefix.
            layout.localOffsets.push_back( static_cast<std::uint32_t>(out.size()) );

            // The local header holds the signature, version 20, flags 0, the method, time 0 and
            // date 0x21, then the CRC and sizes.
            putU32( out, 0x04034b50 );
            putU16( out, 20 );
            putU16( out, 0 );
            putU16( out, entry.method );
            putU16( out, 0 );
            putU16( out, 0x21 );
            // The CRC and uncompressed size come from the original data; the compressed size comes
            // from the packed bytes.
            putU32( out, crc32( entry.data ) );
            putU32( out, static_cast<std::uint32_t>(data.size()) );
            putU32( out, static_cast<std::uint32_t>(entry.data.size()) );
            putU16( out, static_cast<std::uint32_t>(entry.name.size()) );
            putU16( out, static_cast<std::uint32_t>(entry.localExtra.size()) );
            out += entry.name;
            out += entry.localExtra;
            out += data;
        }

        // With no prefix, one stored entry named "a" holding "xy" takes 30 + 1 + 2 bytes, so the
        // directory starts at 33.
        layout.centralStart = static_cast<std::uint32_t>(out.size());

        for( std::size_t index = 0; index != m_entries.size(); ++index )
        {
            const ZipPakEntry & entry = m_entries[index];

            layout.centralOffsets.push_back( static_cast<std::uint32_t>(out.size()) );

            putU32( out, 0x02014b50 );
            putU16( out, 20 );
            putU16( out, 20 );
            putU16( out, 0 );
            putU16( out, entry.method );
            putU16( out, 0 );
            putU16( out, 0x21 );
            putU32( out, crc32( entry.data ) );
            putU32( out, static_cast<std::uint32_t>(packed[index].size()) );
            putU32( out, static_cast<std::uint32_t>(entry.data.size()) );
            putU16( out, static_cast<std::uint32_t>(entry.name.size()) );
            putU16( out, static_cast<std::uint32_t>(entry.centralExtra.size()) );
            putU16( out, static_cast<std::uint32_t>(entry.comment.size()) );
            // The disk number and the internal and external attributes are all zero.
            putU16( out, 0 );
            putU16( out, 0 );
            putU32( out, 0 );
            // Points back to the entry's local header, with the prefix included in the offset.
            putU32( out, layout.localOffsets[index] );
            out += entry.name;
            out += entry.centralExtra;
            out += entry.comment;
        }

        // In the example above, the 46 + 1 byte central header puts the end record at 80.
        layout.endRecord = static_cast<std::uint32_t>(out.size());

        putU32( out, 0x06054b50 );
        putU16( out, 0 );
        putU16( out, 0 );
        putU16( out, static_cast<std::uint32_t>(m_entries.size()) );
        putU16( out, static_cast<std::uint32_t>(m_entries.size()) );
        // For that example, the directory size is 47 and its start is 33.
        putU32( out, layout.endRecord - layout.centralStart );
        putU32( out, layout.centralStart );
        putU16( out, static_cast<std::uint32_t>(_comment.size()) );
        out += _comment;

        // The layout is built locally, so a null _layout only skips the copy.
        if( _layout != nullptr )
        {
            *_layout = layout;
        }

        return out;
    }

    std::string ZipPakWriter::deflateRaw( const std::string & _data )
    {
        z_stream zs = {};
        // Level 9 with negative window bits gives a raw stream without a zlib header, which is how
        // zip method 8 stores data.
        if( deflateInit2( &zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY ) != Z_OK )
        {
            throw std::runtime_error( "deflateInit2" );
        }

        // The buffer is sized from deflateBound so that one Z_FINISH call can complete; the string
        // is then cut to total_out.
        std::string out( deflateBound( &zs, static_cast<uLong>(_data.size()) ) + 16, '\0' );

        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(_data.data()));
        zs.avail_in = static_cast<uInt>(_data.size());
        zs.next_out = reinterpret_cast<Bytef *>(&out[0]);
        zs.avail_out = static_cast<uInt>(out.size());

        const int code = deflate( &zs, Z_FINISH );
        out.resize( zs.total_out );
        deflateEnd( &zs );

        // deflateEnd has already run before the throw, so the stream is released either way.
        if( code != Z_STREAM_END )
        {
            throw std::runtime_error( "deflate" );
        }

        return out;
    }

    std::uint32_t ZipPakWriter::crc32( const std::string & _data )
    {
        // zlib's crc32 with initial value 0 is the standard zip checksum.
        return static_cast<std::uint32_t>(::crc32( 0, reinterpret_cast<const Bytef *>(_data.data()), static_cast<uInt>(_data.size()) ));
    }

    // Writes little-endian over existing bytes, so _offset + 1 must lie inside _bytes.
    void ZipPakWriter::patchU16( std::string & _bytes, std::uint32_t _offset, std::uint16_t _value )
    {
        _bytes[_offset] = static_cast<char>(_value & 0xFF);
        _bytes[_offset + 1] = static_cast<char>(_value >> 8);
    }

    void ZipPakWriter::patchU32( std::string & _bytes, std::uint32_t _offset, std::uint32_t _value )
    {
        patchU16( _bytes, _offset, static_cast<std::uint16_t>(_value & 0xFFFF) );
        patchU16( _bytes, _offset + 2, static_cast<std::uint16_t>(_value >> 16) );
    }
}
