/*
 * Tests the zip record readers and raw inflater against fixture paks and against paks built in
 * memory by ZipPakWriter. s_parse walks a pak as the zip group does: it reads the 22-byte end
 * record at the tail, puts the central directory just before it, reads central headers until the
 * end result, and finds each entry's data through its local header. s_entryData then copies stored
 * bytes or inflates deflated ones. The tests compare every tree fixture with its entry, check that
 * local and central extras differ, refuse every truncation, skip central extras and comments, and
 * require inflation to fill exactly the declared size.
 */
#include "Codecs/FileGroupZip/ZipFormat.h"

#include "Support/Codecs/FixtureFiles.h"
#include "Support/Codecs/ZipPakWriter.h"

#include <gtest/gtest.h>

#include <map>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Sizes and method come from the central header; only the data position comes from the local
    // header.
    struct ParsedEntry
    {
        std::uint16_t method;
        std::uint32_t compressedSize;
        std::uint32_t uncompressedSize;
        // Offset of the first data byte in the pak: local header offset plus the 30-byte fixed
        // local header plus the local name and extra lengths.
        std::uint32_t dataPosition;
        // True when the local extra length is not the central one, so central lengths alone would
        // misplace the data.
        bool extraDiffers;
    };

    // Walks a pak the way the zip group does and finds every entry's data through its local
    // header.
    std::map<std::string, ParsedEntry> s_parse( const std::string & _pak )
    {
        std::map<std::string, ParsedEntry> entries;

        // Callers check that the pak is over 22 bytes first, so size - 22 stays inside the string.
        const std::uint32_t size = static_cast<std::uint32_t>(_pak.size());

        ZipFormat::EndRecord end;
        EXPECT_TRUE( ZipFormat::readEndRecord( _pak.data() + size - 22, 22, end ) );
        EXPECT_EQ( end.signature, ZipFormat::end_record_signature );

        // Takes the directory to end right where the end record starts. For example, a 500-byte
        // pak with centralSize 100 gives central = 500 - 22 - 100 = 378.
        const std::uint32_t central = size - 22 - end.centralSize;
        tessel::memory_reader reader( _pak.data() + central, end.centralSize );

        for( ;; )
        {
            ZipFormat::CentralHeader header;
            ZipFormat::ECentralRead result = ZipFormat::readCentralHeader( reader, header );

            if( result == ZipFormat::CENTRAL_READ_END )
            {
                break;
            }

            // Any result other than END or ENTRY, such as truncation, fails here and stops the
            // walk.
            EXPECT_EQ( result, ZipFormat::CENTRAL_READ_ENTRY );
            if( result != ZipFormat::CENTRAL_READ_ENTRY )
            {
                break;
            }

            // Entries with no compressed bytes, such as folders and empty stored files, never
            // reach the map; the pak test counts on this.
            if( header.compressedSize == 0 )
            {
                continue;
            }

            ZipFormat::LocalHeader local;
            // Passes only the bytes left after the header offset, so a local header near the end
            // can be refused.
            EXPECT_TRUE( ZipFormat::readLocalHeader( _pak.data() + header.localHeaderOffset, size - header.localHeaderOffset, local ) );
            EXPECT_EQ( local.signature, ZipFormat::local_header_signature );

            ParsedEntry entry;
            entry.method = header.method;
            entry.compressedSize = header.compressedSize;
            entry.uncompressedSize = header.uncompressedSize;
            entry.dataPosition = header.localHeaderOffset + 30 + local.nameLength + local.extraLength;
            entry.extraDiffers = local.extraLength != header.extraLength;

            // Keyed by the central name bytes; a repeated name would overwrite the earlier entry.
            entries[std::string( reinterpret_cast<const char *>(header.name), header.nameLength )] = entry;
        }

        // The walk must use up the whole directory, with no bytes left over.
        EXPECT_EQ( reader.getPosition(), end.centralSize );

        return entries;
    }

    // Stored entries return compressedSize raw bytes. Any other method is treated as deflate and
    // inflated into uncompressedSize bytes.
    std::string s_entryData( const std::string & _pak, const ParsedEntry & _entry )
    {
        const char * data = _pak.data() + _entry.dataPosition;

        if( _entry.method == ZipFormat::method_stored )
        {
            return std::string( data, _entry.compressedSize );
        }

        std::string out( _entry.uncompressedSize, '\0' );
        EXPECT_TRUE( ZipFormat::inflateRaw( &out[0], _entry.uncompressedSize, data, _entry.compressedSize ) );

        return out;
    }
}

class ZipFormatPakTest
    : public ::testing::TestWithParam<const char *>
{
};

TEST_P( ZipFormatPakTest, EveryEntryReadsBackAsTheFileItWasPackedFrom )
{
    const std::string pak = readFile( fixturePath( GetParam() ) );
    // A pak no larger than the end record would make s_parse read before the start of the string.
    ASSERT_GT( pak.size(), 22u );

    std::map<std::string, ParsedEntry> entries = s_parse( pak );

    std::size_t expected = 0;
    // The fixture name list ends with a null pointer; expected counts the names.
    for( const char * const * name = treeFileNames(); *name != nullptr; ++name, ++expected )
    {
        auto found = entries.find( *name );
        ASSERT_NE( found, entries.end() ) << *name;

        EXPECT_EQ( s_entryData( pak, found->second ), readFile( fixturePath( std::string( "tree/" ) + *name ) ) ) << *name;
    }

    // Folders have no data and are no entries; nor is an empty stored file. zipfile deflates the
    // empty file into two bytes, which makes it an entry that reads back empty.
    const bool empty_deflated = std::string( GetParam() ) == "python_deflated.pak";
    // The python_deflated pak holds one more entry, the empty file deflated into two bytes.
    EXPECT_EQ( entries.size(), expected + (empty_deflated ? 1 : 0) );
    EXPECT_EQ( entries.count( "Folder/" ), 0u );
    EXPECT_EQ( entries.count( "empty.txt" ), empty_deflated ? 1u : 0u );

    if( empty_deflated == true )
    {
        EXPECT_EQ( s_entryData( pak, entries["empty.txt"] ), std::string() );
    }
}

INSTANTIATE_TEST_SUITE_P( Paks, ZipFormatPakTest,
    ::testing::Values( "python_stored.pak", "python_deflated.pak", "infozip_stored.pak", "infozip_deflated.pak" ) );

// Checks every entry of both Info-ZIP paks for differing extra lengths.
TEST( ZipFormatTest, InfoZipLocalExtraFieldsDifferFromCentralOnes )
{
    // Why the data is found through the local header: positions taken from the central lengths
    // would land inside the local extra field.
    for( const char * name : { "infozip_stored.pak", "infozip_deflated.pak" } )
    {
        const std::string pak = readFile( fixturePath( name ) );
        std::map<std::string, ParsedEntry> entries = s_parse( pak );

        ASSERT_FALSE( entries.empty() );
        for( const auto & entry : entries )
        {
            EXPECT_TRUE( entry.second.extraDiffers ) << name << ":" << entry.first;
        }
    }
}

TEST( ZipFormatTest, ShortRecordsAreRefused )
{
    ZipPakWriter writer;
    // Method 0 stores "a.txt"; method 8 deflates the 300-byte second entry.
    writer.add( "a.txt", "alpha", 0 );
    writer.add( "b.txt", std::string( 300, 'b' ), 8 );

    ZipPakLayout layout;
    const std::string pak = writer.build( &layout );

    ZipFormat::EndRecord end;
    // One byte short of the 22-byte end record must be refused.
    EXPECT_FALSE( ZipFormat::readEndRecord( pak.data() + layout.endRecord, 21, end ) );

    ZipFormat::LocalHeader local;
    EXPECT_FALSE( ZipFormat::readLocalHeader( pak.data(), 29, local ) );
    // A local header needs its 30 fixed bytes; 29 are refused. Name length 5 is "a.txt".
    EXPECT_TRUE( ZipFormat::readLocalHeader( pak.data(), 30, local ) );
    EXPECT_EQ( local.nameLength, 5 );

    // Every cut of the directory inside a header (fixed part, name) is truncation; a cut on a
    // header boundary ends the walk.
    const std::uint32_t second = layout.centralOffsets[1] - layout.centralStart;
    const std::uint32_t whole = layout.endRecord - layout.centralStart;

    for( std::uint32_t cut = 0; cut <= whole; ++cut )
    {
        tessel::memory_reader reader( pak.data() + layout.centralStart, cut );
        ZipFormat::CentralHeader header;

        int entries = 0;
        ZipFormat::ECentralRead result;
        while( (result = ZipFormat::readCentralHeader( reader, header )) == ZipFormat::CENTRAL_READ_ENTRY )
        {
            ++entries;
        }

        // A cut that leaves fewer than 4 bytes after a header boundary counts as the end of the
        // walk and not as truncation. This holds for a cut under 4, and for a cut less than 4 past
        // second.
        if( cut == 0 || cut == second || cut == whole || cut < 4 || (cut > second && cut < second + 4) )
        {
            EXPECT_EQ( result, ZipFormat::CENTRAL_READ_END ) << cut;
        }
        else
        {
            EXPECT_EQ( result, ZipFormat::CENTRAL_READ_TRUNCATED ) << cut;
        }

        // Entries are counted before the final result: 0 before the second header, 1 from it on, 2
        // only for the whole directory.
        EXPECT_EQ( entries, cut >= whole ? 2 : (cut >= second ? 1 : 0) ) << cut;
    }
}

TEST( ZipFormatTest, CentralCommentAndExtraAreSkipped )
{
    ZipPakEntry first;
    first.name = "first";
    first.data = "1";
    // A 7-byte central extra and the 9-character comment must be skipped. Otherwise the second
    // header is read from the wrong place.
    first.centralExtra = std::string( 7, 'x' );
    first.comment = "a comment";

    ZipPakWriter writer;
    writer.add( first );
    writer.add( "second", "2", 0 );

    ZipPakLayout layout;
    const std::string pak = writer.build( &layout );

    tessel::memory_reader reader( pak.data() + layout.centralStart, layout.endRecord - layout.centralStart );
    ZipFormat::CentralHeader header;

    ASSERT_EQ( ZipFormat::readCentralHeader( reader, header ), ZipFormat::CENTRAL_READ_ENTRY );
    EXPECT_EQ( std::string( reinterpret_cast<const char *>(header.name), header.nameLength ), "first" );
    EXPECT_EQ( header.extraLength, 7 );
    EXPECT_EQ( header.commentLength, 9 );

    ASSERT_EQ( ZipFormat::readCentralHeader( reader, header ), ZipFormat::CENTRAL_READ_ENTRY );
    EXPECT_EQ( std::string( reinterpret_cast<const char *>(header.name), header.nameLength ), "second" );
    // A correct offset for the second entry shows that the reader skipped the first entry's extra
    // and comment.
    EXPECT_EQ( header.localHeaderOffset, layout.localOffsets[1] );
}

TEST( ZipFormatTest, InflateFillsExactlyTheDeclaredSize )
{
    // 5004 bytes of text.
    const std::string text = std::string( 5000, 'q' ) + "tail";
    const std::string packed = ZipPakWriter::deflateRaw( text );

    // Eight spare bytes leave room for the "one byte more" case.
    std::string out( text.size() + 8, '\0' );

    struct Case
    {
        const char * what;
        std::uint32_t declared;
        bool ok;
    } cases[] = {
        { "exact", static_cast<std::uint32_t>(text.size()), true },
        { "declared one byte more", static_cast<std::uint32_t>(text.size() + 1), false },
        { "declared one byte less", static_cast<std::uint32_t>(text.size() - 1), false },
        { "declared nothing", 0, false },
    };

    for( const Case & c : cases )
    {
        // Only an exact declared size succeeds. Too many or too few output bytes, including zero,
        // are refused.
        EXPECT_EQ( ZipFormat::inflateRaw( &out[0], c.declared, packed.data(), static_cast<std::uint32_t>(packed.size()) ), c.ok ) << c.what;
    }

    // After all cases, the first 5004 bytes must still hold the text written by the exact case.
    EXPECT_EQ( out.substr( 0, text.size() ), text );

    // Cut and damaged data.
    EXPECT_FALSE( ZipFormat::inflateRaw( &out[0], static_cast<std::uint32_t>(text.size()), packed.data(), static_cast<std::uint32_t>(packed.size() - 3) ) );

    std::string damaged = packed;
    damaged[0] = static_cast<char>(0xFF);
    EXPECT_FALSE( ZipFormat::inflateRaw( &out[0], static_cast<std::uint32_t>(text.size()), damaged.data(), static_cast<std::uint32_t>(damaged.size()) ) );

    // No input at all cannot fill 4 declared bytes.
    EXPECT_FALSE( ZipFormat::inflateRaw( &out[0], 4, "", 0 ) );
}

TEST( ZipFormatTest, EmptyDeflatedEntryInflatesToNothing )
{
    const std::string packed = ZipPakWriter::deflateRaw( std::string() );

    // A null buffer with size 0 is accepted when the stream decodes to nothing.
    EXPECT_TRUE( ZipFormat::inflateRaw( nullptr, 0, packed.data(), static_cast<std::uint32_t>(packed.size()) ) );
}
