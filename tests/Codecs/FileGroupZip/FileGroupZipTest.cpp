/*
 * Tests the zip file group over paks kept in the shared memory file map. The mount helper stores
 * the bytes as '<name>.pak', mounts them under the name with type 'zip', and records each
 * successful mount so TearDown can unmount it. A parameterized suite checks four fixture paks
 * against the tree files they hold. The other tests build paks with ZipPakWriter and use the
 * layout offsets it reports to patch single fields. They check the refusal and logged reason at
 * mount, or the content or refusal at open, calling createInputFile and then openInputFile on the
 * group directly.
 */
#include "Interface/File/FileServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/TestServices.h"
#include "Support/Codecs/FixtureFiles.h"
#include "Support/Codecs/MemoryFileGroup.h"
#include "Support/Codecs/ZipPakWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Paks live in the application folder's group (a memory group in these tests) and are
    // mounted under names of their own.
    class FileGroupZipTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_fileService = Helper::getService<FileServiceInterface>( CodecsEnvironment::provider() );

            TestServices::get().logger().clear();
        }

        void TearDown() override
        {
            for( const std::string & name : m_mounted )
            {
                m_fileService->unmountFileGroup( cs( name.c_str() ) );
            }
        }

        static tessel::const_string cs( const char * _text )
        {
            return CodecsEnvironment::cs( _text );
        }

        bool mount( const std::string & _name, const std::string & _pak )
        {
            // The bytes are stored before mounting, since the zip group reads '<name>.pak' through
            // the application folder's group. The entry stays in the map after unmount.
            MemoryFileGroup::files()[_name + ".pak"] = _pak;

            if( m_fileService->mountFileSystem( cs( _name.c_str() ), cs( (_name + ".pak").c_str() ), cs( "zip" ) ) == false )
            {
                return false;
            }

            // Only successful mounts are recorded, so TearDown never unmounts a name whose mount
            // failed.
            m_mounted.push_back( _name );

            return true;
        }

        std::string read( const std::string & _group, const char * _path, bool _streaming = false )
        {
            // _streaming asks for a streamed open; a failed open comes back as '<null>'.
            InputStreamInterfacePtr stream = m_fileService->openInputFile( cs( _group.c_str() ), cs( _path ), _streaming );

            if( stream == nullptr )
            {
                return "<null>";
            }

            std::string text( stream->size(), '\0' );
            if( text.empty() == false )
            {
                EXPECT_EQ( stream->read( &text[0], stream->size() ), stream->size() );
            }

            return text;
        }

    protected:
        FileServiceInterface * m_fileService;
        std::vector<std::string> m_mounted;
    };

    class FileGroupZipPakTest
        : public FileGroupZipTest
        , public ::testing::WithParamInterface<const char *>
    {
    };
}

TEST_P( FileGroupZipPakTest, EveryFileReadsBackWhole )
{
    const std::string pak = GetParam();
    ASSERT_TRUE( this->mount( "pak", readFile( fixturePath( pak ) ) ) );

    // Paks named 'stored' hold only stored entries, so every streamed open must succeed in them.
    const bool stored = pak.find( "stored" ) != std::string::npos;

    for( const char * const * name = treeFileNames(); *name != nullptr; ++name )
    {
        const std::string expected = readFile( fixturePath( std::string( "tree/" ) + *name ) );

        EXPECT_TRUE( m_fileService->existFile( cs( "pak" ), cs( *name ), nullptr ) ) << *name;
        EXPECT_EQ( this->read( "pak", *name ), expected ) << *name;

        // Streaming gives a stream over exactly the entry, for stored entries only (zip keeps
        // small files stored even in a deflated pak).
        TestServices::get().logger().clear();
        const std::string streamed = this->read( "pak", *name, true );

        // In a deflated pak, a streamed open succeeds for an entry kept stored; a null result must
        // come with the compress + stream refusal.
        if( stored == true || streamed != "<null>" )
        {
            EXPECT_EQ( streamed, expected ) << *name;
        }
        else
        {
            EXPECT_TRUE( TestServices::get().logger().contains( "invalid open, not support compress + stream" ) ) << *name;
        }
    }

    // Folders are no files; names match exactly.
    for( const char * absent : { "Folder/", "Data/", "scripts/main.py", "Scripts\\main.py", "Scripts/Main.PY", "missing" } )
    {
        EXPECT_FALSE( m_fileService->existFile( cs( "pak" ), cs( absent ), nullptr ) ) << absent;
    }

    // zipfile deflates the empty file into two bytes: an entry that reads back empty.
    EXPECT_EQ( m_fileService->existFile( cs( "pak" ), cs( "empty.txt" ), nullptr ), pak == "python_deflated.pak" );
    // In the other three paks there is no such entry, so the read comes back '<null>'.
    EXPECT_EQ( this->read( "pak", "empty.txt" ), pak == "python_deflated.pak" ? "" : "<null>" );
}

INSTANTIATE_TEST_SUITE_P( Paks, FileGroupZipPakTest,
    ::testing::Values( "python_stored.pak", "python_deflated.pak", "infozip_stored.pak", "infozip_deflated.pak" ) );

TEST_F( FileGroupZipTest, BrokenPaksAreRefusedWithTheirReason )
{
    ZipPakWriter writer;
    writer.add( "a.txt", "alpha alpha alpha", 0 );
    writer.add( "b.txt", std::string( 3000, 'b' ), 8 );

    ZipPakLayout layout;
    const std::string good = writer.build( &layout );
    // These are the offsets of the two central directory headers, used as bases for the field
    // patches below.
    const std::uint32_t central0 = layout.centralOffsets[0];
    const std::uint32_t central1 = layout.centralOffsets[1];

    // Each patch copies the good pak and overwrites one field, so every case differs from good in
    // one place only.
    auto patched32 = [&]( std::uint32_t _offset, std::uint32_t _value ) {
        std::string bytes = good;
        ZipPakWriter::patchU32( bytes, _offset, _value );
        return bytes;
    };

    auto patched16 = [&]( std::uint32_t _offset, std::uint16_t _value ) {
        std::string bytes = good;
        ZipPakWriter::patchU16( bytes, _offset, _value );
        return bytes;
    };

    ZipPakWriter bzip;
    bzip.add( "a.txt", "alpha", 0 );
    // Method 12 is refused, so this pak fails at mount with the entry's name and method.
    bzip.add( "packed.bin", "zzz", 12 );

    ZipPakWriter longName;
    // The name is one character over the 1024 limit.
    longName.add( std::string( 1025, 'n' ), "x", 0 );

    // Each case names what is broken, gives the bytes and gives a part of the expected message.
    // The patches use zip field positions. In the end record, 10 is the entry count, 12 the
    // directory size and 16 the directory offset. In a central header, 20 is the compressed size,
    // 24 the uncompressed size, 28 the name length and 42 the local header offset. In a local
    // header, 28 is the extra field length.
    struct Case
    {
        const char * what;
        std::string bytes;
        const char * message;
    } cases[] = {
        { "archive comment", writer.build( nullptr, std::string(), "comment" ), "FileSystemZip::loadHeader_ bad 'End of Central Dir' signature zip broken.pak\n" },
        { "shorter than an end record", good.substr( good.size() - 21 ), "FileSystemZip::loadHeader_ invalid zip format broken.pak\n" },
        { "empty file", "", "FileSystemZip::loadHeader_ invalid zip format broken.pak\n" },
        { "bzip2 entry", bzip.build(), "FileGroupZip::createInputFile: pak broken.pak file packed.bin invalid compress method 12\n" },
        { "directory larger than the pak", patched32( layout.endRecord + 12, layout.endRecord + 1 ), "FileSystemZip::loadHeader_ invalid central directory size " },
        { "directory offset past the pak", patched32( layout.endRecord + 16, 0xFFFFFFF0 ), "FileSystemZip::loadHeader_ invalid central directory offset 4294967280 (directory of " },
        { "directory offset past its own place", patched32( layout.endRecord + 16, layout.centralStart + 1 ), "FileSystemZip::loadHeader_ invalid central directory offset " },
        { "more entries than the directory holds", patched16( layout.endRecord + 10, 0xFFFF ), "FileSystemZip::loadHeader_ invalid central directory entry count 65535 for a directory of " },
        { "name runs past the directory", patched16( central1 + 28, 500 ), "FileSystemZip::loadHeader_ truncated central directory header at " },
        { "name too long", longName.build(), "longer than 1024 zip broken.pak\n" },
        { "local header past the data", patched32( central0 + 42, layout.centralStart ), "FileSystemZip::loadHeader_ pak broken.pak file a.txt invalid local header offset " },
        { "no local header there", patched32( central1 + 42, 4 ), "FileSystemZip::loadHeader_ pak broken.pak file b.txt bad local header signature at 4\n" },
        { "local extra field past the data", patched16( layout.localOffsets[1] + 28, 0xFFFF ), "FileSystemZip::loadHeader_ pak broken.pak file b.txt data " },
        { "compressed size past the pak", patched32( central0 + 20, 0x7FFFFFFF ), "FileSystemZip::loadHeader_ pak broken.pak file a.txt data " },
        { "inflated size deflate cannot reach", patched32( central1 + 24, 0xFFFFFFF0 ), "FileSystemZip::loadHeader_ pak broken.pak file b.txt invalid uncompress size 4294967280 for compress size " },
    };

    // Every broken pak is written under the name 'broken'. Each must fail at mount with its
    // reason, followed by the initialize and mount lines, and leave no group behind. A directory
    // size of endRecord + 1 is larger than all the bytes before the end record. Twenty-one bytes
    // are one short of the fixed 22-byte end record. A trailing comment keeps the end record from
    // sitting at the pak's very end, and the loader reports that as a bad signature.
    for( const Case & c : cases )
    {
        TestServices::get().logger().clear();

        EXPECT_FALSE( this->mount( "broken", c.bytes ) ) << c.what;
        EXPECT_TRUE( TestServices::get().logger().contains( c.message ) ) << c.what << ":\n" << TestServices::get().logger().text();
        EXPECT_TRUE( TestServices::get().logger().contains( "FileSystemZip::initialize can't load header broken.pak\n" ) ) << c.what;
        EXPECT_TRUE( TestServices::get().logger().contains( "FileEngine::mountFileSystem can't initialize FileSystem 'broken' for object 'broken.pak'\n" ) ) << c.what;
        EXPECT_FALSE( m_fileService->hasFileGroup( cs( "broken" ), nullptr ) ) << c.what;
    }

    // The unpatched pak mounts, so each refusal above comes from its own single change.
    EXPECT_TRUE( this->mount( "good", good ) );
}

TEST_F( FileGroupZipTest, EntriesThatDoNotMatchTheirSizesAreErrors )
{
    const std::string text( 5000, 't' );

    ZipPakWriter writer;
    writer.add( "text.txt", text, 8 );
    writer.add( "other.txt", "other", 0 );

    ZipPakLayout layout;
    const std::string good = writer.build( &layout );
    // This is the uncompressed size field in text.txt's central header.
    const std::uint32_t sizeField = layout.centralOffsets[0] + 24;

    std::string more = good;
    ZipPakWriter::patchU32( more, sizeField, static_cast<std::uint32_t>(text.size() + 1) );

    std::string less = good;
    ZipPakWriter::patchU32( less, sizeField, static_cast<std::uint32_t>(text.size() - 1) );

    std::string damaged = good;
    // This flips one byte of text.txt's compressed data: 30 bytes of fixed local header plus the 8
    // bytes of its name past the local header's start.
    damaged[layout.localOffsets[0] + 30 + 8] ^= 0x5A;

    for( const std::string & bytes : { more, less, damaged } )
    {
        // All three paks mount; the wrong sizes and data only show when the entry is inflated at
        // open, and other.txt still reads.
        ASSERT_TRUE( this->mount( "sized", bytes ) );

        TestServices::get().logger().clear();
        EXPECT_EQ( this->read( "sized", "text.txt" ), "<null>" );
        EXPECT_TRUE( TestServices::get().logger().contains( "FileGroupZip::createInputFile: pak sized.pak file text.txt failed inflate\n" ) ) << TestServices::get().logger().text();
        EXPECT_EQ( this->read( "sized", "other.txt" ), "other" );

        m_fileService->unmountFileGroup( cs( "sized" ) );
        // The list is cleared because the name was unmounted by hand and the next round mounts it
        // again.
        m_mounted.clear();
    }
}

TEST_F( FileGroupZipTest, LocalExtraFieldsThatDifferFromTheCentralOnesAreHonoured )
{
    ZipPakEntry entry;
    entry.name = "music.ogg";
    entry.data = "OggS and more";
    // The local and central extra fields differ in length. The entry's data starts after the local
    // header's own extra field, 28 or 9 bytes here, not after the central one.
    entry.localExtra = std::string( 28, 'L' );
    entry.centralExtra = std::string( 4, 'C' );

    ZipPakEntry deflated = entry;
    deflated.name = "notes.txt";
    deflated.data = std::string( 700, 'n' );
    deflated.method = 8;
    deflated.localExtra = std::string( 9, 'l' );
    deflated.centralExtra = "";

    ZipPakWriter writer;
    writer.add( entry );
    writer.add( deflated );

    ASSERT_TRUE( this->mount( "extra", writer.build() ) );
    EXPECT_EQ( this->read( "extra", "music.ogg" ), entry.data );
    // The streamed open must find the same start of data.
    EXPECT_EQ( this->read( "extra", "music.ogg", true ), entry.data );
    EXPECT_EQ( this->read( "extra", "notes.txt" ), deflated.data );
}

TEST_F( FileGroupZipTest, TheFirstEntryOfANameIsServed )
{
    ZipPakWriter writer;
    writer.add( "same.txt", "first", 0 );
    writer.add( "same.txt", "second", 0 );
    // This is a directory entry without data, which must not count as a file.
    writer.add( "dir/", "", 0 );

    ASSERT_TRUE( this->mount( "dupes", writer.build() ) );
    EXPECT_EQ( this->read( "dupes", "same.txt" ), "first" );
    EXPECT_FALSE( m_fileService->existFile( cs( "dupes" ), cs( "dir/" ), nullptr ) );

    // Bytes in front of the zip content do not disturb the walk.
    ASSERT_TRUE( this->mount( "prefixed", writer.build( nullptr, std::string( 333, 'P' ) ) ) );
    EXPECT_EQ( this->read( "prefixed", "same.txt" ), "first" );

    // A pak without entries mounts and holds nothing.
    ASSERT_TRUE( this->mount( "empty", ZipPakWriter().build() ) );
    EXPECT_FALSE( m_fileService->existFile( cs( "empty" ), cs( "same.txt" ), nullptr ) );
}

TEST_F( FileGroupZipTest, RangesAreCheckedAgainstTheEntry )
{
    ZipPakWriter writer;
    writer.add( "stored.txt", "0123456789", 0 );
    writer.add( "deflated.txt", std::string( 400, 'd' ), 8 );

    ASSERT_TRUE( this->mount( "ranges", writer.build() ) );

    FileGroupInterfacePtr group = m_fileService->getFileGroup( cs( "ranges" ) );

    // The helper makes the stream, then fills it with _size bytes from _offset; any refusal
    // becomes '<refused>'.
    auto open = [&]( const char * _path, std::uint32_t _offset, std::uint32_t _size, bool _streaming ) -> std::string {
        InputStreamInterfacePtr stream = group->createInputFile( cs( _path ), _streaming );
        if( stream == nullptr || group->openInputFile( cs( _path ), stream, _offset, _size, _streaming ) == false )
        {
            return "<refused>";
        }
        std::string text( stream->size(), '\0' );
        stream->read( &text[0], stream->size() );
        return text;
    };

    EXPECT_EQ( open( "stored.txt", 2, 3, false ), "234" );
    EXPECT_EQ( open( "stored.txt", 2, 3, true ), "234" );
    EXPECT_EQ( open( "stored.txt", 0, 10, true ), "0123456789" );

    TestServices::get().logger().clear();
    // 8 + 3 = 11 ends past the 10-byte entry.
    EXPECT_EQ( open( "stored.txt", 8, 3, false ), "<refused>" );
    EXPECT_TRUE( TestServices::get().logger().contains( "FileGroupZip::openInputFile: pak ranges.pak file stored.txt invalid open range 8:3 (file size is low " ) );

    TestServices::get().logger().clear();
    // 4294967295 + 2 would wrap to 1 in 32 bits; the refusal shows the range check does not wrap.
    EXPECT_EQ( open( "stored.txt", 4294967295u, 2, false ), "<refused>" );
    EXPECT_TRUE( TestServices::get().logger().contains( "invalid open range" ) );

    // With size 0 the range is the whole entry, so only offset 0 fits.
    EXPECT_EQ( open( "stored.txt", 1, 0, false ), "<refused>" );

    // Compressed bytes open whole only.
    EXPECT_EQ( open( "deflated.txt", 0, 0, false ), std::string( 400, 'd' ) );
    // A deflated entry accepts only offset 0 with size 0.
    EXPECT_EQ( open( "deflated.txt", 1, 2, false ), "<refused>" );

    // A stream that is none, a name that is none.
    TestServices::get().logger().clear();
    // A null stream is refused and logged, and an unknown name gets no stream at all.
    EXPECT_FALSE( group->openInputFile( cs( "stored.txt" ), nullptr, 0, 0, false ) );
    EXPECT_EQ( TestServices::get().logger().text(), "FileGroupZip::openInputFile: pak ranges.pak file stored.txt stream is NULL\n" );
    EXPECT_EQ( group->createInputFile( cs( "none.txt" ), false ), nullptr );
}

TEST_F( FileGroupZipTest, ThePakIsReadOnly )
{
    ZipPakWriter writer;
    writer.add( "a.txt", "a", 0 );
    ASSERT_TRUE( this->mount( "ro", writer.build() ) );

    FileGroupInterfacePtr group = m_fileService->getFileGroup( cs( "ro" ) );

    TestServices::get().logger().clear();
    // Each write or directory operation is refused and logs one line, in call order, as the
    // expected text shows.
    EXPECT_EQ( group->createOutputFile(), nullptr );
    EXPECT_FALSE( group->openOutputFile( cs( "a.txt" ), nullptr ) );
    EXPECT_EQ( group->createMappedFile(), nullptr );
    EXPECT_FALSE( group->openMappedFile( cs( "a.txt" ), nullptr ) );
    EXPECT_FALSE( group->existDirectory( cs( "d/" ) ) );
    EXPECT_FALSE( group->createDirectory( cs( "d/" ) ) );
    EXPECT_FALSE( group->removeDirectory( cs( "d/" ) ) );
    EXPECT_FALSE( group->removeFile( cs( "a.txt" ) ) );

    EXPECT_EQ( TestServices::get().logger().text(),
        "FileGroupZip::createOutputFile unsupport method\n"
        "FileGroupZip::openOutputFile a.txt unsupport method\n"
        "FileGroupZip::createMappedFile unsupport method\n"
        "FileGroupZip::openMappedFile a.txt unsupport method\n"
        "FileGroupZip::existDirectory 'ro.pak:d/' unsupport method\n"
        "FileGroupZip::createDirectory 'ro.pak:d/' unsupport method\n"
        "FileGroupZip::removeDirectory 'ro.pak:d/' unsupport method\n"
        "FileGroupZip::removeFile 'ro.pak:a.txt' unsupport method\n" );

    // A holder after unmount gets refusals, not a crash.
    m_fileService->unmountFileGroup( cs( "ro" ) );
    m_mounted.clear();

    // After unmount a non-streaming stream can still be made but not filled, and no streaming
    // stream is made.
    InputStreamInterfacePtr stream = group->createInputFile( cs( "a.txt" ), false );
    ASSERT_NE( stream, nullptr );
    EXPECT_FALSE( group->openInputFile( cs( "a.txt" ), stream, 0, 0, false ) );
    EXPECT_EQ( group->createInputFile( cs( "a.txt" ), true ), nullptr );
}

TEST_F( FileGroupZipTest, OpensFromTwoThreadsShareThePakSafely )
{
    ZipPakWriter writer;
    std::vector<std::string> texts;
    for( int index = 0; index != 16; ++index )
    {
        // Sixteen files get distinct sizes of 2000 + index * 97 bytes and alternate between stored
        // and deflated.
        texts.push_back( std::string( 2000 + index * 97, static_cast<char>('a' + index) ) );
        writer.add( "file" + std::to_string( index ), texts.back(), index % 2 == 0 ? 0 : 8 );
    }

    ASSERT_TRUE( this->mount( "shared", writer.build() ) );
    FileGroupInterfacePtr group = m_fileService->getFileGroup( cs( "shared" ) );

    // Streams are made on the main thread; the opens run on both.
    std::vector<InputStreamInterfacePtr> streams[2];
    std::vector<tessel::const_string> names;
    for( int index = 0; index != 16; ++index )
    {
        names.push_back( cs( ("file" + std::to_string( index )).c_str() ) );
    }

    // Each list gets 20 rounds of all 16 names, 320 streams in all, so stream i belongs to file i
    // % 16.
    for( auto & list : streams )
    {
        for( int round = 0; round != 20; ++round )
        {
            for( int index = 0; index != 16; ++index )
            {
                list.push_back( group->createInputFile( names[index], false ) );
            }
        }
    }

    // The counter is atomic because both threads add to it.
    std::atomic<int> failures{0};
    auto work = [&]( std::vector<InputStreamInterfacePtr> & _streams ) {
        for( std::size_t i = 0; i != _streams.size(); ++i )
        {
            const std::size_t index = i % 16;
            if( group->openInputFile( names[index], _streams[i], 0, 0, false ) == false )
            {
                ++failures;
                continue;
            }

            std::string text( _streams[i]->size(), '\0' );
            _streams[i]->read( &text[0], _streams[i]->size() );
            if( text != texts[index] )
            {
                ++failures;
            }
        }
    };

    // The worker fills the second list while the main thread fills the first, both through the one
    // group.
    std::thread worker( work, std::ref( streams[1] ) );
    work( streams[0] );
    worker.join();

    EXPECT_EQ( failures.load(), 0 );
}
