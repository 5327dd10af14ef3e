/*
 * Answers keyboard queries from HostKeyTable's fixed mappings and the key states held by
 * HostInputState; layout handles, thread ids, scan codes and flags passed in are ignored.
 * GetKeyboardState reads the states as of the last message taken, GetAsyncKeyState the states now,
 * so the two can differ while input waits in the queue.
 */
#include "Host/Window/KeyboardApi.h"
#include "Host/Window/HostInputState.h"
#include "Host/Window/HostKeyTable.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <cstdint>
#include <cstring>

namespace
{
    // The platform's handle of the US layout: language and device both 0x0409.
    const std::uintptr_t s_usLayout = 0x04090409u;
}

HKL GetKeyboardLayout( DWORD _threadId )
{
    (void)_threadId;

    // The same handle is returned for every thread.
    return reinterpret_cast<HKL>(s_usLayout);
}

UINT MapVirtualKeyExW( UINT _code, UINT _mapType, HKL _layout )
{
    (void)_layout;

    // Other map types give 0, the same as a key without a scan code.
    if( _mapType != MAPVK_VK_TO_VSC )
    {
        return 0;
    }

    return HostKeyTable::getScanCode( _code );
}

BOOL GetKeyboardState( BYTE * _keyState )
{
    if( _keyState == nullptr )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return FALSE;
    }

    // Exactly 256 bytes are written, so the buffer must hold that many.
    std::memcpy( _keyState, HostInputState::get().getMessageKeys(), 256 );

    return TRUE;
}

int ToUnicodeEx( UINT _virtualKey, UINT _scanCode, const BYTE * _keyState, LPWSTR _buffer, int _bufferSize, UINT _flags, HKL _layout )
{
    (void)_scanCode;
    (void)_flags;
    (void)_layout;

    // Nothing is written to the buffer on these inputs.
    if( _keyState == nullptr || _buffer == nullptr || _bufferSize <= 0 )
    {
        return 0;
    }

    WCHAR character = HostKeyTable::getCharacter( _virtualKey, _keyState );
    if( character == 0 )
    {
        return 0;
    }

    _buffer[0] = character;
    // The terminator is written only when there is room; a one-element buffer gets the character
    // alone.
    if( _bufferSize > 1 )
    {
        _buffer[1] = 0;
    }

    return 1;
}

SHORT GetAsyncKeyState( int _virtualKey )
{
    // Codes outside 0 to 255 read as up instead of indexing past the key states.
    if( _virtualKey < 0 || _virtualKey > 0xFF )
    {
        return 0;
    }

    if( HostInputState::get().isCurrentKeyDown( static_cast<UINT>(_virtualKey) ) == false )
    {
        return 0;
    }

    // As a SHORT this is negative, so a test for a value below zero sees the key down; the low bit
    // is never set.
    return static_cast<SHORT>(0x8000);
}
