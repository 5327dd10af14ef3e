// The engine's binary files: a stream magic header and archive blocks, read with either
// archivator. The first byte picks the archivator (bit 0: zip or lz4) and the reader (the rest);
// the other bytes are the stream.

#include "Codecs/Stream/StreamArchive.h"

#include "Interface/File/CacheServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stream/MemoryInput.h"

#include "Support/TestServices.h"

#include "Support/Codecs/CodecsEnvironment.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    using namespace Tavik;
    using namespace DovalineTest;

    const std::uint32_t s_magic = 0x31465448; // "HTF1"
    const std::uint32_t s_version = 2;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    if( _size == 0 )
    {
        return 0;
    }

    ServiceProviderInterface * provider = CodecsEnvironment::provider();
    Tavik::TestServices::get().logger().clear();

    ArchivatorInterfacePtr archivator = CodecsEnvironment::archivator( (_data[0] & 1) == 0 ? "zip" : "lz4" );
    std::uint32_t reader = (_data[0] >> 1) % 4;

    CacheServiceInterface * cacheService = Helper::getService<CacheServiceInterface>( provider );
    MemoryInputPtr input = cacheService->createMemoryInput();
    if( input->setMemory( _data + 1, static_cast<std::uint32_t>(_size - 1) ) == nullptr && _size > 1 )
    {
        return 0;
    }

    switch( reader )
    {
    case 0:
        {
            std::uint32_t bufferId = 0;
            void * memory = nullptr;
            std::uint32_t size = 0;
            if( Helper::loadStreamArchiveData( provider, input, archivator, s_magic, s_version, bufferId, memory, size ) == true )
            {
                // Every byte of the answer is readable.
                std::vector<std::uint8_t> copy( size );
                if( size != 0 )
                {
                    std::memcpy( copy.data(), memory, size );
                }
                cacheService->unlockBuffer( bufferId );
            }
        }break;
    case 1:
        {
            // Blocks one after another, as a file of several holds them.
            for( int block = 0; block != 4; ++block )
            {
                std::uint32_t bufferId = 0;
                void * memory = nullptr;
                std::uint32_t size = 0;
                if( Helper::loadStreamArchiveBuffer( provider, input, archivator, bufferId, memory, size ) == false )
                {
                    break;
                }
                std::vector<std::uint8_t> copy( size );
                if( size != 0 )
                {
                    std::memcpy( copy.data(), memory, size );
                }
                cacheService->unlockBuffer( bufferId );
            }
        }break;
    case 2:
        {
            // The size first, then the block into a buffer of exactly that size.
            std::uint32_t size = 0;
            if( Helper::loadStreamArchiveBufferSize( provider, input, size ) == true && size <= (1u << 24) )
            {
                std::vector<std::uint8_t> buffer( size + 1 );
                Helper::loadStreamArchiveInplace( provider, input, archivator, buffer.data(), size );
            }
        }break;
    case 3:
        {
            if( Helper::loadStreamMagicHeader( provider, input, s_magic, s_version ) == true )
            {
                std::uint32_t size = 0;
                Helper::loadStreamArchiveBufferSize( provider, input, size );
            }
        }break;
    }

    return 0;
}
