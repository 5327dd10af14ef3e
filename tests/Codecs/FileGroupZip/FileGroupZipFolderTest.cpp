// The zip group over a real folder group: paks on disk, streamed entries as file streams, and a
// pak that changes under a mounted group.

#include "Interface/File/FileServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/TestServices.h"
#include "Support/Codecs/FixtureFiles.h"
#include "Support/Codecs/ZipPakWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // This runs at static initialization, before any test, and points the application folder at
    // the fixture directory; the first test asserts the result.
    const bool s_folder = CodecsEnvironment::setApplicationFolder( fixturePath( "" ) );

    tessel::const_string cs( const std::string & _text )
    {
        return CodecsEnvironment::cs( _text.c_str() );
    }

    FileServiceInterface * s_files()
    {
        return Helper::getService<FileServiceInterface>( CodecsEnvironment::provider() );
    }

    std::string s_read( const InputStreamInterfacePtr & _stream )
    {
        std::string text( _stream->size(), '\0' );
        // Empty streams skip the read, so only non-empty streams are expected to return their full
        // size.
        if( text.empty() == false )
        {
            EXPECT_EQ( _stream->read( &text[0], _stream->size() ), _stream->size() );
        }

        return text;
    }

    void s_write( const std::string & _name, const std::string & _bytes )
    {
        // Opening with trunc replaces the whole file, so a rewrite can make a pak shorter under a
        // mounted group.
        std::ofstream out( fixturePath( _name ), std::ios::binary | std::ios::trunc );
        out.write( _bytes.data(), static_cast<std::streamsize>(_bytes.size()) );
    }
}

TEST( FileGroupZipFolderTest, PaksOnDiskReadWholeAndStreamStoredEntries )
{
    ASSERT_TRUE( s_folder );

    // Every pak is mounted under the same name 'disk' and unmounted at the end of its round, which
    // frees the name for the next pak.
    for( const char * pak : { "python_stored.pak", "python_deflated.pak", "infozip_stored.pak", "infozip_deflated.pak" } )
    {
        ASSERT_TRUE( s_files()->mountFileSystem( cs( "disk" ), cs( pak ), cs( "zip" ) ) ) << pak;

        for( const char * const * name = treeFileNames(); *name != nullptr; ++name )
        {
            const std::string expected = readFile( fixturePath( std::string( "tree/" ) + *name ) );

            InputStreamInterfacePtr whole = s_files()->openInputFile( cs( "disk" ), cs( *name ), false );
            ASSERT_NE( whole, nullptr ) << pak << ":" << *name;
            EXPECT_EQ( s_read( whole ), expected ) << pak << ":" << *name;

            // A streamed open may return null for a compressed entry; null is accepted only in
            // paks whose name lacks 'stored'.
            InputStreamInterfacePtr streamed = s_files()->openInputFile( cs( "disk" ), cs( *name ), true );
            if( streamed != nullptr )
            {
                // A file stream over exactly the entry's bytes of the pak.
                void * memory = nullptr;
                std::uint32_t size = 0;
                // A streamed stream reads from the file and offers no memory block.
                EXPECT_FALSE( streamed->memory( &memory, &size ) );
                EXPECT_EQ( streamed->tell(), 0u );
                EXPECT_EQ( streamed->size(), expected.size() );
                EXPECT_EQ( s_read( streamed ), expected ) << pak << ":" << *name;
                EXPECT_TRUE( streamed->eof() );
            }
            else
            {
                EXPECT_EQ( std::string( pak ).find( "stored" ), std::string::npos ) << pak << ":" << *name;
            }
        }

        s_files()->unmountFileGroup( cs( "disk" ) );
    }
}

TEST( FileGroupZipFolderTest, AMissingPakIsNotMounted )
{
    TestServices::get().logger().clear();

    EXPECT_FALSE( s_files()->mountFileSystem( cs( "missing" ), cs( "no_such.pak" ), cs( "zip" ) ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "FileSystemZip::loadHeader_ can't open input stream for path no_such.pak\n" ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "FileSystemZip::initialize can't load header no_such.pak\n" ) );
}

TEST( FileGroupZipFolderTest, AStoredEntryThatReadsShortIsAnError )
{
    ZipPakWriter writer;
    // This builds two stored entries of 9000 bytes and one deflated one; the layout records where
    // each entry's local header begins.
    writer.add( "first.txt", std::string( 9000, 'f' ), 0 );
    writer.add( "second.txt", std::string( 9000, 's' ), 0 );
    writer.add( "third.txt", std::string( 9000, 't' ), 8 );

    ZipPakLayout layout;
    const std::string pak = writer.build( &layout );
    s_write( "shrinking.pak", pak );

    ASSERT_TRUE( s_files()->mountFileSystem( cs( "shrinking" ), cs( "shrinking.pak" ), cs( "zip" ) ) );
    EXPECT_EQ( s_read( s_files()->openInputFile( cs( "shrinking" ), cs( "second.txt" ), false ) ), std::string( 9000, 's' ) );

    // The pak is cut behind the mounted group's back, in the middle of the second entry.
    s_write( "shrinking.pak", pak.substr( 0, layout.localOffsets[1] + 4000 ) );

    TestServices::get().logger().clear();
    // The group reads the pak at open time, so the cut shows up here: the second entry is cut 4000
    // bytes after its local header and reads short.
    EXPECT_EQ( s_files()->openInputFile( cs( "shrinking" ), cs( "second.txt" ), false ), nullptr );
    EXPECT_TRUE( TestServices::get().logger().contains( "FileGroupZip::openInputFile: pak shrinking.pak file second.txt invalid read " ) ) << TestServices::get().logger().text();

    TestServices::get().logger().clear();
    EXPECT_EQ( s_files()->openInputFile( cs( "shrinking" ), cs( "third.txt" ), false ), nullptr );
    // The third entry lies wholly past the cut, so its read returns 0 bytes.
    EXPECT_TRUE( TestServices::get().logger().contains( "FileGroupZip::openInputFile: pak shrinking.pak file third.txt invalid read 0 need " ) ) << TestServices::get().logger().text();

    // The first entry ends before the cut and still reads whole.
    EXPECT_EQ( s_read( s_files()->openInputFile( cs( "shrinking" ), cs( "first.txt" ), false ) ), std::string( 9000, 'f' ) );

    s_files()->unmountFileGroup( cs( "shrinking" ) );
    // The written pak is deleted from the fixture folder.
    std::remove( fixturePath( "shrinking.pak" ).c_str() );
}
