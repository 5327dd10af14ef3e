/*
 * Tests for tessel::memory_reader over a fixed eight-byte buffer. A read or skip that ends exactly
 * at the end succeeds. One that would pass the end throws memory_reader_exception and leaves the
 * position where it was, including counts chosen so that start plus count, or element count times
 * element size, wraps size_t. The last test checks that the standalone throw helper raises that
 * same exception type.
 */
#include "Foundation/tessel/memory_reader.h"
#include "Foundation/tessel/memory_reader_exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
    const unsigned char s_data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
}

TEST( MemoryReader, ReadingExactlyWhatIsLeftEndsAtTheEndAndOneMoreByteThrows )
{
    tessel::memory_reader reader( s_data, sizeof( s_data ) );

    std::uint32_t first = 0;
    // readPOD copies raw bytes, so the expected value is built with memcpy from the same bytes and
    // the check holds on any byte order.
    reader.readPOD( first );
    std::uint32_t expected;
    std::memcpy( &expected, s_data, 4 );
    EXPECT_EQ( first, expected );

    unsigned char rest[4] = {};
    reader.read( rest, 4 );
    EXPECT_EQ( rest[3], 8 );
    EXPECT_EQ( reader.getPosition(), sizeof( s_data ) );
    EXPECT_EQ( reader.remaining(), 0u );

    // A zero-byte read at the end must not throw, since a position equal to the size is valid.
    reader.read( rest, 0 );

    unsigned char one = 0xEE;
    EXPECT_THROW( reader.read( &one, 1 ), tessel::memory_reader_exception );
    // The failed read must not write part of its data: the byte keeps its marker value.
    EXPECT_EQ( one, 0xEE );
    EXPECT_EQ( reader.getPosition(), sizeof( s_data ) );
}

TEST( MemoryReader, NoCountWrapsPastTheEndOfTheBuffer )
{
    struct Case { std::size_t start; std::size_t count; bool fits; };
    const std::size_t huge = std::numeric_limits<std::size_t>::max();
    // {1, huge} and {7, huge - 6} both make start + count wrap to 0, which a plain "start + count
    // <= size" test would pass. {9, 0} starts past the end, so even a zero skip throws.
    const Case cases[] = {
        {0, 8, true}, {3, 5, true}, {3, 6, false}, {8, 0, true}, {8, 1, false},
        {1, huge, false}, {7, huge - 6, false}, {9, 0, false}
    };

    for( const Case & c : cases )
    {
        tessel::memory_reader reader( s_data, sizeof( s_data ), c.start );
        if( c.fits )
        {
            EXPECT_NO_THROW( reader.skip( c.count ) ) << c.start << " + " << c.count;
            EXPECT_EQ( reader.getPosition(), c.start + c.count );
        }
        else
        {
            EXPECT_THROW( reader.skip( c.count ), tessel::memory_reader_exception ) << c.start << " + " << c.count;
            EXPECT_EQ( reader.getPosition(), c.start );
        }
    }
}

TEST( MemoryReader, AnArrayCountThatOverflowsItsByteSizeThrows )
{
    tessel::memory_reader reader( s_data, sizeof( s_data ) );

    std::uint32_t values[2] = {};
    // 2^62 + 1 four-byte values: the byte count wraps round to 4 in 64 bits.
    const std::size_t wrapping = (std::size_t( 1 ) << 62) + 1;
    EXPECT_THROW( reader.readPODs( values, wrapping ), tessel::memory_reader_exception );
    EXPECT_EQ( reader.getPosition(), 0u );

    // After the refused call the reader still works: two four-byte values fill exactly the eight
    // bytes.
    reader.readPODs( values, 2 );
    EXPECT_EQ( reader.getPosition(), 8u );
}

TEST( MemoryReader, TheThrowHelperRaisesTheReaderException )
{
    try
    {
        tessel::throw_memory_reader_exception();
        // Reached only if the helper returns instead of throwing.
        FAIL();
    }
    catch( const tessel::memory_reader_exception & )
    {
    }
}
