/*
 * Drives SDL input and window events through the fixture into the message queue and checks the
 * Win32 messages that come out. Keys become ordinary or system key messages with the virtual key,
 * scan code and flag bits in lParam, mouse and wheel events carry positions and button flags, and
 * window events turn into activation, size, close and display messages. Each test creates a
 * window, pushes SDL events, pumps, and then filters either the taken messages or the records of
 * what the procedure received. Keyboard state and the character calls follow the order in which
 * key messages are taken.
 */
#include "Support/Host/WindowFixture.h"

#include "Host/Window/CursorApi.h"
#include "Host/Window/KeyboardApi.h"

namespace
{
    // Bit positions in a key message's lParam: bit 24 marks an extended key, bit 29 that Alt was
    // held, bit 30 that the key was already down and bit 31 that it is being released; bits 0 to
    // 15 hold the repeat count and bits 16 to 23 the scan code.
    const DWORD s_extended = 1u << 24;
    const DWORD s_altHeld = 1u << 29;
    const DWORD s_wasDown = 1u << 30;
    const DWORD s_released = 1u << 31;

    // Takes the low 32 bits of lParam, where all the key flags live, so the shifts and masks below
    // work the same whatever the width of LPARAM.
    DWORD s_bits( LPARAM _lParam )
    {
        return static_cast<DWORD>(_lParam);
    }

    // Bits 16 to 23 of lParam: an lParam of 0x001E0001 gives 0x1E.
    UINT s_scanCode( LPARAM _lParam )
    {
        return (s_bits( _lParam ) >> 16) & 0xFFu;
    }

    // Keeps, in taken order, the messages whose number lies in the closed range from _first to
    // _last; an empty input, or a range no message falls in, gives an empty vector.
    std::vector<MSG> s_only( const std::vector<MSG> & _taken, UINT _first, UINT _last )
    {
        std::vector<MSG> kept;
        for( const MSG & msg : _taken )
        {
            if( msg.message >= _first && msg.message <= _last )
            {
                kept.push_back( msg );
            }
        }

        return kept;
    }
}

TEST_F( WindowFixture, KeysBecomeVirtualKeyCodes )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );
    // Called before any key is pushed, so the messages counted below come from the pushed keys.
    this->drain();

    // One key: what SDL reports (the physical scancode and the layout's keycode) and what the
    // message must carry (the virtual key in wParam, the scan code and extended bit in lParam).
    struct Case
    {
        SDL_Scancode scanCode;
        SDL_Keycode keyCode;
        UINT virtualKey;
        UINT platformScanCode;
        bool extended;
    };

    // The virtual key follows the keycode while the scan code follows the physical key, so Q
    // typing 'a' gives 'A' with Q's scan code 0x10. Keypad Enter shares VK_RETURN and scan code
    // 0x1C with Return and differs only in the extended bit; both Shift keys become VK_SHIFT and
    // differ only in scan code, 0x2A or 0x36.
    const Case cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 'A', 0x1E, false},
        {SDL_SCANCODE_Z, SDLK_z, 'Z', 0x2C, false},
        // A layout that puts another letter on the key keeps that letter's code.
        {SDL_SCANCODE_Q, SDLK_a, 'A', 0x10, false},
        {SDL_SCANCODE_1, SDLK_1, '1', 0x02, false},
        {SDL_SCANCODE_0, SDLK_0, '0', 0x0B, false},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN, 0x1C, false},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN, 0x1C, true},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE, 0x01, false},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE, 0x39, false},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT, 0x4B, true},
        {SDL_SCANCODE_UP, SDLK_UP, VK_UP, 0x48, true},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, VK_DELETE, 0x53, true},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, VK_NEXT, 0x51, true},
        {SDL_SCANCODE_F1, SDLK_F1, VK_F1, 0x3B, false},
        {SDL_SCANCODE_F12, SDLK_F12, VK_F12, 0x58, false},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_SHIFT, 0x2A, false},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_SHIFT, 0x36, false},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_CONTROL, 0x1D, true},
        {SDL_SCANCODE_KP_1, SDLK_KP_1, VK_NUMPAD1, 0x4F, false},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, VK_ADD, 0x4E, false},
        {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, VK_OEM_1, 0x27, false},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, VK_OEM_3, 0x29, false},
    };

    for( const Case & test : cases )
    {
        this->pushKey( window, SDL_KEYDOWN, test.scanCode, test.keyCode );
        this->pushKey( window, SDL_KEYUP, test.scanCode, test.keyCode );

        // Only WM_KEYDOWN and WM_KEYUP are kept, so other messages the pump took do not change the
        // count of two.
        std::vector<MSG> keys = s_only( this->pump(), WM_KEYDOWN, WM_KEYUP );
        ASSERT_EQ( keys.size(), 2u ) << SDL_GetScancodeName( test.scanCode );

        const MSG & down = keys[0];
        EXPECT_EQ( down.hwnd, window );
        EXPECT_EQ( down.message, WM_KEYDOWN ) << SDL_GetScancodeName( test.scanCode );
        EXPECT_EQ( down.wParam, test.virtualKey ) << SDL_GetScancodeName( test.scanCode );
        EXPECT_EQ( s_scanCode( down.lParam ), test.platformScanCode ) << SDL_GetScancodeName( test.scanCode );
        EXPECT_EQ( (s_bits( down.lParam ) & s_extended) != 0, test.extended ) << SDL_GetScancodeName( test.scanCode );
        // A fresh press has repeat count 1 in the low 16 bits and neither the previous-state bit
        // nor the transition bit set.
        EXPECT_EQ( s_bits( down.lParam ) & 0xFFFFu, 1u );
        EXPECT_EQ( s_bits( down.lParam ) & (s_wasDown | s_released), 0u );

        const MSG & up = keys[1];
        EXPECT_EQ( up.message, WM_KEYUP );
        EXPECT_EQ( up.wParam, test.virtualKey );
        // A release sets both bit 30 and bit 31, so the masked value must equal both together.
        EXPECT_EQ( s_bits( up.lParam ) & (s_wasDown | s_released), s_wasDown | s_released );
    }

    // Keys SDL gives without a window go to the window with the focus.
    SetFocus( window );
    this->drain();
    // The zero-initialised event has no windowID and no modifiers.
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_B;
    event.key.keysym.sym = SDLK_b;
    SDL_PushEvent( &event );

    // Only key-down messages are kept; this key is not released here.
    std::vector<MSG> keys = s_only( this->pump(), WM_KEYDOWN, WM_KEYDOWN );
    ASSERT_EQ( keys.size(), 1u );
    EXPECT_EQ( keys[0].hwnd, window );
    EXPECT_EQ( keys[0].wParam, static_cast<WPARAM>('B') );

    // Keys the platform has no code for are dropped.
    this->pushKey( window, SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK );
    // The range spans WM_KEYDOWN through WM_SYSKEYUP, so neither an ordinary nor a system key
    // message may appear for the back key.
    EXPECT_TRUE( s_only( this->pump(), WM_KEYDOWN, WM_SYSKEYUP ).empty() );
}

TEST_F( WindowFixture, AltAndF10AreSystemKeys )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );
    this->drain();

    struct Case
    {
        SDL_Scancode scanCode;
        SDL_Keycode keyCode;
        Uint16 mod;
        UINT expected;
        bool altHeld;
    };

    // A key with Alt held and F10 alone become WM_SYSKEYDOWN, but the Alt bit of lParam follows
    // the held Alt and not the kind of message, so F10 has it clear. Shift alone gives ordinary
    // key messages.
    const Case cases[] = {
        {SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, WM_SYSKEYDOWN, true},
        {SDL_SCANCODE_X, SDLK_x, KMOD_LALT, WM_SYSKEYDOWN, true},
        {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, WM_SYSKEYDOWN, false},
        // Ctrl with Alt is no system key.
        {SDL_SCANCODE_X, SDLK_x, KMOD_LALT | KMOD_LCTRL, WM_KEYDOWN, false},
        {SDL_SCANCODE_X, SDLK_x, KMOD_LSHIFT, WM_KEYDOWN, false},
    };

    for( const Case & test : cases )
    {
        this->pushKey( window, SDL_KEYDOWN, test.scanCode, test.keyCode, test.mod );
        this->pushKey( window, SDL_KEYUP, test.scanCode, test.keyCode, test.mod );

        // The range from WM_KEYDOWN to WM_SYSKEYUP takes in both kinds, so the check sees
        // whichever the key became.
        std::vector<MSG> keys = s_only( this->pump(), WM_KEYDOWN, WM_SYSKEYUP );
        ASSERT_EQ( keys.size(), 2u );
        EXPECT_EQ( keys[0].message, test.expected ) << SDL_GetScancodeName( test.scanCode ) << " " << test.mod;
        // The up message is the down message plus one in both pairs: WM_KEYDOWN 0x100 to WM_KEYUP
        // 0x101, and WM_SYSKEYDOWN 0x104 to WM_SYSKEYUP 0x105.
        EXPECT_EQ( keys[1].message, test.expected + 1 );
        EXPECT_EQ( (s_bits( keys[0].lParam ) & s_altHeld) != 0, test.altHeld );
    }

    // A held key repeats with its previous state set.
    this->pushKey( window, SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 1 );
    std::vector<MSG> keys = s_only( this->pump(), WM_KEYDOWN, WM_KEYDOWN );
    ASSERT_EQ( keys.size(), 1u );
    EXPECT_NE( s_bits( keys[0].lParam ) & s_wasDown, 0u );
    EXPECT_EQ( s_bits( keys[0].lParam ) & s_released, 0u );
}

TEST_F( WindowFixture, AltReturnAndAltF4BecomeSystemCommands )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );
    this->drain();
    // Clearing the records limits the counts below to what this key sequence produces.
    m_records.clear();

    this->pushKey( window, SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT );
    this->pushKey( window, SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT );
    this->pushKey( window, SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT );
    this->pushKey( window, SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE );
    // Alt down, Return down and up, then Alt up with no modifier left: one whole Alt+Return press.
    this->pump();

    std::vector<Record> characters = this->received( WM_SYSCHAR );
    ASSERT_EQ( characters.size(), 1u );
    // Return with Alt held becomes one WM_SYSCHAR carrying the carriage return, 13.
    EXPECT_EQ( characters[0].wParam, static_cast<WPARAM>(u'\r') );

    std::vector<Record> commands = this->received( WM_SYSCOMMAND );
    ASSERT_EQ( commands.size(), 1u );
    // The default procedure answers that WM_SYSCHAR with one SC_KEYMENU command whose lParam is
    // the same character code, 13 for '\r'.
    EXPECT_EQ( commands[0].wParam, SC_KEYMENU );
    EXPECT_EQ( commands[0].lParam, 13 );

    // Alt+F4 closes through the default procedure: close command, close, destroy.
    m_records.clear();
    // Only the key down is pushed; the close command, close and destroy all follow from it within
    // this one pump.
    this->pushKey( window, SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT );
    this->pump();

    commands = this->received( WM_SYSCOMMAND );
    ASSERT_EQ( commands.size(), 1u );
    EXPECT_EQ( commands[0].wParam, SC_CLOSE );
    EXPECT_EQ( this->received( WM_CLOSE ).size(), 1u );
    EXPECT_EQ( this->received( WM_DESTROY ).size(), 1u );
    // After WM_DESTROY the handle no longer maps to a HostWindow.
    EXPECT_EQ( HostWindow::fromHandle( window ), nullptr );
}

TEST_F( WindowFixture, KeyboardStateAndCharactersFollowTheTakenMessages )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );
    this->drain();

    // The current layout maps virtual keys to the scan codes the key table above expects, and
    // 0xFF, which names no key, maps to 0.
    EXPECT_EQ( MapVirtualKeyExW( 'A', MAPVK_VK_TO_VSC, GetKeyboardLayout( 0 ) ), 0x1Eu );
    EXPECT_EQ( MapVirtualKeyExW( VK_LEFT, MAPVK_VK_TO_VSC, GetKeyboardLayout( 0 ) ), 0x4Bu );
    EXPECT_EQ( MapVirtualKeyExW( VK_SHIFT, MAPVK_VK_TO_VSC, GetKeyboardLayout( 0 ) ), 0x2Au );
    EXPECT_EQ( MapVirtualKeyExW( VK_RSHIFT, MAPVK_VK_TO_VSC, GetKeyboardLayout( 0 ) ), 0x36u );
    EXPECT_EQ( MapVirtualKeyExW( 0xFF, MAPVK_VK_TO_VSC, GetKeyboardLayout( 0 ) ), 0u );

    // Right Shift and then Shift+1 are pushed but not yet taken; the state checks below depend on
    // taking them one at a time.
    this->pushKey( window, SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT );
    this->pushKey( window, SDL_KEYDOWN, SDL_SCANCODE_1, SDLK_1, KMOD_RSHIFT );

    // The state is that of the messages taken so far, not of the events that wait.
    MSG msg;
    // The first key down taken is the right Shift, reported as the shared VK_SHIFT.
    ASSERT_TRUE( PeekMessageW( &msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE ) );
    EXPECT_EQ( msg.wParam, VK_SHIFT );

    BYTE state[256];
    ASSERT_TRUE( GetKeyboardState( state ) );
    // The message state marks both the shared and the right-side Shift code, and leaves the left
    // one clear.
    EXPECT_NE( state[VK_SHIFT] & 0x80, 0 );
    EXPECT_NE( state[VK_RSHIFT] & 0x80, 0 );
    EXPECT_EQ( state[VK_LSHIFT] & 0x80, 0 );
    EXPECT_EQ( state[static_cast<BYTE>( '1' )] & 0x80, 0 );
    // The asynchronous state does not wait for the messages: the '1' press already counts as down
    // there while the message state does not yet show it.
    EXPECT_NE( GetAsyncKeyState( '1' ) & 0x8000, 0 );

    ASSERT_TRUE( PeekMessageW( &msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE ) );
    GetKeyboardState( state );
    // Taking the second key down marks '1' as down in the message state.
    EXPECT_NE( state[static_cast<BYTE>( '1' )] & 0x80, 0 );

    WCHAR buffer[3] = {};
    // With the right Shift down in that state, the key at scan code 0x02 types one character, '!'.
    EXPECT_EQ( ToUnicodeEx( '1', 0x02, state, buffer, 3, 0, GetKeyboardLayout( 0 ) ), 1 );
    EXPECT_EQ( buffer[0], u'!' );

    struct Case
    {
        UINT virtualKey;
        bool shift;
        bool capsLock;
        bool control;
        bool alt;
        WCHAR expected;
    };

    // Each case sets only the Shift, Caps Lock, Ctrl and Alt entries; Caps Lock is read as a
    // toggle from bit 0x01, the others from the high bit 0x80. Caps Lock with Shift cancels back
    // to lowercase, Ctrl+A gives the control character 0x01, Ctrl with Alt gives nothing, and Alt
    // alone leaves the letter as typed. An expected 0 means no character, as for the arrow and
    // function keys.
    const Case cases[] = {
        {'A', false, false, false, false, u'a'},
        {'A', true, false, false, false, u'A'},
        {'A', false, true, false, false, u'A'},
        {'A', true, true, false, false, u'a'},
        {'A', false, false, true, false, 0x01},
        {'A', false, false, true, true, 0},
        {'A', false, false, false, true, u'a'},
        {VK_OEM_1, true, false, false, false, u':'},
        {VK_OEM_2, false, false, false, false, u'/'},
        {VK_RETURN, false, false, false, false, u'\r'},
        {VK_NUMPAD7, false, false, false, false, u'7'},
        {VK_LEFT, false, false, false, false, 0},
        {VK_F1, false, false, false, false, 0},
    };

    for( const Case & test : cases )
    {
        BYTE keys[256] = {};
        keys[VK_SHIFT] = test.shift == true ? 0x80 : 0;
        keys[VK_CAPITAL] = test.capsLock == true ? 0x01 : 0;
        keys[VK_CONTROL] = test.control == true ? 0x80 : 0;
        keys[VK_MENU] = test.alt == true ? 0x80 : 0;

        WCHAR out[3] = {};
        // The scan code comes from MapVirtualKeyExW, and both calls get the same null layout.
        int count = ToUnicodeEx( test.virtualKey, MapVirtualKeyExW( test.virtualKey, MAPVK_VK_TO_VSC, nullptr ), keys, out, 3, 0, nullptr );
        // One character is expected when the case names one and none otherwise; the character
        // itself is compared only when one came back.
        EXPECT_EQ( count, test.expected != 0 ? 1 : 0 ) << std::hex << test.virtualKey;
        if( count == 1 )
        {
            EXPECT_EQ( out[0], test.expected ) << std::hex << test.virtualKey;
        }
    }

    // A buffer size of zero yields no characters, even for a key that types one.
    EXPECT_EQ( ToUnicodeEx( 'A', 0x1E, state, buffer, 0, 0, nullptr ), 0 );

    this->pushKey( window, SDL_KEYUP, SDL_SCANCODE_1, SDLK_1, KMOD_RSHIFT );
    this->pushKey( window, SDL_KEYUP, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_NONE );
    this->pump();
    GetKeyboardState( state );
    // Once both releases are taken, neither Shift code stays down.
    EXPECT_EQ( state[VK_SHIFT] & 0x80, 0 );
    EXPECT_EQ( state[VK_RSHIFT] & 0x80, 0 );
}

TEST_F( WindowFixture, MouseMessagesCarryClientPositionsAndButtons )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );
    ShowWindow( window, SW_SHOWNORMAL );
    this->drain();
    m_records.clear();

    // Moves that wait are merged into the latest.
    this->pushMotion( window, 10, 20 );
    this->pushMotion( window, 30, 40 );
    std::vector<MSG> moves = s_only( this->pump(), WM_MOUSEMOVE, WM_MOUSEMOVE );
    ASSERT_EQ( moves.size(), 1u );
    EXPECT_EQ( GET_X_LPARAM( moves[0].lParam ), 30 );
    EXPECT_EQ( GET_Y_LPARAM( moves[0].lParam ), 40 );

    // Each mouse message over the client area first lets the window set the cursor.
    std::vector<Record> setCursor = this->received( WM_SETCURSOR );
    ASSERT_EQ( setCursor.size(), 1u );
    // The low word of lParam is the hit-test result, HTCLIENT for the client area, and the high
    // word names the mouse message that caused it.
    EXPECT_EQ( LOWORD( setCursor[0].lParam ), HTCLIENT );
    EXPECT_EQ( HIWORD( setCursor[0].lParam ), WM_MOUSEMOVE );

    // The client origin in screen coordinates; the move to 30,40 must have put the cursor at that
    // origin plus 30,40.
    POINT origin = {0, 0};
    ClientToScreen( window, &origin );

    POINT cursor;
    ASSERT_TRUE( GetCursorPos( &cursor ) );
    EXPECT_EQ( cursor.x, origin.x + 30 );
    EXPECT_EQ( cursor.y, origin.y + 40 );
    // The cursor lies inside the window's client area, so WindowFromPoint finds this window.
    EXPECT_EQ( WindowFromPoint( cursor ), window );

    struct Case
    {
        Uint8 button;
        UINT down;
        UINT up;
        WPARAM flag;
    };

    // Each button with its down and up messages and its MK_ flag.
    const Case cases[] = {
        {SDL_BUTTON_LEFT, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {SDL_BUTTON_RIGHT, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON},
        {SDL_BUTTON_MIDDLE, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON},
    };

    for( const Case & test : cases )
    {
        this->pushButton( window, SDL_MOUSEBUTTONDOWN, test.button, 5, 6 );
        this->pushButton( window, SDL_MOUSEBUTTONUP, test.button, 7, 8 );

        // The range from WM_LBUTTONDOWN to WM_MBUTTONUP covers all three buttons' messages.
        std::vector<MSG> buttons = s_only( this->pump(), WM_LBUTTONDOWN, WM_MBUTTONUP );
        ASSERT_EQ( buttons.size(), 2u );
        EXPECT_EQ( buttons[0].message, test.down );
        // wParam holds the buttons down after the event, so the down message carries the button's
        // flag and the up message 0; the down position 5,6 is relative to the client area.
        EXPECT_EQ( buttons[0].wParam, test.flag );
        EXPECT_EQ( GET_X_LPARAM( buttons[0].lParam ), 5 );
        EXPECT_EQ( GET_Y_LPARAM( buttons[0].lParam ), 6 );
        EXPECT_EQ( buttons[1].message, test.up );
        EXPECT_EQ( buttons[1].wParam, 0u );
    }

    // With a button held, SDL reports moves outside the window to it: negative positions
    // keep their sign, and the cursor is no longer over the window.
    this->pushButton( window, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5 );
    this->pump();
    // The held button shows in the asynchronous state once its down event has been taken.
    EXPECT_NE( GetAsyncKeyState( VK_LBUTTON ) & 0x8000, 0 );

    this->pushMotion( window, -5, -7 );
    moves = s_only( this->pump(), WM_MOUSEMOVE, WM_MOUSEMOVE );
    ASSERT_EQ( moves.size(), 1u );
    EXPECT_EQ( GET_X_LPARAM( moves[0].lParam ), -5 );
    EXPECT_EQ( GET_Y_LPARAM( moves[0].lParam ), -7 );
    // The move carries MK_LBUTTON because the left button is still held.
    EXPECT_EQ( moves[0].wParam, MK_LBUTTON );
    GetCursorPos( &cursor );
    // At -5,-7 from the client origin the cursor lies outside the window, and no window is found
    // there.
    EXPECT_EQ( WindowFromPoint( cursor ), nullptr );

    this->pushButton( window, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, -5, -7 );
    this->pump();
    // The release clears the held state.
    EXPECT_EQ( GetAsyncKeyState( VK_LBUTTON ) & 0x8000, 0 );

    // The desktop says the cursor left.
    this->pushMotion( window, 3, 3 );
    this->pump();
    GetCursorPos( &cursor );
    EXPECT_EQ( WindowFromPoint( cursor ), window );
    this->pushWindowEvent( window, SDL_WINDOWEVENT_LEAVE );
    this->pump();
    // The cursor position did not change; only the leave event made the window stop counting as
    // under it.
    EXPECT_EQ( WindowFromPoint( cursor ), nullptr );
}

TEST_F( WindowFixture, WheelStepsAre120 )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );
    this->drain();

    struct Case
    {
        Sint32 steps;
        float precise;
        Uint32 direction;
        int expected;
    };

    // The cases expect 120 per step, taken from preciseY when it is not zero and from the whole
    // steps otherwise: preciseY 0.5 gives 0.5 x 120 = 60, while 1 step with preciseY 0 gives 120.
    // SDL_MOUSEWHEEL_FLIPPED negates the value, so 1 step becomes -120.
    const Case cases[] = {
        {-1, -1.f, SDL_MOUSEWHEEL_NORMAL, -120},
        {2, 2.f, SDL_MOUSEWHEEL_NORMAL, 240},
        {0, 0.5f, SDL_MOUSEWHEEL_NORMAL, 60},
        {1, 0.f, SDL_MOUSEWHEEL_NORMAL, 120},
        {1, 1.f, SDL_MOUSEWHEEL_FLIPPED, -120},
    };

    POINT origin = {0, 0};
    ClientToScreen( window, &origin );

    for( const Case & test : cases )
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEWHEEL;
        // The event names the window by its SDL id.
        event.wheel.windowID = this->sdlId( window );
        event.wheel.y = test.steps;
        event.wheel.preciseY = test.precise;
        event.wheel.direction = test.direction;
        // The mouse position is given relative to the client area, 11,12.
        event.wheel.mouseX = 11;
        event.wheel.mouseY = 12;
        SDL_PushEvent( &event );

        std::vector<MSG> wheels = s_only( this->pump(), WM_MOUSEWHEEL, WM_MOUSEWHEEL );
        ASSERT_EQ( wheels.size(), 1u );
        EXPECT_EQ( GET_WHEEL_DELTA_WPARAM( wheels[0].wParam ), test.expected );
        // The wheel reports screen positions.
        EXPECT_EQ( GET_X_LPARAM( wheels[0].lParam ), origin.x + 11 );
        EXPECT_EQ( GET_Y_LPARAM( wheels[0].lParam ), origin.y + 12 );
    }

    // No movement, no message.
    SDL_Event event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = this->sdlId( window );
    // With both the step count and preciseY zero, the event carries no movement.
    SDL_PushEvent( &event );
    EXPECT_TRUE( s_only( this->pump(), WM_MOUSEWHEEL, WM_MOUSEWHEEL ).empty() );
}

TEST_F( WindowFixture, WindowEventsBecomeActivationSizeAndClose )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );
    ShowWindow( window, SW_SHOWNORMAL );
    this->drain();
    m_records.clear();

    this->pushWindowEvent( window, SDL_WINDOWEVENT_FOCUS_LOST );
    this->pushWindowEvent( window, SDL_WINDOWEVENT_FOCUS_GAINED );
    // The second FOCUS_GAINED repeats a state the window already has, so it adds no activation.
    this->pushWindowEvent( window, SDL_WINDOWEVENT_FOCUS_GAINED );
    this->pump();

    std::vector<Record> activations = this->received( WM_ACTIVATE );
    // Two activations: inactive for the loss, active for the first gain.
    ASSERT_EQ( activations.size(), 2u );
    EXPECT_EQ( LOWORD( activations[0].wParam ), WA_INACTIVE );
    EXPECT_EQ( LOWORD( activations[1].wParam ), WA_ACTIVE );
    EXPECT_EQ( GetForegroundWindow(), window );

    m_records.clear();
    this->pushWindowEvent( window, SDL_WINDOWEVENT_MAXIMIZED );
    this->pushWindowEvent( window, SDL_WINDOWEVENT_MINIMIZED );
    this->pushWindowEvent( window, SDL_WINDOWEVENT_RESTORED );
    // The size change carries the new client width and height, 500 by 400.
    this->pushWindowEvent( window, SDL_WINDOWEVENT_SIZE_CHANGED, 500, 400 );
    this->pump();

    std::vector<Record> sizes = this->received( WM_SIZE );
    ASSERT_EQ( sizes.size(), 4u );
    EXPECT_EQ( sizes[0].wParam, SIZE_MAXIMIZED );
    EXPECT_EQ( sizes[1].wParam, SIZE_MINIMIZED );
    // A minimised window reports a client size of zero.
    EXPECT_EQ( sizes[1].lParam, 0 );
    EXPECT_EQ( sizes[2].wParam, SIZE_RESTORED );
    EXPECT_EQ( sizes[3].wParam, SIZE_RESTORED );
    EXPECT_EQ( LOWORD( sizes[3].lParam ), 500 );
    EXPECT_EQ( HIWORD( sizes[3].lParam ), 400 );

    // The close box is the system's close command; the procedure decides.
    m_records.clear();
    // This procedure swallows WM_CLOSE, so the window must survive the close event.
    m_handler = []( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam ) -> LRESULT {
        if( _message == WM_CLOSE )
        {
            return 0;
        }

        return DefWindowProcW( _window, _message, _wParam, _lParam );
    };

    this->pushWindowEvent( window, SDL_WINDOWEVENT_CLOSE );
    // The close event arrives as a WM_SYSCOMMAND with SC_CLOSE; the default procedure turns that
    // into one WM_CLOSE, which the procedure above swallows.
    std::vector<MSG> taken = s_only( this->pump(), WM_SYSCOMMAND, WM_SYSCOMMAND );
    ASSERT_EQ( taken.size(), 1u );
    EXPECT_EQ( taken[0].wParam, SC_CLOSE );
    EXPECT_EQ( this->received( WM_CLOSE ).size(), 1u );
    EXPECT_NE( HostWindow::fromHandle( window ), nullptr );

    // An orientation change of the display becomes one WM_DISPLAYCHANGE.
    SDL_Event display = {};
    display.type = SDL_DISPLAYEVENT;
    display.display.event = SDL_DISPLAYEVENT_ORIENTATION;
    SDL_PushEvent( &display );
    this->pump();

    std::vector<Record> changes = this->received( WM_DISPLAYCHANGE );
    ASSERT_EQ( changes.size(), 1u );
    // The low word of lParam is the screen width as the system metrics report it.
    EXPECT_EQ( LOWORD( changes[0].lParam ), GetSystemMetrics( SM_CXSCREEN ) );
}
