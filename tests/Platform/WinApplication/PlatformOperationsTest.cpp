/*
 * Exercises WinApplication operations through WinApplicationFixture: cursor setup and its icon
 * cache, opening URLs, writing user pictures and music, screen and window metrics, window-mode
 * restyling, vsync and the frame limiter, the timer, thread counts and paths. SetUp gives each
 * test a fresh temporary folder as the application's user path, and TearDown deletes it after the
 * fixture is torn down. Cursor bytes come from s_cursorFile, built with the little-endian writer
 * s_put.
 */
#include "WinApplicationFixture.h"

#include "Platform/WinTimer/WinTimer.h"

#include "Support/Host/HostTestFolder.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include "Kernel/Stringize/StringizeHelper.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <sys/stat.h>

using namespace Tavik;

namespace
{
    class PlatformOperationsTest
        : public WinApplicationFixture
    {
    protected:
        void SetUp() override
        {
            WinApplicationFixture::SetUp();

            // mkdtemp replaces the XXXXXX in place, so pattern holds the created folder's path on
            // success; on failure it answers null.
            char pattern[] = "/tmp/dovaline-platform-XXXXXX";
            ASSERT_NE( ::mkdtemp( pattern ), nullptr );
            m_folder = pattern;

            // The trailing slash lets paths such as "IconCache/..." be appended straight onto the
            // user path.
            m_application->setUserPath( WString( m_folder.begin(), m_folder.end() ) + u"/" );
        }

        void TearDown() override
        {
            WinApplicationFixture::TearDown();

            // Removes everything the test wrote, including the IconCache and Pictures folders and
            // the handler script.
            std::string command = "rm -rf '" + m_folder + "'";
            (void)std::system( command.c_str() );
        }

        tessel::const_string name( const char * _text ) const
        {
            // Cursor names reach the application as stringized constants made through the shared
            // provider.
            return Helper::stringizeString( TestServices::get().provider(), _text, std::strlen( _text ) );
        }


    protected:
        std::string m_folder;
    };

    // Writes the lowest byte first; for example, value 0x0102 with 2 bytes appends 0x02 and then
    // 0x01.
    void s_put( std::string & _out, std::uint32_t _value, int _bytes )
    {
        for( int index = 0; index != _bytes; ++index )
        {
            _out += static_cast<char>((_value >> (8 * index)) & 0xFF);
        }
    }

    // A cursor file with one opaque 32-bit image of 4 x 4 pixels, hot spot (1, 2).
    std::string s_cursorFile()
    {
        // The six-byte file header comes first; the image is built separately so that its byte
        // count is known before the directory entry is written.
        std::string file;
        s_put( file, 0, 2 );
        s_put( file, 2, 2 );
        s_put( file, 1, 2 );

        // The image block is the part whose size and offset the directory entry records below.
        std::string image;
        s_put( image, 40, 4 );
        s_put( image, 4, 4 );
        s_put( image, 8, 4 );
        s_put( image, 1, 2 );
        s_put( image, 32, 2 );
        for( int index = 0; index != 6; ++index )
        {
            s_put( image, 0, 4 );
        }
        for( int pixel = 0; pixel != 16; ++pixel )
        {
            s_put( image, 0xFF00FF00u, 4 );
        }
        for( int row = 0; row != 4; ++row )
        {
            s_put( image, 0, 4 );
        }

        // The directory entry written here is 16 bytes (1 + 1 + 2 + 2 + 2 + 4 + 4), so the image
        // starts at 6 + 16 = 22, the offset given last.
        file += static_cast<char>(4);
        file += static_cast<char>(4);
        s_put( file, 0, 2 );
        s_put( file, 1, 2 );
        s_put( file, 2, 2 );
        s_put( file, static_cast<std::uint32_t>(image.size()), 4 );
        s_put( file, 22, 4 );

        return file + image;
    }
}

TEST_F( PlatformOperationsTest, CursorFilesGoIntoTheIconCacheOncePerName )
{
    std::string bytes = s_cursorFile();

    // The first setup of a name writes its bytes under IconCache in the user path, loads a handle
    // and makes it the current cursor.
    m_application->notifyCursorIconSetup( this->name( "cursors/arrow.cur" ), bytes.data(), bytes.size() );

    std::string cached = m_folder + "/IconCache/cursors/arrow.cur";
    ASSERT_TRUE( HostTestFolder::exists( cached ) );
    HCURSOR loaded = m_application->cursor();
    ASSERT_NE( loaded, nullptr );
    ASSERT_NE( HostCursor::getCurrent(), nullptr );
    EXPECT_EQ( HostCursor::getCurrent()->getHandle(), loaded );

    // The same name again reuses the handle without writing.
    ::unlink( cached.c_str() );
    m_application->notifyCursorModeChanged( true );
    // The cached file was deleted above, so if this call reused nothing it would have to write the
    // file again; the checks below show it did not.
    m_application->notifyCursorIconSetup( this->name( "cursors/arrow.cur" ), bytes.data(), bytes.size() );
    EXPECT_EQ( m_application->cursor(), loaded );
    EXPECT_FALSE( HostTestFolder::exists( cached ) );
}

TEST_F( PlatformOperationsTest, SystemCursorsAreFoundByNameWithoutAFile )
{
    m_application->initializeSystemCursors_();

    // initializeSystemCursors_ must run first so that the name can resolve to the system cursor
    // without any bytes or cache file.
    m_application->notifyCursorIconSetup( this->name( "IDC_HAND" ), nullptr, 0 );

    EXPECT_EQ( m_application->cursor(), LoadCursorW( nullptr, IDC_HAND ) );
    EXPECT_FALSE( HostTestFolder::exists( m_folder + "/IconCache" ) );
}

TEST_F( PlatformOperationsTest, BadCursorBytesAreJudgedByTheHandle )
{
    std::string bytes = "not a cursor";

    HCURSOR before = m_application->cursor();

    // A stale last error of 0 must not make a failed load look loaded.
    SetLastError( 0 );
    m_application->notifyCursorIconSetup( this->name( "broken.cur" ), bytes.data(), bytes.size() );

    // The failure is logged and the previously set cursor stays in place.
    EXPECT_TRUE( TestServices::get().logger().contains( "WinApplication::notifyCursorIconSetup errCode" ) );
    EXPECT_EQ( m_application->cursor(), before );
}

TEST_F( PlatformOperationsTest, CursorNamesNeverLeaveTheCache )
{
    std::string bytes = s_cursorFile();

    // Each name climbs out of the cache or is absolute; each must be refused and logged, and no
    // file may appear outside the cache.
    for( const char * bad : {"../escape.cur", "cursors/../../escape.cur", "/tmp/escape.cur"} )
    {
        TestServices::get().logger().clear();

        m_application->notifyCursorIconSetup( this->name( bad ), bytes.data(), bytes.size() );

        EXPECT_TRUE( TestServices::get().logger().contains( "WinApplication::notifyCursorIconSetup invalid cursor name" ) ) << bad;
    }

    EXPECT_FALSE( HostTestFolder::exists( m_folder + "/escape.cur" ) );
    EXPECT_FALSE( HostTestFolder::exists( "/tmp/escape.cur" ) );
}

TEST_F( PlatformOperationsTest, UrlGoesToTheHandlerAsOneArgument )
{
    // A stand-in handler first on PATH writes down the arguments it got.
    std::string handler = m_folder + "/xdg-open";
    std::string record = m_folder + "/arguments";
    {
        // The script writes to a .tmp file and renames it, so the record only appears once it is
        // complete.
        std::ofstream script( handler );
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record << ".tmp'\nmv '" << record << ".tmp' '" << record << "'\n";
    }
    ::chmod( handler.c_str(), 0755 );

    const char * previousPath = std::getenv( "PATH" );
    std::string path = previousPath != nullptr ? previousPath : "";
    ::setenv( "PATH", (m_folder + ":" + path).c_str(), 1 );

    std::u16string url = u"https://example.com/a b;$(touch x)&c='d'";
    bool opened = m_application->openUrlInDefaultBrowser( WString( url.begin(), url.end() ) );

    // Polls for up to 200 × 10 ms = 2 s, because the handler may still be running after
    // openUrlInDefaultBrowser returns.
    for( int attempt = 0; attempt != 200 && HostTestFolder::exists( record ) == false; ++attempt )
    {
        std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
    }

    ::setenv( "PATH", path.c_str(), 1 );

    EXPECT_TRUE( opened );
    EXPECT_EQ( HostTestFolder::readText( record ), "https://example.com/a b;$(touch x)&c='d'\n" );
    EXPECT_TRUE( TestServices::get().logger().contains( "WinApplication::openUrlInDefaultBrowser https://example.com/a b;$(touch x)&c='d' 1" ) );
    // The URL's shell characters reached the handler as one literal argument, and no "x" file was
    // created.
    EXPECT_FALSE( HostTestFolder::exists( "x" ) );
}

TEST_F( PlatformOperationsTest, OtherSchemesAreRefused )
{
    EXPECT_FALSE( m_application->openUrlInDefaultBrowser( u"file:///etc/passwd" ) );
    // The logged line ends in 0 for a refused URL, where an opened one ends in 1.
    EXPECT_TRUE( TestServices::get().logger().contains( "WinApplication::openUrlInDefaultBrowser file:///etc/passwd 0" ) );
    EXPECT_FALSE( m_application->openUrlInDefaultBrowser( u"--version" ) );
}

TEST_F( PlatformOperationsTest, PictureAndMusicNamesStayInTheirFolders )
{
    const char data[] = "data";

    EXPECT_FALSE( m_application->createDirectoryUserPicture( u"../..", u"x.png", data, 4 ) );
    EXPECT_FALSE( m_application->createDirectoryUserPicture( u"Game", u"../x.png", data, 4 ) );
    EXPECT_FALSE( m_application->createDirectoryUserMusic( u"Game", u"sub/x.ogg", data, 4 ) );
    EXPECT_FALSE( m_application->createDirectoryUserMusic( u"C:\\Game", u"x.ogg", data, 4 ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "WinApplication::createDirectoryUserMusic refused" ) );

    // A good name reaches the user's pictures folder.
    const char * previousHome = std::getenv( "HOME" );
    // HOME and XDG_CONFIG_HOME are saved so they can be restored below; with the config variable
    // unset, the test expects the pictures folder under HOME/Pictures.
    std::string home = previousHome != nullptr ? previousHome : "";
    ::setenv( "HOME", m_folder.c_str(), 1 );
    const char * previousConfig = std::getenv( "XDG_CONFIG_HOME" );
    std::string config = previousConfig != nullptr ? previousConfig : "";
    ::unsetenv( "XDG_CONFIG_HOME" );

    // A single-part folder and file name pass the name checks, so this write is allowed.
    bool written = m_application->createDirectoryUserPicture( u"Game", u"shot.png", data, 4 );

    ::setenv( "HOME", home.c_str(), 1 );
    if( config.empty() == false )
    {
        ::setenv( "XDG_CONFIG_HOME", config.c_str(), 1 );
    }

    EXPECT_TRUE( written );
    EXPECT_EQ( HostTestFolder::readText( m_folder + "/Pictures/Game/shot.png" ), "data" );
}

TEST_F( PlatformOperationsTest, ScreenAndWindowFacts )
{
    Resolution desktop;
    m_application->getDesktopResolution( desktop );
    EXPECT_EQ( desktop.getWidth(), static_cast<std::uint32_t>(GetSystemMetrics( SM_CXSCREEN )) );
    EXPECT_EQ( desktop.getHeight(), static_cast<std::uint32_t>(GetSystemMetrics( SM_CYSCREEN )) );

    // The work area less the sizing frame (8 on each side) and the caption (23).
    RECT work;
    SystemParametersInfoW( SPI_GETWORKAREA, 0, &work, 0 );
    Resolution maxClient;
    m_application->getMaxClientResolution( maxClient );
    // The expected size is the work area less 16 in width and 39 in height, the frame and caption
    // sizes given above.
    EXPECT_EQ( maxClient.getWidth(), static_cast<std::uint32_t>(work.right - work.left - 16) );
    EXPECT_EQ( maxClient.getHeight(), static_cast<std::uint32_t>(work.bottom - work.top - 39) );

    // Client pixels truncate toward zero.
    m_application->setCursorPosition( mt::vec2f( 10.9f, 20.2f ) );
    POINT cursor;
    GetCursorPos( &cursor );
    ScreenToClient( m_application->window(), &cursor );
    // 10.9 and 20.2 become 10 and 20, so fractions are dropped and not rounded.
    EXPECT_EQ( cursor.x, 10 );
    EXPECT_EQ( cursor.y, 20 );

    mt::vec2f point;
    EXPECT_TRUE( m_application->getCursorPosition_( point ) );
    // The reported position is normalised by a 320 × 240 client area: 10 / 320 and 20 / 240.
    EXPECT_FLOAT_EQ( point.x, 10.f / 320.f );
    EXPECT_FLOAT_EQ( point.y, 20.f / 240.f );
}

TEST_F( PlatformOperationsTest, WindowModeChangesRestyleTheWindow )
{
    HWND window = m_application->window();

    // Fullscreen makes the window topmost and a captionless popup, with a client area of exactly
    // the given size.
    m_application->notifyWindowModeChanged( Resolution( 640, 480 ), true );
    EXPECT_NE( GetWindowLongW( window, GWL_EXSTYLE ) & static_cast<LONG>(WS_EX_TOPMOST), 0 );
    EXPECT_EQ( static_cast<DWORD>(GetWindowLongW( window, GWL_STYLE )) & (WS_POPUP | WS_CAPTION), WS_POPUP );
    EXPECT_TRUE( TestServices::get().logger().contains( "WinApplication::notifyWindowModeChanged 640:480 1" ) );

    RECT client;
    GetClientRect( window, &client );
    EXPECT_EQ( client.right, 640 );
    EXPECT_EQ( client.bottom, 480 );

    // With maximizeBox set, windowed mode restores the caption, adds the maximize box and keeps
    // the window visible, but no longer topmost.
    TestApplication::get().maximizeBox = true;
    m_application->notifyWindowModeChanged( Resolution( 320, 240 ), false );
    EXPECT_EQ( GetWindowLongW( window, GWL_EXSTYLE ) & static_cast<LONG>(WS_EX_TOPMOST), 0 );
    DWORD style = static_cast<DWORD>(GetWindowLongW( window, GWL_STYLE ));
    EXPECT_EQ( style & (WS_CAPTION | WS_MAXIMIZEBOX | WS_VISIBLE), WS_CAPTION | WS_MAXIMIZEBOX | WS_VISIBLE );

    GetClientRect( window, &client );
    EXPECT_EQ( client.right, 320 );
    EXPECT_EQ( client.bottom, 240 );
}

TEST_F( PlatformOperationsTest, VsyncSwitchesTheLimiter )
{
    // Without a limiter only the flag changes.
    m_application->notifyVsync( true );

    // A newly created limiter starts active while vsync is off; turning vsync on deactivates it
    // and turning it off activates it again.
    m_application->createFrameLimiter_();
    ASSERT_TRUE( m_application->frameLimiter()->isActive() );

    m_application->notifyVsync( true );
    EXPECT_FALSE( m_application->frameLimiter()->isActive() );

    m_application->notifyVsync( false );
    EXPECT_TRUE( m_application->frameLimiter()->isActive() );
}

TEST_F( PlatformOperationsTest, TimerThreadsPathsAndTheRest )
{
    // There is no timer until createTimer_ runs, and then it is a WinTimer.
    EXPECT_EQ( m_application->getTimer(), nullptr );
    m_application->createTimer_();
    ASSERT_NE( m_application->getTimer(), nullptr );
    EXPECT_NE( dynamic_cast<WinTimer *>(m_application->getTimer()), nullptr );

    std::uint32_t threads = m_application->getProcessThreadCount();
    EXPECT_GE( threads, 1u );
    m_application->createFrameLimiter_();
    // Creating the frame limiter starts exactly one more thread in the process.
    EXPECT_EQ( m_application->getProcessThreadCount(), threads + 1 );

    m_application->setCurrentPath( u"/games/Sp\u00e4l/" );
    // The UTF-16 path is stored as UTF-8, so ä becomes the two bytes 0xC3 0xA4.
    EXPECT_EQ( m_application->getCurrentPath(), "/games/Sp\xc3\xa4l/" );

    // No short names here: an existing path is its own short form.
    char buffer[MAX_PATH];
    String folder( m_folder.c_str() );
    // On success the call answers the number of characters copied, here the whole folder path.
    EXPECT_EQ( m_application->getShortPathName( folder, buffer, sizeof( buffer ) ), folder.size() );
    EXPECT_EQ( std::string( buffer ), m_folder );
    // A buffer of 4 cannot hold the path, and a path that does not exist has no short form; both
    // answer 0.
    EXPECT_EQ( m_application->getShortPathName( folder, buffer, 4 ), 0u );
    EXPECT_EQ( m_application->getShortPathName( String( "/no/such/path" ), buffer, sizeof( buffer ) ), 0u );
}
