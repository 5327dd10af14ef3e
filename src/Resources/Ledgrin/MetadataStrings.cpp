#include "Resources/Ledgrin/MetadataStrings.h"

#include "Resources/Ledgrin/MetadataAllocator.h"

#include "Kernel/Stringize/ConstStringTable.h"

#include <cstddef>
#include <limits>
#include <new>

namespace Ledgrin
{
    // The head of a chunk of room, as wide as the strictest alignment.
    struct alignas( std::max_align_t ) MetadataStrings::Chunk
    {
        Chunk * next;
    };

    namespace
    {
        // Room is asked of the allocator in chunks of this size; a request larger than a
        // quarter of it gets a chunk of its own.
        constexpr std::size_t s_chunkBytes = 64 * 1024 - 64;

        constexpr std::size_t s_stringsAt = (sizeof( MetadataStrings ) + alignof( tessel::const_string ) - 1) / alignof( tessel::const_string ) * alignof( tessel::const_string );
    }

    MetadataStrings * MetadataStrings::create( std::uint32_t _count, std::size_t _textBytes )
    {
        Tavik::ConstStringTable * table = Tavik::ConstStringTable::create( _count, _textBytes );

        if( table == nullptr )
        {
            return nullptr;
        }

        // The strings are made in place, one by one, as the table makes them. A 32-bit count of
        // them cannot overflow the size.
        unsigned char * memory = static_cast<unsigned char *>(metadata_malloc( s_stringsAt + std::size_t( _count ) * sizeof( tessel::const_string ) ));

        if( memory == nullptr )
        {
            table->release();

            return nullptr;
        }

        tessel::const_string * strings = reinterpret_cast<tessel::const_string *>(memory + s_stringsAt);

        return new (memory) MetadataStrings( _count, table, strings );
    }

    MetadataStrings::MetadataStrings( std::uint32_t _count, Tavik::ConstStringTable * _table, tessel::const_string * _strings ) noexcept
        : m_count( _count )
        , m_made( 0 )
        , m_table( _table )
        , m_strings( _strings )
        , m_chunks( nullptr )
        , m_free( nullptr )
        , m_left( 0 )
    {
    }

    MetadataStrings::~MetadataStrings()
    {
        m_table->release( m_strings, m_made );

        for( Chunk * chunk = m_chunks; chunk != nullptr; )
        {
            Chunk * next = chunk->next;

            metadata_free( chunk );

            chunk = next;
        }
    }

    void * MetadataStrings::allocateMore_( std::size_t _size ) noexcept
    {
        if( _size > std::numeric_limits<std::size_t>::max() / 2 )
        {
            return nullptr;
        }

        // What is left of the chunk being handed out is too small (allocate looked): a new one.
        const std::size_t size = (_size + s_roomAlignment - 1) / s_roomAlignment * s_roomAlignment;

        if( size > (s_chunkBytes - sizeof( Chunk )) / 4 )
        {
            return this->allocateChunk_( size );
        }

        unsigned char * room = static_cast<unsigned char *>(this->allocateChunk_( s_chunkBytes - sizeof( Chunk ) ));

        if( room == nullptr )
        {
            return nullptr;
        }

        m_free = room + size;
        m_left = s_chunkBytes - sizeof( Chunk ) - size;

        return room;
    }

    void * MetadataStrings::allocateChunk_( std::size_t _size ) noexcept
    {
        // The chunks are only kept to be given back: their order does not matter, and the one
        // being handed out stays so.
        void * memory = metadata_malloc( sizeof( Chunk ) + _size );

        if( memory == nullptr )
        {
            return nullptr;
        }

        Chunk * chunk = new (memory) Chunk{m_chunks};
        m_chunks = chunk;

        return chunk + 1;
    }

    bool MetadataStrings::add( const char * _block, std::size_t _blockBytes, const std::uint32_t * _begins, const std::uint32_t * _ends, std::uint32_t _count )
    {
        if( _count > m_count - m_made || m_table->makeAt( _block, _blockBytes, _begins, _ends, _count, m_strings + m_made ) == false )
        {
            return false;
        }

        m_made += _count;

        return true;
    }

    void MetadataStrings::operator delete( void * _memory )
    {
        metadata_free( _memory );
    }
}
