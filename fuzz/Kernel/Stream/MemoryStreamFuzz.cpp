// The bounded memory reader and the memory input streams (plain, proxy and cache-backed, and the
// cache-backed copy of part of a stream), driven by a list of operations over a payload and
// checked against a plain model: every byte handed out is the payload's byte at the model's
// position, and nothing reads outside the payload.
//
// Input: operation count n (one byte, at most 64), n operations of five bytes (kind, 32-bit
// little-endian argument), then the payload.

#include "Support/TestServices.h"

#include "Interface/File/CacheServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/Stream/CacheMemoryStream.h"
#include "Kernel/Stream/MemoryCacheInput.h"
#include "Kernel/Stream/MemoryInput.h"
#include "Kernel/Stream/MemoryProxyInput.h"
#include "Foundation/tessel/memory_reader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    using namespace Tavik;

    struct Operation
    {
        std::uint8_t kind;
        std::uint32_t argument;
    };

    void s_expect( bool _condition )
    {
        if( _condition == false )
        {
            std::abort();
        }
    }

    void s_runReader( const std::vector<Operation> & _operations, const std::uint8_t * _payload, std::uint32_t _size )
    {
        // A start position beyond the end is the caller's to give; every read must refuse it.
        std::size_t start = _operations.empty() == true ? 0 : _operations[0].argument % (_size + 2u);
        tessel::memory_reader reader( _payload, _size, start );
        std::size_t position = start;

        std::vector<std::uint8_t> out;
        for( const Operation & operation : _operations )
        {
            std::size_t left = position < _size ? _size - position : 0;
            bool fits = position <= _size;
            try
            {
                switch( operation.kind % 4 )
                {
                case 0:
                    {
                        std::size_t count = operation.argument % 4096u;
                        out.resize( count );
                        reader.read( out.data(), count );
                        s_expect( fits == true && count <= left );
                        s_expect( count == 0 || std::memcmp( out.data(), _payload + position, count ) == 0 );
                        position += count;
                    }break;
                case 1:
                    {
                        std::uint32_t value = 0;
                        reader.readPOD( value );
                        s_expect( fits == true && sizeof( value ) <= left );
                        s_expect( std::memcmp( &value, _payload + position, sizeof( value ) ) == 0 );
                        position += sizeof( value );
                    }break;
                case 2:
                    {
                        // Counts near the top of the range would wrap a byte size computed naively.
                        std::size_t count = operation.argument | (std::size_t( operation.argument & 1u ) << 62);
                        std::uint64_t values[4];
                        if( count > 4 && count <= left / sizeof( std::uint64_t ) )
                        {
                            count = 4;
                        }
                        reader.readPODs( values, count );
                        s_expect( fits == true && count <= left / sizeof( std::uint64_t ) && count <= 4 );
                        position += count * sizeof( std::uint64_t );
                    }break;
                case 3:
                    {
                        std::size_t count = operation.argument;
                        reader.skip( count );
                        s_expect( fits == true && count <= left );
                        position += count;
                    }break;
                }
            }
            catch( const tessel::memory_reader_exception & )
            {
            }

            s_expect( reader.getPosition() == position );
        }
    }

    void s_runStream( MemoryInputBase * _stream, const std::vector<Operation> & _operations, const std::uint8_t * _payload, std::uint32_t _size )
    {
        s_expect( _stream->size() == _size );

        std::uint32_t position = 0;
        std::vector<std::uint8_t> out;
        for( const Operation & operation : _operations )
        {
            switch( operation.kind % 4 )
            {
            case 0:
                {
                    std::uint32_t count = operation.argument % 4096u;
                    out.resize( count );
                    std::uint32_t read = _stream->read( out.data(), count );
                    std::uint32_t expected = count < _size - position ? count : _size - position;
                    s_expect( read == expected );
                    s_expect( read == 0 || std::memcmp( out.data(), _payload + position, read ) == 0 );
                    position += read;
                }break;
            case 1:
                {
                    s_expect( _stream->seek( operation.argument ) == true );
                    position = operation.argument < _size ? operation.argument : _size;
                }break;
            case 2:
                {
                    s_expect( _stream->skip( operation.argument ) == true );
                    if( operation.argument <= _size - position )
                    {
                        position += operation.argument;
                    }
                }break;
            case 3:
                {
                    void * memory = nullptr;
                    std::uint32_t size = 0;
                    s_expect( _stream->memory( &memory, &size ) == true && size == _size );
                    s_expect( _size == 0 || std::memcmp( memory, _payload, _size ) == 0 );
                }break;
            }

            s_expect( _stream->tell() == position );
            s_expect( _stream->eof() == (position == _size) );
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    if( _size == 0 )
    {
        return 0;
    }

    std::size_t count = _data[0] % 65u;
    std::size_t offset = 1;

    std::vector<Operation> operations;
    for( std::size_t index = 0; index != count && offset + 5 <= _size; ++index, offset += 5 )
    {
        std::uint32_t argument;
        std::memcpy( &argument, _data + offset + 1, 4 );
        operations.push_back( Operation{_data[offset], argument} );
    }

    // The payload in a buffer of its own, so that the sanitizer sees reads past its end.
    std::vector<std::uint8_t> payload( _data + offset, _data + _size );
    const std::uint8_t * bytes = payload.empty() == true ? nullptr : payload.data();
    std::uint32_t size = static_cast<std::uint32_t>(payload.size());

    s_runReader( operations, bytes, size );

    MemoryInput * owned = new FactorableUnique<MemoryInput>();
    InputStreamInterfacePtr ownedPtr( owned );
    s_expect( owned->setMemory( bytes, size ) != nullptr || size == 0 );
    s_runStream( owned, operations, bytes, size );

    // Shortened, it reads as its first bytes only.
    std::uint32_t shorter = size == 0 ? 0 : _data[0] % size;
    owned->setSize( shorter );
    owned->seek( 0 );
    s_runStream( owned, operations, bytes, shorter );

    MemoryProxyInput * proxy = new FactorableUnique<MemoryProxyInput>();
    InputStreamInterfacePtr proxyPtr( proxy );
    std::uint32_t skipped = size == 0 ? 0 : (_data[0] / 2u) % size;
    proxy->setMemory( bytes, skipped, size - skipped );
    s_runStream( proxy, operations, bytes == nullptr ? nullptr : bytes + skipped, size - skipped );

    // The same payload in a buffer lent by the cache service.
    TestServices & services = TestServices::get();
    MemoryCacheInputPtr cached = services.cacheService()->createMemoryCacheInput();
    void * memory = cached->cacheMemory( size, "MemoryStreamFuzz" );
    s_expect( memory != nullptr || size == 0 );
    if( size != 0 )
    {
        std::memcpy( memory, bytes, size );
    }
    s_runStream( cached.get(), operations, bytes, size );

    // Part of a stream copied into a lent buffer: the bytes from the position, or none when the
    // stream holds fewer than asked for.
    owned->setSize( size );
    owned->seek( skipped );
    std::uint32_t asked = (operations.empty() == true ? 0u : operations[0].argument) % (size - skipped + 2u);
    {
        CacheMemoryStream part( services.provider(), ownedPtr, asked, "MemoryStreamFuzz" );
        s_expect( part.getSize() == asked );
        if( asked <= size - skipped )
        {
            s_expect( part.getMemory() != nullptr || asked == 0 );
            s_expect( asked == 0 || std::memcmp( part.getMemory(), bytes + skipped, asked ) == 0 );
        }
        else
        {
            s_expect( part.getMemory() == nullptr );
        }
    }

    return 0;
}
