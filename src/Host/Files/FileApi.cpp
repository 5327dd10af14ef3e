/*
 * Implements a set of Win32 file calls on POSIX. Wide paths become native paths through HostPath,
 * file handles are HostFile objects wrapping a descriptor, and errno values are mapped to Win32
 * codes stored with SetLastError. Each call validates its handle or path first; open, read and
 * write are retried on EINTR; and sizes and positions are split into 32-bit halves as the Win32
 * signatures require. Share modes, security attributes, overlapped I/O and template files are
 * accepted and ignored.
 */
#include "Host/Files/FileApi.h"
#include "Host/Files/HostFile.h"
#include "Host/Files/HostPath.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
    const std::uint64_t s_fileTimeUnixEpoch = 116444736000000000ull;

    // Has to run right after the failing call, before anything else can change errno.
    void s_setErrorFromErrno()
    {
        SetLastError( HostErrorFromErrno( errno ) );
    }

    // An empty name names no file: the platform answers it as a missing path.
    bool s_nativePath( LPCWSTR _path, std::string & _native )
    {
        // A failed conversion is reported as ERROR_INVALID_PARAMETER; on either failure the caller
        // returns its own failure value.
        if( HostPath::toNative( _path, _native ) == false )
        {
            SetLastError( ERROR_INVALID_PARAMETER );

            return false;
        }

        if( _native.empty() == true )
        {
            SetLastError( ERROR_PATH_NOT_FOUND );

            return false;
        }

        return true;
    }

    FILETIME s_makeFileTime( const struct timespec & _time )
    {
        // Seconds times 10,000,000 plus nanoseconds divided by 100, shifted by the epoch
        // difference: tv_sec 1 with tv_nsec 500 gives the epoch constant plus 10000005.
        std::uint64_t ticks = s_fileTimeUnixEpoch
            + static_cast<std::uint64_t>(_time.tv_sec) * 10000000ull
            + static_cast<std::uint64_t>(_time.tv_nsec) / 100ull;

        FILETIME fileTime;
        fileTime.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFull);
        fileTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);

        return fileTime;
    }

    HostFile * s_getFile( HANDLE _file )
    {
        // Callers return at once on null, because the error code is already set here.
        HostFile * file = HostHandle::cast<HostFile>( _file );

        if( file == nullptr )
        {
            SetLastError( ERROR_INVALID_HANDLE );
        }

        return file;
    }
}

HANDLE CreateFileW( LPCWSTR _fileName, DWORD _desiredAccess, DWORD _shareMode, LPSECURITY_ATTRIBUTES _securityAttributes, DWORD _creationDisposition, DWORD _flagsAndAttributes, HANDLE _templateFile )
{
    (void)_shareMode;
    (void)_securityAttributes;
    (void)_flagsAndAttributes;
    (void)_templateFile;

    std::string path;
    if( s_nativePath( _fileName, path ) == false )
    {
        return INVALID_HANDLE_VALUE;
    }

    // O_CLOEXEC keeps the descriptor from passing into programs started with exec.
    int flags = O_CLOEXEC;

    // Access with neither bit set, such as 0, opens the file read-only.
    bool reading = (_desiredAccess & GENERIC_READ) != 0;
    bool writing = (_desiredAccess & GENERIC_WRITE) != 0;

    if( reading == true && writing == true )
    {
        flags |= O_RDWR;
    }
    else if( writing == true )
    {
        flags |= O_WRONLY;
    }
    else
    {
        flags |= O_RDONLY;
    }

    // CREATE_NEW fails on an existing file through O_EXCL, CREATE_ALWAYS truncates, OPEN_ALWAYS
    // creates a file only when it is missing, and TRUNCATE_EXISTING lacks O_CREAT, so the file
    // must already exist.
    switch( _creationDisposition )
    {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    default:
        SetLastError( ERROR_INVALID_PARAMETER );
        return INVALID_HANDLE_VALUE;
    }

    int descriptor;
    do
    {
        // The mode 0666, reduced by the umask, applies only when the file is created.
        descriptor = ::open( path.c_str(), flags, 0666 );
    }
    while( descriptor == -1 && errno == EINTR );

    if( descriptor == -1 )
    {
        // EEXIST can only come from O_EXCL here; EISDIR, from opening a directory for writing, is
        // reported as access denied.
        if( errno == EEXIST )
        {
            SetLastError( ERROR_FILE_EXISTS );
        }
        else if( errno == EISDIR )
        {
            SetLastError( ERROR_ACCESS_DENIED );
        }
        else
        {
            s_setErrorFromErrno();
        }

        return INVALID_HANDLE_VALUE;
    }

    struct stat status;
    // A read-only open of a directory succeeds on POSIX, so directories are caught here and
    // closed; this call never returns a handle to a directory.
    if( ::fstat( descriptor, &status ) != 0 || S_ISDIR( status.st_mode ) )
    {
        ::close( descriptor );
        SetLastError( ERROR_ACCESS_DENIED );

        return INVALID_HANDLE_VALUE;
    }

    SetLastError( ERROR_SUCCESS );

    // The HostFile takes over the descriptor, and the handle is its HostHandle base.
    return static_cast<HostHandle *>(new HostFile( descriptor ));
}

BOOL ReadFile( HANDLE _file, LPVOID _buffer, DWORD _numberOfBytesToRead, LPDWORD _numberOfBytesRead, LPOVERLAPPED _overlapped )
{
    (void)_overlapped;

    // The count is zeroed first so that it is defined even for a bad handle.
    if( _numberOfBytesRead != nullptr )
    {
        *_numberOfBytesRead = 0;
    }

    HostFile * file = s_getFile( _file );
    if( file == nullptr )
    {
        return FALSE;
    }

    BYTE * cursor = static_cast<BYTE *>(_buffer);
    DWORD total = 0;

    // read can return fewer bytes than asked, so the loop continues until a 0 (end of file):
    // asking for 100 bytes with 30 left returns TRUE with a count of 30.
    while( total < _numberOfBytesToRead )
    {
        ssize_t got = ::read( file->descriptor(), cursor + total, _numberOfBytesToRead - total );

        if( got == -1 )
        {
            if( errno == EINTR )
            {
                continue;
            }

            s_setErrorFromErrno();

            // Bytes read before the error are still reported.
            if( _numberOfBytesRead != nullptr )
            {
                *_numberOfBytesRead = total;
            }

            return FALSE;
        }

        if( got == 0 )
        {
            break;
        }

        total += static_cast<DWORD>(got);
    }

    if( _numberOfBytesRead != nullptr )
    {
        *_numberOfBytesRead = total;
    }

    return TRUE;
}

// With SIGXFSZ ignored, a write past the process's file-size limit fails with EFBIG instead of
// ending the process, so WriteFile returns FALSE.
void HostFailWritesPastFileSizeLimit()
{
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset( &action.sa_mask );

    ::sigaction( SIGXFSZ, &action, nullptr );
}

BOOL WriteFile( HANDLE _file, LPCVOID _buffer, DWORD _numberOfBytesToWrite, LPDWORD _numberOfBytesWritten, LPOVERLAPPED _overlapped )
{
    (void)_overlapped;

    if( _numberOfBytesWritten != nullptr )
    {
        *_numberOfBytesWritten = 0;
    }

    HostFile * file = s_getFile( _file );
    if( file == nullptr )
    {
        return FALSE;
    }

    const BYTE * cursor = static_cast<const BYTE *>(_buffer);
    DWORD total = 0;
    BOOL result = TRUE;

    // write can be partial, so the loop continues; after an error, the bytes already written are
    // reported together with FALSE.
    while( total < _numberOfBytesToWrite )
    {
        ssize_t put = ::write( file->descriptor(), cursor + total, _numberOfBytesToWrite - total );

        if( put == -1 )
        {
            if( errno == EINTR )
            {
                continue;
            }

            s_setErrorFromErrno();
            result = FALSE;

            break;
        }

        total += static_cast<DWORD>(put);
    }

    if( _numberOfBytesWritten != nullptr )
    {
        *_numberOfBytesWritten = total;
    }

    return result;
}

DWORD SetFilePointer( HANDLE _file, LONG _distanceToMove, PLONG _distanceToMoveHigh, DWORD _moveMethod )
{
    HostFile * file = s_getFile( _file );
    if( file == nullptr )
    {
        return INVALID_SET_FILE_POINTER;
    }

    // Without a high part the 32-bit distance is signed, so -10 moves back 10; with one, the two
    // halves make a signed 64-bit distance, so high -1 with low 0xFFFFFFF6 is also -10.
    std::int64_t distance = _distanceToMove;

    if( _distanceToMoveHigh != nullptr )
    {
        distance = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*_distanceToMoveHigh)) << 32) | static_cast<DWORD>(_distanceToMove));
    }

    int whence;
    switch( _moveMethod )
    {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default:
        SetLastError( ERROR_INVALID_PARAMETER );
        return INVALID_SET_FILE_POINTER;
    }

    off_t position = ::lseek( file->descriptor(), static_cast<off_t>(distance), whence );

    if( position == -1 )
    {
        // lseek gives EINVAL for a resulting position before the start, among other cases, and
        // that is mapped to ERROR_NEGATIVE_SEEK.
        SetLastError( errno == EINVAL ? ERROR_NEGATIVE_SEEK : HostErrorFromErrno( errno ) );

        return INVALID_SET_FILE_POINTER;
    }

    std::uint64_t unsignedPosition = static_cast<std::uint64_t>(position);

    if( _distanceToMoveHigh != nullptr )
    {
        *_distanceToMoveHigh = static_cast<LONG>(unsignedPosition >> 32);
    }
    else if( unsignedPosition > 0xFFFFFFFFull )
    {
        // Without a high part the caller could not tell where the pointer went.
        SetLastError( ERROR_INVALID_PARAMETER );

        return INVALID_SET_FILE_POINTER;
    }

    // Setting ERROR_SUCCESS lets a caller tell a real position whose low half is 0xFFFFFFFF apart
    // from INVALID_SET_FILE_POINTER.
    SetLastError( ERROR_SUCCESS );

    return static_cast<DWORD>(unsignedPosition & 0xFFFFFFFFull);
}

DWORD GetFileSize( HANDLE _file, LPDWORD _fileSizeHigh )
{
    HostFile * file = s_getFile( _file );
    if( file == nullptr )
    {
        return INVALID_FILE_SIZE;
    }

    struct stat status;
    if( ::fstat( file->descriptor(), &status ) != 0 )
    {
        s_setErrorFromErrno();

        return INVALID_FILE_SIZE;
    }

    // With a null _fileSizeHigh the upper half is dropped.
    std::uint64_t size = static_cast<std::uint64_t>(status.st_size);

    if( _fileSizeHigh != nullptr )
    {
        *_fileSizeHigh = static_cast<DWORD>(size >> 32);
    }

    // As with SetFilePointer, this lets a size whose low half equals INVALID_FILE_SIZE be told
    // apart from failure.
    SetLastError( ERROR_SUCCESS );

    return static_cast<DWORD>(size & 0xFFFFFFFFull);
}

BOOL GetFileTime( HANDLE _file, FILETIME * _creationTime, FILETIME * _lastAccessTime, FILETIME * _lastWriteTime )
{
    HostFile * file = s_getFile( _file );
    if( file == nullptr )
    {
        return FALSE;
    }

    struct stat status;
    if( ::fstat( file->descriptor(), &status ) != 0 )
    {
        s_setErrorFromErrno();

        return FALSE;
    }

    // POSIX keeps no creation time; the last status change stands in for it.
    if( _creationTime != nullptr )
    {
        *_creationTime = s_makeFileTime( status.st_ctim );
    }

    if( _lastAccessTime != nullptr )
    {
        *_lastAccessTime = s_makeFileTime( status.st_atim );
    }

    if( _lastWriteTime != nullptr )
    {
        *_lastWriteTime = s_makeFileTime( status.st_mtim );
    }

    return TRUE;
}

BOOL FlushFileBuffers( HANDLE _file )
{
    HostFile * file = s_getFile( _file );
    if( file == nullptr )
    {
        return FALSE;
    }

    // fsync pushes the file's data and metadata to storage.
    if( ::fsync( file->descriptor() ) != 0 )
    {
        s_setErrorFromErrno();

        return FALSE;
    }

    return TRUE;
}

DWORD GetFileAttributesW( LPCWSTR _fileName )
{
    std::string path;
    if( s_nativePath( _fileName, path ) == false )
    {
        return INVALID_FILE_ATTRIBUTES;
    }

    struct stat status;
    if( ::stat( path.c_str(), &status ) != 0 )
    {
        s_setErrorFromErrno();

        return INVALID_FILE_ATTRIBUTES;
    }

    // Only three answers are possible: directory, read-only when the owner write bit is clear, or
    // normal.
    if( S_ISDIR( status.st_mode ) )
    {
        return FILE_ATTRIBUTE_DIRECTORY;
    }

    if( (status.st_mode & S_IWUSR) == 0 )
    {
        return FILE_ATTRIBUTE_READONLY;
    }

    return FILE_ATTRIBUTE_NORMAL;
}

BOOL CreateDirectoryW( LPCWSTR _pathName, LPSECURITY_ATTRIBUTES _securityAttributes )
{
    (void)_securityAttributes;

    std::string path;
    if( s_nativePath( _pathName, path ) == false )
    {
        return FALSE;
    }

    if( ::mkdir( path.c_str(), 0777 ) != 0 )
    {
        // A missing parent is a missing path, not a missing file.
        SetLastError( errno == ENOENT ? ERROR_PATH_NOT_FOUND : HostErrorFromErrno( errno ) );

        return FALSE;
    }

    return TRUE;
}

BOOL MoveFileExW( LPCWSTR _existingFileName, LPCWSTR _newFileName, DWORD _flags )
{
    std::string existing;
    std::string target;
    if( s_nativePath( _existingFileName, existing ) == false || s_nativePath( _newFileName, target ) == false )
    {
        return FALSE;
    }

    // Without the replace flag, the file is linked to the new name and then the old name is
    // unlinked, so an existing target makes link fail with EEXIST.
    if( (_flags & MOVEFILE_REPLACE_EXISTING) == 0 )
    {
        // A hard link fails on an existing name, so nothing is replaced on the way.
        if( ::link( existing.c_str(), target.c_str() ) != 0 || ::unlink( existing.c_str() ) != 0 )
        {
            s_setErrorFromErrno();

            return FALSE;
        }
    }
    else if( ::rename( existing.c_str(), target.c_str() ) != 0 )
    {
        s_setErrorFromErrno();

        return FALSE;
    }

    if( (_flags & MOVEFILE_WRITE_THROUGH) != 0 )
    {
        // Syncing the directory that holds the new name makes the rename itself durable: "a/b"
        // gives "a", "/b" gives "/", and "b" gives "."; failures here are ignored.
        std::string::size_type separator = target.find_last_of( '/' );
        std::string folder = separator == std::string::npos ? std::string( "." ) : (separator == 0 ? std::string( "/" ) : target.substr( 0, separator ));

        int descriptor = ::open( folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC );
        if( descriptor >= 0 )
        {
            ::fsync( descriptor );
            ::close( descriptor );
        }
    }

    return TRUE;
}

DWORD GetCurrentDirectoryW( DWORD _bufferLength, LPWSTR _buffer )
{
    std::string native;

    // Starts at PATH_MAX and doubles while getcwd reports ERANGE, then trims the string at its
    // terminator.
    for( size_t capacity = PATH_MAX;; capacity *= 2 )
    {
        native.resize( capacity );

        if( ::getcwd( &native[0], capacity ) != nullptr )
        {
            native.resize( std::char_traits<char>::length( native.c_str() ) );

            break;
        }

        if( errno != ERANGE )
        {
            s_setErrorFromErrno();

            return 0;
        }
    }

    std::u16string wide;
    if( HostPath::toWide( native, wide ) == false )
    {
        SetLastError( ERROR_NO_UNICODE_TRANSLATION );

        return 0;
    }

    // A null or short buffer returns the size needed, counting the terminator; success returns the
    // length without it, so "/tmp" needs 5 and returns 4.
    if( _buffer == nullptr || wide.size() + 1 > _bufferLength )
    {
        return static_cast<DWORD>(wide.size() + 1);
    }

    wide.copy( _buffer, wide.size() );
    _buffer[wide.size()] = 0;

    return static_cast<DWORD>(wide.size());
}

BOOL SetCurrentDirectoryW( LPCWSTR _pathName )
{
    std::string path;
    // Unlike s_nativePath, this does not reject an empty converted path here; chdir reports it
    // instead.
    if( HostPath::toNative( _pathName, path ) == false )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return FALSE;
    }

    if( ::chdir( path.c_str() ) != 0 )
    {
        s_setErrorFromErrno();

        return FALSE;
    }

    return TRUE;
}

DWORD GetShortPathNameW( LPCWSTR _longPath, LPWSTR _shortPath, DWORD _bufferLength )
{
    std::string native;
    if( _longPath == nullptr || HostPath::toNative( _longPath, native ) == false )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return 0;
    }

    // The long path is returned as it is, but only once it exists.
    struct stat status;
    if( ::stat( native.c_str(), &status ) != 0 )
    {
        SetLastError( ERROR_FILE_NOT_FOUND );

        return 0;
    }

    // The length is in WCHARs of the original wide path, not of the native one.
    size_t length = HostPath::length( _longPath );

    // The same size convention as GetCurrentDirectoryW: the space needed includes the terminator.
    if( _shortPath == nullptr || _bufferLength < length + 1 )
    {
        return static_cast<DWORD>(length + 1);
    }

    // The two may be one buffer.
    std::memmove( _shortPath, _longPath, length * sizeof( WCHAR ) );
    _shortPath[length] = 0;

    return static_cast<DWORD>(length);
}
