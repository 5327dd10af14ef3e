#pragma once

#include "Host/Kernel/HostHandle.h"

// The tool-help snapshot of the running processes, read from /proc when it is taken. Only the
// process list is offered; each entry has its id, its parent's id, its thread count and its
// name (the kernel's short command name).

#define TH32CS_SNAPPROCESS 0x00000002u
#define TH32CS_SNAPTHREAD 0x00000004u

typedef struct tagPROCESSENTRY32W
{
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    ULONG_PTR th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH];
} PROCESSENTRY32W;

// INVALID_HANDLE_VALUE on failure; closed with CloseHandle.
HANDLE CreateToolhelp32Snapshot( DWORD _flags, DWORD _processId );

// dwSize must be the structure's size. FALSE past the last entry (ERROR_NO_MORE_FILES).
BOOL Process32FirstW( HANDLE _snapshot, PROCESSENTRY32W * _entry );
BOOL Process32NextW( HANDLE _snapshot, PROCESSENTRY32W * _entry );
