/*
 * Times a burst of 1,024 small allocations followed by freeing all of them, once through
 * tessel_malloc/tessel_free and once through the C library's malloc/free. Item rates can then be
 * set side by side.
 */
#include "Foundation/tessel/allocator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
    // A mix of small sizes as containers, strings and records ask for them.
    const std::size_t s_sizes[] = {8, 16, 24, 32, 48, 64, 100, 128, 200, 320};
    constexpr std::size_t s_blocks = 1024;

    // The allocator pair is a template argument, so each benchmark is its own instantiation with
    // direct calls.
    template<void * (*Alloc)(std::size_t), void (*Free)(void *)>
    void allocFree( benchmark::State & _state )
    {
        std::vector<void *> blocks( s_blocks );
        for( auto _ : _state )
        {
            for( std::size_t i = 0; i != s_blocks; ++i )
            {
                // i % 10 cycles through the ten sizes. Block 0 gets 8 bytes, block 9 gets 320, and
                // block 10 gets 8 again.
                blocks[i] = Alloc( s_sizes[i % 10] );
            }
            // Keeps the allocations observable so they are not optimized away.
            benchmark::DoNotOptimize( blocks.data() );
            for( std::size_t i = 0; i != s_blocks; ++i )
            {
                Free( blocks[i] );
            }
        }
        _state.SetItemsProcessed( _state.iterations() * s_blocks );
    }

    // Wrappers give each allocator the plain function signature the template parameters take.
    void * s_tesselMalloc( std::size_t _n ) { return tessel_malloc( _n ); }
    void s_tesselFree( void * _p ) { tessel_free( _p ); }
    void * s_systemMalloc( std::size_t _n ) { return std::malloc( _n ); }
    void s_systemFree( void * _p ) { std::free( _p ); }
}

BENCHMARK( allocFree<s_tesselMalloc, s_tesselFree> )->Name( "SmallBlocks/tessel_malloc" );
BENCHMARK( allocFree<s_systemMalloc, s_systemFree> )->Name( "SmallBlocks/malloc" );

BENCHMARK_MAIN();
