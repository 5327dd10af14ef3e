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
    // block's own bytes are never touched by the pool. With LinkInBlock the link is kept in the
    // free block's first bytes instead: for owners that end what a block holds before giving it
    // back, and whose blocks would otherwise grow by a whole alignment step (a cache line) for
    // the link. A chunk starts with the link to the chunk obtained before it (padded to the
    // alignment), then its slots back to back.
    template<std::size_t BlockSize, std::size_t ChunkCount, std::size_t Alignment = pool_alignment, bool LinkInBlock = false>
    class pool
    {
        static_assert( Alignment >= pool_alignment && (Alignment & (Alignment - 1)) == 0, "a power of two, at least 16" );
        static_assert( LinkInBlock == false || BlockSize >= sizeof( void * ), "a block holds the link" );

    public:
        static constexpr std::size_t block_size = BlockSize;
        static constexpr std::size_t chunk_count = ChunkCount;
        static constexpr std::size_t alignment = Alignment;
        static constexpr std::size_t slot_size = pool_align_up( LinkInBlock == true ? BlockSize : BlockSize + sizeof( void * ), Alignment );
        static constexpr std::size_t chunk_header_size = pool_align_up( sizeof( void * ), Alignment );
        static constexpr std::size_t chunk_size = chunk_header_size + ChunkCount * slot_size;

    public:
        constexpr pool() noexcept
            : m_chunks( nullptr )
            , m_free( nullptr )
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
            if( m_free == nullptr )
            {
                this->addChunk_();
            }

            unsigned char * block = m_free;
            m_free = s_link( block );
            ++m_blockCount;

            if constexpr( LinkInBlock == true )
            {
                // Blocks come back in whatever order their owners ended: the next one handed
                // out lies anywhere. Its lines are asked for now, to be written, so that they
                // arrive while this block's owner is made.
                if( m_free != nullptr )
                {
#pragma GCC unroll 16
                    for( std::size_t offset = 0; offset < BlockSize; offset += Alignment )
                    {
                        __builtin_prefetch( m_free + offset, 1 );
                    }
                }
            }

            return block;
        }

        void free_block( void * _block ) noexcept
        {
            unsigned char * block = static_cast<unsigned char *>(_block);
            s_link( block ) = m_free;
            m_free = block;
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

            m_chunks = nullptr;
            m_free = nullptr;
            m_blockCount = 0;
            m_chunkCount = 0;
        }

        std::uint32_t block_count() const noexcept { return m_blockCount; }
        std::uint32_t chunks() const noexcept { return m_chunkCount; }

    protected:
        void addChunk_()
        {
            unsigned char * chunk = s_newChunk();

            *reinterpret_cast<unsigned char **>(chunk) = m_chunks;
            m_chunks = chunk;
            ++m_chunkCount;

            // Threaded first to last, so the last slot is handed out first.
            unsigned char * slot = chunk + chunk_header_size;
            for( std::size_t index = 0; index != ChunkCount; ++index, slot += slot_size )
            {
                s_link( slot ) = m_free;
                m_free = slot;
            }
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

        static unsigned char *& s_link( unsigned char * _block ) noexcept
        {
            if constexpr( LinkInBlock == true )
            {
                // In the block's first line, which its next owner writes first anyway.
                return *reinterpret_cast<unsigned char **>(_block);
            }
            else
            {
                // The link sits at the end of the slot, behind the block, where it stays aligned.
                return *reinterpret_cast<unsigned char **>(_block + slot_size - sizeof( void * ));
            }
        }

    protected:
        unsigned char * m_chunks;
        unsigned char * m_free;
        std::uint32_t m_blockCount;
        std::uint32_t m_chunkCount;
    };
}
