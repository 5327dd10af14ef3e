/*
 * Builds named cross-process mutexes on advisory flock locks over per-user lock files. getLockPath
 * escapes the name into a file under the runtime folder or /tmp. CreateMutexW opens that file and
 * tries an exclusive lock without waiting; the returned HostMutex owns the descriptor, so closing
 * the handle drops the lock. A later opener gets a handle with ERROR_ALREADY_EXISTS instead of
 * blocking.
 */
#include "Host/Kernel/HostMutex.h"

#include "Host/Files/HostPath.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
    // A file name stays well below the file system's 255 bytes; longer names keep a hash of
    // the whole so that two long names still differ.
    constexpr size_t MAX_NAME_BYTES = 160;

    // Folds each byte in by xor then multiply; it only has to tell apart names that share their
    // first 160 escaped bytes.
    std::uint64_t s_hash( const std::string & _text )
    {
        std::uint64_t hash = 14695981039346656037ull;
        for( unsigned char ch : _text )
        {
            hash = (hash ^ ch) * 1099511628211ull;
        }

        return hash;
    }
}

HostMutex::HostMutex( int _descriptor )
    : m_descriptor( _descriptor )
{
}

HostMutex::~HostMutex()
{
    ::close( m_descriptor );
}

bool HostMutex::getLockPath( LPCWSTR _name, std::string & _path )
{
    std::string name;
    if( _name == nullptr || _name[0] == 0 || HostPath::toUtf8( _name, name ) == false )
    {
        return false;
    }

    std::string escaped;
    for( unsigned char ch : name )
    {
        // Every other byte, '/' included, becomes %XX, so "a/b" turns into "a%2Fb" and cannot
        // leave the folder.
        bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' || ch == '_' || ch == '-';

        if( plain == true )
        {
            escaped += static_cast<char>(ch);
        }
        else
        {
            char code[4];
            std::snprintf( code, sizeof( code ), "%%%02X", ch );
            escaped += code;
        }
    }

    // 160 bytes plus '-' and 16 hex digits of the unescaped name's hash keeps the whole file name
    // well under 255.
    if( escaped.size() > MAX_NAME_BYTES )
    {
        char hash[24];
        std::snprintf( hash, sizeof( hash ), "-%016llx", static_cast<unsigned long long>(s_hash( name )) );
        escaped = escaped.substr( 0, MAX_NAME_BYTES ) + hash;
    }

    const char * runtime = std::getenv( "XDG_RUNTIME_DIR" );
    std::string folder = (runtime != nullptr && runtime[0] == '/') ? runtime : "/tmp";

    // The uid keeps two users from sharing one lock file when both fall back to /tmp.
    _path = folder + "/dovaline-" + std::to_string( ::getuid() ) + "-" + escaped + ".lock";

    return true;
}

HANDLE CreateMutexW( LPSECURITY_ATTRIBUTES _attributes, BOOL _initialOwner, LPCWSTR _name )
{
    (void)_attributes;

    std::string path;
    if( _initialOwner != FALSE || HostMutex::getLockPath( _name, path ) == false )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return nullptr;
    }

    // Never through a link someone else planted in a shared folder.
    int descriptor = ::open( path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600 );
    if( descriptor < 0 )
    {
        SetLastError( HostErrorFromErrno( errno ) );

        return nullptr;
    }

    DWORD error = ERROR_SUCCESS;

    // Another open file already holding the lock makes flock fail with EWOULDBLOCK at once.
    if( ::flock( descriptor, LOCK_EX | LOCK_NB ) != 0 )
    {
        if( errno != EWOULDBLOCK )
        {
            SetLastError( HostErrorFromErrno( errno ) );
            ::close( descriptor );

            return nullptr;
        }

        // The handle is still returned without the lock; this code tells the caller it is not the
        // first.
        error = ERROR_ALREADY_EXISTS;
    }

    HostMutex * mutex = new HostMutex( descriptor );

    SetLastError( error );

    return static_cast<HostHandle *>(mutex);
}
