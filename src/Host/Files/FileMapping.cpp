/*
 * Offers read-only file mappings over mmap. CreateFileMappingW checks a HostFile handle and wraps
 * a duplicate of its descriptor together with the file's size at that moment. MapViewOfFile maps a
 * page-aligned range of that mapping and records the view's length in a shared table.
 * UnmapViewOfFile looks the length up by address to call munmap, so a view outlives both the file
 * and mapping handles until it is unmapped.
 */
#include "Host/Files/FileMapping.h"
#include "Host/Files/HostFile.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <cerrno>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // A mapping holds its own descriptor, so closing the file's handle leaves it usable.
    class HostFileMapping
        : public HostHandle
    {
    public:
        // Takes ownership of _descriptor, which the destructor closes; _size bounds every view
        // made from this mapping.
        HostFileMapping( int _descriptor, std::uint64_t _size )
            : m_descriptor( _descriptor )
            , m_size( _size )
        {
        }

        ~HostFileMapping() override
        {
            ::close( m_descriptor );
        }

    public:
        int descriptor() const
        {
            return m_descriptor;
        }

        std::uint64_t size() const
        {
            return m_size;
        }

    private:
        int m_descriptor;
        // Fixed at creation, so a file that grows later still maps only this many bytes.
        std::uint64_t m_size;
    };

    // munmap needs the length of the view; the platform's call takes only its address.
    std::mutex s_viewsMutex;
    // Keyed by each base address mmap returned and guarded by s_viewsMutex for calls from several
    // threads.
    std::map<const void *, size_t> s_views;
}

HANDLE CreateFileMappingW( HANDLE _file, LPSECURITY_ATTRIBUTES _attributes, DWORD _protect, DWORD _maximumSizeHigh, DWORD _maximumSizeLow, LPCWSTR _name )
{
    (void)_attributes;

    HostFile * file = HostHandle::cast<HostFile>( _file );
    if( file == nullptr )
    {
        SetLastError( ERROR_INVALID_HANDLE );

        return nullptr;
    }

    // Only read-only, unnamed mappings of the file's own size are offered.
    if( _protect != PAGE_READONLY || _maximumSizeHigh != 0 || _maximumSizeLow != 0 || _name != nullptr )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return nullptr;
    }

    struct stat status;
    if( ::fstat( file->descriptor(), &status ) != 0 )
    {
        SetLastError( HostErrorFromErrno( errno ) );

        return nullptr;
    }

    // An empty file would leave no offset passing MapViewOfFile's offset < size check, so it is
    // refused at once.
    if( status.st_size == 0 )
    {
        SetLastError( ERROR_FILE_INVALID );

        return nullptr;
    }

    // A duplicate rather than the file's own descriptor, so closing the file's handle leaves the
    // mapping's descriptor open; CLOEXEC keeps it out of child processes.
    int descriptor = ::fcntl( file->descriptor(), F_DUPFD_CLOEXEC, 0 );
    if( descriptor == -1 )
    {
        SetLastError( HostErrorFromErrno( errno ) );

        return nullptr;
    }

    SetLastError( ERROR_SUCCESS );

    // Casting to HostHandle* first matches HostHandle::cast, which static_casts the void* back to
    // HostHandle before its dynamic_cast.
    return static_cast<HostHandle *>(new HostFileMapping( descriptor, static_cast<std::uint64_t>(status.st_size) ));
}

LPVOID MapViewOfFile( HANDLE _fileMappingObject, DWORD _desiredAccess, DWORD _fileOffsetHigh, DWORD _fileOffsetLow, SIZE_T _numberOfBytesToMap )
{
    HostFileMapping * mapping = HostHandle::cast<HostFileMapping>( _fileMappingObject );
    if( mapping == nullptr )
    {
        SetLastError( ERROR_INVALID_HANDLE );

        return nullptr;
    }

    if( _desiredAccess != FILE_MAP_READ )
    {
        SetLastError( ERROR_ACCESS_DENIED );

        return nullptr;
    }

    std::uint64_t offset = (static_cast<std::uint64_t>(_fileOffsetHigh) << 32) | _fileOffsetLow;
    std::uint64_t pageSize = static_cast<std::uint64_t>(::sysconf( _SC_PAGESIZE ));

    // mmap needs a page-aligned offset: with 4096-byte pages 8192 passes and 100 fails; an offset
    // at or past the end maps nothing.
    if( offset % pageSize != 0 || offset >= mapping->size() )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return nullptr;
    }

    // Zero means the rest of the file: a 10000-byte file viewed from 4096 maps 5904 bytes.
    std::uint64_t length = _numberOfBytesToMap == 0 ? mapping->size() - offset : _numberOfBytesToMap;

    // Compared by subtraction so that offset + length cannot overflow; offset < size already
    // holds.
    if( length > mapping->size() - offset )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return nullptr;
    }

    void * view = ::mmap( nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, mapping->descriptor(), static_cast<off_t>(offset) );

    if( view == MAP_FAILED )
    {
        SetLastError( HostErrorFromErrno( errno ) );

        return nullptr;
    }

    {
        std::lock_guard<std::mutex> lock( s_viewsMutex );
        s_views[view] = static_cast<size_t>(length);
    }

    SetLastError( ERROR_SUCCESS );

    return view;
}

BOOL UnmapViewOfFile( LPCVOID _baseAddress )
{
    size_t length = 0;

    {
        std::lock_guard<std::mutex> lock( s_viewsMutex );

        // Only an address MapViewOfFile returned is found; an address inside a view, or one
        // already unmapped, fails.
        auto found = s_views.find( _baseAddress );
        if( found == s_views.end() )
        {
            SetLastError( ERROR_INVALID_PARAMETER );

            return FALSE;
        }

        length = found->second;
        s_views.erase( found );
    }

    if( ::munmap( const_cast<void *>(_baseAddress), length ) != 0 )
    {
        SetLastError( HostErrorFromErrno( errno ) );

        return FALSE;
    }

    return TRUE;
}
