#pragma once

#include "Host/Types.h"

// The system's texts for error codes, from the C library's strerror where the code came from
// an errno value, and from the stand-in's own table for the codes it sets itself.

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u

#define LANG_NEUTRAL 0x00u
#define SUBLANG_DEFAULT 0x01u
#define MAKELANGID( primary, sub ) ((static_cast<WORD>(sub) << 10) | static_cast<WORD>(primary))
#define LANG_USER_DEFAULT MAKELANGID( LANG_NEUTRAL, SUBLANG_DEFAULT )

#ifndef ERROR_MR_MID_NOT_FOUND
#define ERROR_MR_MID_NOT_FOUND 317u
#endif

typedef HANDLE HLOCAL;

// Only system texts into a buffer it allocates: _buffer is then the address of an LPWSTR,
// which receives the text, ended by a line break; LocalFree releases it. Answers the length
// without the terminator, or 0 when the code has no text.
DWORD FormatMessageW( DWORD _flags, LPCVOID _source, DWORD _messageId, DWORD _languageId, LPWSTR _buffer, DWORD _size, void * _arguments );

HLOCAL LocalFree( HLOCAL _memory );
