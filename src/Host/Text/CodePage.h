#pragma once

#include "Host/Types.h"

// Text conversion between UTF-8 and UTF-16 as the platform's code-page calls do it. Only the
// UTF-8 code page is offered.
//
// A count of -1 takes the input up to and including its terminating zero, which is then
// converted and counted too; a count of 0 is refused. An output capacity of 0 only measures:
// the result is the number of units the conversion needs. A result of 0 means failure, with
// the reason in GetLastError: ERROR_INVALID_PARAMETER, ERROR_INVALID_FLAGS,
// ERROR_INSUFFICIENT_BUFFER (nothing is written then) or ERROR_NO_UNICODE_TRANSLATION.

#define CP_UTF8 65001u

#define MB_ERR_INVALID_CHARS 0x00000008u

#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004u
#endif

typedef BOOL * LPBOOL;

// Ill-formed UTF-8 fails with ERROR_NO_UNICODE_TRANSLATION; the flags must be
// MB_ERR_INVALID_CHARS, as replacing bad input is not offered.
int MultiByteToWideChar( UINT _codePage, DWORD _flags, LPCSTR _multiByte, int _multiByteCount, LPWSTR _wideChar, int _wideCharCount );

// The flags must be 0; an unpaired surrogate becomes U+FFFD. No default character may be given.
int WideCharToMultiByte( UINT _codePage, DWORD _flags, LPCWSTR _wideChar, int _wideCharCount, LPSTR _multiByte, int _multiByteCount, LPCSTR _defaultChar, LPBOOL _usedDefaultChar );
