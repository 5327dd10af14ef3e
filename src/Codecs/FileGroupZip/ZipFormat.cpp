#include "Codecs/FileGroupZip/ZipFormat.h"

#include <zlib.h>

namespace Tavik
{
    bool ZipFormat::readEndRecord( const void * _data, std::uint32_t _size, EndRecord & _record )
    {
        ZipByteReader reader( _data, _size );

        if( _size < end_record_size )
        {
            return false;
        }

        reader.readU32( _record.signature );
        reader.readU16( _record.diskNumber );
        reader.readU16( _record.centralDisk );
        reader.readU16( _record.diskEntries );
        reader.readU16( _record.totalEntries );
        reader.readU32( _record.centralSize );
        reader.readU32( _record.centralOffset );
        reader.readU16( _record.commentLength );

        return true;
    }

    ZipFormat::ECentralRead ZipFormat::readCentralHeader( ZipByteReader & _reader, CentralHeader & _header )
    {
        const std::uint32_t start = _reader.tell();

        std::uint32_t signature;
        if( _reader.readU32( signature ) == false || signature != central_header_signature )
        {
            _reader.seek( start );

            return CENTRAL_READ_END;
        }

        if( _reader.left() < central_header_size - 4 )
        {
            _reader.seek( start );

            return CENTRAL_READ_TRUNCATED;
        }

        _reader.readU16( _header.versionMade );
        _reader.readU16( _header.versionNeeded );
        _reader.readU16( _header.flags );
        _reader.readU16( _header.method );
        _reader.readU16( _header.time );
        _reader.readU16( _header.date );
        _reader.readU32( _header.crc );
        _reader.readU32( _header.compressedSize );
        _reader.readU32( _header.uncompressedSize );
        _reader.readU16( _header.nameLength );
        _reader.readU16( _header.extraLength );
        _reader.readU16( _header.commentLength );
        _reader.readU16( _header.diskStart );
        _reader.readU16( _header.internalAttributes );
        _reader.readU32( _header.externalAttributes );
        _reader.readU32( _header.localHeaderOffset );

        const std::uint32_t tail = static_cast<std::uint32_t>(_header.extraLength) + _header.commentLength;

        if( _reader.readBytes( _header.name, _header.nameLength ) == false || _reader.skip( tail ) == false )
        {
            _reader.seek( start );

            return CENTRAL_READ_TRUNCATED;
        }

        return CENTRAL_READ_ENTRY;
    }

    bool ZipFormat::readLocalHeader( const void * _data, std::uint32_t _size, LocalHeader & _header )
    {
        ZipByteReader reader( _data, _size );

        if( _size < local_header_size )
        {
            return false;
        }

        reader.readU32( _header.signature );
        reader.readU16( _header.versionNeeded );
        reader.readU16( _header.flags );
        reader.readU16( _header.method );
        reader.readU16( _header.time );
        reader.readU16( _header.date );
        reader.readU32( _header.crc );
        reader.readU32( _header.compressedSize );
        reader.readU32( _header.uncompressedSize );
        reader.readU16( _header.nameLength );
        reader.readU16( _header.extraLength );

        return true;
    }

    bool ZipFormat::inflateRaw( void * _dst, std::uint32_t _dstSize, const void * _src, std::uint32_t _srcSize )
    {
        z_stream zs = {};

        if( inflateInit2( &zs, -MAX_WBITS ) != Z_OK )
        {
            return false;
        }

        zs.next_in = static_cast<Bytef *>(const_cast<void *>(_src));
        zs.avail_in = _srcSize;
        // zlib refuses a null output even for an empty entry.
        Bytef empty_output;
        zs.next_out = _dst != nullptr ? static_cast<Bytef *>(_dst) : &empty_output;
        zs.avail_out = _dstSize;

        const int inflate_code = inflate( &zs, Z_FINISH );
        const uLong produced = zs.total_out;
        const int end_code = inflateEnd( &zs );

        if( inflate_code != Z_STREAM_END || end_code != Z_OK )
        {
            return false;
        }

        // A stream that ends before filling the declared size is not the entry the pak declares.
        if( produced != _dstSize )
        {
            return false;
        }

        return true;
    }
}
