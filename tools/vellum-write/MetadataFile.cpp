/*
 * Wraps a payload in a metadata file: five little-endian u32 header words (magic, protocol and
 * format versions, payload size, compressed size) followed by one lz4 block.
 */
#include "vellum-write/MetadataFile.h"

#include "vellum-write/PayloadWriter.h"

#include <lz4.h>
#include <lz4hc.h>

#include <climits>
#include <vector>

namespace VellumWriter
{
    bool makeMetadataFile( const std::string & _payload, std::string & _file, bool _fast )
    {
        // Refused so the size fits the int lz4 takes.
        if( _payload.size() > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE) )
        {
            return false;
        }

        const int payloadSize = static_cast<int>(_payload.size());
        const int bound = LZ4_compressBound( payloadSize );

        std::vector<char> block( static_cast<std::size_t>(bound) + 1 );

        // Either call writes at most bound bytes and returns 0 on failure.
        const int compressSize = _fast == true
            ? LZ4_compress_default( _payload.data(), block.data(), payloadSize, bound )
            : LZ4_compress_HC( _payload.data(), block.data(), payloadSize, bound, LZ4HC_CLEVEL_MAX );

        if( compressSize <= 0 )
        {
            return false;
        }

        std::string file;
        PayloadWriter::u32( file, METADATA_MAGIC );
        PayloadWriter::u32( file, METADATA_PROTOCOL_VERSION );
        PayloadWriter::u32( file, METADATA_FORMAT_VERSION );
        PayloadWriter::u32( file, static_cast<std::uint32_t>(payloadSize) );
        PayloadWriter::u32( file, static_cast<std::uint32_t>(compressSize) );
        file.append( block.data(), static_cast<std::size_t>(compressSize) );

        // _file changes only on success.
        _file.swap( file );

        return true;
    }
}
