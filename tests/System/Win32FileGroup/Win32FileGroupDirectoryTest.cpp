/*
 * Tests the Win32 directory file group against a real temporary folder provided by HostTestFolder;
 * the folder is prepared with POSIX calls such as mkdir, symlink and utimes. SetUp builds a group
 * through a FactoryDefault wrapped in FactorableUnique and roots it at the folder with a trailing
 * slash. Paths are passed as const strings that keep every byte, so embedded NUL and invalid UTF-8
 * reach the group unchanged. The checks cover path joining and refusal, how links are treated,
 * creating and removing folders, ranged, buffered and mapped input, output and file times;
 * failures are confirmed through the log that TestServices collects.
 */
#include "System/Win32FileGroup/Win32FileGroupDirectory.h"

#include "Interface/Kernel/UnicodeServiceInterface.h"
#include "Interface/Kernel/UnicodeSystemInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"

#include "Support/TestServices.h"
#include "Support/Foundation/ConstStringTestHolder.h"
#include "Support/Host/HostTestFolder.h"

#include <algorithm>
#include <random>
#include <vector>

#include <sys/time.h>

namespace
{
    using namespace Tavik;

    // Every byte of the text, NUL bytes too.
    tessel::const_string s_string( const std::string & _text )
    {
        // Uses the explicit length rather than the NUL terminator, so bytes after an embedded NUL
        // stay part of the name.
        return tessel::const_string( new ConstStringTestHolder( _text.c_str(), _text.size(), true ) );
    }

    class Win32FileGroupDirectoryTest
        : public HostTestFolder
    {
    protected:
        void SetUp() override
        {
            HostTestFolder::SetUp();

            TestServices::get().logger().clear();

            // The factory is held in m_factory so it outlives the object it made; TearDown
            // releases the group before the factory.
            m_factory = new FactorableUnique<FactoryDefault<Win32FileGroupDirectory>>();
            m_group = static_cast<Win32FileGroupDirectory *>(m_factory->createObject());
            // The group joins paths by plain concatenation, as PathsJoinByteForByte shows, so the
            // root needs its trailing slash.
            m_group->initialize( TestServices::get().provider(), s_string( m_folder + "/" ) );
        }

        void TearDown() override
        {
            // The group is released first, then the factory, and the base class removes the folder
            // last.
            m_group = nullptr;
            m_factory = nullptr;

            HostTestFolder::TearDown();
        }

        bool logged( const std::string & _text ) const
        {
            return TestServices::get().logger().contains( _text );
        }

        InputStreamInterfacePtr openInput( const std::string & _path, std::uint32_t _offset = 0, std::uint32_t _size = 0 )
        {
            // createInputFile only makes the stream object; openInputFile binds it to the file,
            // with offset and size selecting a range (size 0 means up to the end).
            InputStreamInterfacePtr stream = m_group->createInputFile( s_string( _path ), false );

            if( m_group->openInputFile( s_string( _path ), stream, _offset, _size, false ) == false )
            {
                return nullptr;
            }

            return stream;
        }

        static std::string s_pattern( size_t _size )
        {
            std::string data( _size, '\0' );
            for( size_t index = 0; index != _size; ++index )
            {
                // The byte is index times 31 plus a term that grows every 256 bytes, keeping the
                // low byte; the pattern therefore does not repeat every 256 bytes, so a read from
                // the wrong offset shows up as a mismatch.
                data[index] = static_cast<char>((index * 31 + index / 256) & 0xFF);
            }

            return data;
        }

    protected:
        FactoryPtr m_factory;
        FileGroupInterfacePtr m_group;
    };

    TEST_F( Win32FileGroupDirectoryTest, PathsJoinByteForByte )
    {
        ASSERT_EQ( ::mkdir( path( "sub" ).c_str(), 0777 ), 0 );
        writeText( path( "sub/File.txt" ), "inside" );
        writeText( path( "subFile.txt" ), "beside" );

        EXPECT_TRUE( m_group->existFile( s_string( "sub/File.txt" ) ) );
        // A backslash works as a separator too.
        EXPECT_TRUE( m_group->existFile( s_string( "sub\\File.txt" ) ) );
        // A name that differs only in case is not found.
        EXPECT_FALSE( m_group->existFile( s_string( "sub/file.txt" ) ) );

        // A folder and a file both exist for either test.
        EXPECT_TRUE( m_group->existFile( s_string( "sub" ) ) );
        // existDirectory answers true for a file path, and for the empty name, which is the root
        // itself.
        EXPECT_TRUE( m_group->existDirectory( s_string( "sub/File.txt" ) ) );
        EXPECT_TRUE( m_group->existDirectory( s_string( "" ) ) );

        // Without a trailing separator the folder's last name and the path run together.
        FactoryPtr factory = new FactorableUnique<FactoryDefault<Win32FileGroupDirectory>>();
        // A second group, rooted at folder/sub with no trailing slash.
        FileGroupInterfacePtr bare( static_cast<Win32FileGroupDirectory *>(factory->createObject()) );
        bare->initialize( TestServices::get().provider(), s_string( path( "sub" ) ) );
        // 'sub' followed by 'File.txt' joins to 'subFile.txt', the file beside the folder rather
        // than the one inside it.
        EXPECT_TRUE( bare->existFile( s_string( "File.txt" ) ) );

        InputStreamInterfacePtr stream = bare->createInputFile( s_string( "File.txt" ), false );
        ASSERT_TRUE( bare->openInputFile( s_string( "File.txt" ), stream, 0, 0, false ) );
        char buffer[16] = {};
        EXPECT_EQ( stream->read( buffer, sizeof( buffer ) ), 6u );
        // The content shows which of the two files was opened.
        EXPECT_EQ( std::string( buffer, 6 ), "beside" );
    }

    TEST_F( Win32FileGroupDirectoryTest, LongJoinFails )
    {
        // Folder plus slash plus this name comes to exactly 260 bytes, a join that is refused,
        // while one byte less is accepted.
        std::string name( 260 - m_folder.size() - 1, 'n' );

        EXPECT_FALSE( m_group->existFile( s_string( name ) ) );
        EXPECT_TRUE( logged( "Win32FileSystem::existFile invlalid concatenate filePath" ) );

        // Opening hits the same limit: the stream's open logs the failed join and the group's open
        // then logs its own failure.
        EXPECT_EQ( openInput( name ), nullptr );
        EXPECT_TRUE( logged( "Win32InputStream::open invlalid concatenate filePath" ) );
        EXPECT_TRUE( logged( "Win32FileGroupDirectory::openInputFile failed open file" ) );

        // One byte less fits.
        EXPECT_FALSE( m_group->existFile( s_string( name.substr( 1 ) ) ) );
        // The 259-byte path fails only because no such file exists, so the join message appears
        // just once, from the first call.
        EXPECT_EQ( TestServices::get().logger().count( "Win32FileSystem::existFile invlalid concatenate filePath" ), 1u );
    }

    TEST_F( Win32FileGroupDirectoryTest, IllFormedPathsFailTheJoinAndSayWhy )
    {
        // A byte that is not valid UTF-8 makes the conversion fail, and the join reports it.
        EXPECT_FALSE( m_group->existFile( s_string( "bad\xff.txt" ) ) );
        EXPECT_TRUE( logged( "Win32UnicodeSystem::utf8ToUnicode" ) );
        EXPECT_TRUE( logged( "Win32FileSystem::existFile invlalid concatenate filePath" ) );

        OutputStreamInterfacePtr output = m_group->createOutputFile();
        // An incomplete multi-byte sequence fails in the same way on the output path.
        EXPECT_FALSE( m_group->openOutputFile( s_string( "bad\xc3.txt" ), output ) );
        EXPECT_TRUE( logged( "Win32OutputStream::open invlalid concatenate filePath" ) );
    }

    TEST_F( Win32FileGroupDirectoryTest, PathsThatLeaveTheFolderAreRefused )
    {
        ASSERT_EQ( ::mkdir( path( "group" ).c_str(), 0777 ), 0 );
        ASSERT_EQ( ::mkdir( path( "group/a" ).c_str(), 0777 ), 0 );
        writeText( path( "outside.txt" ), "keep" );
        ASSERT_EQ( ::mkdir( path( "outsideFolder" ).c_str(), 0777 ), 0 );

        FactoryPtr factory = new FactorableUnique<FactoryDefault<Win32FileGroupDirectory>>();
        FileGroupInterfacePtr group( static_cast<Win32FileGroupDirectory *>(factory->createObject()) );
        // Rooted at the group subfolder, so the test files and folder made above sit just outside
        // the root.
        group->initialize( TestServices::get().provider(), s_string( path( "group/" ) ) );

        // Covers parent steps with either separator, an absolute host path, a leading backslash, a
        // drive prefix, and names cut short by an embedded NUL.
        const std::string escapes[] = {
            "../outside.txt",
            "a/../../outside.txt",
            "a\\..\\..\\outside.txt",
            "..",
            "../outsideFolder",
            path( "outside.txt" ),
            "\\outside.txt",
            "C:/outside.txt",
            // A NUL ends the platform's path early: these would name the folder above.
            std::string( "..\0x", 4 ),
            std::string( "..\0", 3 ),
        };

        for( const std::string & escape : escapes )
        {
            SCOPED_TRACE( escape );

            // Cleared on every round so the log checks below apply to this escape alone.
            TestServices::get().logger().clear();
            tessel::const_string name = s_string( escape );

            // Every operation must refuse: existence, removal, creation, and opening for input,
            // output and mapping.
            EXPECT_FALSE( group->existFile( name ) );
            EXPECT_FALSE( group->removeFile( name ) );
            EXPECT_FALSE( group->removeDirectory( name ) );
            EXPECT_FALSE( group->createDirectory( name ) );

            InputStreamInterfacePtr input = group->createInputFile( name, false );
            EXPECT_FALSE( group->openInputFile( name, input, 0, 0, false ) );

            OutputStreamInterfacePtr output = group->createOutputFile();
            EXPECT_FALSE( group->openOutputFile( name, output ) );

            FileMappedInterfacePtr mapped = group->createMappedFile();
            EXPECT_FALSE( group->openMappedFile( name, mapped ) );

            // Each escape must log the refusal reason from both the deleteFile path and the output
            // open path.
            EXPECT_TRUE( logged( "Win32FileSystem::deleteFile path '" ) );
            EXPECT_TRUE( logged( "Win32OutputStream::open path '" ) );
            EXPECT_TRUE( logged( "leaves the folder" ) );
        }

        // Nothing outside the group was changed.
        EXPECT_EQ( readText( path( "outside.txt" ) ), "keep" );
        EXPECT_TRUE( exists( path( "outsideFolder" ) ) );

        // Names that only look like "..".
        writeText( path( "group/a..b" ), "x" );
        writeText( path( "group/..." ), "y" );
        // 'a..b' and '...' are ordinary names, not parent steps.
        EXPECT_TRUE( group->existFile( s_string( "a..b" ) ) );
        // './...' resolves to the file '...' inside the group.
        EXPECT_TRUE( group->existFile( s_string( "./..." ) ) );
    }

    TEST_F( Win32FileGroupDirectoryTest, LinksLeadingOutAreReadButNeverChanged )
    {
        // group/out -> ../outside (a folder), group/note -> ../outside/note.txt (a file),
        // group/own -> data (a folder of the group's own).
        ASSERT_EQ( ::mkdir( path( "group" ).c_str(), 0777 ), 0 );
        ASSERT_EQ( ::mkdir( path( "group/data" ).c_str(), 0777 ), 0 );
        ASSERT_EQ( ::mkdir( path( "outside" ).c_str(), 0777 ), 0 );
        writeText( path( "outside/note.txt" ), "keep" );
        ASSERT_EQ( ::mkdir( path( "outside/sub" ).c_str(), 0777 ), 0 );
        ASSERT_EQ( ::symlink( "../outside", path( "group/out" ).c_str() ), 0 );
        ASSERT_EQ( ::symlink( "../outside/note.txt", path( "group/note" ).c_str() ), 0 );
        ASSERT_EQ( ::symlink( "data", path( "group/own" ).c_str() ), 0 );

        FactoryPtr factory = new FactorableUnique<FactoryDefault<Win32FileGroupDirectory>>();
        FileGroupInterfacePtr group( static_cast<Win32FileGroupDirectory *>(factory->createObject()) );
        group->initialize( TestServices::get().provider(), s_string( path( "group/" ) ) );

        // Reads follow the links.
        EXPECT_TRUE( group->existFile( s_string( "out/note.txt" ) ) );
        // Reads follow links both ways: existFile went through the folder link 'out', and the file
        // link 'note' opens for input.
        InputStreamInterfacePtr input = group->createInputFile( s_string( "note" ), false );
        EXPECT_TRUE( group->openInputFile( s_string( "note" ), input, 0, 0, false ) );
        // Releases the input stream before the log is cleared and the changes are tried.
        input = nullptr;

        // Changes through them are refused, with the reason logged.
        TestServices::get().logger().clear();
        EXPECT_FALSE( group->removeFile( s_string( "out/note.txt" ) ) );
        EXPECT_FALSE( group->removeDirectory( s_string( "out/sub" ) ) );
        EXPECT_FALSE( group->createDirectory( s_string( "out/made" ) ) );
        // Even a path whose deeper folders do not exist yet is refused, because its first step is
        // the link that leads out.
        EXPECT_FALSE( group->createDirectory( s_string( "out/deep/er" ) ) );
        // Tries a new file behind the folder link, the file link itself, and an existing file
        // behind the folder link.
        for( const char * name : {"out/new.txt", "note", "out/note.txt"} )
        {
            SCOPED_TRACE( name );
            OutputStreamInterfacePtr output = group->createOutputFile();
            EXPECT_FALSE( group->openOutputFile( s_string( name ), output ) );
        }
        EXPECT_TRUE( logged( "leads out of the folder through a link" ) );

        // The outside tree is just as it was.
        EXPECT_EQ( readText( path( "outside/note.txt" ) ), "keep" );
        EXPECT_TRUE( exists( path( "outside/sub" ) ) );
        EXPECT_FALSE( exists( path( "outside/made" ) ) );
        EXPECT_FALSE( exists( path( "outside/deep" ) ) );
        EXPECT_FALSE( exists( path( "outside/new.txt" ) ) );

        // A link that stays inside changes what it leads to; removing a link takes the link only.
        EXPECT_TRUE( group->createDirectory( s_string( "own/made" ) ) );
        // 'own' leads to data inside the group, so creating own/made is allowed and lands in data.
        EXPECT_TRUE( exists( path( "group/data/made" ) ) );
        OutputStreamInterfacePtr output = group->createOutputFile();
        EXPECT_TRUE( group->openOutputFile( s_string( "own/save.bin" ), output ) );
        output = nullptr;
        EXPECT_TRUE( exists( path( "group/data/save.bin" ) ) );
        // Removing the file link 'note' takes only the link.
        EXPECT_TRUE( group->removeFile( s_string( "note" ) ) );
        // removeDirectory on the folder link 'out' removes the link, and outside/note.txt still
        // reads 'keep'.
        EXPECT_TRUE( group->removeDirectory( s_string( "out" ) ) );
        EXPECT_EQ( readText( path( "outside/note.txt" ) ), "keep" );
    }

    TEST_F( Win32FileGroupDirectoryTest, FoldersAreCreatedAndRemovedWithTheirContents )
    {
        // The trailing slash is accepted, and the folder in between is created too.
        EXPECT_TRUE( m_group->createDirectory( s_string( "save/slot1/" ) ) );
        EXPECT_TRUE( exists( path( "save/slot1" ) ) );
        writeText( path( "save/slot1/data.bin" ), "d" );

        // Removes a folder that still holds a subfolder and a file.
        EXPECT_TRUE( m_group->removeDirectory( s_string( "save" ) ) );
        EXPECT_FALSE( exists( path( "save" ) ) );

        writeText( path( "file" ), "f" );
        EXPECT_TRUE( m_group->removeFile( s_string( "file" ) ) );
        EXPECT_FALSE( exists( path( "file" ) ) );

        EXPECT_FALSE( m_group->removeFile( s_string( "none" ) ) );
        // The message carries the group's base path and the name joined by a colon, followed by
        // the error code.
        EXPECT_TRUE( logged( "Win32FileSystem::deleteFile " + m_folder + "/:none error 2" ) );

        // Names of the group's own folder remove nothing: neither the folder nor what it holds.
        writeText( path( "kept.txt" ), "k" );
        // Each spelling reduces to the group's root once '.' steps, repeated or backslash
        // separators and the empty name are removed.
        for( const char * itself : {"", ".", "./", "./.", ".//", "\\."} )
        {
            SCOPED_TRACE( itself );
            TestServices::get().logger().clear();

            EXPECT_FALSE( m_group->removeDirectory( s_string( itself ) ) );
            EXPECT_TRUE( logged( "names no folder inside the group" ) );
            // The file inside the root survives every attempt.
            EXPECT_EQ( readText( path( "kept.txt" ) ), "k" );
        }

        // Names that only start like one are folders of their own.
        EXPECT_TRUE( m_group->createDirectory( s_string( ".hidden" ) ) );
        // '.hidden' starts with a dot but is not '.', so it is created and removed like any other
        // folder.
        EXPECT_TRUE( m_group->removeDirectory( s_string( "./.hidden" ) ) );
        EXPECT_FALSE( exists( path( ".hidden" ) ) );
    }

    TEST_F( Win32FileGroupDirectoryTest, InputRangesAreChecked )
    {
        // 120 bytes of the pattern, so every offset holds a checkable value.
        writeText( path( "120" ), s_pattern( 120 ) );

        InputStreamInterfacePtr whole = openInput( "120" );
        ASSERT_NE( whole, nullptr );
        EXPECT_EQ( whole->size(), 120u );

        // 100 + 50 = 150 runs past the 120-byte end. In the wrap case below, 0xFFFFFF00 + 0x200
        // comes to 0x100 in 32 bits, which would look like a range inside the file if the end were
        // taken unchecked.
        EXPECT_EQ( openInput( "120", 100, 50 ), nullptr );
        // The path as the system knows it, not as the engine spells it for its first platform.
        EXPECT_TRUE( logged( "Win32InputStream::open " + path( "120" ) + " invalid file range 100:50 size 120" ) );

        // A range whose end wraps around 32 bits is no range inside the file.
        EXPECT_EQ( openInput( "120", 0xFFFFFF00u, 0x200u ), nullptr );

        // A size of 0 with an offset covers the rest of the file.
        InputStreamInterfacePtr rest = openInput( "120", 100, 0 );
        ASSERT_NE( rest, nullptr );
        // 120 − 100 leaves 20 bytes.
        EXPECT_EQ( rest->size(), 20u );
        char buffer[64] = {};
        EXPECT_EQ( rest->read( buffer, 64 ), 20u );
        EXPECT_EQ( std::string( buffer, 20 ), s_pattern( 120 ).substr( 100 ) );
        EXPECT_TRUE( rest->eof() );

        InputStreamInterfacePtr range = openInput( "120", 10, 5 );
        ASSERT_NE( range, nullptr );
        EXPECT_EQ( range->read( buffer, 64 ), 5u );
        EXPECT_EQ( std::string( buffer, 5 ), s_pattern( 120 ).substr( 10, 5 ) );
        // The ranged stream ends after its 5 bytes, even though the file goes on.
        EXPECT_EQ( range->read( buffer, 64 ), 0u );

        EXPECT_EQ( openInput( "missing" ), nullptr );
        EXPECT_TRUE( logged( "invalid open" ) );

        void * data = nullptr;
        std::uint32_t size = 0;
        // A stream opened on a file range gives no memory pointer.
        EXPECT_FALSE( range->memory( &data, &size ) );
    }

    TEST_F( Win32FileGroupDirectoryTest, BufferedReadsMatchTheFile )
    {
        const std::string data = s_pattern( 10000 );
        writeText( path( "data" ), data );

        InputStreamInterfacePtr stream = openInput( "data" );
        ASSERT_NE( stream, nullptr );

        // Larger than the 10,000-byte file, so a read of any count fits.
        char buffer[12000];
        for( int step = 0; step != 3; ++step )
        {
            EXPECT_EQ( stream->read( buffer + step * 100, 100 ), 100u );
        }
        // Three reads of 100 bytes leave the position at 300.
        EXPECT_EQ( stream->tell(), 300u );
        EXPECT_EQ( std::string( buffer, 300 ), data.substr( 0, 300 ) );

        EXPECT_TRUE( stream->seek( 50 ) );
        EXPECT_EQ( stream->read( buffer, 10 ), 10u );
        EXPECT_EQ( std::string( buffer, 10 ), data.substr( 50, 10 ) );

        // The whole stream from position 0, while buffered bytes lie ahead of it.
        EXPECT_TRUE( stream->seek( 0 ) );
        // A read of the whole file from 0, starting behind bytes that are already buffered, must
        // still return them in order.
        EXPECT_EQ( stream->read( buffer, 10000 ), 10000u );
        EXPECT_EQ( std::string( buffer, 10000 ), data );
        EXPECT_TRUE( stream->eof() );
        EXPECT_EQ( stream->read( buffer, 1 ), 0u );

        // A mix of reads, seeks and skips against the file's own bytes.
        std::mt19937 random( 7 );
        // Tracks where the stream should be; the fixed seed means a failing step number can be
        // reproduced.
        std::uint32_t position = 0;
        ASSERT_TRUE( stream->seek( 0 ) );

        for( int step = 0; step != 2000; ++step )
        {
            // Actions 0 to 5 read (action 0 up to 8,999 bytes, the others up to 299), 6 and 7 seek
            // to a random position, and 8 and 9 skip forward.
            std::uint32_t action = random() % 10;

            if( action < 6 )
            {
                std::uint32_t count = (action == 0) ? random() % 9000 : random() % 300;
                // A read near the end returns only what is left: at position 9,900 a request for
                // 300 bytes gives 100.
                std::uint32_t expected = std::min<std::uint32_t>( count, 10000 - position );

                ASSERT_EQ( stream->read( buffer, count ), expected ) << step;
                ASSERT_EQ( std::string( buffer, expected ), data.substr( position, expected ) ) << step;
                position += expected;
            }
            else if( action < 8 )
            {
                position = random() % 10000;
                ASSERT_TRUE( stream->seek( position ) );
            }
            else
            {
                std::uint32_t delta = random() % 200;
                if( position + delta > 10000 )
                {
                    // Skips that would pass the end are not tried.
                    continue;
                }

                ASSERT_TRUE( stream->skip( delta ) );
                position += delta;
            }

            // tell must match the tracked position after every action.
            ASSERT_EQ( stream->tell(), position ) << step;
        }
    }

    TEST_F( Win32FileGroupDirectoryTest, TimeIsTheLastWrite )
    {
        writeText( path( "old" ), "x" );

        struct timeval times[2] = {{946684800, 0}, {946684800, 0}};
        // Sets access and modification times to the same value, so time() can be compared exactly.
        ASSERT_EQ( ::utimes( path( "old" ).c_str(), times ), 0 );

        InputStreamInterfacePtr stream = openInput( "old" );
        ASSERT_NE( stream, nullptr );

        std::uint64_t time = 0;
        EXPECT_TRUE( stream->time( time ) );
        // time returns the value in the same seconds that utimes was given.
        EXPECT_EQ( time, 946684800u );
    }

    TEST_F( Win32FileGroupDirectoryTest, OutputEmptiesTheFileAndChecksEveryWrite )
    {
        writeText( path( "out" ), "a much longer old content" );

        OutputStreamInterfacePtr stream = m_group->createOutputFile();
        // Opening for output empties the old, longer content.
        ASSERT_TRUE( m_group->openOutputFile( s_string( "out" ), stream ) );
        EXPECT_TRUE( stream->write( "new", 3 ) );
        EXPECT_TRUE( stream->write( "er", 2 ) );
        EXPECT_TRUE( stream->flush() );
        stream = nullptr;

        // Two writes in a row append 'new' and then 'er'.
        EXPECT_EQ( readText( path( "out" ) ), "newer" );

        // A device that takes nothing: the write fails and says so.
        FactoryPtr factory = new FactorableUnique<FactoryDefault<Win32FileGroupDirectory>>();
        FileGroupInterfacePtr devices( static_cast<Win32FileGroupDirectory *>(factory->createObject()) );
        // Rooted at /dev/, so 'full' names the host's /dev/full, which opens but fails every
        // write.
        devices->initialize( TestServices::get().provider(), s_string( "/dev/" ) );

        OutputStreamInterfacePtr full = devices->createOutputFile();
        ASSERT_TRUE( devices->openOutputFile( s_string( "full" ), full ) );
        EXPECT_FALSE( full->write( "data", 4 ) );
        // The failure is logged together with the write's byte count.
        EXPECT_TRUE( logged( "Win32OutputStream::write invalid 4" ) );
    }

    TEST_F( Win32FileGroupDirectoryTest, MappedStreamsStayInsideTheMapping )
    {
        const std::string data = s_pattern( 100 );
        writeText( path( "mapped" ), data );

        FileMappedInterfacePtr mapped = m_group->createMappedFile();
        ASSERT_TRUE( m_group->openMappedFile( s_string( "mapped" ), mapped ) );

        InputStreamInterfacePtr stream = mapped->createFileStream();
        // The stream holds no bytes until openFileStream gives it a range.
        EXPECT_EQ( stream->size(), 0u );

        void * memory = nullptr;
        // Offset 16 and size 32; memory receives the address of the file's byte 16.
        ASSERT_TRUE( mapped->openFileStream( stream, 16, 32, &memory ) );
        EXPECT_EQ( stream->size(), 32u );
        EXPECT_EQ( *static_cast<const char *>(memory), data[16] );

        char buffer[64] = {};
        EXPECT_EQ( stream->read( buffer, 64 ), 32u );
        EXPECT_EQ( std::string( buffer, 32 ), data.substr( 16, 32 ) );

        // Up to the last byte, and not one further.
        EXPECT_TRUE( mapped->openFileStream( stream, 0, 100, nullptr ) );
        // Both the range 0 + 100, which ends exactly on the last byte, and 90 + 11 = 101, which is
        // one byte past the end, are checked; only the latter is refused.
        EXPECT_FALSE( mapped->openFileStream( stream, 90, 11, nullptr ) );
        // 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits and is refused as well.
        EXPECT_FALSE( mapped->openFileStream( stream, 0xFFFFFFF0u, 0x20u, nullptr ) );
        EXPECT_TRUE( logged( "Win32MappedInputStream::openFileStream invalid range 90:11 size 100" ) );

        writeText( path( "empty" ), "" );
        FileMappedInterfacePtr empty = m_group->createMappedFile();
        // An empty file cannot be mapped, and the log names the step that creates the mapping.
        EXPECT_FALSE( m_group->openMappedFile( s_string( "empty" ), empty ) );
        EXPECT_TRUE( logged( "Win32MappedInputStream::open invalid create file mapping" ) );
    }

    TEST_F( Win32FileGroupDirectoryTest, NullObjectsAreRefused )
    {
        // Null target objects are refused, and the input open logs that its stream was null.
        EXPECT_FALSE( m_group->openInputFile( s_string( "x" ), nullptr, 0, 0, false ) );
        EXPECT_TRUE( logged( "Win32FileGroupDirectory::openInputFile failed _stream == NULL" ) );
        EXPECT_FALSE( m_group->openOutputFile( s_string( "x" ), nullptr ) );
        EXPECT_FALSE( m_group->openMappedFile( s_string( "x" ), nullptr ) );
    }
}
