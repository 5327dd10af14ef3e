#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace tessel
{
    // Blocks handed out by the engine's pools are aligned for any fundamental type and for
    // the embedded interpreter, which expects 16-byte alignment on x86-64.
    constexpr std::size_t pool_alignment = 16;

    constexpr std::size_t pool_align_up( std::size_t _size )
    {
        return (_size + pool_alignment - 1) & ~(pool_alignment - 1);
    }

    // A pool of fixed blocks of BlockSize bytes, obtained ChunkCount at a time.
    // Each slot holds the block, then a link that is used only while the block is free, so the
    // block's own bytes are never touched by the pool. A chunk starts with the link to the chunk
    // obtained before it (padded to the alignment), then its slots back to back.
    template<std::size_t BlockSize, std::size_t ChunkCount>
    class pool
    {
    public:
        static constexpr std::size_t block_size = BlockSize;
        static constexpr std::size_t chunk_count = ChunkCount;
        static constexpr std::size_t slot_size = pool_align_up( BlockSize + sizeof( void * ) );
        static constexpr std::size_t chunk_header_size = pool_align_up( sizeof( void * ) );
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
                ::operator delete( chunk );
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
            unsigned char * chunk = static_cast<unsigned char *>(::operator new( chunk_size ));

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

        static unsigned char *& s_link( unsigned char * _block ) noexcept
        {
            // The link sits at the end of the slot, behind the block, where it stays aligned.
            return *reinterpret_cast<unsigned char **>(_block + slot_size - sizeof( void * ));
        }

    protected:
        unsigned char * m_chunks;
        unsigned char * m_free;
        std::uint32_t m_blockCount;
        std::uint32_t m_chunkCount;
    };
}
