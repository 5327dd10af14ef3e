/*
 * Tests the LZ4 and zlib archivators: round trips at several sizes, the bounds they report against
 * the libraries' own, and how they fail on wrong sizes, damaged bytes and buffers that are too
 * small. Each archivator is made on its own and given the codecs environment's provider. Failure
 * tests clear the shared test log and then look in it for the archivator's error line. LZ4 blocks
 * for the failure cases come from a test block writer, not from the archivator. The input is built
 * from a fixed seed, so every run sees the same bytes.
 */
#include "Codecs/ArchivatorLZ4/ArchivatorLZ4.h"
#include "Codecs/ArchivatorZip/ArchivatorZip.h"

#include "Foundation/Factory/FactorableUnique.h"

#include "Support/Codecs/ArchiveBlockWriter.h"
#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <lz4.h>
#include <zlib.h>

#include <random>
#include <string>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Wraps T in a factorable so an ArchivatorInterfacePtr can hold it, then gives it the codecs
    // environment's provider.
    template<class T>
    ArchivatorInterfacePtr s_make()
    {
        ArchivatorInterfacePtr archivator = new FactorableUnique<T>();
        archivator->setServiceProvider( CodecsEnvironment::provider() );

        return archivator;
    }

    // Builds exactly _size bytes from random picks of six words, one of them made of non-text
    // bytes; the fixed seed gives the same input on every call.
    std::string s_sample( std::size_t _size )
    {
        std::mt19937 rng( 7 );
        std::string text;
        const char * words[] = { "tile ", "sprite ", "frame ", "node ", "scene ", "\x01\x02\x03" };

        while( text.size() < _size )
        {
            // rng() % 6 picks one of the six words.
            text += words[rng() % 6];
        }

        // The last word may overshoot, so resize cuts the text to exactly _size.
        text.resize( _size );

        return text;
    }
}

class ArchivatorRoundTripTest
    : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P( ArchivatorRoundTripTest, CompressThenDecompressGivesTheInputBack )
{
    const std::string input = s_sample( GetParam() );
    const std::uint32_t size = static_cast<std::uint32_t>(input.size());

    for( ArchivatorInterfacePtr archivator : { s_make<ArchivatorLZ4>(), s_make<ArchivatorZip>() } )
    {
        // Sized by compressBound, the largest packed size the archivator reports for this input.
        std::string packed( archivator->compressBound( size ), '\0' );

        std::uint32_t packedSize = 0;
        ASSERT_TRUE( archivator->compress( &packed[0], static_cast<std::uint32_t>(packed.size()), input.data(), size, packedSize ) );
        ASSERT_LE( packedSize, packed.size() );

        // One byte more than needed; the comparison reads only the first size bytes.
        std::string output( size + 1, '\0' );
        std::uint32_t outputSize = 0;
        // The capacity passed is exactly the input size, since the LZ4 archivator fails on any
        // other, as DecompressNeedsTheExactSize shows.
        ASSERT_TRUE( archivator->decompress( &output[0], size, packed.data(), packedSize, outputSize ) );
        EXPECT_EQ( outputSize, size );
        EXPECT_EQ( output.substr( 0, size ), input );
    }
}

INSTANTIATE_TEST_SUITE_P( Sizes, ArchivatorRoundTripTest, ::testing::Values( 1, 100, 65536, 200003 ) );

TEST( ArchivatorLZ4Test, BoundsFollowTheLibrary )
{
    ArchivatorInterfacePtr archivator = s_make<ArchivatorLZ4>();

    // LZ4's bound is input + input / 255 + 16, so 0 gives 16 and 1000 gives 1000 + 3 + 16 = 1019.
    EXPECT_EQ( archivator->compressBound( 0 ), 16u );
    EXPECT_EQ( archivator->compressBound( 1000 ), static_cast<std::uint32_t>(LZ4_compressBound( 1000 )) );
    EXPECT_EQ( archivator->compressBound( 0x7E000000 ), static_cast<std::uint32_t>(LZ4_compressBound( 0x7E000000 )) );
    // One above 0x7E000000 the archivator reports 0, as it does for 0xFFFFFFFF.
    EXPECT_EQ( archivator->compressBound( 0x7E000001 ), 0u );
    EXPECT_EQ( archivator->compressBound( 0xFFFFFFFF ), 0u );
}

TEST( ArchivatorLZ4Test, DecompressNeedsTheExactSize )
{
    ArchivatorInterfacePtr archivator = s_make<ArchivatorLZ4>();

    const std::string input = s_sample( 5000 );
    const std::string packed = ArchiveBlockWriter::lz4( input );

    // 16 spare bytes, so a capacity one byte over still lies inside the buffer.
    std::string output( input.size() + 16, '\0' );
    std::uint32_t outputSize = 0;

    struct Case
    {
        const char * what;
        std::uint32_t capacity;
        std::uint32_t packedSize;
    } cases[] = {
        { "one byte short", static_cast<std::uint32_t>(input.size() - 1), static_cast<std::uint32_t>(packed.size()) },
        { "one byte over", static_cast<std::uint32_t>(input.size() + 1), static_cast<std::uint32_t>(packed.size()) },
        { "cut input", static_cast<std::uint32_t>(input.size()), static_cast<std::uint32_t>(packed.size() - 5) },
        { "no input", static_cast<std::uint32_t>(input.size()), 0 },
    };

    // Each case must fail and log the LZ4 error: a capacity off by one either way, or packed data
    // that is cut short by five bytes or empty.
    for( const Case & c : cases )
    {
        TestServices::get().logger().clear();
        EXPECT_FALSE( archivator->decompress( &output[0], c.capacity, packed.data(), c.packedSize, outputSize ) ) << c.what;
        EXPECT_TRUE( TestServices::get().logger().contains( "ArchivatorLZ4::decompress invalid uncompress code [" ) ) << c.what;
    }

    TestServices::get().logger().clear();
    // Only the exact capacity with the whole packed block succeeds, and then nothing is logged.
    ASSERT_TRUE( archivator->decompress( &output[0], static_cast<std::uint32_t>(input.size()), packed.data(), static_cast<std::uint32_t>(packed.size()), outputSize ) );
    EXPECT_EQ( output.substr( 0, input.size() ), input );
    EXPECT_EQ( TestServices::get().logger().text(), "" );
}

TEST( ArchivatorLZ4Test, DamagedBytesNeverWritePastTheBuffer )
{
    ArchivatorInterfacePtr archivator = s_make<ArchivatorLZ4>();

    const std::string input = s_sample( 3000 );
    std::string packed = ArchiveBlockWriter::lz4( input );

    std::mt19937 rng( 11 );
    for( int round = 0; round != 200; ++round )
    {
        std::string damaged = packed;
        // Two random positions get random bytes, and both picks can land on the same position.
        damaged[rng() % damaged.size()] = static_cast<char>(rng());
        damaged[rng() % damaged.size()] = static_cast<char>(rng());

        // A guard after the declared size shows any write past it.
        std::string output( input.size() + 64, '\x5A' );
        std::uint32_t outputSize = 0;
        // Whether the call fails is not checked; only the bytes past the declared size matter.
        archivator->decompress( &output[0], static_cast<std::uint32_t>(input.size()), damaged.data(), static_cast<std::uint32_t>(damaged.size()), outputSize );

        // Every guard byte must be unchanged.
        EXPECT_EQ( output.substr( input.size() ), std::string( 64, '\x5A' ) ) << round;
    }
}

TEST( ArchivatorZipTest, TooSmallABufferLogsZlibsCode )
{
    ArchivatorInterfacePtr archivator = s_make<ArchivatorZip>();

    const std::string input = s_sample( 4000 );
    std::string packed( 8, '\0' );
    std::uint32_t packedSize = 0;

    TestServices::get().logger().clear();
    // 8 bytes cannot hold 4000 bytes of packed text, so zlib returns -5, its Z_BUF_ERROR, and the
    // archivator logs that code.
    EXPECT_FALSE( archivator->compress( &packed[0], 8, input.data(), static_cast<std::uint32_t>(input.size()), packedSize ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "ArchivatorZip::compress invalid compress code [-5]\n" ) );

    TestServices::get().logger().clear();
    std::string output( 16, '\0' );
    // Seven bytes that are not a zlib stream must fail to decompress and log zlib's code.
    EXPECT_FALSE( archivator->decompress( &output[0], 16, "garbage", 7, packedSize ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "ArchivatorZip::decompress invalid uncompress code [" ) );

    // The zlib archivator's bound is zlib's own compressBound for the same size.
    EXPECT_EQ( archivator->compressBound( 100000 ), static_cast<std::uint32_t>(::compressBound( 100000 )) );
}
