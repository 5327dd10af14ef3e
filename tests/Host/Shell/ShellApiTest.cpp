/*
 * Checks the shell layer's path and file helpers against a temporary folder from HostTestFolder,
 * whose path(), wide(), writeText() and exists() build and inspect the fixtures. Path tests fill a
 * MAX_PATH buffer, call one helper and compare the buffer with the expected text, using both slash
 * and backslash separators. Delete tests go through remove(), which wraps SHFileOperationW with
 * every prompt turned off. The folder lookup test points HOME and the XDG variables into the test
 * folder, so it saves them first and puts them back at its end.
 */
#include "Host/Shell/ShellApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include "Support/Host/HostTestFolder.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace
{
    class ShellApiTest
        : public HostTestFolder
    {
    protected:
        // Reads the buffer only up to its first null, so any characters left past the terminator
        // are ignored.
        static std::u16string s_text( const WCHAR * _text )
        {
            return std::u16string( _text );
        }

        // _names must hold its own null after each name, and c_str() adds the second null that
        // closes the list, because pFrom takes a double-null-terminated list. The result is 0 on
        // success and an error code otherwise.
        int remove( const std::u16string & _names )
        {
            SHFILEOPSTRUCTW operation = {};
            operation.wFunc = FO_DELETE;
            operation.pFrom = _names.c_str();
            operation.fFlags = FOF_NOERRORUI | FOF_NOCONFIRMATION | FOF_SILENT;

            return SHFileOperationW( &operation );
        }
    };

    TEST_F( ShellApiTest, PathAppendJoinsWithOneSeparator )
    {
        struct Case
        {
            const char16_t * path;
            const char16_t * more;
            const char16_t * expected;
        };

        // An empty base takes the added part as it stands, and a trailing separator on the base is
        // not doubled. A leading backslash on the added part is dropped while inner backslashes
        // stay. An empty added part leaves the base unchanged and still succeeds.
        const Case cases[] = {
            {u"", u"/home/user/Pictures", u"/home/user/Pictures"},
            {u"/home/user", u"Game", u"/home/user/Game"},
            {u"/home/user/", u"Game", u"/home/user/Game"},
            {u"/home/user", u"\\Game\\shot.png", u"/home/user/Game\\shot.png"},
            {u"/home", u"", u"/home"},
        };

        for( const Case & c : cases )
        {
            WCHAR buffer[MAX_PATH] = {};
            // Copies at most MAX_PATH - 1 characters, so the zeroed last slot always ends the
            // string.
            std::u16string( c.path ).copy( buffer, MAX_PATH - 1 );

            EXPECT_TRUE( PathAppendW( buffer, c.more ) );
            EXPECT_EQ( s_text( buffer ), std::u16string( c.expected ) );
        }
    }

    TEST_F( ShellApiTest, PathAppendRefusesWhatDoesNotFit )
    {
        WCHAR buffer[MAX_PATH] = {};
        // 200 characters plus a separator plus 59 make 260, which no longer fit once the
        // terminator is added, and the refused call must leave the buffer untouched. With 58 the
        // result is the 259 characters checked below.
        std::u16string start( 200, u'a' );
        start.copy( buffer, start.size() );

        std::u16string more( 59, u'b' );
        EXPECT_FALSE( PathAppendW( buffer, more.c_str() ) );
        EXPECT_EQ( s_text( buffer ), start );

        std::u16string fits( 58, u'b' );
        EXPECT_TRUE( PathAppendW( buffer, fits.c_str() ) );
        EXPECT_EQ( s_text( buffer ).size(), 259u );
    }

    TEST_F( ShellApiTest, RemovingNamesAndSeparators )
    {
        struct Case
        {
            const char16_t * path;
            BOOL result;
            const char16_t * expected;
        };

        // Removing the last name keeps the root, so "/a" becomes "/", and a bare name leaves the
        // empty string. A trailing separator alone counts as the name removed. "/" and "" have
        // nothing to remove and answer FALSE.
        const Case removeSpec[] = {
            {u"/a/b", TRUE, u"/a"},
            {u"/a\\b", TRUE, u"/a"},
            {u"/a", TRUE, u"/"},
            {u"/", FALSE, u"/"},
            {u"a", TRUE, u""},
            {u"a/", TRUE, u"a"},
            {u"", FALSE, u""},
        };

        for( const Case & c : removeSpec )
        {
            WCHAR buffer[MAX_PATH] = {};
            std::u16string( c.path ).copy( buffer, MAX_PATH - 1 );

            EXPECT_EQ( PathRemoveFileSpecW( buffer ), c.result );
            EXPECT_EQ( s_text( buffer ), std::u16string( c.expected ) );
        }

        // Only one trailing separator of either kind is dropped, a path without one stays as it
        // is, and the root separator is kept.
        const Case removeBackslash[] = {
            {u"/a/b/", TRUE, u"/a/b"},
            {u"/a/b\\", TRUE, u"/a/b"},
            {u"/a/b", TRUE, u"/a/b"},
            {u"/", TRUE, u"/"},
        };

        for( const Case & c : removeBackslash )
        {
            WCHAR buffer[MAX_PATH] = {};
            std::u16string( c.path ).copy( buffer, MAX_PATH - 1 );

            PathRemoveBackslashW( buffer );
            EXPECT_EQ( s_text( buffer ), std::u16string( c.expected ) );
        }
    }

    TEST_F( ShellApiTest, PathIsDirectoryOnlyForFolders )
    {
        writeText( path( "file" ), "x" );

        // The result is compared with FALSE rather than TRUE, so any nonzero success value passes.
        // A trailing backslash on a folder name is also accepted.
        EXPECT_NE( PathIsDirectoryW( wide( m_folder ).c_str() ), FALSE );
        EXPECT_NE( PathIsDirectoryW( (wide( m_folder ) + u"\\").c_str() ), FALSE );
        EXPECT_EQ( PathIsDirectoryW( wide( path( "file" ) ).c_str() ), FALSE );
        EXPECT_EQ( PathIsDirectoryW( wide( path( "none" ) ).c_str() ), FALSE );
    }

    TEST_F( ShellApiTest, DeleteRemovesFoldersWithTheirContents )
    {
        ASSERT_EQ( ::mkdir( path( "tree" ).c_str(), 0777 ), 0 );
        ASSERT_EQ( ::mkdir( path( "tree/sub" ).c_str(), 0777 ), 0 );
        writeText( path( "tree/a" ), "a" );
        writeText( path( "tree/sub/b" ), "b" );
        writeText( path( "single" ), "s" );

        // A link inside the tree goes, the folder it points at stays.
        ASSERT_EQ( ::mkdir( path( "outside" ).c_str(), 0777 ), 0 );
        writeText( path( "outside/kept" ), "k" );
        // The link sits inside the tree, so the delete must remove the link itself without
        // following it into outside.
        ASSERT_EQ( ::symlink( path( "outside" ).c_str(), path( "tree/link" ).c_str() ), 0 );

        // Both names go in one call, each closed by its own null as remove() requires.
        std::u16string names = wide( path( "tree" ) ) + u'\0' + wide( path( "single" ) ) + u'\0';
        EXPECT_EQ( remove( names ), 0 );

        EXPECT_FALSE( exists( path( "tree" ) ) );
        EXPECT_FALSE( exists( path( "single" ) ) );
        EXPECT_TRUE( exists( path( "outside/kept" ) ) );
    }

    TEST_F( ShellApiTest, DeleteOfMissingNameFails )
    {
        std::u16string names = wide( path( "none" ) ) + u'\0';
        // A missing name answers the file-not-found code itself, not a generic failure.
        EXPECT_EQ( remove( names ), static_cast<int>(ERROR_FILE_NOT_FOUND) );

        // Names are literal: a wildcard deletes nothing.
        writeText( path( "kept.txt" ), "k" );
        std::u16string wildcard = wide( path( "*.txt" ) ) + u'\0';
        EXPECT_NE( remove( wildcard ), 0 );
        EXPECT_TRUE( exists( path( "kept.txt" ) ) );

        // FOF_ALLOWUNDO is refused outright: the call fails and the file stays.
        SHFILEOPSTRUCTW undo = {};
        undo.wFunc = FO_DELETE;
        std::u16string kept = wide( path( "kept.txt" ) ) + u'\0';
        undo.pFrom = kept.c_str();
        undo.fFlags = FOF_ALLOWUNDO;
        EXPECT_NE( SHFileOperationW( &undo ), 0 );
        EXPECT_TRUE( exists( path( "kept.txt" ) ) );
    }

    TEST_F( ShellApiTest, UserFoldersComeFromTheXdgSettings )
    {
        // HOME and XDG_CONFIG_HOME are saved here and restored at the end of the test.
        std::string savedHome = std::getenv( "HOME" ) != nullptr ? std::getenv( "HOME" ) : "";
        const char * savedConfig = std::getenv( "XDG_CONFIG_HOME" );
        std::string savedConfigText = savedConfig != nullptr ? savedConfig : "";

        ::setenv( "HOME", m_folder.c_str(), 1 );
        ::setenv( "XDG_CONFIG_HOME", path( "config" ).c_str(), 1 );
        ASSERT_EQ( ::mkdir( path( "config" ).c_str(), 0777 ), 0 );
        // The comment line must be skipped, and XDG_MUSIC_DIR names $HOME itself.
        writeText( path( "config/user-dirs.dirs" ), "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_MUSIC_DIR=\"$HOME/\"\n" );

        WCHAR buffer[MAX_PATH];

        // Without CSIDL_FLAG_CREATE a folder that does not exist yet gives E_FAIL. The same
        // request with the flag expands $HOME, creates Bilder and answers S_OK.
        EXPECT_EQ( SHGetFolderPathW( nullptr, CSIDL_COMMON_PICTURES, nullptr, SHGFP_TYPE_CURRENT, buffer ), E_FAIL );
        EXPECT_EQ( SHGetFolderPathW( nullptr, CSIDL_COMMON_PICTURES | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer ), S_OK );
        EXPECT_EQ( s_text( buffer ), wide( path( "Bilder" ) ) );
        EXPECT_TRUE( exists( path( "Bilder" ) ) );

        // A folder switched off falls back to the usual name.
        EXPECT_EQ( SHGetFolderPathW( nullptr, CSIDL_COMMON_MUSIC | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer ), S_OK );
        EXPECT_EQ( s_text( buffer ), wide( path( "Music" ) ) );

        // The roaming data folder: $XDG_DATA_HOME when absolute, else ~/.local/share.
        const char * savedData = std::getenv( "XDG_DATA_HOME" );
        std::string savedDataText = savedData != nullptr ? savedData : "";

        ::setenv( "XDG_DATA_HOME", "relative/data", 1 );
        EXPECT_EQ( SHGetFolderPathW( nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer ), E_FAIL );
        EXPECT_EQ( SHGetFolderPathW( nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer ), S_OK );
        EXPECT_EQ( s_text( buffer ), wide( path( ".local/share" ) ) );

        ::setenv( "XDG_DATA_HOME", path( "data" ).c_str(), 1 );
        EXPECT_EQ( SHGetFolderPathW( nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer ), S_OK );
        EXPECT_EQ( s_text( buffer ), wide( path( "data" ) ) );

        // XDG_DATA_HOME is restored at once, and unset again if it had no value before.
        if( savedData != nullptr )
        {
            ::setenv( "XDG_DATA_HOME", savedDataText.c_str(), 1 );
        }
        else
        {
            ::unsetenv( "XDG_DATA_HOME" );
        }

        // CSIDL_PERSONAL is not offered.
        EXPECT_EQ( SHGetFolderPathW( nullptr, 0x0005, nullptr, SHGFP_TYPE_CURRENT, buffer ), E_INVALIDARG );

        // Without HOME, or with it empty, the account's home stands in: never the root of the
        // file system.
        struct passwd * account = ::getpwuid( ::getuid() );
        ASSERT_NE( account, nullptr );
        // The folder name carries the process id so that parallel runs do not collide. After each
        // pass it is removed again under both the account home and the root.
        const std::string name = ".dovaline-test-" + std::to_string( ::getpid() );
        writeText( path( "config/user-dirs.dirs" ), "XDG_MUSIC_DIR=\"$HOME/" + name + "\"\n" );
        // The first pass removes HOME entirely and the second sets it to the empty string. Both
        // must resolve to the account home from getpwuid.
        for( bool unset : {true, false} )
        {
            SCOPED_TRACE( unset );
            if( unset == true )
            {
                ::unsetenv( "HOME" );
            }
            else
            {
                ::setenv( "HOME", "", 1 );
            }

            EXPECT_EQ( SHGetFolderPathW( nullptr, CSIDL_COMMON_MUSIC | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer ), S_OK );
            EXPECT_EQ( s_text( buffer ), wide( std::string( account->pw_dir ) + "/" + name ) );
            // Checks that an empty $HOME did not lead to a folder at the root.
            EXPECT_FALSE( exists( "/" + name ) );

            ::rmdir( (std::string( account->pw_dir ) + "/" + name).c_str() );
            ::rmdir( ("/" + name).c_str() );
        }

        ::setenv( "HOME", savedHome.c_str(), 1 );
        // XDG_CONFIG_HOME is unset again when it had no value before, rather than left as an empty
        // string.
        if( savedConfig != nullptr )
        {
            ::setenv( "XDG_CONFIG_HOME", savedConfigText.c_str(), 1 );
        }
        else
        {
            ::unsetenv( "XDG_CONFIG_HOME" );
        }
    }
}
