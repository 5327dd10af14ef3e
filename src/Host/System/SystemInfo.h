#pragma once

#include "Host/Types.h"

// The system's version and memory, as the engine logs them at start-up.

#define VER_PLATFORM_WIN32_WINDOWS 1u
#define VER_PLATFORM_WIN32_NT 2u

typedef struct _OSVERSIONINFOW
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
} OSVERSIONINFOW, * LPOSVERSIONINFOW;

// The kernel's release numbers (major.minor.patch) and, as the service-pack text, the system's
// name and release. The platform is an NT kind. dwOSVersionInfoSize must be the structure's size.
BOOL GetVersionExW( LPOSVERSIONINFOW _versionInformation );

typedef ULONGLONG DWORDLONG;

typedef struct _MEMORYSTATUSEX
{
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORDLONG ullTotalPhys;
    DWORDLONG ullAvailPhys;
    DWORDLONG ullTotalPageFile;
    DWORDLONG ullAvailPageFile;
    DWORDLONG ullTotalVirtual;
    DWORDLONG ullAvailVirtual;
    DWORDLONG ullAvailExtendedVirtual;
} MEMORYSTATUSEX, * LPMEMORYSTATUSEX;

// Physical memory and, as the page file, memory and swap together (the commit limit's
// counterpart). dwLength must be the structure's size.
BOOL GlobalMemoryStatusEx( LPMEMORYSTATUSEX _buffer );
