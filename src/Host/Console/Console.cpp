/*
 * The platform's console calls are emulated over the process's standard file descriptors.
 * GetStdHandle hands out one of three process-lifetime handle objects that wrap descriptors 0 to
 * 2. The other calls take a handle only if it casts to that type, is not standard input, and has
 * an open descriptor. Buffer size and text attribute are file-scope state shared by every handle.
 * GetConsoleScreenBufferInfo reports the stored size with a fixed window and cursor, and an
 * attribute change can emit a colour sequence.
 */
#include "Host/Console/Console.h"

#include "Host/Kernel/HostHandle.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    class HostConsoleHandle
        : public HostHandle
    {
    public:
        explicit HostConsoleHandle( int _descriptor )
            : m_descriptor( _descriptor )
        {
        }

        int getDescriptor() const
        {
            return m_descriptor;
        }

    private:
        int m_descriptor;
    };

    // The standard handles live as long as the process; closing them is not something the engine does.
    HostConsoleHandle * s_standardHandle( int _descriptor )
    {
        // The three objects are made on the first call only. The array is indexed by descriptor
        // number, so STDIN_FILENO, STDOUT_FILENO and STDERR_FILENO select slots 0, 1 and 2.
        static HostConsoleHandle * s_handles[3] = {
            new HostConsoleHandle( STDIN_FILENO ),
            new HostConsoleHandle( STDOUT_FILENO ),
            new HostConsoleHandle( STDERR_FILENO )
        };

        return s_handles[_descriptor];
    }

    // Starts as white, so a first SetConsoleTextAttribute with white returns early and writes
    // nothing.
    constexpr WORD s_defaultAttributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

    WORD s_attributes = s_defaultAttributes;
    COORD s_bufferSize = {80, 300};

    bool s_isOpen( int _descriptor )
    {
        // F_GETFD returns -1 for a descriptor that is not open, so this tests the descriptor
        // without touching the stream.
        return fcntl( _descriptor, F_GETFD ) != -1;
    }

    HostConsoleHandle * s_outputHandle( HANDLE _console )
    {
        HostConsoleHandle * handle = HostHandle::cast<HostConsoleHandle>( _console );
        // A null cast result, standard input, or a closed descriptor all count as no output
        // console for the calls below.
        if( handle == nullptr || handle->getDescriptor() == STDIN_FILENO || s_isOpen( handle->getDescriptor() ) == false )
        {
            return nullptr;
        }

        return handle;
    }
}

HANDLE GetStdHandle( DWORD _stdHandle )
{
    switch( _stdHandle )
    {
    case STD_INPUT_HANDLE:
        return s_standardHandle( STDIN_FILENO );
    case STD_OUTPUT_HANDLE:
        return s_standardHandle( STDOUT_FILENO );
    case STD_ERROR_HANDLE:
        return s_standardHandle( STDERR_FILENO );
    default:
        break;
    }

    // Any selector other than the three standard ones ends here with an error code.
    SetLastError( ERROR_INVALID_PARAMETER );

    return INVALID_HANDLE_VALUE;
}

BOOL AttachConsole( DWORD _processId )
{
    if( _processId != ATTACH_PARENT_PROCESS )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return FALSE;
    }

    // Attaching succeeds exactly when standard output is open; nothing is opened or changed.
    if( s_isOpen( STDOUT_FILENO ) == false )
    {
        SetLastError( ERROR_INVALID_HANDLE );
        return FALSE;
    }

    return TRUE;
}

BOOL AllocConsole()
{
    // Fails on every call, because there is no console of the process's own to create.
    SetLastError( ERROR_ACCESS_DENIED );

    return FALSE;
}

BOOL FreeConsole()
{
    // Succeeds without doing anything, since nothing was allocated.
    return TRUE;
}

BOOL GetConsoleScreenBufferInfo( HANDLE _console, CONSOLE_SCREEN_BUFFER_INFO * _info )
{
    if( s_outputHandle( _console ) == nullptr || _info == nullptr )
    {
        SetLastError( ERROR_INVALID_HANDLE );
        return FALSE;
    }

    _info->dwSize = s_bufferSize;
    _info->dwCursorPosition = COORD{0, 0};
    _info->wAttributes = s_attributes;
    // The window spans the full buffer width and rows 0 to 24: with the default width of 80, Right
    // is 79 and Bottom 24. The cursor is always reported at 0,0.
    _info->srWindow = SMALL_RECT{0, 0, static_cast<SHORT>(s_bufferSize.X - 1), 24};
    _info->dwMaximumWindowSize = COORD{s_bufferSize.X, 25};

    return TRUE;
}

BOOL SetConsoleScreenBufferSize( HANDLE _console, COORD _size )
{
    if( s_outputHandle( _console ) == nullptr || _size.X <= 0 || _size.Y <= 0 )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return FALSE;
    }

    // Only stored, and later reported by GetConsoleScreenBufferInfo; nothing reaches the terminal.
    s_bufferSize = _size;

    return TRUE;
}

const char * HostConsoleColourSequence( WORD _attributes )
{
    static const char * const s_sequences[16] = {
        "\x1b[30m", "\x1b[34m", "\x1b[32m", "\x1b[36m", "\x1b[31m", "\x1b[35m", "\x1b[33m", "\x1b[0m",
        "\x1b[90m", "\x1b[94m", "\x1b[92m", "\x1b[96m", "\x1b[91m", "\x1b[95m", "\x1b[93m", "\x1b[97m"
    };

    // Only the low four bits pick an entry, and higher attribute bits are ignored: FOREGROUND_RED
    // | FOREGROUND_INTENSITY is 4 + 8 = 12, and red, green and blue together give 7.
    return s_sequences[_attributes & 0x0F];
}

BOOL SetConsoleTextAttribute( HANDLE _console, WORD _attributes )
{
    if( s_outputHandle( _console ) == nullptr )
    {
        SetLastError( ERROR_INVALID_HANDLE );
        return FALSE;
    }

    // Repeating the current attribute writes no escape sequence, so colour codes are not repeated
    // on every log line.
    if( _attributes == s_attributes )
    {
        return TRUE;
    }

    // Stored before the terminal check, so GetConsoleScreenBufferInfo reports the new attribute
    // even when output is redirected.
    s_attributes = _attributes;

    // The attribute belongs to the console, and the text goes to standard output: colour it
    // there, and only on a terminal, so that redirected output stays plain text.
    if( isatty( STDOUT_FILENO ) == 1 )
    {
        std::fputs( HostConsoleColourSequence( _attributes ), stdout );
    }

    return TRUE;
}
