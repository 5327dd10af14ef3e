/*
 * Translates keys between SDL scancodes, virtual-key codes, keyboard scan codes and characters,
 * using fixed tables. fromSDL finds the s_keys row for an SDL scancode and gives the virtual key,
 * the scan code and the extended flag. getScanCode searches the same rows by virtual key, then the
 * sided codes. getCharacter reads the Ctrl, Alt, Shift and Caps Lock bits of a 256-entry key-state
 * table to choose the character a key types. Every lookup is a linear scan of a small constant
 * array.
 */
#include "Host/Window/HostKeyTable.h"
#include "Host/Window/KeyboardApi.h"

#include <SDL2/SDL.h>

namespace
{
    // One key: its SDL scancode, its virtual key and scan code, and whether it is marked extended.
    // The right Ctrl and right Alt differ from the left ones only by this flag, while the right
    // Shift differs by its scan code.
    struct KeyEntry
    {
        SDL_Scancode sdl;
        UINT virtualKey;
        UINT scanCode;
        bool extended;
    };

    // Where a code has two keys, the left (or main) one comes first: it gives the scan code of
    // the virtual key.
    const KeyEntry s_keys[] = {
        {SDL_SCANCODE_A, 'A', 0x1E, false}, {SDL_SCANCODE_B, 'B', 0x30, false}, {SDL_SCANCODE_C, 'C', 0x2E, false},
        {SDL_SCANCODE_D, 'D', 0x20, false}, {SDL_SCANCODE_E, 'E', 0x12, false}, {SDL_SCANCODE_F, 'F', 0x21, false},
        {SDL_SCANCODE_G, 'G', 0x22, false}, {SDL_SCANCODE_H, 'H', 0x23, false}, {SDL_SCANCODE_I, 'I', 0x17, false},
        {SDL_SCANCODE_J, 'J', 0x24, false}, {SDL_SCANCODE_K, 'K', 0x25, false}, {SDL_SCANCODE_L, 'L', 0x26, false},
        {SDL_SCANCODE_M, 'M', 0x32, false}, {SDL_SCANCODE_N, 'N', 0x31, false}, {SDL_SCANCODE_O, 'O', 0x18, false},
        {SDL_SCANCODE_P, 'P', 0x19, false}, {SDL_SCANCODE_Q, 'Q', 0x10, false}, {SDL_SCANCODE_R, 'R', 0x13, false},
        {SDL_SCANCODE_S, 'S', 0x1F, false}, {SDL_SCANCODE_T, 'T', 0x14, false}, {SDL_SCANCODE_U, 'U', 0x16, false},
        {SDL_SCANCODE_V, 'V', 0x2F, false}, {SDL_SCANCODE_W, 'W', 0x11, false}, {SDL_SCANCODE_X, 'X', 0x2D, false},
        {SDL_SCANCODE_Y, 'Y', 0x15, false}, {SDL_SCANCODE_Z, 'Z', 0x2C, false},

        {SDL_SCANCODE_1, '1', 0x02, false}, {SDL_SCANCODE_2, '2', 0x03, false}, {SDL_SCANCODE_3, '3', 0x04, false},
        {SDL_SCANCODE_4, '4', 0x05, false}, {SDL_SCANCODE_5, '5', 0x06, false}, {SDL_SCANCODE_6, '6', 0x07, false},
        {SDL_SCANCODE_7, '7', 0x08, false}, {SDL_SCANCODE_8, '8', 0x09, false}, {SDL_SCANCODE_9, '9', 0x0A, false},
        {SDL_SCANCODE_0, '0', 0x0B, false},

        {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
        {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
        {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
        {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
        {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
        {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
        {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
        {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
        {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
        {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
        {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0x2B, false},
        {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
        {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
        {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
        {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
        {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
        {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
        {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
        {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},

        {SDL_SCANCODE_F1, VK_F1, 0x3B, false}, {SDL_SCANCODE_F2, VK_F2, 0x3C, false}, {SDL_SCANCODE_F3, VK_F3, 0x3D, false},
        {SDL_SCANCODE_F4, VK_F4, 0x3E, false}, {SDL_SCANCODE_F5, VK_F5, 0x3F, false}, {SDL_SCANCODE_F6, VK_F6, 0x40, false},
        {SDL_SCANCODE_F7, VK_F7, 0x41, false}, {SDL_SCANCODE_F8, VK_F8, 0x42, false}, {SDL_SCANCODE_F9, VK_F9, 0x43, false},
        {SDL_SCANCODE_F10, VK_F10, 0x44, false}, {SDL_SCANCODE_F11, VK_F11, 0x57, false}, {SDL_SCANCODE_F12, VK_F12, 0x58, false},
        {SDL_SCANCODE_F13, VK_F13, 0x64, false}, {SDL_SCANCODE_F14, VK_F14, 0x65, false}, {SDL_SCANCODE_F15, VK_F15, 0x66, false},
        {SDL_SCANCODE_F16, VK_F16, 0x67, false}, {SDL_SCANCODE_F17, VK_F17, 0x68, false}, {SDL_SCANCODE_F18, VK_F18, 0x69, false},
        {SDL_SCANCODE_F19, VK_F19, 0x6A, false}, {SDL_SCANCODE_F20, VK_F20, 0x6B, false}, {SDL_SCANCODE_F21, VK_F21, 0x6C, false},
        {SDL_SCANCODE_F22, VK_F22, 0x6D, false}, {SDL_SCANCODE_F23, VK_F23, 0x6E, false}, {SDL_SCANCODE_F24, VK_F24, 0x76, false},

        {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
        {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
        {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
        {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
        {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
        {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
        {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
        {SDL_SCANCODE_END, VK_END, 0x4F, true},
        {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
        {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
        {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
        {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
        {SDL_SCANCODE_UP, VK_UP, 0x48, true},

        {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
        {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
        {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
        {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
        {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
        {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
        {SDL_SCANCODE_KP_1, VK_NUMPAD1, 0x4F, false}, {SDL_SCANCODE_KP_2, VK_NUMPAD2, 0x50, false},
        {SDL_SCANCODE_KP_3, VK_NUMPAD3, 0x51, false}, {SDL_SCANCODE_KP_4, VK_NUMPAD4, 0x4B, false},
        {SDL_SCANCODE_KP_5, VK_NUMPAD5, 0x4C, false}, {SDL_SCANCODE_KP_6, VK_NUMPAD6, 0x4D, false},
        {SDL_SCANCODE_KP_7, VK_NUMPAD7, 0x47, false}, {SDL_SCANCODE_KP_8, VK_NUMPAD8, 0x48, false},
        {SDL_SCANCODE_KP_9, VK_NUMPAD9, 0x49, false}, {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false},
        {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},

        {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
        {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
        {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
        {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
        {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
        {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
        {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
        {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
        {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
    };

    // The sided codes have the scan codes of their keys.
    struct SidedEntry
    {
        UINT virtualKey;
        UINT scanCode;
    };

    // s_keys maps both sides to the plain code, so fromSDL never gives these codes; this list lets
    // getScanCode answer VK_LSHIFT and the like. The two Ctrl codes share 0x1D, and the two Alt
    // codes share 0x38.
    const SidedEntry s_sidedKeys[] = {
        {VK_LSHIFT, 0x2A}, {VK_RSHIFT, 0x36},
        {VK_LCONTROL, 0x1D}, {VK_RCONTROL, 0x1D},
        {VK_LMENU, 0x38}, {VK_RMENU, 0x38},
    };

    // Bit 0x80 of an entry means the key is down. The index is not checked, so callers pass codes
    // up to 0xFF.
    bool s_isDown( const BYTE * _keyState, UINT _virtualKey )
    {
        return (_keyState[_virtualKey] & 0x80) != 0;
    }

    // The two characters of each key that gives one on the US layout: plain and with Shift.
    struct CharacterEntry
    {
        UINT virtualKey;
        WCHAR plain;
        WCHAR shifted;
    };

    // Keys that type the same with Shift, such as the keypad keys and Space, repeat the plain
    // character. Both backslash keys give a backslash, and a bar with Shift.
    const CharacterEntry s_characters[] = {
        {'1', u'1', u'!'}, {'2', u'2', u'@'}, {'3', u'3', u'#'}, {'4', u'4', u'$'}, {'5', u'5', u'%'},
        {'6', u'6', u'^'}, {'7', u'7', u'&'}, {'8', u'8', u'*'}, {'9', u'9', u'('}, {'0', u'0', u')'},
        {VK_OEM_MINUS, u'-', u'_'}, {VK_OEM_PLUS, u'=', u'+'}, {VK_OEM_4, u'[', u'{'}, {VK_OEM_6, u']', u'}'},
        {VK_OEM_5, u'\\', u'|'}, {VK_OEM_102, u'\\', u'|'}, {VK_OEM_1, u';', u':'}, {VK_OEM_7, u'\'', u'"'},
        {VK_OEM_3, u'`', u'~'}, {VK_OEM_COMMA, u',', u'<'}, {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},
        {VK_SPACE, u' ', u' '}, {VK_RETURN, u'\r', u'\r'}, {VK_BACK, u'\b', u'\b'}, {VK_TAB, u'\t', u'\t'},
        {VK_ESCAPE, 0x1B, 0x1B},
        {VK_NUMPAD0, u'0', u'0'}, {VK_NUMPAD1, u'1', u'1'}, {VK_NUMPAD2, u'2', u'2'}, {VK_NUMPAD3, u'3', u'3'},
        {VK_NUMPAD4, u'4', u'4'}, {VK_NUMPAD5, u'5', u'5'}, {VK_NUMPAD6, u'6', u'6'}, {VK_NUMPAD7, u'7', u'7'},
        {VK_NUMPAD8, u'8', u'8'}, {VK_NUMPAD9, u'9', u'9'},
        {VK_MULTIPLY, u'*', u'*'}, {VK_ADD, u'+', u'+'}, {VK_SUBTRACT, u'-', u'-'}, {VK_DECIMAL, u'.', u'.'},
        {VK_DIVIDE, u'/', u'/'},
    };

    // With Ctrl the layout gives control characters for letters and a few keys only.
    WCHAR s_controlCharacter( UINT _virtualKey )
    {
        if( _virtualKey >= 'A' && _virtualKey <= 'Z' )
        {
            // Letters give 1 to 26: Ctrl+A gives 1, and Ctrl+C gives 'C' - 'A' + 1 = 3.
            return static_cast<WCHAR>(_virtualKey - 'A' + 1);
        }

        switch( _virtualKey )
        {
        case VK_OEM_4: return 0x1B;
        case VK_OEM_5: return 0x1C;
        case VK_OEM_102: return 0x1C;
        case VK_OEM_6: return 0x1D;
        case VK_BACK: return 0x7F;
        case VK_RETURN: return 0x0A;
        case VK_SPACE: return u' ';
        case VK_ESCAPE: return 0x1B;
        default: break;
        }

        // Every other key gives no character under Ctrl, digits included.
        return 0;
    }
}

bool HostKeyTable::fromSDL( int _scanCode, int _keyCode, Key & _key )
{
    // Each scancode appears in one row only, so the order of s_keys matters only to getScanCode.
    for( const KeyEntry & entry : s_keys )
    {
        if( entry.sdl != _scanCode )
        {
            continue;
        }

        _key.virtualKey = entry.virtualKey;
        _key.scanCode = entry.scanCode;
        _key.extended = entry.extended;

        // A letter key takes its virtual key from SDL's key code when that code is a lowercase
        // letter, so the letter follows the active layout while the scan code stays that of the
        // physical position. The key at the Q position, reported as 'a', gives 'A' with scan code
        // 0x10. Other keys keep the virtual key from the table.
        if( entry.virtualKey >= 'A' && entry.virtualKey <= 'Z' && _keyCode >= 'a' && _keyCode <= 'z' )
        {
            _key.virtualKey = static_cast<UINT>(_keyCode - 'a' + 'A');
        }

        return true;
    }

    // False for a scancode not in the table; _key is then left unchanged.
    return false;
}

UINT HostKeyTable::getScanCode( UINT _virtualKey )
{
    // The first row for a virtual key gives its scan code. VK_CONTROL gives 0x1D from the left
    // Ctrl row, and VK_RETURN gives 0x1C from the main Enter row, which comes before the keypad
    // row.
    for( const KeyEntry & entry : s_keys )
    {
        if( entry.virtualKey == _virtualKey )
        {
            return entry.scanCode;
        }
    }

    for( const SidedEntry & entry : s_sidedKeys )
    {
        if( entry.virtualKey == _virtualKey )
        {
            return entry.scanCode;
        }
    }

    // 0 for a virtual key in neither table, such as a mouse button.
    return 0;
}

WCHAR HostKeyTable::getCharacter( UINT _virtualKey, const BYTE * _keyState )
{
    // Keeps the index inside the 256-entry key-state table.
    if( _virtualKey > 0xFF )
    {
        return 0;
    }

    // Only the plain VK_CONTROL and VK_MENU entries are read, not the sided ones.
    bool control = s_isDown( _keyState, VK_CONTROL );
    bool alt = s_isDown( _keyState, VK_MENU );

    // Ctrl+Alt is AltGr, which gives nothing on this layout.
    if( control == true && alt == true )
    {
        return 0;
    }

    // Ctrl without Alt overrides Shift and Caps Lock: the control-character table decides alone.
    if( control == true )
    {
        return s_controlCharacter( _virtualKey );
    }

    bool shift = s_isDown( _keyState, VK_SHIFT );

    if( _virtualKey >= 'A' && _virtualKey <= 'Z' )
    {
        bool capsLock = (_keyState[VK_CAPITAL] & 0x01) != 0;
        // Caps Lock counts by its toggle bit, not its down bit, and Shift reverses it. With Caps
        // Lock on, the A key types 'A' alone and 'a' with Shift.
        bool upper = shift != capsLock;

        return static_cast<WCHAR>(upper == true ? _virtualKey : _virtualKey - 'A' + 'a');
    }

    // Other keys ignore Caps Lock and follow Shift only, so '1' gives '!' with Shift held.
    for( const CharacterEntry & entry : s_characters )
    {
        if( entry.virtualKey == _virtualKey )
        {
            return shift == true ? entry.shifted : entry.plain;
        }
    }

    // Keys with no character, such as the arrows and the function keys, give 0.
    return 0;
}
