/*
 * Defines the platform's basic integer, character, string and pointer typedefs at fixed widths,
 * along with the boolean and handle constants, the HRESULT success tests, and a few plain structs
 * for counters, file times, rectangles and points.
 */
#pragma once

// The basic types, constants and result codes of the platform the engine was written for,
// with their original widths. Every header of the stand-in layer builds on these.

#include "Host/HandleTypes.h"

#include <cstddef>
#include <cstdint>

typedef std::uint8_t BYTE;
typedef std::int16_t SHORT;
// Fixed at 32 bits with std::uint32_t rather than long, which is 64 bits on 64-bit Linux.
typedef std::uint32_t DWORD;
typedef std::uint64_t DWORD64;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef std::int64_t LONGLONG;
typedef std::uint64_t ULONGLONG;
typedef std::int32_t INT;
// BOOL is a plain int, so TRUE and FALSE are not the only values it can hold; callers elsewhere
// compare against FALSE.
typedef int BOOL;
typedef float FLOAT;
typedef char CHAR;
typedef void VOID;
typedef void * LPVOID;
typedef const void * LPCVOID;
typedef CHAR * LPSTR;
typedef const CHAR * LPCSTR;
typedef WCHAR * LPWSTR;
typedef const WCHAR * LPCWSTR;
typedef DWORD * LPDWORD;
typedef LONG * PLONG;
typedef std::int32_t HRESULT;
typedef std::intptr_t INT_PTR;
// Pointer-sized, so a handle value or a mask of one bit per processor fits.
typedef std::uintptr_t ULONG_PTR;
typedef ULONG_PTR SIZE_T;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// The same value as the pseudo handle that GetCurrentProcess returns.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))
#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu

#define S_OK (static_cast<HRESULT>(0))
#define S_FALSE (static_cast<HRESULT>(1))
// Any HRESULT with the sign bit clear counts as success, so S_FALSE passes SUCCEEDED.
#define SUCCEEDED( hr ) ((static_cast<HRESULT>(hr)) >= 0)
#define FAILED( hr ) ((static_cast<HRESULT>(hr)) < 0)

typedef union _LARGE_INTEGER
{
    struct
    {
        // LowPart lies first, so it aliases the low half of QuadPart only on a little-endian host.
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER;

typedef struct _FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;

typedef struct tagRECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT;

typedef struct tagPOINT
{
    LONG x;
    LONG y;
} POINT;
