#pragma once

#include <cstdint>
#include <string>

namespace VellumWriter
{
    // The header the engine's loader expects.
    const std::uint32_t METADATA_MAGIC = 0xBABEBEAD;
    const std::uint32_t METADATA_PROTOCOL_VERSION = 65;
    const std::uint32_t METADATA_FORMAT_VERSION = 2;

    // The header and the payload compressed as one raw lz4 block, as small as lz4 makes it, or
    // quickly with _fast (for programs that make many files). False when the payload cannot be
    // compressed.
    bool makeMetadataFile( const std::string & _payload, std::string & _file, bool _fast = false );
}
