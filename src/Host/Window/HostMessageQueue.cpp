/*
 * Turns SDL events into the platform's messages and hands them out in the platform's queue order.
 * pumpEvents drains SDL's queue through translate_, which maps key, mouse, wheel and window events
 * onto posted messages or direct SendMessageW calls and updates HostInputState on the way. take
 * then draws on four sources in a fixed order: the posted deque, the quit flag, visible invalid
 * windows for WM_PAINT, and due timers for WM_TIMER. Every message gets its time and cursor point
 * from stamp_. HostWindow::destroy calls forgetWindow, so no queued message or timer outlives its
 * window.
 */
#include "Host/Window/HostMessageQueue.h"
#include "Host/Window/HostCloseRequest.h"
#include "Host/Window/HostInputState.h"
#include "Host/Window/HostKeyTable.h"
#include "Host/Window/HostWindow.h"
#include "Host/Window/KeyboardApi.h"
#include "Host/Window/MessageApi.h"
#include "Host/Window/WindowApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // The context code (Alt held), the previous key state and the transition of key messages.
    const DWORD s_keyExtended = 1u << 24;
    const DWORD s_keyAltHeld = 1u << 29;
    const DWORD s_keyWasDown = 1u << 30;
    const DWORD s_keyReleased = 1u << 31;

    // The platform's reported colour depth of the desktop.
    const WPARAM s_displayBitsPerPixel = 32;

    // A filter of 0, 0 matches every message. Otherwise both bounds are inclusive, so a minimum
    // above the maximum matches nothing.
    bool s_inRange( UINT _message, UINT _filterMin, UINT _filterMax )
    {
        if( _filterMin == 0 && _filterMax == 0 )
        {
            return true;
        }

        return _message >= _filterMin && _message <= _filterMax;
    }

    // Covers the move and the button messages that postMouse_ produces. WM_MOUSEWHEEL lies above
    // WM_MBUTTONUP, so takePosted_ sends no WM_SETCURSOR for wheel messages.
    bool s_isMouseMessage( UINT _message )
    {
        return _message >= WM_MOUSEMOVE && _message <= WM_MBUTTONUP;
    }

    // Stops nested pumping (a window procedure may peek while it handles a sent message) and
    // ends the pump even when a procedure throws.
    class PumpGuard
    {
    public:
        explicit PumpGuard( bool & _pumping )
            : m_pumping( _pumping )
        {
            // Because the destructor clears the flag, it is false again after pumpEvents returns
            // or unwinds.
            m_pumping = true;
        }

        ~PumpGuard()
        {
            m_pumping = false;
        }

    private:
        bool & m_pumping;
    };
}

// A function-local static: made on first use, and the one queue for the whole program.
HostMessageQueue & HostMessageQueue::get()
{
    static HostMessageQueue queue;
    return queue;
}

HostMessageQueue::HostMessageQueue()
    : m_quit( false )
    , m_exitCode( 0 )
    , m_pumping( false )
{
}

void HostMessageQueue::pumpEvents()
{
    // Before HostWindow::initializeVideo has brought SDL's video up there is nothing to pump. The
    // flag stops a window procedure that peeks while handling a message sent from translate_ from
    // re-entering the loop.
    if( m_pumping == true || SDL_WasInit( SDL_INIT_VIDEO ) == 0 )
    {
        return;
    }

    PumpGuard guard( m_pumping );

    // Close requests become WM_CLOSE before this pump's events are read, so they are queued ahead
    // of this pump's input.
    this->postCloseRequest_();

    SDL_PumpEvents();

    SDL_Event event;
    // SDL_GETEVENT over the whole type range removes events one at a time in arrival order. Events
    // pushed while one is being translated are met later in this same loop.
    while( SDL_PeepEvents( &event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT ) > 0 )
    {
        this->translate_( event );
    }
}

void HostMessageQueue::postCloseRequest_()
{
    // This first pass only decides whether any window is visible. The || below short-circuits, so
    // HostTakeCloseRequest is not called at all while none is visible.
    bool visible = false;
    for( HostWindow * window : HostWindow::getWindows() )
    {
        visible = visible || window->isVisible() == true;
    }

    // A request before any window is shown waits for one.
    if( visible == false || HostTakeCloseRequest() == false )
    {
        return;
    }

    for( HostWindow * window : HostWindow::getWindows() )
    {
        if( window->isVisible() == true )
        {
            // The message is posted, not sent: each visible window receives WM_CLOSE through take
            // like any other queued message.
            this->post( window->getHandle(), WM_CLOSE, 0, 0 );
        }
    }
}

void HostMessageQueue::translate_( const SDL_Event & _event )
{
    // Events for no window of ours, unmapped keys and other mouse buttons are dropped. Display
    // changes are sent at once; everything else goes through the queue.
    switch( _event.type )
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        this->translateKey_( _event );
        break;
    case SDL_MOUSEMOTION:
        {
            HostWindow * window = HostWindow::fromSDLWindowID( _event.motion.windowID );
            if( window != nullptr )
            {
                this->postMouse_( window, WM_MOUSEMOVE, _event.motion.x, _event.motion.y );
            }
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        {
            HostWindow * window = HostWindow::fromSDLWindowID( _event.button.windowID );
            if( window == nullptr )
            {
                break;
            }

            bool down = _event.type == SDL_MOUSEBUTTONDOWN;

            // Any button other than left, right or middle leaves message at 0 and is dropped
            // below.
            UINT message = 0;
            switch( _event.button.button )
            {
            case SDL_BUTTON_LEFT:
                message = down == true ? WM_LBUTTONDOWN : WM_LBUTTONUP;
                break;
            case SDL_BUTTON_RIGHT:
                message = down == true ? WM_RBUTTONDOWN : WM_RBUTTONUP;
                break;
            case SDL_BUTTON_MIDDLE:
                message = down == true ? WM_MBUTTONDOWN : WM_MBUTTONUP;
                break;
            default:
                break;
            }

            if( message != 0 )
            {
                this->postMouse_( window, message, _event.button.x, _event.button.y );
            }
        }
        break;
    case SDL_MOUSEWHEEL:
        {
            HostWindow * window = HostWindow::fromSDLWindowID( _event.wheel.windowID );
            if( window == nullptr )
            {
                break;
            }

            // SDL fills the precise amount for its own events; pushed ones may give only steps.
            float amount = _event.wheel.preciseY != 0.f ? _event.wheel.preciseY : static_cast<float>(_event.wheel.y);
            // With a flipped direction SDL reports inverted values, so negating restores the
            // direction of the user's motion.
            if( _event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED )
            {
                amount = -amount;
            }

            // Wheel steps are scaled to WHEEL_DELTA units and rounded: 1.0 gives 120, a precise
            // 0.5 gives 60, and 0.004 rounds to 0 and is dropped below. The result is clamped to
            // SHORT because it travels in the high word of wParam.
            long delta = std::lround( amount * WHEEL_DELTA );
            delta = std::max<long>( std::min<long>( delta, std::numeric_limits<SHORT>::max() ), std::numeric_limits<SHORT>::min() );

            if( delta == 0 )
            {
                break;
            }

            // Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates, so the
            // client origin is added to SDL's window-relative point.
            int originX = 0;
            int originY = 0;
            window->getClientOrigin( &originX, &originY );

            int screenX = originX + _event.wheel.mouseX;
            int screenY = originY + _event.wheel.mouseY;

            HostInputState & input = HostInputState::get();
            input.setCursor( screenX, screenY );

            // The low word holds the button and modifier flags from HostInputState, and the high
            // word holds the signed delta.
            WPARAM wParam = MAKEWPARAM( input.getMouseKeyFlags(), static_cast<SHORT>(delta) );
            this->post( window->getHandle(), WM_MOUSEWHEEL, wParam, MAKELPARAM( screenX, screenY ) );
        }
        break;
    case SDL_WINDOWEVENT:
        this->translateWindowEvent_( _event );
        break;
    case SDL_DISPLAYEVENT:
        {
            // Every window is told the new screen size as GetSystemMetrics reports it.
            int width = GetSystemMetrics( SM_CXSCREEN );
            int height = GetSystemMetrics( SM_CYSCREEN );

            // A procedure may destroy windows while the change goes round.
            std::vector<HWND> handles;
            for( HostWindow * window : HostWindow::getWindows() )
            {
                handles.push_back( window->getHandle() );
            }

            for( HWND handle : handles )
            {
                // A handle whose window an earlier procedure in this loop has destroyed fails
                // fromHandle and is skipped.
                if( HostWindow::fromHandle( handle ) != nullptr )
                {
                    SendMessageW( handle, WM_DISPLAYCHANGE, s_displayBitsPerPixel, MAKELPARAM( width, height ) );
                }
            }
        }
        break;
    default:
        break;
    }
}

void HostMessageQueue::translateKey_( const SDL_Event & _event )
{
    const SDL_KeyboardEvent & event = _event.key;

    // Keys go to the window SDL names, or else to the one with the focus.
    HostWindow * window = HostWindow::fromSDLWindowID( event.windowID );
    if( window == nullptr )
    {
        // The focus window is tried first, then the active one. fromHandle turns a null or stale
        // handle into null.
        HWND target = HostWindow::getFocus() != nullptr ? HostWindow::getFocus() : HostWindow::getActive();
        window = HostWindow::fromHandle( target );
    }

    if( window == nullptr )
    {
        return;
    }

    HostKeyTable::Key key;
    // Keys the table cannot map are dropped before HostInputState sees them.
    if( HostKeyTable::fromSDL( event.keysym.scancode, event.keysym.sym, key ) == false )
    {
        return;
    }

    bool down = event.type == SDL_KEYDOWN;
    bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    bool control = (event.keysym.mod & KMOD_CTRL) != 0;

    // F10 and keys with Alt held are system keys, unless Ctrl is held too.
    bool system = control == false && (alt == true || key.virtualKey == VK_MENU || key.virtualKey == VK_F10);

    UINT message = 0;
    if( down == true )
    {
        message = system == true ? WM_SYSKEYDOWN : WM_KEYDOWN;
    }
    else
    {
        message = system == true ? WM_SYSKEYUP : WM_KEYUP;
    }

    // Sets a repeat count of 1 in bits 0 to 15 and the low byte of the scan code in bits 16 to 23.
    // For example, scan code 0x1E gives 0x001E0001 before the flags.
    DWORD bits = 1u | ((key.scanCode & 0xFFu) << 16);

    if( key.extended == true )
    {
        bits |= s_keyExtended;
    }

    if( system == true && alt == true )
    {
        bits |= s_keyAltHeld;
    }

    // Bit 30 is set for every release and for SDL's auto-repeat presses. It is clear only on a
    // first press.
    if( down == false || event.repeat != 0 )
    {
        bits |= s_keyWasDown;
    }

    if( down == false )
    {
        bits |= s_keyReleased;
    }

    LPARAM lParam = static_cast<LPARAM>(bits);

    // Input state is updated here, at translation time, and again through takeMessage when take
    // removes the message.
    HostInputState::get().readMessage( message, key.virtualKey, lParam );

    this->post( window->getHandle(), message, key.virtualKey, lParam );
}

void HostMessageQueue::translateWindowEvent_( const SDL_Event & _event )
{
    HostWindow * window = HostWindow::fromSDLWindowID( _event.window.windowID );
    if( window == nullptr )
    {
        return;
    }

    HWND handle = window->getHandle();
    HostInputState & input = HostInputState::get();

    int width = 0;
    int height = 0;

    // What SDL reports may only confirm what the stand-in did itself (ShowWindow and the
    // like have told the window already): only changes are passed on.
    switch( _event.window.event )
    {
    case SDL_WINDOWEVENT_SHOWN:
        // SDL has already shown the window, so only the style bit and the invalid flag are set,
        // and setVisible is not called.
        if( window->isVisible() == false )
        {
            window->setStyle( window->getStyle() | WS_VISIBLE );
            window->setInvalid( true );
        }
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        window->setStyle( window->getStyle() & ~WS_VISIBLE );
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        window->setInvalid( true );
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Resizes reported while minimised are ignored. The minimised size is sent by the
        // MINIMIZED case.
        if( window->getShowState() != HostWindow::SHOW_MINIMIZED )
        {
            window->sendSize( _event.window.data1, _event.window.data2 );
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if( window->getShowState() != HostWindow::SHOW_MINIMIZED )
        {
            window->setShowState( HostWindow::SHOW_MINIMIZED );
            // While the show state is minimised, sendSize reports 0, 0 with SIZE_MINIMIZED
            // whatever it is passed.
            window->sendSize( 0, 0 );
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        if( window->getShowState() != HostWindow::SHOW_MAXIMIZED )
        {
            window->setShowState( HostWindow::SHOW_MAXIMIZED );
            // SDL's maximize and restore events carry no size, so the current client size is read
            // back from SDL.
            window->getClientSize( &width, &height );
            window->sendSize( width, height );
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if( window->getShowState() != HostWindow::SHOW_NORMAL )
        {
            window->setShowState( HostWindow::SHOW_NORMAL );
            window->getClientSize( &width, &height );
            window->sendSize( width, height );
        }
        break;
    case SDL_WINDOWEVENT_ENTER:
        input.setHover( handle );
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // Hover is cleared only if this window still holds it, so a late LEAVE does not undo
        // another window's ENTER.
        if( input.getHover() == handle )
        {
            input.setHover( nullptr );
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // activate sends WM_ACTIVATE to the windows involved before the focus moves here.
        HostWindow::activate( handle );
        HostWindow::setFocus( handle );
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Each is cleared only if it still names this window, since another window may already
        // have taken it.
        if( HostWindow::getActive() == handle )
        {
            HostWindow::activate( nullptr );
        }

        if( HostWindow::getFocus() == handle )
        {
            HostWindow::setFocus( nullptr );
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // The close box is the system's close command, as on the platform.
        this->post( handle, WM_SYSCOMMAND, SC_CLOSE, 0 );
        break;
    default:
        break;
    }
}

void HostMessageQueue::postMouse_( HostWindow * _window, UINT _message, int _x, int _y )
{
    // _x and _y are client coordinates from SDL. The cursor in HostInputState is kept in screen
    // coordinates by adding the client origin.
    HWND handle = _window->getHandle();

    int originX = 0;
    int originY = 0;
    _window->getClientOrigin( &originX, &originY );

    HostInputState & input = HostInputState::get();
    input.setCursor( originX + _x, originY + _y );

    // While a button holds the mouse, SDL reports moves outside the window to it as well.
    if( _window->containsClientPoint( _x, _y ) == true )
    {
        input.setHover( handle );
    }
    else if( input.getHover() == handle )
    {
        input.setHover( nullptr );
    }

    if( _message != WM_MOUSEMOVE )
    {
        // Moves do not change button state, so only button messages go to readMessage.
        input.readMessage( _message, 0, 0 );
    }

    WPARAM wParam = input.getMouseKeyFlags();
    LPARAM lParam = MAKELPARAM( _x, _y );

    // Only the latest of the moves that wait is kept, as on the platform.
    if( _message == WM_MOUSEMOVE && m_posted.empty() == false && m_posted.back().message == WM_MOUSEMOVE && m_posted.back().hwnd == handle )
    {
        // Only the tail is checked. A move behind a click or a key stays, so moves keep their
        // order against other input.
        m_posted.pop_back();
    }

    this->post( handle, _message, wParam, lParam );
}

bool HostMessageQueue::take( MSG * _msg, HWND _window, UINT _filterMin, UINT _filterMax, UINT _removeMsg )
{
    // The sources are tried in a fixed order: posted messages, then WM_QUIT, then WM_PAINT, then
    // WM_TIMER. The first one that yields a message under the filters wins.
    if( this->takePosted_( _msg, _window, _filterMin, _filterMax, _removeMsg ) == true )
    {
        return true;
    }

    // Only the range filter applies to WM_QUIT, which has no window.
    if( m_quit == true && s_inRange( WM_QUIT, _filterMin, _filterMax ) == true )
    {
        _msg->hwnd = nullptr;
        _msg->message = WM_QUIT;
        // The code is widened through intptr_t, so a negative exit code keeps its sign in WPARAM.
        _msg->wParam = static_cast<WPARAM>(static_cast<std::intptr_t>(m_exitCode));
        _msg->lParam = 0;
        this->stamp_( _msg );

        if( (_removeMsg & PM_REMOVE) != 0 )
        {
            // Without PM_REMOVE the flag stays set, and the next take returns WM_QUIT again.
            m_quit = false;
        }

        return true;
    }

    if( this->takePaint_( _msg, _window, _filterMin, _filterMax ) == true )
    {
        return true;
    }

    if( this->takeTimer_( _msg, _window, _filterMin, _filterMax, _removeMsg ) == true )
    {
        return true;
    }

    return false;
}

bool HostMessageQueue::takePosted_( MSG * _msg, HWND _window, UINT _filterMin, UINT _filterMax, UINT _removeMsg )
{
    // The scan runs from the front, so the oldest matching message wins and messages that do not
    // match keep their place.
    for( auto it = m_posted.begin(); it != m_posted.end(); ++it )
    {
        if( _window != nullptr && it->hwnd != _window )
        {
            continue;
        }

        if( s_inRange( it->message, _filterMin, _filterMax ) == false )
        {
            continue;
        }

        *_msg = *it;

        // A peek copies the message and leaves both the deque and the input state as they were.
        if( (_removeMsg & PM_REMOVE) == 0 )
        {
            return true;
        }

        // erase invalidates it, so from here on only the copy in *_msg is used.
        m_posted.erase( it );

        HostInputState::get().takeMessage( _msg->message, _msg->wParam, _msg->lParam );

        // The window may set the cursor for the mouse message it is about to get.
        HostWindow * window = HostWindow::fromHandle( _msg->hwnd );
        // WM_SETCURSOR is sent only for mouse messages whose point lies in the client area. It is
        // sent synchronously, before the caller dispatches the message itself.
        if( window != nullptr && s_isMouseMessage( _msg->message ) == true
            && window->containsClientPoint( GET_X_LPARAM( _msg->lParam ), GET_Y_LPARAM( _msg->lParam ) ) == true )
        {
            // The low word is HTCLIENT and the high word is the message that triggered the send.
            SendMessageW( _msg->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(_msg->hwnd), MAKELPARAM( HTCLIENT, _msg->message ) );
        }

        return true;
    }

    return false;
}

bool HostMessageQueue::takePaint_( MSG * _msg, HWND _window, UINT _filterMin, UINT _filterMax )
{
    if( s_inRange( WM_PAINT, _filterMin, _filterMax ) == false )
    {
        return false;
    }

    // The first visible invalid window in list order is chosen. Nothing is consumed, so the
    // removal flag does not matter here.
    for( HostWindow * window : HostWindow::getWindows() )
    {
        if( _window != nullptr && window->getHandle() != _window )
        {
            continue;
        }

        if( window->isVisible() == false || window->isInvalid() == false )
        {
            continue;
        }

        // Stays until the window is validated, as on the platform.
        _msg->hwnd = window->getHandle();
        _msg->message = WM_PAINT;
        _msg->wParam = 0;
        _msg->lParam = 0;
        this->stamp_( _msg );

        return true;
    }

    return false;
}

bool HostMessageQueue::takeTimer_( MSG * _msg, HWND _window, UINT _filterMin, UINT _filterMax, UINT _removeMsg )
{
    if( s_inRange( WM_TIMER, _filterMin, _filterMax ) == false )
    {
        return false;
    }

    // All timers are compared with one reading of the clock, in the order they were created.
    Clock::time_point now = Clock::now();

    for( Timer & timer : m_timers )
    {
        if( _window != nullptr && timer.window != _window )
        {
            continue;
        }

        if( timer.due > now )
        {
            continue;
        }

        _msg->hwnd = timer.window;
        _msg->message = WM_TIMER;
        _msg->wParam = timer.id;
        _msg->lParam = 0;
        this->stamp_( _msg );

        // Missed periods do not pile up: the next one counts from now.
        if( (_removeMsg & PM_REMOVE) != 0 )
        {
            // For example, a 100 ms timer taken 350 ms after it fell due yields one WM_TIMER and
            // falls due again 100 ms after now. A peek leaves the due time as it was.
            timer.due = now + timer.period;
        }

        return true;
    }

    return false;
}

void HostMessageQueue::post( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam )
{
    // The message is stamped when it is posted, not when it is taken.
    MSG msg;
    msg.hwnd = _window;
    msg.message = _message;
    msg.wParam = _wParam;
    msg.lParam = _lParam;
    this->stamp_( &msg );

    m_posted.push_back( msg );
}

void HostMessageQueue::postFirst( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam )
{
    MSG msg;
    msg.hwnd = _window;
    msg.message = _message;
    msg.wParam = _wParam;
    msg.lParam = _lParam;
    this->stamp_( &msg );

    // It goes to the front of the deque, so two postFirst calls come out newest first.
    m_posted.push_front( msg );
}

void HostMessageQueue::postQuit( int _exitCode )
{
    // Only a flag and a code are stored. A later call replaces the code, and WM_QUIT comes out
    // only when no posted message matches the filters.
    m_quit = true;
    m_exitCode = _exitCode;
}

UINT_PTR HostMessageQueue::setTimer( HWND _window, UINT_PTR _id, UINT _elapse )
{
    // Intervals below USER_TIMER_MINIMUM are raised to it.
    UINT elapse = std::max<UINT>( _elapse, USER_TIMER_MINIMUM );
    Clock::duration period = std::chrono::milliseconds( elapse );
    Clock::time_point due = Clock::now() + period;

    for( Timer & timer : m_timers )
    {
        // A timer with the same window and id is restarted with the new period instead of being
        // added twice.
        if( timer.window == _window && timer.id == _id )
        {
            timer.period = period;
            timer.due = due;

            // A zero id still gives a nonzero result, so a caller never sees 0 on success.
            return _id != 0 ? _id : 1;
        }
    }

    m_timers.push_back( Timer{_window, _id, period, due} );

    return _id != 0 ? _id : 1;
}

bool HostMessageQueue::killTimer( HWND _window, UINT_PTR _id )
{
    // Both window and id must match. Returns false when no timer does.
    for( auto it = m_timers.begin(); it != m_timers.end(); ++it )
    {
        if( it->window == _window && it->id == _id )
        {
            m_timers.erase( it );
            return true;
        }
    }

    return false;
}

void HostMessageQueue::forgetWindow( HWND _window )
{
    // Erase-remove over both containers. HostWindow::destroy calls this before it deletes the
    // window, so neither source hands out that handle again.
    m_posted.erase( std::remove_if( m_posted.begin(), m_posted.end(), [_window]( const MSG & _msg ) {
        return _msg.hwnd == _window;
    } ), m_posted.end() );

    m_timers.erase( std::remove_if( m_timers.begin(), m_timers.end(), [_window]( const Timer & _timer ) {
        return _timer.window == _window;
    } ), m_timers.end() );
}

void HostMessageQueue::stamp_( MSG * _msg ) const
{
    // SDL's millisecond counter is truncated to 32 bits and wraps after 2^32 ms. The point is the
    // cursor as HostInputState last recorded it.
    _msg->time = static_cast<DWORD>(SDL_GetTicks64());
    _msg->pt = HostInputState::get().getCursor();
}
