#pragma once

#include "Host/Types.h"
#include "Host/Files/FileApi.h"

// Read-only mappings of whole files over mmap. A mapping keeps its own hold on the file, and
// a view stays valid after the mapping's handle is closed, until it is unmapped.

#define PAGE_READONLY 0x02u
#define FILE_MAP_READ 0x0004u

HANDLE CreateFileMappingW( HANDLE _file, LPSECURITY_ATTRIBUTES _attributes, DWORD _protect, DWORD _maximumSizeHigh, DWORD _maximumSizeLow, LPCWSTR _name );
LPVOID MapViewOfFile( HANDLE _fileMappingObject, DWORD _desiredAccess, DWORD _fileOffsetHigh, DWORD _fileOffsetLow, SIZE_T _numberOfBytesToMap );
BOOL UnmapViewOfFile( LPCVOID _baseAddress );
