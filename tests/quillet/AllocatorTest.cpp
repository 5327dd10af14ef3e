#include "Support/quillet/QuilletFixture.h"

#include "quillet/quillet.h"

#include "Foundation/tessel/allocator.h"

#include <gtest/gtest.h>

using namespace QuilletTest;

// A program of its own: the interpreter's allocator is chosen once, before its first start.
TEST( QuilletAllocatorTest, TheInterpreterAllocatesFromThePooledAllocator )
{
    std::size_t before = tessel_allocator_memoryuse();

    ASSERT_TRUE( quillet::set_pooled_allocator() );
    ASSERT_TRUE( quillet::initialize( false, false ) );

    EXPECT_TRUE( run( "words = [str(i) * 3 for i in range(2000)]\ntable = {w: len(w) for w in words}" ) ) << lastError();
    EXPECT_GT( tessel_allocator_memoryuse(), before );

    EXPECT_TRUE( run( "del words, table" ) );

    quillet::finalize();

    EXPECT_FALSE( quillet::set_pooled_allocator() );
}
