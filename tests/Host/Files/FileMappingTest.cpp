/*
 * Checks the host's file-mapping calls on files written into the test folder. A read-only mapping
 * of a whole file gives a view of its bytes, and that view stays readable after both the mapping
 * and the file handles are closed. An empty file cannot be mapped, and bad handles, protections
 * and view sizes are refused. Each test writes its file with writeText, opens it through openRead,
 * maps it, and closes what it opened.
 */
#include "Host/Files/FileMapping.h"
#include "Host/Kernel/HandleApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include "Support/Host/HostTestFolder.h"

#include <cstring>

namespace
{
    class FileMappingTest
        : public HostTestFolder
    {
    protected:
        // Opens an existing file in the test folder for reading, shared for reading. The folder
        // path is converted to the wide form CreateFileW takes. On failure it returns
        // INVALID_HANDLE_VALUE, which each test asserts against.
        HANDLE openRead( const std::string & _name )
        {
            return CreateFileW( wide( path( _name ) ).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr );
        }
    };

    TEST_F( FileMappingTest, ViewShowsTheWholeFileAndOutlivesItsHandles )
    {
        std::string content = "mapped file content";
        writeText( path( "m" ), content );

        HANDLE file = openRead( "m" );
        ASSERT_NE( file, INVALID_HANDLE_VALUE );

        HANDLE mapping = CreateFileMappingW( file, nullptr, PAGE_READONLY, 0, 0, nullptr );
        ASSERT_NE( mapping, nullptr );

        const char * view = static_cast<const char *>(MapViewOfFile( mapping, FILE_MAP_READ, 0, 0, 0 ));
        ASSERT_NE( view, nullptr );

        // Both handles are closed before the view is read, so the memcmp below shows that the view
        // keeps the file's bytes on its own.
        EXPECT_TRUE( CloseHandle( mapping ) );
        EXPECT_TRUE( CloseHandle( file ) );

        EXPECT_EQ( std::memcmp( view, content.data(), content.size() ), 0 );

        EXPECT_TRUE( UnmapViewOfFile( view ) );
        // A second unmap of the same address fails, since the view is already gone.
        EXPECT_FALSE( UnmapViewOfFile( view ) );
    }

    TEST_F( FileMappingTest, EmptyFileCannotBeMapped )
    {
        writeText( path( "empty" ), "" );

        HANDLE file = openRead( "empty" );
        ASSERT_NE( file, INVALID_HANDLE_VALUE );

        // A maximum size of zero asks for the file's own size, which is zero here, so the mapping
        // is refused with ERROR_FILE_INVALID.
        EXPECT_EQ( CreateFileMappingW( file, nullptr, PAGE_READONLY, 0, 0, nullptr ), nullptr );
        EXPECT_EQ( GetLastError(), ERROR_FILE_INVALID );

        CloseHandle( file );
    }

    TEST_F( FileMappingTest, BadRequestsFail )
    {
        writeText( path( "m" ), "abc" );

        HANDLE file = openRead( "m" );
        ASSERT_NE( file, INVALID_HANDLE_VALUE );

        EXPECT_EQ( CreateFileMappingW( INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 0, nullptr ), nullptr );
        // A raw protection value of 0x04u, not PAGE_READONLY, is refused.
        EXPECT_EQ( CreateFileMappingW( file, nullptr, 0x04u, 0, 0, nullptr ), nullptr );

        HANDLE mapping = CreateFileMappingW( file, nullptr, PAGE_READONLY, 0, 0, nullptr );
        ASSERT_NE( mapping, nullptr );

        // A view past the end of the file, or of a file handle instead of a mapping.
        EXPECT_EQ( MapViewOfFile( mapping, FILE_MAP_READ, 0, 0, 4 ), nullptr );
        // A view asked of the file handle rather than the mapping fails, and the last error
        // checked next comes from this call alone.
        EXPECT_EQ( MapViewOfFile( file, FILE_MAP_READ, 0, 0, 0 ), nullptr );
        EXPECT_EQ( GetLastError(), ERROR_INVALID_HANDLE );

        CloseHandle( mapping );
        CloseHandle( file );
    }
}
