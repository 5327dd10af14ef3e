/*
 * Gives error codes their texts for FormatMessageW. s_errorText resolves a code in one of two
 * ways: codes carrying s_errnoCodeFlag hold an errno value and take strerror's text, and the rest
 * are looked up in s_errorTexts. FormatMessageW accepts only system messages in a buffer it
 * allocates: it adds a line break, converts the text to UTF-16 and hands back malloc'd memory,
 * which LocalFree releases with free.
 */
#include "Host/System/ErrorText.h"
#include "Host/Files/FileApi.h"
#include "Host/Files/HostPath.h"
#include "Host/Kernel/ErrorHandlingApi.h"
#include "Host/Library/LibraryApi.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    // A null text means the entry's errnoValue is passed to strerror instead.
    struct ErrorText
    {
        DWORD code;
        int errnoValue;
        const char * text;
    };

    // Codes that stand for an errno value take its text; the others carry their own.
    const ErrorText s_errorTexts[] = {
        {ERROR_SUCCESS, 0, "The operation completed successfully."},
        {ERROR_FILE_NOT_FOUND, ENOENT, nullptr},
        {ERROR_PATH_NOT_FOUND, 0, "The path was not found."},
        {ERROR_ACCESS_DENIED, EACCES, nullptr},
        {ERROR_INVALID_HANDLE, EBADF, nullptr},
        {ERROR_NOT_ENOUGH_MEMORY, ENOMEM, nullptr},
        {ERROR_INVALID_DATA, 0, "The data is invalid."},
        {ERROR_HANDLE_EOF, 0, "Reached the end of the file."},
        {ERROR_FILE_EXISTS, EEXIST, nullptr},
        {ERROR_INVALID_PARAMETER, EINVAL, nullptr},
        {ERROR_INSUFFICIENT_BUFFER, 0, "The data area passed is too small."},
        {ERROR_MOD_NOT_FOUND, 0, "The library was not found."},
        {ERROR_PROC_NOT_FOUND, 0, "The procedure was not found in the library."},
        {ERROR_NEGATIVE_SEEK, 0, "An attempt was made to move the file pointer before the beginning of the file."},
        {ERROR_ALREADY_EXISTS, EEXIST, nullptr},
        {ERROR_BAD_EXE_FORMAT, 0, "The file is not a library this program can load."},
        {ERROR_FILE_INVALID, 0, "The file cannot be mapped."},
        {ERROR_NO_UNICODE_TRANSLATION, 0, "The text is not valid Unicode."},
    };

    // Codes made from an errno value that has no code of its own (see HostErrorFromErrno).
    const DWORD s_errnoCodeFlag = 0x20000000u;

    // A flagged code keeps the errno value in its low bits: 0x20000005 gives strerror(5); a value
    // of 0 or above 4095 has no text. Others are searched linearly and the first match wins;
    // ERROR_FILE_EXISTS and ERROR_ALREADY_EXISTS both give EEXIST's text.
    bool s_errorText( DWORD _code, std::string & _text )
    {
        if( (_code & s_errnoCodeFlag) != 0 )
        {
            int value = static_cast<int>(_code & ~s_errnoCodeFlag);

            if( value <= 0 || value > 4095 )
            {
                return false;
            }

            _text = std::strerror( value );

            return true;
        }

        for( const ErrorText & entry : s_errorTexts )
        {
            if( entry.code != _code )
            {
                continue;
            }

            _text = entry.text != nullptr ? entry.text : std::strerror( entry.errnoValue );

            return true;
        }

        return false;
    }
}

// _source, _languageId, _size and _arguments are ignored; both FROM_SYSTEM and ALLOCATE_BUFFER
// must be set, otherwise ERROR_INVALID_PARAMETER.
DWORD FormatMessageW( DWORD _flags, LPCVOID _source, DWORD _messageId, DWORD _languageId, LPWSTR _buffer, DWORD _size, void * _arguments )
{
    (void)_source;
    (void)_languageId;
    (void)_size;
    (void)_arguments;

    if( (_flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (_flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) == 0 || _buffer == nullptr )
    {
        SetLastError( ERROR_INVALID_PARAMETER );

        return 0;
    }

    // _buffer really points at an LPWSTR; it is nulled first so that every later failure leaves
    // the caller a null pointer.
    LPWSTR * out = reinterpret_cast<LPWSTR *>(_buffer);
    *out = nullptr;

    std::string text;
    if( s_errorText( _messageId, text ) == false )
    {
        SetLastError( ERROR_MR_MID_NOT_FOUND );

        return 0;
    }

    text += "\n";

    std::u16string wide;
    if( HostPath::toWide( text, wide ) == false )
    {
        SetLastError( ERROR_NO_UNICODE_TRANSLATION );

        return 0;
    }

    // Allocated with malloc so that LocalFree's free releases it.
    LPWSTR memory = static_cast<LPWSTR>(std::malloc( (wide.size() + 1) * sizeof( WCHAR ) ));
    if( memory == nullptr )
    {
        SetLastError( ERROR_NOT_ENOUGH_MEMORY );

        return 0;
    }

    wide.copy( memory, wide.size() );
    memory[wide.size()] = 0;

    *out = memory;

    // Counts the added line break but not the terminator: "The data is invalid." answers 21.
    return static_cast<DWORD>(wide.size());
}

// Always answers null; freeing a null pointer does nothing.
HLOCAL LocalFree( HLOCAL _memory )
{
    std::free( _memory );

    return nullptr;
}
