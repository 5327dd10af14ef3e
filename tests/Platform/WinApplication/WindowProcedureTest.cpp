/*
 * Drives the window procedure of a real 320 x 240 game window made by WinApplicationFixture. Input
 * is either pushed as SDL events or sent straight as window messages. The fixture's events() pumps
 * the messages, lets the input service replay them and takes the strings the recording
 * TestApplication gathered. Tests filter those strings by event name with only. Other checks read
 * the application's state back through TestWinApplication's accessors, the host cursor, the input
 * service and the frame limiter. Each case starts from a shown, focused, windowed window whose
 * recorder and logger have been emptied by SetUp.
 */
#include "WinApplicationFixture.h"

#include "Platform/MouseLeaveTracker/MouseLeaveTracker.h"

#include "Host/Window/HostWindow.h"

#include <chrono>
#include <thread>

using namespace Tavik;

namespace
{
    class WindowProcedureTest
        : public WinApplicationFixture
    {
    };
}

TEST_F( WindowProcedureTest, WindowOfTheClassWithTheWindowedStyle )
{
    HWND window = m_application->window();

    // The class name is TavikWnd and the title is the one passed to createWindow_ in SetUp.
    EXPECT_EQ( FindWindowW( u"TavikWnd", u"Game" ), window );

    DWORD style = static_cast<DWORD>(GetWindowLongW( window, GWL_STYLE ));
    // All four windowed style bits are set. There is no maximize box because SetUp sets
    // maximizeBox to false.
    EXPECT_EQ( style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX );
    EXPECT_EQ( style & WS_MAXIMIZEBOX, 0u );
    EXPECT_EQ( GetWindowLongW( window, GWL_EXSTYLE ) & static_cast<LONG>(WS_EX_TOPMOST), 0 );

    RECT client;
    ASSERT_TRUE( GetClientRect( window, &client ) );
    // The client area is exactly the requested size, so the outer rectangle is larger by the
    // borders and caption.
    EXPECT_EQ( client.right, 320 );
    EXPECT_EQ( client.bottom, 240 );

    // The windowed rectangle is centred in the work area.
    RECT work;
    SystemParametersInfoW( SPI_GETWORKAREA, 0, &work, 0 );
    RECT rect = m_application->calcWindowRect_( Resolution( 320, 240 ), false );
    // Centring: left = (work.left + work.right - width) / 2. For a work area from 0 to 1920 and a
    // window 336 wide, that gives (0 + 1920 - 336) / 2 = 792.
    EXPECT_EQ( rect.left, (work.left + work.right - (rect.right - rect.left)) / 2 );
    EXPECT_EQ( rect.top, (work.top + work.bottom - (rect.bottom - rect.top)) / 2 );

    // The full-screen rectangle is the bare resolution at the origin, with no borders added.
    RECT full = m_application->calcWindowRect_( Resolution( 320, 240 ), true );
    EXPECT_EQ( full.left, 0 );
    EXPECT_EQ( full.right, 320 );
}

TEST_F( WindowProcedureTest, KeysBecomeVirtualKeysAndCharacters )
{
    HWND window = m_application->window();

    struct Case
    {
        SDL_Scancode scanCode;
        SDL_Keycode keyCode;
        std::uint32_t virtualKey;
        std::uint32_t character;
    };

    // virtualKey is what the game sees: letters as upper-case ASCII and digits as themselves.
    // character is the text the key types, or 0 for keys that type none, such as F1 and the
    // arrows.
    const Case cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 'A', 'a'},
        {SDL_SCANCODE_7, SDLK_7, '7', '7'},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE, ' '},
        {SDL_SCANCODE_F1, SDLK_F1, VK_F1, 0},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT, 0},
    };

    for( const Case & c : cases )
    {
        pushKey( window, SDL_KEYDOWN, c.scanCode, c.keyCode );
        pushKey( window, SDL_KEYUP, c.scanCode, c.keyCode );

        // only keeps strings that are exactly the name or start with the name and a space.
        std::vector<std::string> keys = only( this->events(), "handleKeyEvent" );

        ASSERT_EQ( keys.size(), 2u ) << c.virtualKey;
        std::string prefix = "handleKeyEvent " + std::to_string( c.virtualKey ) + " " + std::to_string( c.character );
        // After the prefix comes 1 for down or 0 for up, then a 0 field. rfind with position 0
        // succeeds only when the string starts with the prefix.
        EXPECT_EQ( keys[0].rfind( prefix + " 1 0 ", 0 ), 0u ) << keys[0];
        EXPECT_EQ( keys[1].rfind( prefix + " 0 0 ", 0 ), 0u ) << keys[1];
    }

    // Shift held: the character follows the keyboard state.
    pushKey( window, SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT );
    // With left Shift held, the A key types character 65 rather than 97.
    pushKey( window, SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT );
    pushKey( window, SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT );
    pushKey( window, SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT );

    std::vector<std::string> keys = only( this->events(), "handleKeyEvent" );
    ASSERT_EQ( keys.size(), 4u );
    // keys[0] is Shift's own down, so keys[1] is A's down, with virtual key 65 and character 65.
    EXPECT_EQ( keys[1].rfind( "handleKeyEvent 65 65 1 0 ", 0 ), 0u ) << keys[1];
}

TEST_F( WindowProcedureTest, AltKeysReachTheGameAndAltReturnTogglesFullScreen )
{
    HWND window = m_application->window();

    // Left Alt goes down first, then Return is pressed and released while Alt is held.
    pushKey( window, SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT );
    pushKey( window, SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT );
    pushKey( window, SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT );
    pushKey( window, SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT );

    std::vector<std::string> events = this->events();

    std::vector<std::string> keys = only( events, "handleKeyEvent" );
    ASSERT_GE( keys.size(), 3u );
    // 18 and 13 are the Windows virtual keys for Alt and Return; both reach the game even though
    // Alt makes them system keys.
    EXPECT_EQ( keys[0].rfind( "handleKeyEvent 18 ", 0 ), 0u ) << keys[0];
    EXPECT_EQ( keys[1].rfind( "handleKeyEvent 13 ", 0 ), 0u ) << keys[1];

    // Alt+Return toggles exactly once, from the windowed state SetUp left to full screen.
    EXPECT_EQ( only( events, "setFullscreenMode" ), std::vector<std::string>{"setFullscreenMode 1"} );
    EXPECT_TRUE( TestApplication::get().fullscreen );

    // F10 alone is a system key too: it reaches the game.
    pushKey( window, SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10 );
    pushKey( window, SDL_KEYUP, SDL_SCANCODE_F10, SDLK_F10 );
    // One down and one up for F10.
    EXPECT_EQ( only( this->events(), "handleKeyEvent" ).size(), 2u );
}

TEST_F( WindowProcedureTest, MouseEntersMovesAndPressesButtons )
{
    HWND window = m_application->window();

    // 80,60 in a 320 x 240 client is 0.25:0.25 in the normalised coordinates the events carry.
    pushMotion( window, 80, 60 );
    std::vector<std::string> events = this->events();

    ASSERT_FALSE( only( events, "onAppMouseEnter" ).empty() );
    EXPECT_EQ( only( events, "onAppMouseEnter" )[0], "onAppMouseEnter 0.25:0.25" );
    // The fields are touch 0, the position, then the change in x and y. On this first move the
    // change equals the position.
    EXPECT_EQ( only( events, "handleMouseMove" ), std::vector<std::string>{"handleMouseMove 0 0.25:0.25 0.25 0.25"} );
    EXPECT_TRUE( m_application->mouseInside() );

    pushMotion( window, 160, 60 );
    // Moving to 160,60 gives x 0.5, a change of 0.25 in x and 0 in y.
    EXPECT_EQ( only( this->events(), "handleMouseMove" ), std::vector<std::string>{"handleMouseMove 0 0.5:0.25 0.25 0"} );

    // The system repeats a move at the same place: no move event, and no second enter.
    send( WM_MOUSEMOVE, 0, MAKELPARAM( 160, 60 ) );
    // The message repeats the last position, so the window procedure emits neither a move nor an
    // enter for it.
    events = this->events();
    EXPECT_TRUE( only( events, "handleMouseMove" ).empty() );
    EXPECT_TRUE( only( events, "onAppMouseEnter" ).empty() );

    const struct
    {
        Uint8 button;
        int code;
    } buttons[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};

    // SDL's left, right and middle buttons become button codes 0, 1 and 2.
    for( const auto & b : buttons )
    {
        pushButton( window, SDL_MOUSEBUTTONDOWN, b.button, 160, 60 );
        pushButton( window, SDL_MOUSEBUTTONUP, b.button, 160, 60 );

        std::string code = std::to_string( b.code );
        // The fields are touch 0, button code, 1 for pressed or 0 for released, then the position.
        std::vector<std::string> expected = {"handleMouseButtonEvent 0 " + code + " 1 0.5:0.25", "handleMouseButtonEvent 0 " + code + " 0 0.5:0.25"};
        EXPECT_EQ( only( this->events(), "handleMouseButtonEvent" ), expected );
    }
}

TEST_F( WindowProcedureTest, WheelStepsTruncateTowardZero )
{
    // Wheel steps are the delta divided by 120, truncated toward zero: -120 gives -1, 60 gives 0
    // (an event still arrives), 240 gives 2, and -359 (-2.99) gives -2.
    const struct
    {
        short delta;
        const char * event;
    } cases[] = {{-120, "handleMouseWheel 0 -1 "}, {60, "handleMouseWheel 0 0 "}, {240, "handleMouseWheel 0 2 "}, {-359, "handleMouseWheel 0 -2 "}};

    for( const auto & c : cases )
    {
        // The delta goes in the high word of wParam. Casting to WORD keeps the sign bits, so the
        // handler reads a negative short back. The handler answers 0.
        EXPECT_EQ( send( WM_MOUSEWHEEL, MAKEWPARAM( 0, static_cast<WORD>(c.delta) ), 0 ), 0 );

        std::vector<std::string> wheel = only( this->events(), "handleMouseWheel" );
        ASSERT_EQ( wheel.size(), 1u ) << c.delta;
        EXPECT_EQ( wheel[0].rfind( c.event, 0 ), 0u ) << wheel[0];
    }
}

TEST_F( WindowProcedureTest, ActivationTellsFocusSoundInputAndTheLimiter )
{
    // The limiter has to exist before the activation messages so its interval can be read
    // afterwards.
    m_application->createFrameLimiter_();
    this->events();

    EXPECT_EQ( send( WM_ACTIVATE, MAKEWPARAM( WA_INACTIVE, 0 ), 0 ), 0 );
    EXPECT_FALSE( m_application->active() );
    // Deactivation switches the limiter to the inactive frame interval straight away, inside the
    // send.
    EXPECT_FLOAT_EQ( m_application->frameLimiter()->getInterval(), WinApplication::FRAME_INTERVAL_INACTIVE );

    std::vector<std::string> events = this->events();
    // Exactly one onFocus, starting with 0, sound turned off, and one handleMousePosition.
    EXPECT_EQ( only( events, "onFocus" ).size(), 1u );
    EXPECT_EQ( only( events, "onFocus" )[0].rfind( "onFocus 0 ", 0 ), 0u );
    EXPECT_EQ( only( events, "turnSound" ), std::vector<std::string>{"turnSound 0"} );
    EXPECT_EQ( only( events, "handleMousePosition" ).size(), 1u );

    // Active, but minimised, is inactive.
    send( WM_ACTIVATE, MAKEWPARAM( WA_ACTIVE, 1 ), 0 );
    // A non-zero high word of wParam marks the window as minimised, and that counts as inactive
    // even with WA_ACTIVE.
    EXPECT_FALSE( m_application->active() );

    // Held keys are forgotten on a change of focus.
    send( WM_KEYDOWN, 'Q', 0 );
    this->events();
    // The key down has to be replayed by update before the input service reports Q as held.
    ASSERT_TRUE( m_input.isKeyDown( 'Q' ) );

    send( WM_ACTIVATE, MAKEWPARAM( WA_ACTIVE, 0 ), 0 );
    EXPECT_TRUE( m_application->active() );
    // Reactivation clears the held keys during the send itself, before any further update.
    EXPECT_FALSE( m_input.isKeyDown( 'Q' ) );
    EXPECT_FLOAT_EQ( m_application->frameLimiter()->getInterval(), WinApplication::FRAME_INTERVAL_ACTIVE );

    events = this->events();
    EXPECT_EQ( only( events, "turnSound" ), std::vector<std::string>{"turnSound 1"} );

    // The same state again changes nothing.
    send( WM_ACTIVATE, MAKEWPARAM( WA_ACTIVE, 0 ), 0 );
    // Repeating the current state produces no event at all: no focus, no sound and no position.
    EXPECT_TRUE( this->events().empty() );
}

TEST_F( WindowProcedureTest, NoPauseKeepsFocusAndSoundWhenDeactivated )
{
    // With noPause the window still turns inactive, but focus and sound are kept as below.
    m_application->setNoPause( true );

    send( WM_ACTIVATE, MAKEWPARAM( WA_INACTIVE, 0 ), 0 );

    std::vector<std::string> events = this->events();
    EXPECT_FALSE( m_application->active() );
    // onFocus reports 1 and sound stays on, even though active() is false.
    EXPECT_EQ( only( events, "onFocus" )[0].rfind( "onFocus 1 ", 0 ), 0u );
    EXPECT_EQ( only( events, "turnSound" ), std::vector<std::string>{"turnSound 1"} );
}

TEST_F( WindowProcedureTest, SizeMessagesActivate )
{
    struct Case
    {
        bool fullscreen;
        WPARAM kind;
        bool before;
        bool after;
    };

    // Maximised activates and minimised deactivates. Restored leaves a windowed application as it
    // was, but activates one in full screen.
    const Case cases[] = {
        {false, SIZE_MAXIMIZED, false, true},
        {false, SIZE_MINIMIZED, true, false},
        {false, SIZE_RESTORED, false, false},
        {true, SIZE_RESTORED, false, true},
    };

    for( const Case & c : cases )
    {
        // setActive_ sets each case's starting state directly, so the cases do not depend on each
        // other.
        m_application->setActive_( c.before );
        TestApplication::get().fullscreen = c.fullscreen;

        send( WM_SIZE, c.kind, MAKELPARAM( 320, 240 ) );

        EXPECT_EQ( m_application->active(), c.after ) << c.kind << " " << c.fullscreen;
    }

    // Takes the events these size changes produced, so the recorder is left empty.
    this->events();
}

TEST_F( WindowProcedureTest, PaintCloseDestroyAndTheRest )
{
    TestApplication & application = TestApplication::get();

    send( WM_PAINT );
    // take() reads the recorder without pumping, so it shows only what this send caused: a
    // windowed paint goes to the application.
    EXPECT_EQ( application.take(), std::vector<std::string>{"onPaint"} );

    application.fullscreen = true;
    send( WM_PAINT );
    // In full screen a paint produces no event.
    EXPECT_TRUE( application.take().empty() );

    // The application decides about closing; the window stays.
    EXPECT_EQ( send( WM_CLOSE ), 0 );
    EXPECT_EQ( application.take(), std::vector<std::string>{"onClose"} );
    // The window still has a host window object after WM_CLOSE.
    EXPECT_NE( HostWindow::fromHandle( m_application->window() ), nullptr );

    MINMAXINFO info = {};
    send( WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info) );
    // The handler fills in a minimum track size of 100 x 100.
    EXPECT_EQ( info.ptMinTrackSize.x, 100 );
    EXPECT_EQ( info.ptMinTrackSize.y, 100 );

    send( WM_DISPLAYCHANGE );
    // A display change is only logged.
    EXPECT_TRUE( TestServices::get().logger().contains( "WinApplication::wndProc WM_DISPLAYCHANGE" ) );

    // WM_DESTROY answers 0 and posts a quit message with code 0. The loop drains the whole queue
    // looking for it.
    EXPECT_EQ( send( WM_DESTROY ), 0 );
    MSG msg;
    bool quit = false;
    while( PeekMessageW( &msg, nullptr, 0, 0, PM_REMOVE ) == TRUE )
    {
        quit = quit || (msg.message == WM_QUIT && msg.wParam == 0);
    }
    EXPECT_TRUE( quit );
}

TEST_F( WindowProcedureTest, SystemCommands )
{
    // The screen saver and the monitor's power-down are refused, low bits or not.
    for( WPARAM command : {WPARAM( SC_SCREENSAVE ), WPARAM( SC_MONITORPOWER ), WPARAM( SC_SCREENSAVE | 2 ), WPARAM( SC_MONITORPOWER | 1 )} )
    {
        // The handler answers 1 for each of these four forms of the command.
        EXPECT_EQ( send( WM_SYSCOMMAND, command, 2 ), 1 ) << command;
    }

    // Alt+Return through the key menu, with the system's low bits set.
    send( WM_SYSCOMMAND, SC_KEYMENU | 1, 13 );
    // lParam 13 is Return's character code, so the key menu toggles full screen; the second call
    // toggles it back.
    EXPECT_TRUE( TestApplication::get().fullscreen );
    send( WM_SYSCOMMAND, SC_KEYMENU, 13 );
    EXPECT_FALSE( TestApplication::get().fullscreen );

    // Another key of the key menu does not toggle.
    send( WM_SYSCOMMAND, SC_KEYMENU, 'f' );
    // Only Return toggles from the key menu.
    EXPECT_FALSE( TestApplication::get().fullscreen );

    EXPECT_TRUE( m_application->isRunning() );
    send( WM_SYSCOMMAND, SC_CLOSE | 3, 0 );
    // SC_CLOSE, even with low bits set, stops the application, and isRunning turns false.
    EXPECT_FALSE( m_application->isRunning() );

    // Stopping twice is stopping once.
    m_application->stop();
    EXPECT_FALSE( m_application->isRunning() );

    // Takes the events these commands recorded, leaving the recorder empty.
    TestApplication::get().take();
}

TEST_F( WindowProcedureTest, CursorIsHiddenOverTheGameAndShownElsewhere )
{
    TestApplication & application = TestApplication::get();

    application.focus = true;
    // With focus, a WM_SETCURSOR over the client area leaves no current host cursor.
    send( WM_SETCURSOR, reinterpret_cast<WPARAM>(m_application->window()), MAKELPARAM( HTCLIENT, WM_MOUSEMOVE ) );
    EXPECT_EQ( HostCursor::getCurrent(), nullptr );

    // Outside the client area the arrow shows.
    send( WM_SETCURSOR, reinterpret_cast<WPARAM>(m_application->window()), MAKELPARAM( 2, WM_MOUSEMOVE ) );
    // Hit-test code 2 lies outside the client area, and the arrow cursor is set there.
    ASSERT_NE( HostCursor::getCurrent(), nullptr );
    EXPECT_EQ( HostCursor::getCurrent()->getHandle(), LoadCursorW( nullptr, IDC_ARROW ) );

    // With the cursor mode on, the system cursor stays over the game too.
    m_application->notifyCursorModeChanged( true );
    send( WM_SETCURSOR, reinterpret_cast<WPARAM>(m_application->window()), MAKELPARAM( HTCLIENT, WM_MOUSEMOVE ) );
    // In cursor mode a client-area WM_SETCURSOR leaves a cursor set.
    EXPECT_NE( HostCursor::getCurrent(), nullptr );

    // Cursor mode off hides it at once.
    m_application->notifyCursorModeChanged( false );
    // Turning cursor mode off clears the cursor during the call, without waiting for another
    // WM_SETCURSOR.
    EXPECT_EQ( HostCursor::getCurrent(), nullptr );
    EXPECT_FALSE( m_application->cursorMode() );
}

TEST_F( WindowProcedureTest, LeavingIsNoticedAndAReleaseOutsideIsDeliveredOnReturn )
{
    HWND window = m_application->window();

    pushMotion( window, 100, 100 );
    // The left button is pressed inside the window and is still held when the cursor leaves.
    pushButton( window, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100 );
    this->events();
    ASSERT_TRUE( m_application->mouseInside() );

    // The cursor goes elsewhere with the button held; the tracker's timer notices.
    SetCursorPos( -500, -500 );

    std::vector<std::string> events;
    // Pumps at most 50 rounds of 5 ms, about a quarter of a second, and stops at the first round
    // that has gathered a leave.
    for( int attempt = 0; attempt != 50 && only( events, "onAppMouseLeave" ).empty(); ++attempt )
    {
        std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );

        std::vector<std::string> more = this->events();
        events.insert( events.end(), more.begin(), more.end() );
    }

    // Exactly one leave across all the rounds, and the application marks the mouse as outside.
    EXPECT_EQ( only( events, "onAppMouseLeave" ).size(), 1u );
    EXPECT_FALSE( m_application->mouseInside() );

    // Released outside, then back inside: enter, the pending release, the move.
    pushButton( window, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, -500, -500 );
    this->events();
    // Moving back inside the window must bring the enter, the release that happened outside, and
    // the move, in that order.
    pushMotion( window, 120, 100 );

    events = this->events();

    // Each event by its name; the button event with its touch, button and state.
    const std::string release = "handleMouseButtonEvent 0 0 0";
    std::vector<std::string> order;
    for( const std::string & event : events )
    {
        // The kind is the text before the first space.
        std::string kind = event.substr( 0, event.find( ' ' ) );
        if( kind == "onAppMouseEnter" || kind == "handleMouseMove" )
        {
            order.push_back( kind );
        }
        else if( kind == "handleMouseButtonEvent" )
        {
            // Button events are cut to the length of release, so a release matches whatever
            // position it carries.
            order.push_back( event.substr( 0, release.size() ) );
        }
    }

    std::vector<std::string> expected = {"onAppMouseEnter", release, "handleMouseMove"};
    EXPECT_EQ( order, expected );
}

TEST_F( WindowProcedureTest, TrackerStartsOnceAndStops )
{
    MouseLeaveTracker tracker;
    HWND window = m_application->window();

    // The tracker starts on the game window. A second start while tracking still answers true.
    EXPECT_TRUE( tracker.start( window ) );
    EXPECT_TRUE( tracker.isTracking() );
    EXPECT_TRUE( tracker.start( window ) );

    tracker.stop();
    EXPECT_FALSE( tracker.isTracking() );
    // A second stop, with nothing left to stop, is still a valid call.
    tracker.stop();
}
