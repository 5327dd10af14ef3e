/*
 * Carries out a few Win32 shell calls on POSIX: path edits on 16-bit wide strings, deletion of
 * whole trees, lookup of the user's data, pictures and music folders, and opening a file with
 * xdg-open. HostPath turns wide paths into native ones and back, and HostErrorFromErrno turns
 * errno values into host error codes. SHFileOperationW rests on s_removeTree and its nftw
 * callback, which pass the failure back through a thread-local errno. SHGetFolderPathW builds on
 * s_dataFolder or s_userFolder, which reads the user-dirs file, and on s_createFolders.
 * ShellExecuteW hands each child it starts to s_reap.
 */
#include "Host/Shell/ShellApi.h"
#include "Host/Files/FileApi.h"
#include "Host/Files/HostPath.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <thread>

#include <ftw.h>
#include <spawn.h>
#include <sys/wait.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

extern char ** environ;

namespace
{
    // The nftw callback takes no user pointer, so the failing entry's errno comes back through
    // this variable; being thread-local keeps deletions running on different threads apart.
    thread_local int s_removeErrno = 0;

    int s_removeEntry( const char * _path, const struct stat * _status, int _type, struct FTW * _walk )
    {
        (void)_status;
        (void)_walk;

        // FTW_DEPTH reports a folder as FTW_DP only after its contents, so rmdir finds it empty;
        // every other entry, symlinks included, is unlinked. A nonzero return ends the walk at the
        // first failure.
        int result = (_type == FTW_DP) ? ::rmdir( _path ) : ::unlink( _path );

        if( result != 0 )
        {
            s_removeErrno = errno;

            return 1;
        }

        return 0;
    }

    int s_removeTree( std::string _path )
    {
        // Trailing slashes are dropped so that lstat sees a symlink itself rather than the folder
        // it names; a lone "/" stays.
        while( _path.size() > 1 && _path.back() == '/' )
        {
            _path.pop_back();
        }

        struct stat status;
        if( ::lstat( _path.c_str(), &status ) != 0 )
        {
            return static_cast<int>(HostErrorFromErrno( errno ));
        }

        // lstat does not follow links, so a link to a folder lands here and only the link is
        // removed.
        if( S_ISDIR( status.st_mode ) == false )
        {
            if( ::unlink( _path.c_str() ) != 0 )
            {
                return static_cast<int>(HostErrorFromErrno( errno ));
            }

            return 0;
        }

        s_removeErrno = 0;

        // FTW_PHYS stops the walk from following links, and 32 caps the descriptors it keeps open;
        // when the callback stopped the walk, its saved errno is reported, otherwise nftw's own.
        if( ::nftw( _path.c_str(), &s_removeEntry, 32, FTW_DEPTH | FTW_PHYS ) != 0 )
        {
            return static_cast<int>(HostErrorFromErrno( s_removeErrno != 0 ? s_removeErrno : errno ));
        }

        return 0;
    }

    // Makes every prefix that ends before a '/' and then the whole path, so "/a/b" makes "/a" and
    // then "/a/b". An existing entry counts as success, so the final stat checks that the result
    // really is a folder and not a file of that name.
    bool s_createFolders( const std::string & _path )
    {
        std::string::size_type position = 0;

        while( position != std::string::npos )
        {
            position = _path.find( '/', position + 1 );

            std::string part = _path.substr( 0, position );

            if( ::mkdir( part.c_str(), 0777 ) != 0 && errno != EEXIST )
            {
                return false;
            }
        }

        struct stat status;

        return ::stat( _path.c_str(), &status ) == 0 && S_ISDIR( status.st_mode );
    }

    // $HOME, or the account's home from the password database when HOME is unset or empty;
    // empty when there is none, which is no folder to build on.
    std::string s_homeFolder()
    {
        const char * homeValue = std::getenv( "HOME" );
        if( homeValue != nullptr && homeValue[0] == '/' )
        {
            return homeValue;
        }

        // sysconf can answer -1 when it sets no limit; a buffer of 16384 bytes is used then.
        long size = ::sysconf( _SC_GETPW_R_SIZE_MAX );
        std::vector<char> buffer( size > 0 ? static_cast<size_t>(size) : 16384 );

        struct passwd entry;
        struct passwd * found = nullptr;
        if( ::getpwuid_r( ::getuid(), &entry, buffer.data(), buffer.size(), &found ) != 0 || found == nullptr
            || found->pw_dir == nullptr || found->pw_dir[0] != '/' )
        {
            return std::string();
        }

        return found->pw_dir;
    }

    // The user's folder named by _key in user-dirs.dirs, else home/_fallback; empty when the
    // account has no home.
    std::string s_userFolder( const char * _key, const char * _fallback )
    {
        std::string home = s_homeFolder();
        if( home.empty() == true )
        {
            return std::string();
        }

        const char * configValue = std::getenv( "XDG_CONFIG_HOME" );
        std::string config = (configValue != nullptr && configValue[0] == '/') ? std::string( configValue ) : home + "/.config";

        // user-dirs.dirs holds lines such as XDG_PICTURES_DIR="$HOME/Pictures".
        std::string folder;

        if( FILE * file = std::fopen( (config + "/user-dirs.dirs").c_str(), "r" ) )
        {
            char line[1024];
            size_t keyLength = std::strlen( _key );

            while( std::fgets( line, sizeof( line ), file ) != nullptr )
            {
                // The key must be followed directly by '=', so a longer key with the same start
                // does not match; a later matching line replaces an earlier one.
                if( std::strncmp( line, _key, keyLength ) != 0 || line[keyLength] != '=' )
                {
                    continue;
                }

                std::string value = line + keyLength + 1;

                while( value.empty() == false && (value.back() == '\n' || value.back() == '\r') )
                {
                    value.pop_back();
                }

                if( value.size() >= 2 && value.front() == '"' && value.back() == '"' )
                {
                    value = value.substr( 1, value.size() - 2 );
                }

                // Only a leading $HOME is expanded; a value that is still not absolute after this
                // is not used.
                if( value.compare( 0, 5, "$HOME" ) == 0 )
                {
                    value = home + value.substr( 5 );
                }

                // "$HOME/" alone means the folder is switched off; such a folder is no answer.
                if( value.empty() == false && value[0] == '/' && value != home + "/" && value != home )
                {
                    folder = value;
                }
            }

            std::fclose( file );
        }

        if( folder.empty() == true )
        {
            folder = home + "/" + _fallback;
        }

        return folder;
    }
}

namespace
{
    std::string s_dataFolder()
    {
        // XDG_DATA_HOME counts only when it is absolute; otherwise the default folder under HOME
        // is used.
        const char * dataValue = std::getenv( "XDG_DATA_HOME" );
        if( dataValue != nullptr && dataValue[0] == '/' )
        {
            return dataValue;
        }

        const char * homeValue = std::getenv( "HOME" );

        return std::string( homeValue != nullptr ? homeValue : "" ) + "/.local/share";
    }

    // The handler's end is collected so that no process is left a zombie.
    void s_reap( pid_t _child )
    {
        // A detached thread blocks in waitpid so the caller returns at once; an interrupted wait
        // is retried, and any other failure ends it.
        std::thread( [_child]()
        {
            int status = 0;
            while( ::waitpid( _child, &status, 0 ) < 0 && errno == EINTR )
            {
            }
        } ).detach();
    }
}

// Joins _more onto _path in place, with one '/' between them: "a" and "/b" give "a/b", and "a/"
// and "b" give "a/b". _path must have room for MAX_PATH units.
BOOL PathAppendW( LPWSTR _path, LPCWSTR _more )
{
    if( _path == nullptr || _more == nullptr )
    {
        return FALSE;
    }

    size_t pathLength = HostPath::length( _path );

    // Leading separators of _more are skipped only when there is a path to join them to, so an
    // empty path takes an absolute one as it is.
    if( pathLength != 0 )
    {
        while( HostPath::isSeparator( *_more ) == true )
        {
            ++_more;
        }
    }

    size_t moreLength = HostPath::length( _more );

    bool separator = pathLength != 0 && moreLength != 0 && HostPath::isSeparator( _path[pathLength - 1] ) == false;

    size_t total = pathLength + (separator ? 1 : 0) + moreLength;

    // Checked before any write, so a result that would not fit with its terminator leaves _path as
    // it was.
    if( total + 1 > MAX_PATH )
    {
        return FALSE;
    }

    if( separator == true )
    {
        _path[pathLength++] = u'/';
    }

    for( size_t index = 0; index != moreLength; ++index )
    {
        _path[pathLength + index] = _more[index];
    }

    _path[total] = 0;

    return TRUE;
}

LPWSTR PathRemoveBackslashW( LPWSTR _path )
{
    if( _path == nullptr )
    {
        return nullptr;
    }

    // Drops one trailing separator and returns a pointer to the last position: for "a/b/" it
    // clears index 3 and returns that unit, now the terminator; for "a/b" it returns the 'b'.
    size_t length = HostPath::length( _path );

    if( length == 0 )
    {
        return _path;
    }

    // A lone root separator stays.
    if( length > 1 && HostPath::isSeparator( _path[length - 1] ) == true )
    {
        _path[length - 1] = 0;
    }

    return _path + length - 1;
}

BOOL PathRemoveFileSpecW( LPWSTR _path )
{
    if( _path == nullptr )
    {
        return FALSE;
    }

    size_t length = HostPath::length( _path );

    if( length == 0 )
    {
        return FALSE;
    }

    // Scans back for the last separator; last stays at length when there is none.
    size_t last = length;
    for( size_t index = length; index != 0; --index )
    {
        if( HostPath::isSeparator( _path[index - 1] ) == true )
        {
            last = index - 1;
            break;
        }
    }

    // A bare file name leaves an empty path. Further down, "/" alone cannot be cut and fails, "/a"
    // becomes "/", and "a/b/c" becomes "a/b".
    if( last == length )
    {
        _path[0] = 0;

        return TRUE;
    }

    if( last == 0 )
    {
        if( length == 1 )
        {
            return FALSE;
        }

        _path[1] = 0;

        return TRUE;
    }

    _path[last] = 0;

    return TRUE;
}

BOOL PathIsDirectoryW( LPCWSTR _path )
{
    DWORD attributes = GetFileAttributesW( _path );

    if( attributes == INVALID_FILE_ATTRIBUTES )
    {
        return FALSE;
    }

    // The result is the flag's own value rather than 1; it is nonzero for folders only.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY) : FALSE;
}

int SHFileOperationW( LPSHFILEOPSTRUCTW _fileOp )
{
    // Only plain deletion is carried out: FOF_ALLOWUNDO and every other operation are refused.
    if( _fileOp == nullptr || _fileOp->pFrom == nullptr || _fileOp->wFunc != FO_DELETE || (_fileOp->fFlags & FOF_ALLOWUNDO) != 0 )
    {
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    }

    _fileOp->fAnyOperationsAborted = FALSE;

    LPCWSTR name = _fileOp->pFrom;

    if( *name == 0 )
    {
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    }

    // pFrom holds strings, each ended by a zero, and an empty string closes the list. Deletion
    // stops at the first failure and returns its host error; entries before it stay removed.
    while( *name != 0 )
    {
        size_t length = HostPath::length( name );

        std::string path;
        if( HostPath::toNative( name, length, path ) == false )
        {
            return static_cast<int>(ERROR_INVALID_PARAMETER);
        }

        int result = s_removeTree( path );

        if( result != 0 )
        {
            return result;
        }

        name += length + 1;
    }

    return 0;
}

HRESULT SHGetFolderPathW( HWND _owner, int _folder, HANDLE _token, DWORD _flags, LPWSTR _path )
{
    (void)_owner;
    (void)_token;
    (void)_flags;

    if( _path == nullptr )
    {
        return E_INVALIDARG;
    }

    // Emptied first, so every failure below leaves an empty string.
    _path[0] = 0;

    std::string folder;

    // CSIDL_FLAG_CREATE is a flag on the folder id: it is masked off here to choose the folder and
    // tested below to decide whether to create it.
    switch( _folder & ~CSIDL_FLAG_CREATE )
    {
    case CSIDL_APPDATA:
        folder = s_dataFolder();
        break;
    case CSIDL_COMMON_PICTURES:
        folder = s_userFolder( "XDG_PICTURES_DIR", "Pictures" );
        break;
    case CSIDL_COMMON_MUSIC:
        folder = s_userFolder( "XDG_MUSIC_DIR", "Music" );
        break;
    default:
        return E_INVALIDARG;
    }

    // Without a home, a folder at the root of the file system would be answered instead.
    if( folder.empty() == true )
    {
        return E_FAIL;
    }

    if( (_folder & CSIDL_FLAG_CREATE) != 0 )
    {
        if( s_createFolders( folder ) == false )
        {
            return E_FAIL;
        }
    }
    else
    {
        struct stat status;
        if( ::stat( folder.c_str(), &status ) != 0 || S_ISDIR( status.st_mode ) == false )
        {
            return E_FAIL;
        }
    }

    std::u16string wide;
    // Copied only when the wide form fits in MAX_PATH together with its terminator.
    if( HostPath::toWide( folder, wide ) == false || wide.size() + 1 > MAX_PATH )
    {
        return E_FAIL;
    }

    wide.copy( _path, wide.size() );
    _path[wide.size()] = 0;

    return S_OK;
}

HINSTANCE ShellExecuteW( HWND _owner, LPCWSTR _operation, LPCWSTR _file, LPCWSTR _parameters, LPCWSTR _directory, INT _showCommand )
{
    (void)_owner;
    (void)_showCommand;

    // A null operation means open, as does "open"; parameters and a working folder are refused,
    // not ignored.
    bool open = _operation == nullptr || std::u16string( _operation ) == u"open";

    if( open == false || (_parameters != nullptr && _parameters[0] != 0) || (_directory != nullptr && _directory[0] != 0) )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(SE_ERR_NOASSOC));
    }

    std::string file;
    if( _file == nullptr || _file[0] == 0 || HostPath::toUtf8( _file, file ) == false )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(SE_ERR_NOASSOC));
    }

    char program[] = "xdg-open";
    char * arguments[] = {program, file.data(), nullptr};

    pid_t child = 0;
    // posix_spawnp looks up xdg-open on PATH and passes on the caller's environment; it returns
    // its error code instead of setting errno.
    int error = ::posix_spawnp( &child, program, nullptr, nullptr, arguments, environ );
    if( error != 0 )
    {
        SetLastError( HostErrorFromErrno( error ) );

        return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(SE_ERR_FNF));
    }

    s_reap( child );

    // ShellExecute callers take any value above 32 as success; here it means only that xdg-open
    // started, because its exit status is never checked.
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(42));
}
