#pragma once

#include "Host/Window/WindowTypes.h"

// The keys of the keyboard: SDL's scan codes against the platform's virtual-key codes and its
// set-1 scan codes, and the characters of the US layout.
class HostKeyTable
{
public:
    struct Key
    {
        UINT virtualKey;
        UINT scanCode;
        bool extended;
    };

public:
    // False for a key the platform has no code for. Letters follow SDL's key code, so that they
    // keep the letter the layout puts on the key, as the platform's codes do.
    static bool fromSDL( int _scanCode, int _keyCode, Key & _key );

    // 0 when the key has no scan code.
    static UINT getScanCode( UINT _virtualKey );

    // 0 when the key gives no character with that key state.
    static WCHAR getCharacter( UINT _virtualKey, const BYTE * _keyState );
};
