/*
 * Tests the archive service that the shared codecs environment provides. It checks how the
 * archivator registry treats duplicate, unknown and removed names, that lz4 and zip data
 * round-trip through compressStream and decompress, and how decompress fails on a short stream, an
 * impossible size or a wrong output capacity. The last test places a block between other bytes on
 * two kinds of test stream and checks where the stream stands after success and after failure.
 * SetUp clears the shared test logger, so each exact log-text check sees only messages from its
 * own test.
 */
#include "Codecs/ArchivatorLZ4/ArchivatorLZ4.h"

#include "Interface/File/ArchiveServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stream/MemoryInput.h"

#include "Support/Codecs/ArchiveBlockWriter.h"
#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/TestInputStream.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Wraps the bytes of _bytes in a new MemoryInput, so each call gives the service a separate
    // stream to read from its start.
    InputStreamInterfacePtr s_stream( const std::string & _bytes )
    {
        MemoryInput * input = new FactorableUnique<MemoryInput>();
        input->setMemory( _bytes.data(), static_cast<std::uint32_t>(_bytes.size()) );

        return InputStreamInterfacePtr( input );
    }

    // Builds 300 entries "sprite0;" to "sprite12;" in a cycle. Each cycle of 13 has ten one-digit
    // entries of 8 bytes and three of 9, so 23 cycles give 2461 bytes and the last entry adds 8,
    // for 2469 in all. The repetition lets both archivators shrink it, which the round trip
    // asserts.
    std::string s_text()
    {
        std::string text;
        for( int i = 0; i != 300; ++i )
        {
            text += "sprite" + std::to_string( i % 13 ) + ";";
        }

        return text;
    }

    class ArchiveServiceTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The service belongs to the provider; the fixture only keeps a pointer to it.
            m_archiveService = Helper::getService<ArchiveServiceInterface>( CodecsEnvironment::provider() );

            TestServices::get().logger().clear();
        }

    protected:
        ArchiveServiceInterface * m_archiveService;
    };
}

TEST_F( ArchiveServiceTest, RegistryKeepsTheFirstArchivator )
{
    ArchivatorInterfacePtr first = CodecsEnvironment::archivator( "lz4" );
    ASSERT_NE( first, nullptr );

    ArchivatorInterfacePtr second = new FactorableUnique<ArchivatorLZ4>();
    // Registering under a taken name does not replace the entry, so the lookup still returns the
    // first archivator.
    m_archiveService->registerArchivator( CodecsEnvironment::cs( "lz4" ), second );
    EXPECT_EQ( CodecsEnvironment::archivator( "lz4" ), first );

    // An unknown name yields null and logs the exact line checked next.
    EXPECT_EQ( CodecsEnvironment::archivator( "rar" ), nullptr );
    EXPECT_EQ( TestServices::get().logger().text(), "ArchiveService::getArchivator: not registry archivator 'rar'\n" );

    TestServices::get().logger().clear();
    // Removing an unknown name is also only logged.
    m_archiveService->unregisterArchivator( CodecsEnvironment::cs( "rar" ) );
    EXPECT_EQ( TestServices::get().logger().text(), "ArchiveService::unregisterArchivator: not registry archivator 'rar'\n" );

    // A holder keeps its archivator after unregistration.
    m_archiveService->registerArchivator( CodecsEnvironment::cs( "lz4-old" ), second );
    m_archiveService->unregisterArchivator( CodecsEnvironment::cs( "lz4-old" ) );
    // A count of one means the local pointer is the only holder, so the service dropped its own
    // reference on unregistration.
    EXPECT_EQ( second->getReference(), 1u );
}

TEST_F( ArchiveServiceTest, CompressAndDecompressThroughTheService )
{
    for( const char * name : { "lz4", "zip" } )
    {
        ArchivatorInterfacePtr archivator = CodecsEnvironment::archivator( name );
        ASSERT_NE( archivator, nullptr ) << name;

        const std::string text = s_text();

        // The packed result is a memory input whose buffer is read back with getMemory below.
        MemoryInputPtr packed = m_archiveService->compressStream( archivator, s_stream( text ) );
        ASSERT_NE( packed, nullptr ) << name;

        std::uint32_t packedSize = 0;
        const void * packedMemory = packed->getMemory( packedSize );
        // The packed size must be strictly smaller than the input, which shows the data was
        // compressed rather than copied.
        ASSERT_LT( packedSize, text.size() ) << name;

        // The memory input holds exactly the compressed bytes.
        EXPECT_EQ( packed->size(), packedSize ) << name;

        const std::string bytes( static_cast<const char *>(packedMemory), packedSize );

        std::string output( text.size(), '\0' );
        std::uint32_t outputSize = 0;
        // The compressed size is passed apart from the stream, and the output capacity equals the
        // original length; outputSize receives how many bytes were written.
        ASSERT_TRUE( m_archiveService->decompress( archivator, s_stream( bytes ), packedSize, &output[0], static_cast<std::uint32_t>(output.size()), outputSize ) ) << name;
        EXPECT_EQ( outputSize, text.size() ) << name;
        EXPECT_EQ( output, text ) << name;
    }
}

TEST_F( ArchiveServiceTest, DecompressNeedsTheWholeCompressedBlock )
{
    ArchivatorInterfacePtr lz4 = CodecsEnvironment::archivator( "lz4" );

    const std::string text = s_text();
    // Builds an lz4 block of the text outside the service, independent of compressStream.
    const std::string packed = ArchiveBlockWriter::lz4( text );

    std::string output( text.size(), '\0' );
    std::uint32_t outputSize = 0;

    // The stream holds one byte fewer than the declared size, so fetching the block fails before
    // any decompression, and the log names the declared size.
    EXPECT_FALSE( m_archiveService->decompress( lz4, s_stream( packed.substr( 0, packed.size() - 1 ) ), static_cast<std::uint32_t>(packed.size()), &output[0], static_cast<std::uint32_t>(output.size()), outputSize ) );
    EXPECT_EQ( TestServices::get().logger().text(), "ArchiveService::decomress: invalid compress buffer " + std::to_string( packed.size() ) + "\n" );

    // A size read from a broken file takes no buffer at all.
    TestServices::get().logger().clear();
    EXPECT_FALSE( m_archiveService->decompress( lz4, s_stream( packed ), 0xFFFFFFF0u, &output[0], static_cast<std::uint32_t>(output.size()), outputSize ) );
    // The declared size 0xFFFFFFF0 appears in the log as -16, so the service prints the size as a
    // signed value.
    EXPECT_EQ( TestServices::get().logger().text(), "ArchiveService::decomress: invalid compress buffer -16\n" );

    TestServices::get().logger().clear();
    // The block and stream are intact, but the capacity is one byte more than the decompressed
    // length, and the service rejects that with "invalid decompress".
    EXPECT_FALSE( m_archiveService->decompress( lz4, s_stream( packed ), static_cast<std::uint32_t>(packed.size()), &output[0], static_cast<std::uint32_t>(output.size() + 1), outputSize ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "ArchiveService::decomress: invalid decompress\n" ) );
}

TEST_F( ArchiveServiceTest, DecompressReadsTheBlockAtThePositionAndLeavesTheStreamAfterIt )
{
    ArchivatorInterfacePtr lz4 = CodecsEnvironment::archivator( "lz4" );

    const std::string text = s_text();
    const std::string packed = ArchiveBlockWriter::lz4( text );
    const std::string head = "HEAD";
    // The bytes before and after the block check that decompress starts at the stream's current
    // position and reads only the declared size.
    const std::string bytes = head + packed + "TAIL";

    std::string broken = bytes;
    // Overwriting the first two bytes of the block corrupts the lz4 data but keeps its length, so
    // only decompression itself can fail.
    broken[head.size()] = static_cast<char>(0xFF);
    broken[head.size() + 1] = static_cast<char>(0xFF);

    // A file stream is read into a buffer; a stream in memory is decompressed where it stands.
    for( bool inMemory : { false, true } )
    {
        // TestInputStream counts in bytesRead the bytes copied out by read; the flag chooses
        // whether it presents itself as a stream in memory.
        TestInputStream * input = new FactorableUnique<TestInputStream>( bytes, inMemory );
        InputStreamInterfacePtr stream( input );
        ASSERT_TRUE( stream->skip( static_cast<std::uint32_t>(head.size()) ) );

        std::string output( text.size(), '\0' );
        std::uint32_t outputSize = 0;
        ASSERT_TRUE( m_archiveService->decompress( lz4, stream, static_cast<std::uint32_t>(packed.size()), &output[0], static_cast<std::uint32_t>(output.size()), outputSize ) ) << inMemory;
        EXPECT_EQ( outputSize, text.size() ) << inMemory;
        EXPECT_EQ( output, text ) << inMemory;
        // Whichever path was taken, the stream stops right after the block, before "TAIL".
        EXPECT_EQ( stream->tell(), head.size() + packed.size() ) << inMemory;
        // Zero copied bytes shows that the in-memory path decompressed straight from the stream's
        // memory.
        EXPECT_EQ( input->bytesRead, inMemory == true ? 0u : packed.size() ) << inMemory;

        // A broken block is refused the same way from either stream, and the stream is past it.
        InputStreamInterfacePtr brokenStream = new FactorableUnique<TestInputStream>( broken, inMemory );
        ASSERT_TRUE( brokenStream->skip( static_cast<std::uint32_t>(head.size()) ) );

        TestServices::get().logger().clear();
        EXPECT_FALSE( m_archiveService->decompress( lz4, brokenStream, static_cast<std::uint32_t>(packed.size()), &output[0], static_cast<std::uint32_t>(output.size()), outputSize ) ) << inMemory;
        EXPECT_TRUE( TestServices::get().logger().contains( "ArchiveService::decomress: invalid decompress\n" ) ) << inMemory;
        // Even on failure the block is consumed, so a caller reading further records is positioned
        // the same way.
        EXPECT_EQ( brokenStream->tell(), head.size() + packed.size() ) << inMemory;
    }
}
