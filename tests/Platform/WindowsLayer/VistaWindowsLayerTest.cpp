#include "Platform/WindowsLayer/VistaWindowsLayer.h"

#include "Foundation/Log/TestServiceProvider.h"
#include "Host/HostTestFolder.h"

#include "Host/Files/FileApi.h"
#include "Host/Kernel/HostHandle.h"
#include "Host/Kernel/LastError.h"
#include "Host/System/SystemInfo.h"

#include <cstdlib>

namespace
{
    using namespace Tavik;

    class VistaWindowsLayerTest
        : public HostTestFolder
    {
    protected:
        void SetUp() override
        {
            HostTestFolder::SetUp();

            TestServiceProvider::get().clear();
            m_layer.setServiceProvider( TestServiceProvider::get().provider() );
        }

        bool logged( const std::string & _text ) const
        {
            return TestServiceProvider::get().hasMessage( _text );
        }

        static std::string backslashed( std::string _path )
        {
            for( char & ch : _path )
            {
                ch = ch == '/' ? '\\' : ch;
            }

            return _path;
        }

        WString wpath( const std::string & _name ) const
        {
            std::u16string text = wide( path( _name ) );
            return WString( text.begin(), text.end() );
        }

    protected:
        VistaWindowsLayer m_layer;
    };

    TEST_F( VistaWindowsLayerTest, CreateDirectoryMakesEveryMissingLevel )
    {
        EXPECT_TRUE( m_layer.createDirectory( wpath( "Games/Save/" ).c_str() ) );
        EXPECT_TRUE( exists( path( "Games/Save" ) ) );

        TestServiceProvider::get().clear();
        EXPECT_TRUE( m_layer.createDirectory( wpath( "Games/Save/" ).c_str() ) );
        EXPECT_TRUE( TestServiceProvider::get().entries().empty() );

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
        EXPECT_TRUE( logged( "VistaWindowsLayer::createDirectory " + backslashed( path( "file" ) ) + " alredy exists" ) );

        WString tooLong( 300, u'a' );
        EXPECT_FALSE( m_layer.createDirectory( tooLong.c_str() ) );
    }

    TEST_F( VistaWindowsLayerTest, FileExistsForFilesFoldersAndTheEmptyPath )
    {
        writeText( path( "file" ), "x" );

        EXPECT_TRUE( m_layer.fileExists( u"" ) );
        EXPECT_TRUE( m_layer.fileExists( u"C:" ) );
        EXPECT_TRUE( m_layer.fileExists( wpath( "file" ).c_str() ) );
        EXPECT_TRUE( m_layer.fileExists( wpath( "" ).c_str() ) );
        EXPECT_FALSE( m_layer.fileExists( wpath( "none" ).c_str() ) );
    }

    TEST_F( VistaWindowsLayerTest, CreateFileLogsTheConvertedPath )
    {
        HANDLE file = m_layer.createFile( wpath( "new.bin" ).c_str(), GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS );
        ASSERT_NE( file, INVALID_HANDLE_VALUE );
        CloseHandle( file );
        EXPECT_TRUE( exists( path( "new.bin" ) ) );

        EXPECT_EQ( m_layer.createFile( wpath( "no/such" ).c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING ), INVALID_HANDLE_VALUE );

        EXPECT_TRUE( logged( "VistaWindowsLayer::createFile invalid create file " + backslashed( path( "no/such" ) ) + " err 2" ) );
    }

    TEST_F( VistaWindowsLayerTest, CurrentFolders )
    {
        WString saved;
        ASSERT_TRUE( m_layer.getCurrentDirectory( saved ) );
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
        EXPECT_EQ( WString( program ).compare( 0, current.size(), current ), 0 );

        EXPECT_TRUE( m_layer.setCurrentDirectory( saved.c_str() ) );
    }

    TEST_F( VistaWindowsLayerTest, SystemQueries )
    {
        OSVERSIONINFOW version = {};
        version.dwOSVersionInfoSize = sizeof( version );
        ASSERT_TRUE( GetVersionExW( &version ) );

        std::uint32_t expected = version.dwMajorVersion > 5 ? 3 : 0;
        EXPECT_EQ( m_layer.getWindowsType(), expected );
        EXPECT_EQ( m_layer.getWindowsType(), expected );

        EXPECT_TRUE( m_layer.setProcessDPIAware() );
        EXPECT_TRUE( m_layer.isKernel32Available() );

        WString text;
        EXPECT_TRUE( m_layer.getErrorMessage( ERROR_FILE_NOT_FOUND, text ) );
        EXPECT_EQ( text.back(), u'\n' );
        EXPECT_FALSE( m_layer.getErrorMessage( 123456u, text ) );
    }

    TEST_F( VistaWindowsLayerTest, CommandResultIsChecked )
    {
        EXPECT_TRUE( m_layer.cmd( u"true" ) );
        EXPECT_FALSE( m_layer.cmd( u"exit 3" ) );
        EXPECT_TRUE( logged( "VistaWindowsLayer::cmd: command:\nexit 3\nerror: " ) );
    }

    TEST_F( VistaWindowsLayerTest, PicturesAreWrittenIntoTheSharedFolder )
    {
        std::string savedHome = std::getenv( "HOME" ) != nullptr ? std::getenv( "HOME" ) : "";
        ::setenv( "HOME", m_folder.c_str(), 1 );
        ::setenv( "XDG_CONFIG_HOME", path( "config" ).c_str(), 1 );

        const char data[] = "picture bytes";
        EXPECT_TRUE( m_layer.createDirectoryUserPicture( u"Company/Game", u"one.png", data, sizeof( data ) ) );
        EXPECT_EQ( readText( path( "Pictures/Company/Game/one.png" ) ), std::string( data, sizeof( data ) ) );

        EXPECT_TRUE( m_layer.createDirectoryUserMusic( u"Game", u"song.ogg", data, 4 ) );
        EXPECT_EQ( readText( path( "Music/Game/song.ogg" ) ), "pict" );

        // A file name that does not fit is refused rather than cut.
        WString longName( 250, u'n' );
        EXPECT_FALSE( m_layer.createDirectoryUserPicture( u"Game", longName, data, 4 ) );
        EXPECT_TRUE( logged( "VistaWindowsLayer::createDirectoryUserPicture: Game:" ) );
        EXPECT_TRUE( logged( "invalid createDirectoryUser_" ) );

        ::setenv( "HOME", savedHome.c_str(), 1 );
        ::unsetenv( "XDG_CONFIG_HOME" );
    }
}
