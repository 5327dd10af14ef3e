/*
 * Exercises VistaWindowsLayer's file, folder, process and system calls against a scratch folder on
 * the host, and reads their outcomes through the shared test logger. Every UTF-8 to UTF-16
 * conversion goes through a counting Unicode service, installed once at static initialisation, so
 * a test can see how many conversions a path join made. Each test starts with a cleared logger, a
 * zeroed count and the layer bound to the shared service provider. The picture and music test
 * points HOME into the scratch folder so the shared folders land inside it, then restores it.
 */
#include "Platform/WindowsLayer/VistaWindowsLayer.h"

#include "Support/TestUnicodeService.h"
#include "Support/TestServices.h"
#include "Support/Foundation/ConstStringTestHolder.h"
#include "Support/Host/HostTestFolder.h"

#include "Host/Files/FileApi.h"
#include "Host/Kernel/HandleApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"
#include "Host/System/SystemInfo.h"

#include <cstdlib>

namespace
{
    using namespace Tavik;

    // Counts the conversions it is asked for, so that the joins can be seen going through it.
    class CountingUnicodeService
        : public TestUnicodeService
    {
    public:
        bool utf8ToUnicode( const char * _utf8, int32_t _utf8Size, char16_t * _unicode, uint32_t _unicodeCapacity, uint32_t * _unicodeSize ) override
        {
            // Counted before delegating, so failed conversions count too.
            ++conversions;

            return TestUnicodeService::utf8ToUnicode( _utf8, _utf8Size, _unicode, _unicodeCapacity, _unicodeSize );
        }

        int conversions = 0;
    };

    CountingUnicodeService & s_unicodeService()
    {
        // A function-local static, so it exists before the namespace-scope substitution below
        // takes its address.
        static CountingUnicodeService service;

        return service;
    }

    // Lookups are cached for the program's life: the counting service is the program's one.
    const bool s_substituted = TestServices::substitute( "UnicodeService", &s_unicodeService() );

    class VistaWindowsLayerTest
        : public HostTestFolder
    {
    protected:
        void SetUp() override
        {
            HostTestFolder::SetUp();

            // Substitution ran once at static initialisation, and failing here stops every test
            // rather than letting it count nothing.
            ASSERT_TRUE( s_substituted );
            m_unicodeService = &s_unicodeService();
            // The service is shared across tests, so its count must be reset for each one.
            m_unicodeService->conversions = 0;

            TestServices::get().logger().clear();
            m_layer.setServiceProvider( TestServices::get().provider() );
        }

        bool logged( const std::string & _text ) const
        {
            return TestServices::get().logger().contains( _text );
        }

        WString wpath( const std::string & _name ) const
        {
            // The host path is made wide through the folder helper, then copied into the layer's
            // WString type.
            std::u16string text = wide( path( _name ) );
            return WString( text.begin(), text.end() );
        }

    protected:
        VistaWindowsLayer m_layer;
        CountingUnicodeService * m_unicodeService = nullptr;
    };

    TEST_F( VistaWindowsLayerTest, CreateDirectoryMakesEveryMissingLevel )
    {
        EXPECT_TRUE( m_layer.createDirectory( wpath( "Games/Save/" ).c_str() ) );
        EXPECT_TRUE( exists( path( "Games/Save" ) ) );

        TestServices::get().logger().clear();
        // A second call on folders that already exist succeeds and logs nothing.
        EXPECT_TRUE( m_layer.createDirectory( wpath( "Games/Save/" ).c_str() ) );
        EXPECT_TRUE( TestServices::get().logger().entries().empty() );

        // Backslashes from the engine's own joining are separators too.
        WString mixed = wpath( "Games" ) + u"\\Deep\\Er";
        EXPECT_TRUE( m_layer.createDirectory( mixed.c_str() ) );
        EXPECT_TRUE( exists( path( "Games/Deep/Er" ) ) );
    }

    TEST_F( VistaWindowsLayerTest, CreateDirectoryBelowAFileFails )
    {
        writeText( path( "file" ), "x" );

        EXPECT_FALSE( m_layer.createDirectory( wpath( "file/sub" ).c_str() ) );
        // The file stands where the folder would go.
        EXPECT_TRUE( logged( "VistaWindowsLayer::createDirectory " + path( "file" ) + " alredy exists" ) );

        WString tooLong( 300, u'a' );
        // 300 characters exceed a MAX_PATH buffer, which the join test below shows holds 259 plus
        // the terminator.
        EXPECT_FALSE( m_layer.createDirectory( tooLong.c_str() ) );
    }

    TEST_F( VistaWindowsLayerTest, FileExistsForFilesFoldersAndTheEmptyPath )
    {
        writeText( path( "file" ), "x" );

        // The empty path and a bare drive both count as present; wpath of an empty name is the
        // scratch folder itself.
        EXPECT_TRUE( m_layer.fileExists( u"" ) );
        EXPECT_TRUE( m_layer.fileExists( u"C:" ) );
        EXPECT_TRUE( m_layer.fileExists( wpath( "file" ).c_str() ) );
        EXPECT_TRUE( m_layer.fileExists( wpath( "" ).c_str() ) );
        EXPECT_FALSE( m_layer.fileExists( wpath( "none" ).c_str() ) );
    }

    TEST_F( VistaWindowsLayerTest, CreateFileLogsThePathAsTheSystemKnowsIt )
    {
        HANDLE file = m_layer.createFile( wpath( "new.bin" ).c_str(), GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS );
        ASSERT_NE( file, INVALID_HANDLE_VALUE );
        CloseHandle( file );
        EXPECT_TRUE( exists( path( "new.bin" ) ) );

        EXPECT_EQ( m_layer.createFile( wpath( "no/such" ).c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING ), INVALID_HANDLE_VALUE );

        // The log shows the host form of the path rather than the wide string passed in.
        EXPECT_TRUE( logged( "VistaWindowsLayer::createFile invalid create file " + path( "no/such" ) + " err 2" ) );
    }

    TEST_F( VistaWindowsLayerTest, ConcatenateFilePathJoinsThroughTheUnicodeService )
    {
        WCHAR out[MAX_PATH];

        EXPECT_TRUE( m_layer.concatenateFilePath( ConstStringTestHolder::make( "C:/Games/" ), ConstStringTestHolder::make( "Save/\xc3\xa9.bin" ), out, MAX_PATH ) );
        EXPECT_EQ( WString( out ), WString( u"C:\\Games\\Save\\\u00e9.bin" ) );
        // Both forward slashes become backslashes and the two UTF-8 bytes become é, all in a
        // single conversion.
        EXPECT_EQ( m_unicodeService->conversions, 1 );

        // 259 bytes fit the buffer with its terminator; 260 do not, and are never converted.
        std::string folder( 200, 'f' );
        EXPECT_TRUE( m_layer.concatenateFilePath( ConstStringTestHolder::make( folder.c_str() ), ConstStringTestHolder::make( std::string( 59, 'p' ).c_str() ), out, MAX_PATH ) );
        EXPECT_EQ( std::char_traits<char16_t>::length( out ), 259u );
        EXPECT_FALSE( m_layer.concatenateFilePath( ConstStringTestHolder::make( folder.c_str() ), ConstStringTestHolder::make( std::string( 60, 'p' ).c_str() ), out, MAX_PATH ) );
        // The count stays at 2, because the 259-byte join added the only conversion since the
        // first.
        EXPECT_EQ( m_unicodeService->conversions, 2 );

        // Ill-formed UTF-8 is no path.
        EXPECT_FALSE( m_layer.concatenateFilePath( ConstStringTestHolder::make( "C:/" ), ConstStringTestHolder::make( "\xff.bin" ), out, MAX_PATH ) );

        // Nor is a join with a NUL inside: it would convert to a shorter path than asked for.
        tessel::const_string cut( new ConstStringTestHolder( "..\0x", 4, true ) );
        EXPECT_FALSE( m_layer.concatenateFilePath( ConstStringTestHolder::make( "C:/Games/" ), cut, out, MAX_PATH ) );
        // A refused join leaves an empty string in the buffer.
        EXPECT_EQ( out[0], u'\0' );

        // A smaller buffer is never written past: 8 characters hold 7 and the terminator.
        WCHAR small[9];
        small[8] = u'#';
        // "folder/" plus "f" is 8 characters and needs 9 slots with the terminator, so it fails
        // and the sentinel past the end stays intact.
        EXPECT_FALSE( m_layer.concatenateFilePath( ConstStringTestHolder::make( "folder/" ), ConstStringTestHolder::make( "f" ), small, 8 ) );
        EXPECT_EQ( small[8], u'#' );
        // "folder" plus "/" is 7 characters and fills exactly 8 slots; the slash turns into a
        // backslash.
        EXPECT_TRUE( m_layer.concatenateFilePath( ConstStringTestHolder::make( "folder" ), ConstStringTestHolder::make( "/" ), small, 8 ) );
        EXPECT_EQ( WString( small ), WString( u"folder\\" ) );
        EXPECT_EQ( small[8], u'#' );
    }

    TEST_F( VistaWindowsLayerTest, CurrentFolders )
    {
        WString saved;
        ASSERT_TRUE( m_layer.getCurrentDirectory( saved ) );
        // Folders come back with a trailing '/'.
        EXPECT_EQ( saved.back(), u'/' );

        EXPECT_TRUE( m_layer.setCurrentDirectory( wpath( "" ).c_str() ) );

        WString current;
        ASSERT_TRUE( m_layer.getCurrentDirectory( current ) );
        EXPECT_EQ( current, wpath( "" ) );

        // The program's own folder.
        EXPECT_TRUE( m_layer.setModuleCurrentDirectory() );
        WCHAR program[MAX_PATH];
        ASSERT_TRUE( m_layer.getModuleFileName( nullptr, program, MAX_PATH ) );
        ASSERT_TRUE( m_layer.getCurrentDirectory( current ) );
        // The module's folder must be a prefix of the program's full file name.
        EXPECT_EQ( WString( program ).compare( 0, current.size(), current ), 0 );

        // Restored so that later tests run from the folder they started in.
        EXPECT_TRUE( m_layer.setCurrentDirectory( saved.c_str() ) );
    }

    TEST_F( VistaWindowsLayerTest, SystemQueries )
    {
        OSVERSIONINFOW version = {};
        version.dwOSVersionInfoSize = sizeof( version );
        ASSERT_TRUE( GetVersionExW( &version ) );

        // The expected type is 3 for major versions above 5, else 0; it is asked twice, so a
        // repeated answer must match.
        std::uint32_t expected = version.dwMajorVersion > 5 ? 3 : 0;
        EXPECT_EQ( m_layer.getWindowsType(), expected );
        EXPECT_EQ( m_layer.getWindowsType(), expected );

        EXPECT_TRUE( m_layer.setProcessDPIAware() );
        EXPECT_TRUE( m_layer.isKernel32Available() );

        WString text;
        EXPECT_TRUE( m_layer.getErrorMessage( ERROR_FILE_NOT_FOUND, text ) );
        EXPECT_EQ( text.back(), u'\n' );
        // An unknown error code gives false.
        EXPECT_FALSE( m_layer.getErrorMessage( 123456u, text ) );
    }

    TEST_F( VistaWindowsLayerTest, CommandResultIsChecked )
    {
        EXPECT_TRUE( m_layer.cmd( u"true" ) );
        // A nonzero exit status fails, and the log records the command with its error.
        EXPECT_FALSE( m_layer.cmd( u"exit 3" ) );
        EXPECT_TRUE( logged( "VistaWindowsLayer::cmd: command:\nexit 3\nerror: " ) );
    }

    TEST_F( VistaWindowsLayerTest, PicturesAreWrittenIntoTheSharedFolder )
    {
        // HOME and XDG_CONFIG_HOME point into the scratch folder, so the user's Pictures and Music
        // folders resolve inside it.
        std::string savedHome = std::getenv( "HOME" ) != nullptr ? std::getenv( "HOME" ) : "";
        ::setenv( "HOME", m_folder.c_str(), 1 );
        ::setenv( "XDG_CONFIG_HOME", path( "config" ).c_str(), 1 );

        const char data[] = "picture bytes";
        EXPECT_TRUE( m_layer.createDirectoryUserPicture( u"Company/Game", u"one.png", data, sizeof( data ) ) );
        // sizeof includes the terminating NUL, so all 14 bytes are written and read back.
        EXPECT_EQ( readText( path( "Pictures/Company/Game/one.png" ) ), std::string( data, sizeof( data ) ) );

        // Only the first 4 bytes of data are written.
        EXPECT_TRUE( m_layer.createDirectoryUserMusic( u"Game", u"song.ogg", data, 4 ) );
        EXPECT_EQ( readText( path( "Music/Game/song.ogg" ) ), "pict" );

        // A file name that does not fit is refused rather than cut.
        WString longName( 250, u'n' );
        EXPECT_FALSE( m_layer.createDirectoryUserPicture( u"Game", longName, data, 4 ) );
        EXPECT_TRUE( logged( "VistaWindowsLayer::createDirectoryUserPicture: Game:" ) );
        EXPECT_TRUE( logged( "invalid createDirectoryUser_" ) );

        // Names from scripts never climb out of the shared folder.
        const std::pair<const char16_t *, const char16_t *> escapes[] = {
            {u"Game", u"../escaped.png"},
            {u"Game", u"sub\\..\\..\\..\\escaped.png"},
            {u"Game/..", u"escaped.png"},
            {u"..", u"escaped.png"},
            {u"Game", u".."},
        };

        for( const auto & escape : escapes )
        {
            TestServices::get().logger().clear();

            // Each escape is refused with both log lines, and no file may appear in the scratch or
            // Pictures folder.
            EXPECT_FALSE( m_layer.createDirectoryUserPicture( escape.first, escape.second, data, 4 ) );
            EXPECT_TRUE( logged( "leaves the shared folder" ) );
            EXPECT_TRUE( logged( "invalid createDirectoryUser_" ) );
        }

        EXPECT_FALSE( exists( path( "escaped.png" ) ) );
        EXPECT_FALSE( exists( path( "Pictures/escaped.png" ) ) );

        // Names that only look like "..".
        EXPECT_TRUE( m_layer.createDirectoryUserPicture( u"Game..", u"..two.png", data, 4 ) );
        // ".." inside a longer name is an ordinary name, so this file is written under Pictures.
        EXPECT_EQ( readText( path( "Pictures/Game../..two.png" ) ), "pict" );

        ::setenv( "HOME", savedHome.c_str(), 1 );
        ::unsetenv( "XDG_CONFIG_HOME" );
    }
}
