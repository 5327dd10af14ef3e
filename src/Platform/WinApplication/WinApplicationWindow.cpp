// WinApplication: the window, its procedure and the message pump.

#include "Platform/WinApplication/WinApplication.h"

#include "Interface/Input/InputServiceInterface.h"
#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/Platform/WindowsLayerInterface.h"

#include "Platform/FrameLimiter/FrameLimiter.h"

#include "Kernel/Log/Logger.h"

#include "Host/Window/CursorApi.h"
#include "Host/Window/KeyboardApi.h"
#include "Host/Window/MessageApi.h"
#include "Host/Window/WindowApi.h"

#include <cstdint>

namespace Tavik
{
    namespace
    {
        // The system command's low four bits are the system's own: compare without them.
        constexpr WPARAM SYSTEM_COMMAND_MASK = 0xFFF0u;

        constexpr LPARAM ALT_RETURN_KEY = 13;

        constexpr LONG MINIMUM_TRACK_SIZE = 100;

        mt::vec2f s_pointOrigin()
        {
            return mt::vec2f( 0.f, 0.f );
        }
    }

    // Drains every message already queued without blocking, because peekMessage with PM_REMOVE
    // returns false once the queue is empty. TranslateMessage runs before dispatch so key messages
    // also produce their character messages.
    void WinApplication::pumpMessages_()
    {
        MSG msg;

        while( m_windowsLayer->peekMessage( &msg, nullptr, 0, 0, PM_REMOVE ) == true )
        {
            ::TranslateMessage( &msg );
            m_windowsLayer->dispatchMessage( &msg );
        }
    }

    void WinApplication::finalizeWindow_()
    {
        // The leave tracker is stopped first, while the window it was started on still exists.
        m_mouseLeaveTracker.stop();

        if( m_hWnd != nullptr )
        {
            // m_hWnd is cleared before destroyWindow, so messages sent during destruction,
            // WM_DESTROY among them, fail the handle check in wndProc and go to DefWindowProcW,
            // and no quit message is posted.
            HWND hWnd = m_hWnd;
            m_hWnd = nullptr;

            m_windowsLayer->destroyWindow( hWnd );
        }

        // Also without an instance handle: a class registered without one is still registered.
        if( m_windowsLayer != nullptr )
        {
            m_windowsLayer->unregisterClass( m_windowClassName.c_str(), m_hInstance );
        }

        // The limiter is stopped before it is deleted, and the pointer is reset so a second call
        // skips this block.
        if( m_frameLimiter != nullptr )
        {
            m_frameLimiter->stop();

            delete m_frameLimiter;
            m_frameLimiter = nullptr;
        }
    }

    // Returns nullptr when the class cannot be registered. Passing this as the creation parameter
    // lets s_wndProc attach the object to the window during WM_CREATE, before createWindowEx
    // returns.
    HWND WinApplication::createWindow_( const WString & _title, const Resolution & _resolution, bool _fullscreen )
    {
        m_windowResolution = _resolution;

        HBRUSH brush = static_cast<HBRUSH>(::GetStockObject( BLACK_BRUSH ));

        ATOM atom = m_windowsLayer->registerClass( &WinApplication::s_wndProc, 0, 0, m_hInstance, ICON_RESOURCE, brush, m_windowClassName.c_str() );

        if( atom == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("Can't register window class");

            return nullptr;
        }

        RECT rect = this->calcWindowRect_( _resolution, _fullscreen );

        // Fullscreen uses a topmost popup without a frame and with exactly the client size;
        // windowed mode uses the frame style from getWindowedStyle_.
        std::uint32_t exStyle = _fullscreen == true ? WS_EX_TOPMOST : 0;
        std::uint32_t style = _fullscreen == true ? WS_POPUP : this->getWindowedStyle_();

        HWND hWnd = m_windowsLayer->createWindowEx( exStyle, m_windowClassName.c_str(), _title.c_str(), style
            , rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top
            , nullptr, nullptr, m_hInstance, this );

        // Usually already set by s_wndProc during WM_CREATE; on failure this stores nullptr.
        m_hWnd = hWnd;

        return hWnd;
    }

    // Fullscreen returns the bare resolution at the origin. Windowed grows the rect by the frame
    // and centers it in the work area. Example: a frame-adjusted size of 816x639 in a 1920x1040
    // work area gives left (1920-816)/2 = 552 and top (1040-639)/2 = 200, with integer division
    // dropping the half pixel.
    RECT WinApplication::calcWindowRect_( const Resolution & _resolution, bool _fullscreen ) const
    {
        RECT rect = {0, 0, static_cast<LONG>(_resolution.getWidth()), static_cast<LONG>(_resolution.getHeight())};

        if( _fullscreen == true )
        {
            return rect;
        }

        ::AdjustWindowRect( &rect, this->getWindowedStyle_(), FALSE );

        RECT workArea = {0, 0, 0, 0};
        ::SystemParametersInfoW( SPI_GETWORKAREA, 0, &workArea, 0 );

        LONG width = rect.right - rect.left;
        LONG height = rect.bottom - rect.top;

        rect.left = (workArea.left + workArea.right - width) / 2;
        rect.top = (workArea.top + workArea.bottom - height) / 2;
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;

        return rect;
    }

    // The maximize box is added only when an application service exists and asks for it; without
    // one the window cannot be maximized from its caption.
    std::uint32_t WinApplication::getWindowedStyle_() const
    {
        std::uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

        if( m_applicationService != nullptr && m_applicationService->hasWindowMaximizeBox() == true )
        {
            style |= WS_MAXIMIZEBOX;
        }

        return style;
    }

    // Messages that arrive before WM_CREATE, and any window without user data, are handled by
    // DefWindowProcW because the pointer read back is null.
    LRESULT WinApplication::s_wndProc( HWND _hWnd, UINT _message, WPARAM _wParam, LPARAM _lParam )
    {
        if( _message == WM_CREATE )
        {
            const CREATESTRUCTW * record = reinterpret_cast<const CREATESTRUCTW *>(_lParam);
            // lpCreateParams is the this pointer that createWindow_ passed to createWindowEx.
            WinApplication * application = static_cast<WinApplication *>(record->lpCreateParams);

            ::SetWindowLongPtrW( _hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(application) );

            // The messages of creation itself already belong to this window.
            if( application != nullptr && application->m_hWnd == nullptr )
            {
                application->m_hWnd = _hWnd;
            }

            return 0;
        }

        // From WM_CREATE on, the object stored in the window's user data receives each message.
        WinApplication * application = reinterpret_cast<WinApplication *>(::GetWindowLongPtrW( _hWnd, GWLP_USERDATA ));

        if( application == nullptr )
        {
            return ::DefWindowProcW( _hWnd, _message, _wParam, _lParam );
        }

        return application->wndProc( _hWnd, _message, _wParam, _lParam );
    }

    LRESULT WinApplication::wndProc( HWND _hWnd, UINT _message, WPARAM _wParam, LPARAM _lParam )
    {
        // Any other window, including this one after finalizeWindow_ has cleared m_hWnd, gets only
        // default handling.
        if( _hWnd != m_hWnd )
        {
            return ::DefWindowProcW( _hWnd, _message, _wParam, _lParam );
        }

        switch( _message )
        {
        case WM_DESTROY:
            {
                ::PostQuitMessage( 0 );

                return 0;
            }
        case WM_SIZE:
            {
                // Maximizing activates and minimizing deactivates. A plain restore activates only
                // in fullscreen mode; a windowed restore leaves the state to WM_ACTIVATE.
                if( _wParam == SIZE_MAXIMIZED )
                {
                    this->setActive_( true );
                }
                else if( _wParam == SIZE_MINIMIZED )
                {
                    this->setActive_( false );
                }
                else if( _wParam == SIZE_RESTORED && m_applicationService->getFullscreenMode() == true )
                {
                    this->setActive_( true );
                }
            }break;
        case WM_ACTIVATE:
            {
                // HIWORD of wParam is nonzero when the window is minimized, so activating a
                // minimized window still counts as inactive.
                bool active = LOWORD( _wParam ) != WA_INACTIVE && HIWORD( _wParam ) == 0;

                this->setActive_( active );

                return 0;
            }
        case WM_PAINT:
            {
                // Only windowed mode forwards WM_PAINT, and the break still passes it on to
                // default processing.
                if( m_applicationService->getFullscreenMode() == false )
                {
                    m_applicationService->onPaint();
                }
            }break;
        case WM_CLOSE:
            {
                // Returning 0 without DefWindowProc keeps the window from being destroyed here;
                // closing is left to the application service.
                m_applicationService->onClose();

                return 0;
            }
        case WM_SETCURSOR:
            {
                // The cursor is hidden only over the client area, while the application has focus
                // and cursor mode is off; the caption, borders and cursor mode show the arrow.
                if( m_applicationService->isFocus() == true && LOWORD( _lParam ) == HTCLIENT && m_cursorMode == false )
                {
                    ::SetCursor( nullptr );
                }
                else
                {
                    this->showCursor_();
                }

                return 0;
            }
        case WM_GETMINMAXINFO:
            {
                MINMAXINFO * info = reinterpret_cast<MINMAXINFO *>(_lParam);

                // Limits interactive resizing to at least 100 by 100 pixels; the break lets
                // default processing fill in the rest.
                info->ptMinTrackSize.x = MINIMUM_TRACK_SIZE;
                info->ptMinTrackSize.y = MINIMUM_TRACK_SIZE;
            }break;
        case WM_DISPLAYCHANGE:
            {
                LOGGER_MESSAGE( m_serviceProvider )("WinApplication::wndProc WM_DISPLAYCHANGE");
            }break;
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            {
                // Alt and F10 reach the game, and the system still gets them.
                this->pushKeyEvent_( static_cast<std::uint32_t>(_wParam), _message == WM_SYSKEYDOWN );

                return m_windowsLayer->defWindowProc( _hWnd, _message, _wParam, _lParam );
            }
        case WM_SYSCOMMAND:
            {
                // After masking, the command is compared with the SC_ constants. After the
                // SC_CLOSE and Alt+Return branches the message still reaches default processing.
                WPARAM command = _wParam & SYSTEM_COMMAND_MASK;

                if( command == SC_CLOSE )
                {
                    this->stop();
                }
                else if( command == SC_KEYMENU && _lParam == ALT_RETURN_KEY )
                {
                    bool fullscreen = m_applicationService->getFullscreenMode();

                    m_applicationService->setFullscreenMode( fullscreen == false );
                }
                else if( command == SC_SCREENSAVE || command == SC_MONITORPOWER )
                {
                    // Returning 1 without default processing keeps the screen saver and monitor
                    // power-off from starting.
                    return 1;
                }
            }break;
        default:
            break;
        }

        return this->defaultProcessing_( _hWnd, _message, _wParam, _lParam );
    }

    LRESULT WinApplication::defaultProcessing_( HWND _hWnd, UINT _message, WPARAM _wParam, LPARAM _lParam )
    {
        LRESULT result = 0;

        // Input messages handled by handleInputMessage_ return its result; a mouse move without
        // change, or any unhandled message, goes on to defWindowProc.
        if( this->handleInputMessage_( _hWnd, _message, _wParam, _lParam, result ) == true )
        {
            return result;
        }

        return m_windowsLayer->defWindowProc( _hWnd, _message, _wParam, _lParam );
    }

    bool WinApplication::handleInputMessage_( HWND _hWnd, UINT _message, WPARAM _wParam, LPARAM _lParam, LRESULT & _result )
    {
        _result = 0;

        switch( _message )
        {
        case WM_KEYDOWN:
        case WM_KEYUP:
            {
                this->pushKeyEvent_( static_cast<std::uint32_t>(_wParam), _message == WM_KEYDOWN );

                return true;
            }
        case WM_TIMER:
            {
                // Every WM_TIMER is consumed, but only the tracker's timer id triggers a leave
                // check.
                if( _wParam == MouseLeaveTracker::TIMER_ID )
                {
                    m_mouseLeaveTracker.check( _hWnd );
                }

                return true;
            }
        case WM_MOUSEMOVE:
            {
                mt::vec2f point;
                this->getCursorPosition_( point );

                // The move handler returns false when nothing was pushed, so such moves still get
                // default processing.
                return this->handleMouseMove_( _hWnd, _lParam, point );
            }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            {
                mt::vec2f point;
                this->getCursorPosition_( point );

                // Left maps to button 0, right to 1 and middle to 2.
                std::uint32_t button = (_message == WM_LBUTTONDOWN || _message == WM_LBUTTONUP) ? 0 : (_message == WM_RBUTTONDOWN || _message == WM_RBUTTONUP) ? 1 : 2;
                bool isDown = _message == WM_LBUTTONDOWN || _message == WM_RBUTTONDOWN || _message == WM_MBUTTONDOWN;

                m_inputService->pushMouseButtonEvent( 0, point, button, isDown );

                return true;
            }
        case WM_MOUSEWHEEL:
            {
                mt::vec2f point;
                this->getCursorPosition_( point );

                // The delta is converted to whole notches by integer division: 240 gives 2, -120
                // gives -1, and a finer 60 gives 0.
                std::int32_t steps = static_cast<std::int32_t>(GET_WHEEL_DELTA_WPARAM( _wParam )) / WHEEL_DELTA;

                m_inputService->pushMouseWheelEvent( 0, point, steps );

                return true;
            }
        case MouseLeaveTracker::WM_MOUSE_LEFT:
            {
                mt::vec2f point;
                this->getCursorPosition_( point );

                // The leave event is pushed only once per stay inside the window; repeated tracker
                // messages after leaving do nothing.
                if( m_mouseInside == true )
                {
                    m_mouseInside = false;

                    ::InvalidateRect( _hWnd, nullptr, FALSE );
                    ::UpdateWindow( _hWnd );

                    m_inputService->pushMouseLeaveEvent( 0, point );

                    // A left button still held while leaving is remembered, so handleMouseMove_
                    // can report its release later.
                    if( (::GetAsyncKeyState( VK_LBUTTON ) & 0x8000) != 0 )
                    {
                        m_buttonUpPending = true;
                    }
                }

                return true;
            }
        default:
            break;
        }

        return false;
    }

    bool WinApplication::handleMouseMove_( HWND _hWnd, LPARAM _lParam, const mt::vec2f & _point )
    {
        // The tracker is restarted on every move so it keeps watching for the cursor to leave.
        m_mouseLeaveTracker.start( _hWnd );

        // Entering is reported once, on the first move after a leave, and the window is repainted
        // at once.
        if( m_mouseInside == false )
        {
            m_mouseInside = true;

            ::InvalidateRect( _hWnd, nullptr, FALSE );
            ::UpdateWindow( _hWnd );

            m_inputService->pushMouseEnterEvent( 0, _point );
        }

        if( m_buttonUpPending == true )
        {
            m_buttonUpPending = false;

            // A release outside the window is delivered when the cursor comes back.
            if( (::GetAsyncKeyState( VK_LBUTTON ) & 0x8000) == 0 )
            {
                m_inputService->pushMouseButtonEvent( 0, _point, 0, false );
            }
        }

        // Deltas come from the client coordinates in lParam and are measured against the last
        // position that produced a move event.
        std::int32_t x = GET_X_LPARAM( _lParam );
        std::int32_t y = GET_Y_LPARAM( _lParam );

        std::int32_t dx = x - m_lastMouseX;
        std::int32_t dy = y - m_lastMouseY;

        // An unchanged position pushes nothing and keeps the stored position.
        if( dx == 0 && dy == 0 )
        {
            return false;
        }

        RECT clientRect;
        if( ::GetClientRect( _hWnd, &clientRect ) == FALSE )
        {
            return false;
        }

        float width = static_cast<float>(clientRect.right - clientRect.left);
        float height = static_cast<float>(clientRect.bottom - clientRect.top);

        if( width <= 0.f || height <= 0.f )
        {
            return false;
        }

        // Deltas are fractions of the client size, like the point: 8 pixels to the right in an 800
        // pixel wide client gives 0.01.
        m_inputService->pushMouseMoveEvent( 0, _point, static_cast<float>(dx) / width, static_cast<float>(dy) / height );

        // The stored position is updated only after an event was pushed, so a move skipped for an
        // empty client area is counted in the next delta.
        m_lastMouseX = x;
        m_lastMouseY = y;

        return true;
    }

    void WinApplication::pushKeyEvent_( std::uint32_t _virtualKey, bool _isDown )
    {
        mt::vec2f point;
        this->getCursorPosition_( point );

        // The scan code comes from the current thread's keyboard layout; keys with no scan code
        // are sent with character 0.
        UINT scanCode = ::MapVirtualKeyExW( _virtualKey, MAPVK_VK_TO_VSC, ::GetKeyboardLayout( 0 ) );

        WCHAR character = scanCode != 0 ? this->getKeyChar_( _virtualKey, scanCode ) : 0;

        m_inputService->pushKeyEvent( point, _virtualKey, static_cast<std::uint32_t>(character), _isDown );
    }

    // Repeated calls with the same state return early, so cursor, limiter and focus notifications
    // change only on a real transition.
    void WinApplication::setActive_( bool _active )
    {
        if( m_active == _active )
        {
            return;
        }

        m_active = _active;

        if( _active == true )
        {
            this->showCursor_();
        }
        else
        {
            ::SetCursor( nullptr );
        }

        if( m_frameLimiter != nullptr )
        {
            // The limiter's interval follows the active state whatever m_noPause says.
            m_frameLimiter->setInterval( _active == true ? FRAME_INTERVAL_ACTIVE : FRAME_INTERVAL_INACTIVE );
        }

        mt::vec2f point;
        this->getCursorPosition_( point );

        m_inputService->pushMousePositionEvent( 0, point );

        // With m_noPause set, deactivation still reports focus as kept, so the application, input
        // and sound go on running in the background.
        bool focus = m_noPause == true ? true : _active;

        m_applicationService->onFocus( focus, point );
        m_inputService->onFocus( focus );
        m_applicationService->turnSound( focus );
    }

    // Writes the cursor as fractions of the client area, top left 0 and bottom right 1; a cursor
    // at (400, 300) in an 800x600 client gives (0.5, 0.5). Outside the client area values fall
    // below 0 or above 1. On any failure the point stays at the origin and false is returned.
    bool WinApplication::getCursorPosition_( mt::vec2f & _point ) const
    {
        _point = s_pointOrigin();

        POINT cursor;
        if( ::GetCursorPos( &cursor ) == FALSE )
        {
            return false;
        }

        if( ::ScreenToClient( m_hWnd, &cursor ) == FALSE )
        {
            return false;
        }

        RECT clientRect;
        if( ::GetClientRect( m_hWnd, &clientRect ) == FALSE )
        {
            return false;
        }

        LONG width = clientRect.right - clientRect.left;
        LONG height = clientRect.bottom - clientRect.top;

        // A window without a client area has no fractions to offer.
        if( width <= 0 || height <= 0 )
        {
            return false;
        }

        _point.x = static_cast<float>(cursor.x) / static_cast<float>(width);
        _point.y = static_cast<float>(cursor.y) / static_cast<float>(height);

        return true;
    }

    // Translates with the whole current keyboard state, so Shift and Caps Lock pick the character.
    // A negative result (dead key) or zero gives 0, and only the first UTF-16 unit of a longer
    // result is returned.
    WCHAR WinApplication::getKeyChar_( std::uint32_t _virtualKey, std::uint32_t _scanCode ) const
    {
        BYTE keyState[256];
        if( ::GetKeyboardState( keyState ) == FALSE )
        {
            return 0;
        }

        WCHAR buffer[3] = {0, 0, 0};
        int result = ::ToUnicodeEx( _virtualKey, _scanCode, keyState, buffer, 3, 0, ::GetKeyboardLayout( 0 ) );

        if( result <= 0 )
        {
            return 0;
        }

        return buffer[0];
    }

    // The arrow cursor is loaded on first use and reused after that.
    void WinApplication::showCursor_()
    {
        if( m_cursor == nullptr )
        {
            m_cursor = ::LoadCursorW( nullptr, IDC_ARROW );
        }

        ::SetCursor( m_cursor );
    }
}
