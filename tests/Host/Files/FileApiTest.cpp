/*
 * Checks that the host's Win32-style file, pointer, attribute and folder functions report the
 * outcomes the tests expect on a POSIX file system, through return values, output counts and
 * GetLastError codes. Each test works inside the HostTestFolder fixture's folder, preparing files
 * with writeText or mkdir, opening them through CreateFileW with UTF-16 names built by wide and
 * path, and checking contents with readText or exists. Error codes are read right after the
 * failing call, before another call could change them. One test runs its body in a child process
 * through a gtest death test, so a lowered file size limit stays in that child.
 */
#include "Host/Files/FileApi.h"
#include "Host/Kernel/HandleApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include "Support/Host/HostTestFolder.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <sys/resource.h>
#include <sys/time.h>

namespace
{
    class FileApiTest
        : public HostTestFolder
    {
    protected:
        // Read sharing, normal attributes, no security attributes or template; the caller closes
        // the returned handle.
        HANDLE open( const std::string & _name, DWORD _access, DWORD _disposition )
        {
            return CreateFileW( wide( path( _name ) ).c_str(), _access, FILE_SHARE_READ, nullptr, _disposition, FILE_ATTRIBUTE_NORMAL, nullptr );
        }
    };

    TEST_F( FileApiTest, CreateAlwaysWritesAndEmptiesAnExistingFile )
    {
        // The old content is longer than what gets written: had CREATE_ALWAYS not emptied the
        // file, it would read "new content that is longer".
        writeText( path( "a.bin" ), "old content that is longer" );

        HANDLE file = open( "a.bin", GENERIC_WRITE, CREATE_ALWAYS );
        ASSERT_NE( file, INVALID_HANDLE_VALUE );

        DWORD written = 0;
        EXPECT_TRUE( WriteFile( file, "new", 3, &written, nullptr ) );
        EXPECT_EQ( written, 3u );
        EXPECT_TRUE( FlushFileBuffers( file ) );
        EXPECT_TRUE( CloseHandle( file ) );

        EXPECT_EQ( readText( path( "a.bin" ) ), "new" );
    }

    TEST_F( FileApiTest, DispositionsFollowThePlatform )
    {
        EXPECT_EQ( open( "missing", GENERIC_READ, OPEN_EXISTING ), INVALID_HANDLE_VALUE );
        EXPECT_EQ( GetLastError(), ERROR_FILE_NOT_FOUND );

        HANDLE created = open( "new", GENERIC_WRITE, CREATE_NEW );
        ASSERT_NE( created, INVALID_HANDLE_VALUE );
        CloseHandle( created );

        EXPECT_EQ( open( "new", GENERIC_WRITE, CREATE_NEW ), INVALID_HANDLE_VALUE );
        EXPECT_EQ( GetLastError(), ERROR_FILE_EXISTS );

        // A missing parent folder fails even with CREATE_ALWAYS, which creates only the file
        // itself; the error code is not checked here.
        EXPECT_EQ( open( "nofolder/file", GENERIC_WRITE, CREATE_ALWAYS ), INVALID_HANDLE_VALUE );
    }

    TEST_F( FileApiTest, FolderIsNoFile )
    {
        ASSERT_EQ( ::mkdir( path( "folder" ).c_str(), 0777 ), 0 );

        EXPECT_EQ( open( "folder", GENERIC_READ, OPEN_EXISTING ), INVALID_HANDLE_VALUE );
        EXPECT_EQ( GetLastError(), ERROR_ACCESS_DENIED );
    }

    TEST_F( FileApiTest, BackslashesSeparateNames )
    {
        ASSERT_EQ( ::mkdir( path( "sub" ).c_str(), 0777 ), 0 );
        writeText( path( "sub/File.txt" ), "x" );

        // Backslashes are appended to m_folder, so the host must treat them as separators
        // alongside whatever separators m_folder has.
        std::u16string name = wide( m_folder ) + u"\\sub\\File.txt";
        HANDLE file = CreateFileW( name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr );
        ASSERT_NE( file, INVALID_HANDLE_VALUE );
        CloseHandle( file );

        // Letter case is kept and matched.
        std::u16string other = wide( m_folder ) + u"/sub/file.txt";
        // Forward slashes and a lower-case name: the file exists as File.txt, so the failure comes
        // from the letter case.
        EXPECT_EQ( CreateFileW( other.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr ), INVALID_HANDLE_VALUE );
    }

    TEST_F( FileApiTest, ReadStopsOnlyAtTheEnd )
    {
        // Bytes are index * 7 cut to char, so the content holds zero bytes (index 0 first) and
        // every byte value, catching reads that stop at a zero.
        std::string content( 10000, '\0' );
        for( size_t index = 0; index != content.size(); ++index )
        {
            content[index] = static_cast<char>(index * 7);
        }
        writeText( path( "data" ), content );

        HANDLE file = open( "data", GENERIC_READ, OPEN_EXISTING );
        ASSERT_NE( file, INVALID_HANDLE_VALUE );

        // high starts at 1 so the test sees GetFileSize write 0 into it.
        DWORD high = 1;
        EXPECT_EQ( GetFileSize( file, &high ), 10000u );
        EXPECT_EQ( high, 0u );

        std::vector<char> buffer( 20000 );
        DWORD got = 0;
        EXPECT_TRUE( ReadFile( file, buffer.data(), 6000, &got, nullptr ) );
        EXPECT_EQ( got, 6000u );
        // The second read asks for 6000 bytes while 4000 remain: a short read still returns TRUE.
        EXPECT_TRUE( ReadFile( file, buffer.data() + 6000, 6000, &got, nullptr ) );
        EXPECT_EQ( got, 4000u );
        EXPECT_EQ( std::string( buffer.data(), 10000 ), content );

        // At the end a read succeeds with zero bytes rather than failing.
        EXPECT_TRUE( ReadFile( file, buffer.data(), 10, &got, nullptr ) );
        EXPECT_EQ( got, 0u );

        CloseHandle( file );
    }

    TEST_F( FileApiTest, FilePointerMoves )
    {
        writeText( path( "data" ), "0123456789" );

        HANDLE file = open( "data", GENERIC_READ, OPEN_EXISTING );
        ASSERT_NE( file, INVALID_HANDLE_VALUE );

        struct Case
        {
            LONG distance;
            DWORD method;
            DWORD expected;
        };

        // Traced on the ten-byte file: begin + 4 = 4, current + 2 = 6, end - 3 = 10 - 3 = 7, and
        // begin + 20 = 20, past the end, which is allowed.
        const Case cases[] = {
            {4, FILE_BEGIN, 4},
            {2, FILE_CURRENT, 6},
            {-3, FILE_END, 7},
            {20, FILE_BEGIN, 20},
        };

        for( const Case & c : cases )
        {
            EXPECT_EQ( SetFilePointer( file, c.distance, nullptr, c.method ), c.expected );
        }

        // Position 7 holds '7'; after the one-byte read the pointer is 8.
        SetFilePointer( file, 7, nullptr, FILE_BEGIN );
        char ch = 0;
        DWORD got = 0;
        EXPECT_TRUE( ReadFile( file, &ch, 1, &got, nullptr ) );
        EXPECT_EQ( ch, '7' );

        // From 8, moving by -20 would give -12, so the call fails.
        EXPECT_EQ( SetFilePointer( file, -20, nullptr, FILE_CURRENT ), INVALID_SET_FILE_POINTER );
        EXPECT_EQ( GetLastError(), ERROR_NEGATIVE_SEEK );

        // The high part reaches beyond 4 GiB.
        LONG high = 1;
        // With high = 1 the target is 2^32 + 5 = 4294967301: the low part 5 comes back and high
        // keeps 1. A low part may equal INVALID_SET_FILE_POINTER, so ERROR_SUCCESS is what tells
        // success apart.
        EXPECT_EQ( SetFilePointer( file, 5, &high, FILE_BEGIN ), 5u );
        EXPECT_EQ( GetLastError(), ERROR_SUCCESS );
        EXPECT_EQ( high, 1 );
        // Without a high-part pointer, the current position above 4 GiB does not fit the 32-bit
        // return, so the query fails.
        EXPECT_EQ( SetFilePointer( file, 0, nullptr, FILE_CURRENT ), INVALID_SET_FILE_POINTER );

        CloseHandle( file );
    }

    TEST_F( FileApiTest, FileTimeCountsFrom1601 )
    {
        writeText( path( "old" ), "x" );

        // 2000-01-01 00:00:00 UTC.
        struct timeval times[2] = {{946684800, 0}, {946684800, 0}};
        // Access and modification times get the same value, so the expected ticks hold whichever
        // of them becomes the last write time.
        ASSERT_EQ( ::utimes( path( "old" ).c_str(), times ), 0 );

        HANDLE file = open( "old", GENERIC_READ, OPEN_EXISTING );
        ASSERT_NE( file, INVALID_HANDLE_VALUE );

        FILETIME written = {};
        EXPECT_TRUE( GetFileTime( file, nullptr, nullptr, &written ) );
        std::uint64_t ticks = (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
        // 946684800 s after 1970 plus the 11644473600 s from 1601 to 1970 is 12591158400 s, times
        // 10^7 hundred-nanosecond ticks per second.
        EXPECT_EQ( ticks, 125911584000000000ull );

        CloseHandle( file );
    }

    TEST_F( FileApiTest, AttributesTellFoldersFromFiles )
    {
        writeText( path( "file" ), "x" );
        ASSERT_EQ( ::mkdir( path( "folder" ).c_str(), 0777 ), 0 );

        // Only the DIRECTORY bit is compared, so other bits the host sets do not matter.
        EXPECT_EQ( GetFileAttributesW( wide( path( "folder" ) ).c_str() ) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY );
        DWORD attributes = GetFileAttributesW( wide( path( "file" ) ).c_str() );
        EXPECT_NE( attributes, INVALID_FILE_ATTRIBUTES );
        EXPECT_EQ( attributes & FILE_ATTRIBUTE_DIRECTORY, 0u );
        EXPECT_EQ( GetFileAttributesW( wide( path( "none" ) ).c_str() ), INVALID_FILE_ATTRIBUTES );
        EXPECT_EQ( GetFileAttributesW( u"" ), INVALID_FILE_ATTRIBUTES );
    }

    TEST_F( FileApiTest, InvalidHandlesFail )
    {
        // count starts at 5 so the test sees a failed ReadFile reset it to 0; both
        // INVALID_HANDLE_VALUE and a null handle are refused.
        DWORD count = 5;
        char byte = 0;
        EXPECT_FALSE( ReadFile( INVALID_HANDLE_VALUE, &byte, 1, &count, nullptr ) );
        EXPECT_EQ( count, 0u );
        EXPECT_FALSE( WriteFile( nullptr, &byte, 1, &count, nullptr ) );
        EXPECT_EQ( GetLastError(), ERROR_INVALID_HANDLE );
        EXPECT_EQ( GetFileSize( INVALID_HANDLE_VALUE, nullptr ), INVALID_FILE_SIZE );
    }

    TEST_F( FileApiTest, WriteOnReadOnlyHandleFails )
    {
        writeText( path( "ro" ), "abc" );
        HANDLE file = open( "ro", GENERIC_READ, OPEN_EXISTING );
        ASSERT_NE( file, INVALID_HANDLE_VALUE );

        // written starts at 7 to show that a refused write resets it; the file afterwards still
        // holds its three bytes.
        DWORD written = 7;
        EXPECT_FALSE( WriteFile( file, "x", 1, &written, nullptr ) );
        EXPECT_EQ( written, 0u );

        CloseHandle( file );
        EXPECT_EQ( readText( path( "ro" ) ), "abc" );
    }

    TEST_F( FileApiTest, AWritePastTheFileSizeLimitFailsAsOnAFullDiskAndTheProcessGoesOn )
    {
        // Built outside the child so the parent checks the same file afterwards.
        const std::u16string name = wide( path( "limited.bin" ) );

        // In a child: the limit and the signal's disposition stay there.
        EXPECT_EXIT( {
            struct rlimit limit = {};
            ::getrlimit( RLIMIT_FSIZE, &limit );
            limit.rlim_cur = 64;
            ::setrlimit( RLIMIT_FSIZE, &limit );

            HostFailWritesPastFileSizeLimit();

            HANDLE file = CreateFileW( name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr );

            std::vector<char> block( 1000, 'x' );
            DWORD written = 0;
            BOOL result = WriteFile( file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr );
            DWORD error = GetLastError();
            CloseHandle( file );

            std::_Exit( result == FALSE && written == 64 && error == HostErrorFromErrno( EFBIG ) ? 0 : 1 );
        }, ::testing::ExitedWithCode( 0 ), "" );

        // The child exits 0 only if WriteFile returned FALSE, wrote exactly the 64 bytes the limit
        // allows and set the error mapped from EFBIG; std::_Exit ends it without atexit handlers
        // or static destructors. The parent then finds those 64 bytes on disk.
        EXPECT_EQ( readText( path( "limited.bin" ) ), std::string( 64, 'x' ) );
    }

    TEST_F( FileApiTest, FoldersAndTheCurrentFolder )
    {
        std::u16string folder = wide( path( "made" ) );
        EXPECT_TRUE( CreateDirectoryW( folder.c_str(), nullptr ) );
        // Creating the same folder twice fails with ERROR_ALREADY_EXISTS, and a folder under a
        // missing parent with ERROR_PATH_NOT_FOUND, since no parents are made.
        EXPECT_FALSE( CreateDirectoryW( folder.c_str(), nullptr ) );
        EXPECT_EQ( GetLastError(), ERROR_ALREADY_EXISTS );

        EXPECT_FALSE( CreateDirectoryW( wide( path( "a/b" ) ).c_str(), nullptr ) );
        EXPECT_EQ( GetLastError(), ERROR_PATH_NOT_FOUND );

        // The current folder is process-wide, so it is saved here; only EXPECTs follow, so the
        // restore at the end is always reached.
        WCHAR saved[MAX_PATH];
        ASSERT_NE( GetCurrentDirectoryW( MAX_PATH, saved ), 0u );

        EXPECT_TRUE( SetCurrentDirectoryW( folder.c_str() ) );

        WCHAR current[MAX_PATH];
        DWORD length = GetCurrentDirectoryW( MAX_PATH, current );
        // On success the return is the length without the terminating zero, so it sizes the string
        // directly.
        EXPECT_EQ( std::u16string( current, length ), folder );

        WCHAR tiny[4];
        // A buffer too small gets back the size needed including the terminator, folder.size() +
        // 1, and the call does not return a truncated name.
        EXPECT_EQ( GetCurrentDirectoryW( 4, tiny ), folder.size() + 1 );

        EXPECT_TRUE( SetCurrentDirectoryW( saved ) );
        EXPECT_FALSE( SetCurrentDirectoryW( wide( path( "none" ) ).c_str() ) );
    }

    TEST_F( FileApiTest, BrokenUtf16IsRefused )
    {
        // 0xD800 is a high surrogate followed by 'x' instead of a low one, so the name has no
        // valid conversion.
        const WCHAR broken[] = {u'/', 0xD800, u'x', 0};
        EXPECT_EQ( CreateFileW( broken, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr ), INVALID_HANDLE_VALUE );
        EXPECT_EQ( GetLastError(), ERROR_INVALID_PARAMETER );
    }

    TEST_F( FileApiTest, NonAsciiNamesRoundTrip )
    {
        // "Ärger" in UTF-16 and UTF-8.
        std::u16string name = wide( m_folder ) + u"/\u00C4rger";
        HANDLE file = CreateFileW( name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr );
        ASSERT_NE( file, INVALID_HANDLE_VALUE );
        CloseHandle( file );

        // The file must exist under the UTF-8 bytes of the name, so the UTF-16 name is converted
        // rather than copied unit by unit.
        EXPECT_TRUE( exists( m_folder + "/\xC3\x84rger" ) );
    }
}
