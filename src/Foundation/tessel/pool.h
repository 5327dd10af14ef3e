#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace tessel
{
    // Blocks handed out by the engine's pools are aligned for any fundamental type and for
    // the embedded interpreter, which expects 16-byte alignment on x86-64.
    constexpr std::size_t pool_alignment = 16;

    constexpr std::size_t pool_align_up( std::size_t _size, std::size_t _alignment = pool_alignment )
    {
        return (_size + _alignment - 1) & ~(_alignment - 1);
    }

    // A pool of fixed blocks of BlockSize bytes, obtained ChunkCount at a time, each block
    // aligned to Alignment (a power of two, at least pool_alignment): a type aligned to a cache
    // line gets blocks that start on one.
    // Each slot holds the block, then a link that is used only while the block is free, so the
    // block's own bytes are never touched by the pool. With FreeStack the free blocks are kept
    // in an array of their addresses instead, with room for every block of every chunk: for
    // owners whose blocks would otherwise grow by a whole alignment step (a cache line) for the
    // link, and who make objects that touch many of their lines. The next blocks to hand out
    // are then known without reading any of them, so their lines are asked for some blocks
    // ahead; those marked in UnsetLines (a bit per line, for the first 64 lines of a block)
    // are left out: the owner's objects leave them unset when made. A chunk starts with the
    // link to the chunk obtained before it (padded to the alignment), then its slots back to
    // back.
    template<std::size_t BlockSize, std::size_t ChunkCount, std::size_t Alignment = pool_alignment, bool FreeStack = false, std::uint64_t UnsetLines = 0>
    class pool
    {
        static_assert( Alignment >= pool_alignment && (Alignment & (Alignment - 1)) == 0, "a power of two, at least 16" );

    public:
        static constexpr std::size_t block_size = BlockSize;
        static constexpr std::size_t chunk_count = ChunkCount;
        static constexpr std::size_t alignment = Alignment;
        static constexpr std::size_t slot_size = pool_align_up( FreeStack == true ? BlockSize : BlockSize + sizeof( void * ), Alignment );
        static constexpr std::size_t chunk_header_size = pool_align_up( sizeof( void * ), Alignment );
        static constexpr std::size_t chunk_size = chunk_header_size + ChunkCount * slot_size;

    public:
        constexpr pool() noexcept
            : m_chunks( nullptr )
            , m_free( nullptr )
            , m_stack( nullptr )
            , m_stackCount( 0 )
            , m_stackCapacity( 0 )
            , m_blockCount( 0 )
            , m_chunkCount( 0 )
        {
        }

        ~pool()
        {
            this->release();
        }

        pool( const pool & ) = delete;
        pool & operator = ( const pool & ) = delete;

    public:
        void * alloc_block()
        {
            if constexpr( FreeStack == true )
            {
                if( m_stackCount == 0 )
                {
                    this->addChunk_();
                }

                unsigned char * block = m_stack[--m_stackCount];
                ++m_blockCount;

                // Blocks come back in whatever order their owners ended: those handed out next
                // lie anywhere. The lines of the one handed out a few blocks from now are asked
                // for, to be written, so that they arrive while the owners before it are made.
                if( m_stackCount >= s_ahead )
                {
                    unsigned char * ahead = m_stack[m_stackCount - s_ahead];

#pragma GCC unroll 16
                    for( std::size_t offset = 0; offset < BlockSize; offset += Alignment )
                    {
                        if( s_unsetLine( offset / Alignment ) == false )
                        {
                            __builtin_prefetch( ahead + offset, 1 );
                        }
                    }
                }

                return block;
            }
            else
            {
                if( m_free == nullptr )
                {
                    this->addChunk_();
                }

                unsigned char * block = m_free;
                m_free = s_link( block );
                ++m_blockCount;

                return block;
            }
        }

        // Never allocates: the free stack has room for every block of every chunk.
        void free_block( void * _block ) noexcept
        {
            unsigned char * block = static_cast<unsigned char *>(_block);

            if constexpr( FreeStack == true )
            {
                m_stack[m_stackCount++] = block;
            }
            else
            {
                s_link( block ) = m_free;
                m_free = block;
            }

            --m_blockCount;
        }

        // Gives every chunk back; blocks still handed out go with their chunk.
        void release() noexcept
        {
            unsigned char * chunk = m_chunks;
            while( chunk != nullptr )
            {
                unsigned char * prev = *reinterpret_cast<unsigned char **>(chunk);
                s_freeChunk( chunk );
                chunk = prev;
            }

            ::operator delete( m_stack );

            m_chunks = nullptr;
            m_free = nullptr;
            m_stack = nullptr;
            m_stackCount = 0;
            m_stackCapacity = 0;
            m_blockCount = 0;
            m_chunkCount = 0;
        }

        std::uint32_t block_count() const noexcept { return m_blockCount; }
        std::uint32_t chunks() const noexcept { return m_chunkCount; }

    protected:
        void addChunk_()
        {
            if constexpr( FreeStack == true )
            {
                // Called with no block free: the stack keeps room for every block, the new
                // chunk's too, and grows by doubling, so that a pool filled chunk by chunk
                // makes it again only now and then.
                std::size_t capacity = (m_chunkCount + 1) * ChunkCount;

                unsigned char ** stack = nullptr;

                if( capacity > m_stackCapacity )
                {
                    capacity = capacity > 2 * m_stackCapacity ? capacity : 2 * m_stackCapacity;

                    stack = static_cast<unsigned char **>(::operator new( capacity * sizeof( unsigned char * ) ));
                }

                unsigned char * chunk;

                try
                {
                    chunk = s_newChunk();
                }
                catch( ... )
                {
                    ::operator delete( stack );

                    throw;
                }

                // Nothing is free when a chunk is added: there are no addresses to carry over.
                if( stack != nullptr )
                {
                    ::operator delete( m_stack );
                    m_stack = stack;
                    m_stackCapacity = capacity;
                }

                this->linkChunk_( chunk );

                // Pushed first to last, so the last slot is handed out first.
                unsigned char * slot = chunk + chunk_header_size;
                for( std::size_t index = 0; index != ChunkCount; ++index, slot += slot_size )
                {
                    m_stack[m_stackCount++] = slot;
                }
            }
            else
            {
                unsigned char * chunk = s_newChunk();

                this->linkChunk_( chunk );

                // Threaded first to last, so the last slot is handed out first.
                unsigned char * slot = chunk + chunk_header_size;
                for( std::size_t index = 0; index != ChunkCount; ++index, slot += slot_size )
                {
                    s_link( slot ) = m_free;
                    m_free = slot;
                }
            }
        }

        void linkChunk_( unsigned char * _chunk ) noexcept
        {
            *reinterpret_cast<unsigned char **>(_chunk) = m_chunks;
            m_chunks = _chunk;
            ++m_chunkCount;
        }

        static unsigned char * s_newChunk()
        {
            if constexpr( Alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__ )
            {
                return static_cast<unsigned char *>(::operator new( chunk_size, std::align_val_t( Alignment ) ));
            }
            else
            {
                return static_cast<unsigned char *>(::operator new( chunk_size ));
            }
        }

        static void s_freeChunk( unsigned char * _chunk ) noexcept
        {
            if constexpr( Alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__ )
            {
                ::operator delete( _chunk, std::align_val_t( Alignment ) );
            }
            else
            {
                ::operator delete( _chunk );
            }
        }

        static constexpr bool s_unsetLine( std::size_t _line ) noexcept
        {
            return _line < 64 && ((UnsetLines >> _line) & 1) != 0;
        }

        // The link sits at the end of the slot, behind the block, where it stays aligned.
        static unsigned char *& s_link( unsigned char * _block ) noexcept
        {
            return *reinterpret_cast<unsigned char **>(_block + slot_size - sizeof( void * ));
        }

    protected:
        // How many blocks ahead of the one handed out the lines are asked for.
        static constexpr std::size_t s_ahead = 2;

        unsigned char * m_chunks;
        unsigned char * m_free;
        unsigned char ** m_stack;
        std::size_t m_stackCount;
        std::size_t m_stackCapacity;
        std::uint32_t m_blockCount;
        std::uint32_t m_chunkCount;
    };
}
