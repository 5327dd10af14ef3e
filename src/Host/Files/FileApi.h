#pragma once

#include "Host/Types.h"

// Files and folders over POSIX. Paths are UTF-16 and may use either separator; share modes
// are accepted and ignored, as POSIX files are not locked against other openers.

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131u
#endif
#ifndef ERROR_FILE_INVALID
#define ERROR_FILE_INVALID 1006u
#endif

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

typedef struct _SECURITY_ATTRIBUTES
{
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, * LPSECURITY_ATTRIBUTES;

typedef struct _OVERLAPPED OVERLAPPED, * LPOVERLAPPED;

// A folder cannot be opened as a file: it fails with ERROR_ACCESS_DENIED.
HANDLE CreateFileW( LPCWSTR _fileName, DWORD _desiredAccess, DWORD _shareMode, LPSECURITY_ATTRIBUTES _securityAttributes, DWORD _creationDisposition, DWORD _flagsAndAttributes, HANDLE _templateFile );

// Reads until the count is met or the file ends; fewer bytes only at the end of the file.
BOOL ReadFile( HANDLE _file, LPVOID _buffer, DWORD _numberOfBytesToRead, LPDWORD _numberOfBytesRead, LPOVERLAPPED _overlapped );

// Writes the whole block or fails; the count tells how much reached the file.
BOOL WriteFile( HANDLE _file, LPCVOID _buffer, DWORD _numberOfBytesToWrite, LPDWORD _numberOfBytesWritten, LPOVERLAPPED _overlapped );

// From now on a write past the process's file-size limit (ulimit -f) fails, as one on a full
// disk does, instead of ending the process (SIGXFSZ). The program's entry calls it first.
void HostFailWritesPastFileSizeLimit();

DWORD SetFilePointer( HANDLE _file, LONG _distanceToMove, PLONG _distanceToMoveHigh, DWORD _moveMethod );
DWORD GetFileSize( HANDLE _file, LPDWORD _fileSizeHigh );
BOOL GetFileTime( HANDLE _file, FILETIME * _creationTime, FILETIME * _lastAccessTime, FILETIME * _lastWriteTime );
BOOL FlushFileBuffers( HANDLE _file );

DWORD GetFileAttributesW( LPCWSTR _fileName );

BOOL CreateDirectoryW( LPCWSTR _pathName, LPSECURITY_ATTRIBUTES _securityAttributes );

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

// Renames a file in one step: a reader sees the old file or the new one, never a mix. Without
// MOVEFILE_REPLACE_EXISTING an existing target fails with ERROR_ALREADY_EXISTS; with
// MOVEFILE_WRITE_THROUGH the rename has reached the disk when the call returns.
BOOL MoveFileExW( LPCWSTR _existingFileName, LPCWSTR _newFileName, DWORD _flags );

// The answer counts the characters without the terminator, or, when the buffer is too small,
// the characters the buffer needs with the terminator; 0 on failure.
DWORD GetCurrentDirectoryW( DWORD _bufferLength, LPWSTR _buffer );
BOOL SetCurrentDirectoryW( LPCWSTR _pathName );

// The file system keeps no short names: a path that exists is its own short form, copied as
// given. The answer counts as GetCurrentDirectoryW's does; 0 with ERROR_FILE_NOT_FOUND for a
// path that does not exist.
DWORD GetShortPathNameW( LPCWSTR _longPath, LPWSTR _shortPath, DWORD _bufferLength );
