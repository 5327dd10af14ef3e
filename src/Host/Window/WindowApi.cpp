/*
 * Implements the platform's top-level window calls on top of HostWindow, HostWindowClass and SDL.
 * Most public calls first resolve their handle through s_getWindow, then turn the request into
 * HostWindow state changes and SDL calls. The SDL window is only the client area, so outer sizes
 * from callers have the frame from HostWindow::getFrame taken off first. Sending a message runs
 * the window procedure, which may destroy the window, so code that keeps going after a send checks
 * HostWindow::fromHandle again before using the window. Timers are handed to HostMessageQueue, and
 * the screen metrics are read from SDL's first display.
 */
#include "Host/Window/WindowApi.h"
#include "Host/Window/HostMessageQueue.h"
#include "Host/Window/HostWindow.h"
#include "Host/Window/HostWindowClass.h"
#include "Host/Window/MessageApi.h"
#include "Host/Files/HostPath.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
    // The platform's smallest window a person can size down to, and the height of a menu bar.
    const int s_minimumTrackWidth = 136;
    // These are also the starting minimum track size offered in WM_GETMINMAXINFO, before the
    // procedure can change it.
    const int s_minimumTrackHeight = 39;
    const int s_menuHeight = 20;

    // Handle lookups from the public calls come through here: an unknown or destroyed handle sets
    // ERROR_INVALID_WINDOW_HANDLE, and the caller only has to return its failure value.
    HostWindow * s_getWindow( HWND _window )
    {
        HostWindow * window = HostWindow::fromHandle( _window );

        if( window == nullptr )
        {
            SetLastError( ERROR_INVALID_WINDOW_HANDLE );
        }

        return window;
    }

    // The LONG and LONG_PTR forms differ only in width: styles are 32-bit words either way,
    // the user data and extra bytes are read and written at the caller's width.
    template<class T>
    T s_getWindowLong( HWND _window, int _index )
    {
        HostWindow * window = s_getWindow( _window );
        if( window == nullptr )
        {
            return 0;
        }

        // Only the negative built-in indices are handled here; any other index is read from the
        // class's per-window extra bytes.
        switch( _index )
        {
        case GWL_STYLE:
            // The cast goes through LONG, so in the pointer-sized form a high style bit is
            // sign-extended. For example, WS_POPUP 0x80000000 reads as a negative value in both
            // forms.
            return static_cast<T>(static_cast<LONG>(window->getStyle()));
        case GWL_EXSTYLE:
            return static_cast<T>(static_cast<LONG>(window->getExStyle()));
        case GWLP_USERDATA:
            return static_cast<T>(window->getUserData());
        default:
            break;
        }

        T value = 0;
        // Whether an index is valid is left to readExtra. On failure the call answers 0 with
        // ERROR_INVALID_INDEX, so a stored 0 can only be told apart by the last error.
        if( window->readExtra( _index, &value, sizeof( value ) ) == false )
        {
            SetLastError( ERROR_INVALID_INDEX );
            return 0;
        }

        return value;
    }

    template<class T>
    T s_setWindowLong( HWND _window, int _index, T _newLong )
    {
        HostWindow * window = s_getWindow( _window );
        if( window == nullptr )
        {
            return 0;
        }

        T previous = 0;

        switch( _index )
        {
        // Style changes are only stored here; nothing in this path calls applyStyles. SetWindowPos
        // does call it.
        case GWL_STYLE:
            previous = static_cast<T>(static_cast<LONG>(window->getStyle()));
            window->setStyle( static_cast<DWORD>(_newLong) );
            return previous;
        case GWL_EXSTYLE:
            previous = static_cast<T>(static_cast<LONG>(window->getExStyle()));
            window->setExStyle( static_cast<DWORD>(_newLong) );
            return previous;
        case GWLP_USERDATA:
            previous = static_cast<T>(window->getUserData());
            window->setUserData( static_cast<LONG_PTR>(_newLong) );
            return previous;
        default:
            break;
        }

        // The old value is read first, which also checks the index. If the read fails, nothing is
        // written.
        if( window->readExtra( _index, &previous, sizeof( previous ) ) == false )
        {
            SetLastError( ERROR_INVALID_INDEX );
            return 0;
        }

        window->writeExtra( _index, &_newLong, sizeof( _newLong ) );

        return previous;
    }

    // Both sides are added, so getFrame's insets are taken as positive. For example, insets of 8
    // on each side make the frame 16 wide.
    int s_frameWidth( const RECT & _frame )
    {
        return _frame.left + _frame.right;
    }

    int s_frameHeight( const RECT & _frame )
    {
        return _frame.top + _frame.bottom;
    }

    bool s_displayBounds( SDL_Rect & _bounds )
    {
        if( HostWindow::initializeVideo() == false )
        {
            return false;
        }

        // SDL returns 0 on success, and display 0 is the one used for every metric in this file.
        return SDL_GetDisplayBounds( 0, &_bounds ) == 0;
    }

    // Asks the window for its tracking limits and lets the desktop hold its client area to the
    // smallest of them.
    void s_applyMinMaxInfo( HostWindow * _window )
    {
        RECT frame = HostWindow::getFrame( _window->getStyle() );

        SDL_Rect bounds = {0, 0, 0, 0};
        // The result is not checked. If SDL fails, bounds stay zero and the maximum size shrinks
        // to the frame alone.
        s_displayBounds( bounds );

        MINMAXINFO info;
        info.ptReserved = POINT{0, 0};
        info.ptMaxSize = POINT{bounds.w + s_frameWidth( frame ), bounds.h + s_frameHeight( frame )};
        // The negative offsets put a maximised window's frame just off-screen, so its client area
        // starts at the display's corner.
        info.ptMaxPosition = POINT{-frame.left, -frame.top};
        info.ptMinTrackSize = POINT{s_minimumTrackWidth, s_minimumTrackHeight};
        info.ptMaxTrackSize = info.ptMaxSize;

        HWND handle = _window->getHandle();
        SendMessageW( handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info) );

        // The procedure may destroy the window while handling WM_GETMINMAXINFO, so _window must
        // not be touched after that.
        if( HostWindow::fromHandle( handle ) == nullptr )
        {
            return;
        }

        // The tracking limits are outer sizes, but SDL limits the client area, so the frame is
        // taken off. For example, 136 less a 16-wide frame gives 120; the result is never below 1.
        int minimumWidth = std::max<int>( 1, info.ptMinTrackSize.x - s_frameWidth( frame ) );
        int minimumHeight = std::max<int>( 1, info.ptMinTrackSize.y - s_frameHeight( frame ) );

        SDL_SetWindowMinimumSize( _window->getSDLWindow(), minimumWidth, minimumHeight );
    }

    void s_minimize( HostWindow * _window )
    {
        // A hidden window is shown first, so even a window that is already minimised becomes
        // visible.
        if( _window->isVisible() == false )
        {
            _window->setVisible( true );
        }

        if( _window->getShowState() == HostWindow::SHOW_MINIMIZED )
        {
            return;
        }

        // The handle is saved before sendSize, because the procedure may destroy the window during
        // it. Only the saved handle is compared afterwards.
        HWND handle = _window->getHandle();

        _window->setShowState( HostWindow::SHOW_MINIMIZED );
        SDL_MinimizeWindow( _window->getSDLWindow() );
        // A minimised window reports a 0 × 0 client area.
        _window->sendSize( 0, 0 );

        // A minimised window gives up activation; activate( nullptr ) leaves no window active.
        if( HostWindow::getActive() == handle )
        {
            HostWindow::activate( nullptr );
        }
    }

    void s_restore( HostWindow * _window )
    {
        if( _window->isVisible() == false )
        {
            _window->setVisible( true );
        }

        // Size is reported only when the state actually changes, so restoring a normal window
        // sends nothing.
        if( _window->getShowState() != HostWindow::SHOW_NORMAL )
        {
            _window->setShowState( HostWindow::SHOW_NORMAL );
            SDL_RestoreWindow( _window->getSDLWindow() );

            int width = 0;
            int height = 0;
            // The size is read back from the window after SDL restores it, rather than assumed.
            _window->getClientSize( &width, &height );
            _window->sendSize( width, height );
        }
    }
}

ATOM RegisterClassW( const WNDCLASSW * _wndClass )
{
    if( _wndClass == nullptr )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return 0;
    }

    // Any error code for a failed registration (such as a duplicate name) is left to
    // registerClass.
    HostWindowClass * windowClass = HostWindowClass::registerClass( *_wndClass );
    if( windowClass == nullptr )
    {
        return 0;
    }

    return windowClass->getAtom();
}

BOOL UnregisterClassW( LPCWSTR _className, HINSTANCE _instance )
{
    (void)_instance;

    // The instance is ignored, because classes are looked up by name alone.
    if( HostWindowClass::unregisterClass( _className ) == false )
    {
        return FALSE;
    }

    return TRUE;
}

HWND CreateWindowExW( DWORD _exStyle, LPCWSTR _className, LPCWSTR _windowName, DWORD _style, int _x, int _y, int _width, int _height, HWND _parent, HMENU _menu, HINSTANCE _instance, LPVOID _param )
{
    HostWindowClass * windowClass = HostWindowClass::find( _className );
    if( windowClass == nullptr )
    {
        SetLastError( ERROR_CANNOT_FIND_WND_CLASS );
        return nullptr;
    }

    // Child windows and menus are not offered: every window is a top-level one.
    if( _parent != nullptr || _menu != nullptr )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return nullptr;
    }

    std::string title;
    if( _windowName != nullptr && HostPath::toUtf8( _windowName, title ) == false )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return nullptr;
    }

    RECT frame = HostWindow::getFrame( _style );
    // The outer size becomes a client size of at least 1. For example, 800 wide with a 16-wide
    // frame gives 784.
    int clientWidth = std::max<int>( 1, _width - s_frameWidth( frame ) );
    int clientHeight = std::max<int>( 1, _height - s_frameHeight( frame ) );

    HostWindow * window = HostWindow::createOfClass( windowClass, title.c_str(), _x, _y, clientWidth, clientHeight, _style, _exStyle );
    if( window == nullptr )
    {
        SetLastError( ERROR_NOT_ENOUGH_MEMORY );
        return nullptr;
    }

    HWND handle = window->getHandle();

    // WM_GETMINMAXINFO goes out before WM_CREATE, as the first message the procedure sees.
    s_applyMinMaxInfo( window );

    if( HostWindow::fromHandle( handle ) == nullptr )
    {
        return nullptr;
    }

    // The record carries the caller's original outer size, position and styles, not the client
    // size derived above.
    CREATESTRUCTW create;
    create.lpCreateParams = _param;
    create.hInstance = _instance;
    create.hMenu = _menu;
    create.hwndParent = _parent;
    create.cy = _height;
    create.cx = _width;
    create.y = _y;
    create.x = _x;
    create.style = static_cast<LONG>(_style);
    create.lpszName = _windowName;
    create.lpszClass = _className;
    create.dwExStyle = _exStyle;

    LRESULT result = SendMessageW( handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create) );

    // A result of -1 rejects creation, and the half-made window goes through DestroyWindow so the
    // procedure still gets WM_DESTROY.
    if( result == -1 )
    {
        DestroyWindow( handle );
        return nullptr;
    }

    // The procedure may have destroyed the window itself.
    if( HostWindow::fromHandle( handle ) == nullptr )
    {
        return nullptr;
    }

    // The first WM_SIZE carries the client size worked out above, not the outer size from the
    // caller.
    window->sendSize( clientWidth, clientHeight );

    if( (_style & WS_VISIBLE) != 0 && HostWindow::fromHandle( handle ) != nullptr )
    {
        // SW_SHOW both shows and activates the window, so it may run the procedure again. That is
        // why the handle is checked once more below.
        ShowWindow( handle, SW_SHOW );
    }

    if( HostWindow::fromHandle( handle ) == nullptr )
    {
        return nullptr;
    }

    return handle;
}

BOOL DestroyWindow( HWND _window )
{
    HostWindow * window = s_getWindow( _window );
    if( window == nullptr )
    {
        return FALSE;
    }

    // A procedure that destroys its window again while it handles WM_DESTROY changes nothing.
    if( window->isDestroying() == true )
    {
        return TRUE;
    }

    window->setDestroying();

    // Activation is dropped before WM_DESTROY, so a deactivation reaches the procedure while the
    // window is still whole.
    if( HostWindow::getActive() == _window )
    {
        HostWindow::activate( nullptr );
    }

    SendMessageW( _window, WM_DESTROY, 0, 0 );

    // The HostWindow is only freed after the procedure has handled WM_DESTROY. Its handle does not
    // resolve afterwards.
    HostWindow::destroy( _window );

    return TRUE;
}

BOOL CloseWindow( HWND _window )
{
    HostWindow * window = s_getWindow( _window );
    if( window == nullptr )
    {
        return FALSE;
    }

    // The window is minimised and stays alive, matching the platform's meaning of CloseWindow.
    s_minimize( window );

    return TRUE;
}

LONG GetWindowLongW( HWND _window, int _index )
{
    return s_getWindowLong<LONG>( _window, _index );
}

LONG SetWindowLongW( HWND _window, int _index, LONG _newLong )
{
    return s_setWindowLong<LONG>( _window, _index, _newLong );
}

LONG_PTR GetWindowLongPtrW( HWND _window, int _index )
{
    return s_getWindowLong<LONG_PTR>( _window, _index );
}

LONG_PTR SetWindowLongPtrW( HWND _window, int _index, LONG_PTR _newLong )
{
    return s_setWindowLong<LONG_PTR>( _window, _index, _newLong );
}

BOOL ShowWindow( HWND _window, int _command )
{
    HostWindow * window = s_getWindow( _window );
    if( window == nullptr )
    {
        return FALSE;
    }

    // The return value is whether the window was visible before the command, not whether the
    // command succeeded.
    BOOL wasVisible = window->isVisible() == true ? TRUE : FALSE;

    switch( _command )
    {
    case SW_HIDE:
        if( window->isVisible() == true )
        {
            window->setVisible( false );

            // Hiding the active window leaves no window active.
            if( HostWindow::getActive() == _window )
            {
                HostWindow::activate( nullptr );
            }
        }
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        s_restore( window );

        // Restoring may send WM_SIZE, and the procedure may destroy the window then, so it is
        // activated only if it still exists.
        if( HostWindow::fromHandle( _window ) != nullptr )
        {
            HostWindow::activate( _window );
        }
        break;
    case SW_SHOW:
        if( window->isVisible() == false )
        {
            window->setVisible( true );
        }

        // SW_SHOW activates even a window that was already visible.
        HostWindow::activate( _window );
        break;
    case SW_MINIMIZE:
        s_minimize( window );
        break;
    // Commands outside the five listed fail without changing anything.
    default:
        SetLastError( ERROR_INVALID_PARAMETER );
        return FALSE;
    }

    return wasVisible;
}

BOOL SetWindowPos( HWND _window, HWND _insertAfter, int _x, int _y, int _cx, int _cy, UINT _flags )
{
    HostWindow * window = s_getWindow( _window );
    if( window == nullptr )
    {
        return FALSE;
    }

    // Any other _insertAfter value leaves the topmost bit alone. No other stacking order is kept.
    if( _insertAfter == HWND_TOPMOST )
    {
        window->setExStyle( window->getExStyle() | WS_EX_TOPMOST );
    }
    else if( _insertAfter == HWND_NOTOPMOST )
    {
        window->setExStyle( window->getExStyle() & ~WS_EX_TOPMOST );
    }

    // Styles set through SetWindowLong take effect here. The frame is measured afterwards, so it
    // matches the styles now applied.
    window->applyStyles();

    RECT frame = HostWindow::getFrame( window->getStyle() );
    int clientWidth = std::max<int>( 1, _cx - s_frameWidth( frame ) );
    int clientHeight = std::max<int>( 1, _cy - s_frameHeight( frame ) );

    // The procedure may change the minimum while handling WM_GETMINMAXINFO, so limits are applied
    // before resizing, and the window is checked again afterwards.
    s_applyMinMaxInfo( window );

    if( HostWindow::fromHandle( _window ) == nullptr )
    {
        return FALSE;
    }

    SDL_Window * sdlWindow = window->getSDLWindow();
    SDL_SetWindowSize( sdlWindow, clientWidth, clientHeight );
    // SDL places the client area, so the frame's top-left inset is added. For example, x 100 with
    // a left inset of 8 puts the client at 108.
    SDL_SetWindowPosition( sdlWindow, _x + frame.left, _y + frame.top );

    // A minimised window keeps its reported 0 × 0 size until it is restored.
    if( window->getShowState() != HostWindow::SHOW_MINIMIZED )
    {
        window->sendSize( clientWidth, clientHeight );
    }

    if( (_flags & SWP_NOACTIVATE) == 0 && HostWindow::fromHandle( _window ) != nullptr )
    {
        HostWindow::activate( _window );
    }

    return TRUE;
}

BOOL GetClientRect( HWND _window, RECT * _rect )
{
    HostWindow * window = s_getWindow( _window );
    if( window == nullptr || _rect == nullptr )
    {
        return FALSE;
    }

    int width = 0;
    int height = 0;
    window->getClientSize( &width, &height );

    // Client coordinates start at the origin, so right and bottom are the width and height.
    _rect->left = 0;
    _rect->top = 0;
    _rect->right = width;
    _rect->bottom = height;

    return TRUE;
}

BOOL ClientToScreen( HWND _window, POINT * _point )
{
    HostWindow * window = s_getWindow( _window );
    if( window == nullptr || _point == nullptr )
    {
        return FALSE;
    }

    int x = 0;
    int y = 0;
    window->getClientOrigin( &x, &y );

    // The offset is the client origin on the screen; ScreenToClient takes it off again, so the two
    // calls undo each other.
    _point->x += x;
    _point->y += y;

    return TRUE;
}

BOOL ScreenToClient( HWND _window, POINT * _point )
{
    HostWindow * window = s_getWindow( _window );
    if( window == nullptr || _point == nullptr )
    {
        return FALSE;
    }

    int x = 0;
    int y = 0;
    window->getClientOrigin( &x, &y );

    _point->x -= x;
    _point->y -= y;

    return TRUE;
}

BOOL AdjustWindowRect( RECT * _rect, DWORD _style, BOOL _menu )
{
    if( _rect == nullptr )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return FALSE;
    }

    RECT frame = HostWindow::getFrame( _style );

    // Each edge grows by the style's frame. For example, {0,0,640,480} with insets of 8 at the
    // sides and bottom and 31 at the top gives {-8,-31,648,488}.
    _rect->left -= frame.left;
    _rect->top -= frame.top;
    _rect->right += frame.right;
    _rect->bottom += frame.bottom;

    if( _menu != FALSE )
    {
        // The menu bar only adds height at the top. The same example then reaches -51.
        _rect->top -= s_menuHeight;
    }

    return TRUE;
}

HWND GetForegroundWindow()
{
    return HostWindow::getActive();
}

HWND FindWindowW( LPCWSTR _className, LPCWSTR _windowName )
{
    HostWindowClass * windowClass = nullptr;
    if( _className != nullptr )
    {
        windowClass = HostWindowClass::find( _className );
        // An unknown class means no window can match, so the search ends without setting an error.
        if( windowClass == nullptr )
        {
            return nullptr;
        }
    }

    std::string title;
    if( _windowName != nullptr && HostPath::toUtf8( _windowName, title ) == false )
    {
        return nullptr;
    }

    // The first window in getWindows order that passes both filters is returned; a null filter
    // passes every window.
    for( HostWindow * window : HostWindow::getWindows() )
    {
        if( windowClass != nullptr && window->getClass() != windowClass )
        {
            continue;
        }

        // Titles are compared in UTF-8 against SDL's current title, byte for byte.
        if( _windowName != nullptr && title != SDL_GetWindowTitle( window->getSDLWindow() ) )
        {
            continue;
        }

        return window->getHandle();
    }

    return nullptr;
}

BOOL SetForegroundWindow( HWND _window )
{
    HostWindow * window = s_getWindow( _window );
    if( window == nullptr )
    {
        return FALSE;
    }

    // The window is raised on the desktop before it becomes the active one.
    SDL_RaiseWindow( window->getSDLWindow() );

    HostWindow::activate( _window );

    return TRUE;
}

HWND SetFocus( HWND _window )
{
    HWND previous = HostWindow::getFocus();

    // A null handle clears the focus and still returns the window that had it.
    if( _window == nullptr )
    {
        HostWindow::setFocus( nullptr );
        return previous;
    }

    if( s_getWindow( _window ) == nullptr )
    {
        return nullptr;
    }

    // The focus goes with the activation.
    HostWindow::activate( _window );

    // Activation may destroy the window through its procedure, so the focus is set only if it
    // still exists.
    if( HostWindow::fromHandle( _window ) != nullptr )
    {
        HostWindow::setFocus( _window );
    }

    return previous;
}

BOOL InvalidateRect( HWND _window, const RECT * _rect, BOOL _erase )
{
    (void)_rect;
    (void)_erase;

    // A null handle marks every window invalid. The rectangle and erase flag are ignored, so the
    // whole window is always invalid.
    if( _window == nullptr )
    {
        for( HostWindow * window : HostWindow::getWindows() )
        {
            window->setInvalid( true );
        }

        return TRUE;
    }

    HostWindow * window = s_getWindow( _window );
    if( window == nullptr )
    {
        return FALSE;
    }

    window->setInvalid( true );

    return TRUE;
}

BOOL UpdateWindow( HWND _window )
{
    HostWindow * window = s_getWindow( _window );
    if( window == nullptr )
    {
        return FALSE;
    }

    // WM_PAINT is sent straight to the procedure, outside the queue, and only to a visible window
    // with something to repaint.
    if( window->isVisible() == true && window->isInvalid() == true )
    {
        SendMessageW( _window, WM_PAINT, 0, 0 );
    }

    return TRUE;
}

UINT_PTR SetTimer( HWND _window, UINT_PTR _idEvent, UINT _elapse, TIMERPROC _timerFunc )
{
    // Timers must be delivered as WM_TIMER messages, so any callback is rejected with
    // ERROR_INVALID_PARAMETER.
    if( _timerFunc != nullptr )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return 0;
    }

    if( s_getWindow( _window ) == nullptr )
    {
        return 0;
    }

    // The identifier and period are handed to the queue as given, and its result is returned.
    return HostMessageQueue::get().setTimer( _window, _idEvent, _elapse );
}

BOOL KillTimer( HWND _window, UINT_PTR _idEvent )
{
    if( s_getWindow( _window ) == nullptr )
    {
        return FALSE;
    }

    // If the queue reports no such timer, the call fails with ERROR_INVALID_PARAMETER.
    if( HostMessageQueue::get().killTimer( _window, _idEvent ) == false )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return FALSE;
    }

    return TRUE;
}

int GetSystemMetrics( int _index )
{
    SDL_Rect bounds;
    // If video cannot start, every metric reads 0, the same answer as an unknown index.
    if( s_displayBounds( bounds ) == false )
    {
        return 0;
    }

    switch( _index )
    {
    case SM_CXSCREEN:
        return bounds.w;
    case SM_CYSCREEN:
        return bounds.h;
    default:
        break;
    }

    return 0;
}

BOOL SystemParametersInfoW( UINT _action, UINT _param, LPVOID _data, UINT _winIni )
{
    (void)_param;
    (void)_winIni;

    // SPI_GETWORKAREA is the only action served, and it needs a RECT to fill.
    if( _action != SPI_GETWORKAREA || _data == nullptr )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return FALSE;
    }

    if( HostWindow::initializeVideo() == false )
    {
        return FALSE;
    }

    SDL_Rect bounds;
    if( SDL_GetDisplayUsableBounds( 0, &bounds ) != 0 )
    {
        return FALSE;
    }

    RECT * area = static_cast<RECT *>(_data);
    area->left = bounds.x;
    area->top = bounds.y;
    // SDL gives a corner and a size, but RECT wants the opposite edges. For example, x 0 and w
    // 1920 give right 1920.
    area->right = bounds.x + bounds.w;
    area->bottom = bounds.y + bounds.h;

    return TRUE;
}

HGDIOBJ GetStockObject( int _object )
{
    // The stand-in paints no backgrounds (OpenGL draws the windows): the brush only names black.
    static int s_blackBrush = 0;

    // Every stock object except BLACK_BRUSH comes back null.
    if( _object != BLACK_BRUSH )
    {
        return nullptr;
    }

    // The handle is the address of a function-local static, so it is non-null and the same on
    // every call. It can be compared, but it points to no brush data.
    return &s_blackBrush;
}

HICON LoadIconW( HINSTANCE _instance, LPCWSTR _iconName )
{
    (void)_instance;
    (void)_iconName;

    // Every icon lookup fails with ERROR_RESOURCE_NAME_NOT_FOUND, whatever the name or instance.
    SetLastError( ERROR_RESOURCE_NAME_NOT_FOUND );

    return nullptr;
}
