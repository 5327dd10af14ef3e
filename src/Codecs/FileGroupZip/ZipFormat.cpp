/*
 * Decodes the three zip records from memory buffers and inflates raw deflate data with zlib. Each
 * fixed-size record is checked against its full length before any field is read, so the field
 * reads themselves need no checks. readCentralHeader is meant to be called repeatedly on one
 * reader. It returns CENTRAL_READ_ENTRY while headers keep coming, and returns END or TRUNCATED
 * without moving the reader.
 */
#include "Codecs/FileGroupZip/ZipFormat.h"

#include <zlib.h>

namespace Tavik
{
    // Zip fields are little-endian and are read as they lie in memory.
    static_assert( __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "zip fields are read as little-endian" );

    bool ZipFormat::readEndRecord( const void * _data, std::uint32_t _size, EndRecord & _record )
    {
        // The fixed record is 22 bytes: 4 for the signature, four 2-byte counts, two 4-byte fields
        // and a 2-byte comment length. One check covers all eight reads that follow.
        if( _size < end_record_size )
        {
            return false;
        }

        tessel::memory_reader reader( _data, _size );

        reader.readPOD( _record.signature );
        reader.readPOD( _record.diskNumber );
        reader.readPOD( _record.centralDisk );
        reader.readPOD( _record.diskEntries );
        reader.readPOD( _record.totalEntries );
        reader.readPOD( _record.centralSize );
        reader.readPOD( _record.centralOffset );
        reader.readPOD( _record.commentLength );

        return true;
    }

    ZipFormat::ECentralRead ZipFormat::readCentralHeader( tessel::memory_reader & _reader, CentralHeader & _header )
    {
        // Every read is measured against the bytes left first, so none throws; the header is
        // read on a copy of the reader, which moves only over a whole entry.
        if( _reader.remaining() < 4 )
        {
            return CENTRAL_READ_END;
        }

        // The copy starts at the caller's current position, not at zero. Its offsets therefore
        // stay comparable with _reader's.
        tessel::memory_reader fields( _reader.getBuffer(), _reader.getSize(), _reader.getPosition() );

        std::uint32_t signature;
        fields.readPOD( signature );

        if( signature != central_header_signature )
        {
            return CENTRAL_READ_END;
        }

        // The signature has already used 4 of the 46 fixed bytes, so 42 more must remain.
        if( fields.remaining() < central_header_size - 4 )
        {
            return CENTRAL_READ_TRUNCATED;
        }

        fields.readPOD( _header.versionMade );
        fields.readPOD( _header.versionNeeded );
        fields.readPOD( _header.flags );
        fields.readPOD( _header.method );
        fields.readPOD( _header.time );
        fields.readPOD( _header.date );
        fields.readPOD( _header.crc );
        fields.readPOD( _header.compressedSize );
        fields.readPOD( _header.uncompressedSize );
        fields.readPOD( _header.nameLength );
        fields.readPOD( _header.extraLength );
        fields.readPOD( _header.commentLength );
        fields.readPOD( _header.diskStart );
        fields.readPOD( _header.internalAttributes );
        fields.readPOD( _header.externalAttributes );
        fields.readPOD( _header.localHeaderOffset );

        // The sum is widened to size_t. Three 16-bit lengths can total up to 196605, which is more
        // than any single field can hold.
        const std::size_t tail = static_cast<std::size_t>(_header.nameLength) + _header.extraLength + _header.commentLength;

        if( fields.remaining() < tail )
        {
            return CENTRAL_READ_TRUNCATED;
        }

        // The name is not terminated. Only the nameLength bytes here belong to it, and the extra
        // field and the comment follow straight after.
        _header.name = fields.getBuffer() + fields.getPosition();
        fields.skip( tail );

        // The reader advances by the distance the copy moved. For example, with an 8-byte name and
        // no extra field or comment, it moves 46 + 8 = 54 bytes.
        _reader.skip( fields.getPosition() - _reader.getPosition() );

        return CENTRAL_READ_ENTRY;
    }

    bool ZipFormat::readLocalHeader( const void * _data, std::uint32_t _size, LocalHeader & _header )
    {
        // The fixed local header is 30 bytes: a 4-byte signature, five 2-byte fields, three 4-byte
        // fields and two 2-byte lengths. The name and extra field are not read here.
        if( _size < local_header_size )
        {
            return false;
        }

        tessel::memory_reader reader( _data, _size );

        reader.readPOD( _header.signature );
        reader.readPOD( _header.versionNeeded );
        reader.readPOD( _header.flags );
        reader.readPOD( _header.method );
        reader.readPOD( _header.time );
        reader.readPOD( _header.date );
        reader.readPOD( _header.crc );
        reader.readPOD( _header.compressedSize );
        reader.readPOD( _header.uncompressedSize );
        reader.readPOD( _header.nameLength );
        reader.readPOD( _header.extraLength );

        return true;
    }

    bool ZipFormat::inflateRaw( void * _dst, std::uint32_t _dstSize, const void * _src, std::uint32_t _srcSize )
    {
        z_stream zs = {};

        // Negative window bits make zlib expect raw deflate, with no zlib header or trailing
        // checksum.
        if( inflateInit2( &zs, -MAX_WBITS ) != Z_OK )
        {
            return false;
        }

        // zlib declares next_in as non-const, but inflate only reads through it.
        zs.next_in = static_cast<Bytef *>(const_cast<void *>(_src));
        zs.avail_in = _srcSize;
        // zlib refuses a null output even for an empty entry.
        Bytef empty_output;
        zs.next_out = _dst != nullptr ? static_cast<Bytef *>(_dst) : &empty_output;
        zs.avail_out = _dstSize;

        // A single call with Z_FINISH is enough, because all the input and output are already in
        // memory. Output that fills up before the stream ends gives a code other than
        // Z_STREAM_END, and that fails below.
        const int inflate_code = inflate( &zs, Z_FINISH );
        // total_out is read before inflateEnd releases the stream's state.
        const uLong produced = zs.total_out;
        // inflateEnd runs before either code is checked, so the zlib state is freed on every
        // outcome, including failure.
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
