/*
 * Serves tessel_malloc and its siblings from a fixed set of size-class pools for small requests
 * and from std::malloc for the rest. Every block starts with a header of allocator_header_size
 * bytes right before the pointer handed out: a pooled block's header holds its class index, a heap
 * block's its total size, and free and realloc read it to pick the path back. Heap bytes are
 * counted in s_global_memory_use, pooled ones through each pool's block count. An optional pair of
 * lock callbacks, set by tessel_allocator_threadsafe, wraps the shared state; without them nothing
 * is locked.
 */
#include "Foundation/tessel/allocator.h"
#include "Foundation/tessel/pool.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace tessel
{
    // Constant, so that the class table below is built at compile time by every compiler.
    constexpr std::uint32_t s[allocator_class_count] = {
        4, 8, 16, 20, 24, 28, 36, 44, 56, 72,
        92, 116, 144, 188, 236, 308, 380, 496, 612, 800
    };

    namespace
    {
        // Only reported, by tessel_allocator_memoryinfo; each entry repeats the Blocks argument of
        // the pool with the same index below, so a change to one belongs in the other.
        constexpr std::uint32_t s_chunkBlocks[allocator_class_count] = {
            128, 2048, 1024, 1024, 512, 512, 256, 256, 256, 256,
            256, 256, 128, 128, 128, 128, 128, 128, 64, 64
        };

        typedef std::size_t header_t;

        // A heap block's header holds its total size, which must never read as a class index.
        static_assert( allocator_header_size + 4 > allocator_class_count - 1 );
        static_assert( sizeof( header_t ) <= allocator_header_size );

        // One size class. A class that still has blocks in use at exit keeps its chunks, so that
        // objects destroyed after it can still release their blocks safely.
        template<std::uint32_t Capacity, std::uint32_t Blocks>
        class class_pool
            : public pool<allocator_header_size + Capacity, Blocks>
        {
        public:
            constexpr class_pool() noexcept = default;

            ~class_pool()
            {
                if( this->m_blockCount != 0 )
                {
                    this->m_chunks = nullptr;
                }
            }
        };

        // Pool state in static storage, constant-initialised so that allocation works from any
        // static constructor of the program.
        class_pool<4, 128> s_p0;
        class_pool<8, 2048> s_p1;
        class_pool<16, 1024> s_p2;
        class_pool<20, 1024> s_p3;
        class_pool<24, 512> s_p4;
        class_pool<28, 512> s_p5;
        class_pool<36, 256> s_p6;
        class_pool<44, 256> s_p7;
        class_pool<56, 256> s_p8;
        class_pool<72, 256> s_p9;
        class_pool<92, 256> s_p10;
        class_pool<116, 256> s_p11;
        class_pool<144, 128> s_p12;
        class_pool<188, 128> s_p13;
        class_pool<236, 128> s_p14;
        class_pool<308, 128> s_p15;
        class_pool<380, 128> s_p16;
        class_pool<496, 128> s_p17;
        class_pool<612, 64> s_p18;
        class_pool<800, 64> s_p19;

        // Plain function pointers to one pool each, so that a class index found at run time can
        // reach a pool whose type differs by its template arguments.
        struct class_ops
        {
            void * (*alloc)();
            void (*release)(void *);
            std::uint32_t (*blocks)();
            std::uint32_t (*chunks)();
        };

// Captureless lambdas that name a pool with static storage, so each converts to a function
// pointer.
#define TESSEL_CLASS_OPS( P ) { \
            []() -> void * { return P.alloc_block(); }, \
            []( void * _b ) { P.free_block( _b ); }, \
            []() { return P.block_count(); }, \
            []() { return P.chunks(); } }

        const class_ops s_ops[allocator_class_count] = {
            TESSEL_CLASS_OPS( s_p0 ), TESSEL_CLASS_OPS( s_p1 ), TESSEL_CLASS_OPS( s_p2 ), TESSEL_CLASS_OPS( s_p3 ),
            TESSEL_CLASS_OPS( s_p4 ), TESSEL_CLASS_OPS( s_p5 ), TESSEL_CLASS_OPS( s_p6 ), TESSEL_CLASS_OPS( s_p7 ),
            TESSEL_CLASS_OPS( s_p8 ), TESSEL_CLASS_OPS( s_p9 ), TESSEL_CLASS_OPS( s_p10 ), TESSEL_CLASS_OPS( s_p11 ),
            TESSEL_CLASS_OPS( s_p12 ), TESSEL_CLASS_OPS( s_p13 ), TESSEL_CLASS_OPS( s_p14 ), TESSEL_CLASS_OPS( s_p15 ),
            TESSEL_CLASS_OPS( s_p16 ), TESSEL_CLASS_OPS( s_p17 ), TESSEL_CLASS_OPS( s_p18 ), TESSEL_CLASS_OPS( s_p19 )
        };

#undef TESSEL_CLASS_OPS

        // Class of each rounded request, indexed by request / 4.
        struct class_table
        {
            std::uint8_t index[allocator_max_pooled / 4 + 1];

            // For each multiple of 4 up to allocator_max_pooled, the first class whose capacity
            // reaches it. Example: a request of 30 rounds to 32, q 8, and the walk stops at 36,
            // class 6.
            constexpr class_table()
                : index{}
            {
                std::uint32_t c = 0;
                for( std::uint32_t q = 0; q <= allocator_max_pooled / 4; ++q )
                {
                    while( s[c] < q * 4 )
                    {
                        ++c;
                    }
                    index[q] = static_cast<std::uint8_t>(c);
                }
            }
        };

        std::size_t s_global_memory_use = 0;

        // Shared by every scoped_lock; while the callbacks are null, locking does nothing.
        void * g_thread_ptr = nullptr;
        tessel_lock_callback g_thread_lock = nullptr;
        tessel_lock_callback g_thread_unlock = nullptr;

        class scoped_lock
        {
        public:
            scoped_lock()
            {
                if( g_thread_lock != nullptr )
                {
                    g_thread_lock( g_thread_ptr );
                }
            }

            ~scoped_lock()
            {
                if( g_thread_unlock != nullptr )
                {
                    g_thread_unlock( g_thread_ptr );
                }
            }
        };

        inline std::size_t s_round( std::size_t _size )
        {
            // Rounds up to a multiple of 4: 5 gives 8, 8 stays 8. Near the top of size_t the sum
            // wraps to a smaller value, which the callers detect with r < _size.
            return (_size + 3) & ~std::size_t( 3 );
        }

        inline header_t & s_header( void * _data )
        {
            return *reinterpret_cast<header_t *>(static_cast<unsigned char *>(_data) - allocator_header_size);
        }

        inline void * s_data( void * _block )
        {
            return static_cast<unsigned char *>(_block) + allocator_header_size;
        }

        inline void * s_block( void * _data )
        {
            return static_cast<unsigned char *>(_data) - allocator_header_size;
        }
    }

    static constexpr class_table s_classTable;

    std::uint32_t allocator_class_of( std::size_t _size )
    {
        // The size is checked before rounding so the addition in s_round cannot wrap here; the
        // second check catches a size that only passes the limit once rounded.
        if( _size > allocator_max_pooled )
        {
            return allocator_class_count;
        }

        std::size_t r = s_round( _size );
        if( r > allocator_max_pooled )
        {
            return allocator_class_count;
        }

        return s_classTable.index[r / 4];
    }

    std::uint32_t allocator_block_class( const void * _ptr )
    {
        header_t header = s_header( const_cast<void *>(_ptr) );
        // A value below the class count is a class index; anything larger is a heap block's total
        // size.
        return header < allocator_class_count ? static_cast<std::uint32_t>(header) : allocator_class_count;
    }

    // Unlocked cores: the caller holds the lock.
    static void * s_malloc( std::size_t _size )
    {
        std::uint32_t index = allocator_class_of( _size );

        if( index != allocator_class_count )
        {
            // The header takes the class index, which is how s_free tells this block from a heap
            // block.
            void * block = s_ops[index].alloc();
            *static_cast<header_t *>(block) = index;

            return s_data( block );
        }

        std::size_t r = s_round( _size );
        // Refuses a size whose rounding wrapped, or whose header would not fit in size_t.
        if( r < _size || r > std::numeric_limits<std::size_t>::max() - allocator_header_size )
        {
            return nullptr;
        }

        std::size_t total = r + allocator_header_size;
        void * block = std::malloc( total );
        if( block == nullptr )
        {
            return nullptr;
        }

        *static_cast<header_t *>(block) = total;
        s_global_memory_use += total;

        return s_data( block );
    }

    static void s_free( void * _ptr )
    {
        if( _ptr == nullptr )
        {
            return;
        }

        header_t header = s_header( _ptr );

        if( header < allocator_class_count )
        {
            // Pooled blocks go back to their class's pool; only heap blocks change
            // s_global_memory_use.
            s_ops[header].release( s_block( _ptr ) );

            return;
        }

        s_global_memory_use -= header;
        std::free( s_block( _ptr ) );
    }

    static std::size_t s_memoryuse()
    {
        std::size_t use = s_global_memory_use;
        for( std::uint32_t index = 0; index != allocator_class_count; ++index )
        {
            // Each pool's block count times its block size, header included.
            use += std::size_t( s_ops[index].blocks() ) * (s[index] + allocator_header_size);
        }

        return use;
    }
}

extern "C"
{
    void * tessel_malloc( std::size_t _size )
    {
        tessel::scoped_lock lock;

        return tessel::s_malloc( _size );
    }

    void tessel_free( void * _ptr )
    {
        tessel::scoped_lock lock;

        tessel::s_free( _ptr );
    }

    void * tessel_realloc( void * _ptr, std::size_t _size )
    {
        // A null pointer behaves as tessel_malloc, and size 0 on a live pointer frees it and
        // returns null.
        if( _ptr == nullptr )
        {
            tessel::scoped_lock lock;

            return tessel::s_malloc( _size );
        }

        if( _size == 0 )
        {
            tessel::scoped_lock lock;

            tessel::s_free( _ptr );

            return nullptr;
        }

        tessel::header_t header = tessel::s_header( _ptr );

        if( header >= tessel::allocator_class_count )
        {
            // A heap block stays a heap block whatever its new size.
            std::size_t r = tessel::s_round( _size );
            if( r < _size || r > std::numeric_limits<std::size_t>::max() - tessel::allocator_header_size )
            {
                return nullptr;
            }

            std::size_t total = r + tessel::allocator_header_size;
            // Only std::realloc runs outside the lock; on failure the old block and its header
            // stay untouched and null is returned. The lock below covers just the change of the
            // shared count.
            void * block = std::realloc( tessel::s_block( _ptr ), total );
            if( block == nullptr )
            {
                return nullptr;
            }

            *static_cast<tessel::header_t *>(block) = total;

            {
                tessel::scoped_lock lock;

                tessel::s_global_memory_use += total;
                tessel::s_global_memory_use -= header;
            }

            return tessel::s_data( block );
        }

        std::uint32_t capacity = tessel::s[header];
        // A size within the class capacity keeps the same block, shrinking included: a pooled
        // block never moves to a smaller class.
        if( _size <= capacity )
        {
            return _ptr;
        }

        tessel::scoped_lock lock;

        void * data = tessel::s_malloc( _size );
        if( data == nullptr )
        {
            return nullptr;
        }

        // Copies the whole old capacity: the old request was at most that, and the new block,
        // being bigger, holds it. Example: growing a 30-byte block, class 36, to 40 takes a class
        // 44 block and copies 36 bytes.
        std::memcpy( data, _ptr, capacity );
        tessel::s_free( _ptr );

        return data;
    }

    void * tessel_calloc( std::size_t _count, std::size_t _size )
    {
        // Refuses a count and size whose product would overflow size_t.
        if( _count != 0 && _size > std::numeric_limits<std::size_t>::max() / _count )
        {
            return nullptr;
        }

        std::size_t bytes = _count * _size;

        void * data;
        {
            tessel::scoped_lock lock;

            data = tessel::s_malloc( bytes );
        }

        if( data != nullptr )
        {
            // Zeroed outside the lock, since only this caller holds the new block.
            std::memset( data, 0, bytes );
        }

        return data;
    }

    std::size_t tessel_allocator_bound( std::size_t _size )
    {
        for( std::uint32_t index = 0; index != tessel::allocator_class_count; ++index )
        {
            // Strictly greater: 16 gives 20, not 16. Past the largest class the result is the size
            // plus the header.
            if( tessel::s[index] > _size )
            {
                return tessel::s[index];
            }
        }

        return _size + tessel::allocator_header_size;
    }

    std::size_t tessel_allocator_memoryuse()
    {
        return tessel::s_memoryuse();
    }

    std::size_t tessel_allocator_globalmemoryuse()
    {
        return tessel::s_global_memory_use;
    }

    std::size_t tessel_allocator_memoryinfo( tessel_memoryinfo * _rows, std::size_t _capacity )
    {
        // Nothing is written unless there is room for a row per class; the return is the number of
        // rows filled.
        if( _rows == nullptr || _capacity < tessel::allocator_class_count )
        {
            return 0;
        }

        for( std::uint32_t index = 0; index != tessel::allocator_class_count; ++index )
        {
            tessel_memoryinfo & row = _rows[index];
            row.block_size = static_cast<std::uint32_t>(tessel::s[index] + tessel::allocator_header_size);
            row.chunk_count = tessel::s_ops[index].chunks();
            row.block_count = tessel::s_ops[index].blocks();
            row.chunk_blocks = tessel::s_chunkBlocks[index];
        }

        return tessel::allocator_class_count;
    }

    void tessel_allocator_threadsafe( void * _user, tessel_lock_callback _lock, tessel_lock_callback _unlock )
    {
        // The user pointer goes to both callbacks; either callback may be null, and that side is
        // then skipped.
        tessel::g_thread_ptr = _user;
        tessel::g_thread_lock = _lock;
        tessel::g_thread_unlock = _unlock;
    }
}
