/*
 * Keeps the program's windows as objects over SDL windows, holding the style bits, show state,
 * extra bytes and invalid flag that the message queue reads. make_ creates every window hidden and
 * enters it in one list, and every handle lookup searches that list. destroy unlists and deletes a
 * window, and also clears the active and focus handles and drops its queued messages and input
 * state. An HWND is the object's own address, accepted only while the object is in the list.
 * Activation and size changes reach window procedures through SendMessageW, and sendSize sends
 * WM_SIZE only when something changed.
 */
#include "Host/Window/HostWindow.h"
#include "Host/Window/HostInputState.h"
#include "Host/Window/HostMessageQueue.h"
#include "Host/Window/HostWindowClass.h"
#include "Host/Window/MessageApi.h"
#include "Host/Window/WindowApi.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    // Handles are checked against the live windows, so a stale HWND is refused, not followed.
    std::vector<HostWindow *> & s_windows()
    {
        // A function-local static, so the list exists before any window is made.
        static std::vector<HostWindow *> windows;
        return windows;
    }

    // Both hold handles, not pointers. destroy clears them, and readers pass them through
    // fromHandle.
    HWND s_activeWindow = nullptr;
    HWND s_focusWindow = nullptr;

    // Whether the active window was told it is minimised when it was activated.
    bool s_activeToldMinimized = false;

    bool s_haveDisplay()
    {
        const char * x11 = std::getenv( "DISPLAY" );
        const char * wayland = std::getenv( "WAYLAND_DISPLAY" );

        // True only when an X11 or Wayland display name is set and nonempty.
        return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
    }

    // Pixel sizes of the caption and of the frames that getFrame puts around the client area.
    const int s_captionHeight = 23;
    const int s_sizingFrame = 8;
    const int s_fixedFrame = 3;
    const int s_thinBorder = 1;

    bool s_hasCaption( DWORD _style )
    {
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, and both must be set.
        return (_style & WS_CAPTION) == WS_CAPTION;
    }
}

bool HostWindow::initializeVideo()
{
    // Calling again once video is up is a no-op that reports success.
    if( SDL_WasInit( SDL_INIT_VIDEO ) != 0 )
    {
        return true;
    }

    // When the user has chosen no driver and no display is set, the offscreen driver lets windows
    // be made without a display. An explicit SDL_VIDEODRIVER is left alone.
    if( std::getenv( "SDL_VIDEODRIVER" ) == nullptr && s_haveDisplay() == false )
    {
        SDL_SetHint( SDL_HINT_VIDEODRIVER, "offscreen" );
    }

    // Ctrl+C and termination keep their usual effect: SDL would turn them into a quit event,
    // which the platform's programs never get.
    SDL_SetHint( SDL_HINT_NO_SIGNAL_HANDLERS, "1" );

    if( SDL_InitSubSystem( SDL_INIT_VIDEO ) != 0 )
    {
        // The failure is printed to stderr and reported as false, and make_ then returns null.
        std::fprintf( stderr, "HostWindow::initializeVideo: %s\n", SDL_GetError() );
        return false;
    }

    return true;
}

HWND HostWindow::create( const char * _title, int _width, int _height )
{
    if( _width <= 0 || _height <= 0 )
    {
        return nullptr;
    }

    // A captioned window at the default position with no class, so getProcedure gives null for it.
    HostWindow * window = HostWindow::make_( nullptr, _title, CW_USEDEFAULT, CW_USEDEFAULT, _width, _height, WS_CAPTION, 0 );

    if( window == nullptr )
    {
        return nullptr;
    }

    return window->getHandle();
}

HostWindow * HostWindow::createOfClass( HostWindowClass * _class, const char * _title, int _x, int _y, int _clientWidth, int _clientHeight, DWORD _style, DWORD _exStyle )
{
    if( _class == nullptr || _clientWidth <= 0 || _clientHeight <= 0 )
    {
        return nullptr;
    }

    // Unlike create, this requires a class and returns the object rather than its handle.
    return HostWindow::make_( _class, _title, _x, _y, _clientWidth, _clientHeight, _style, _exStyle );
}

HostWindow * HostWindow::make_( HostWindowClass * _class, const char * _title, int _x, int _y, int _clientWidth, int _clientHeight, DWORD _style, DWORD _exStyle )
{
    if( HostWindow::initializeVideo() == false )
    {
        return nullptr;
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;

    if( s_hasCaption( _style ) == false )
    {
        flags |= SDL_WINDOW_BORDERLESS;
    }

    if( (_style & WS_THICKFRAME) != 0 )
    {
        flags |= SDL_WINDOW_RESIZABLE;
    }

    if( (_exStyle & WS_EX_TOPMOST) != 0 )
    {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }

    RECT frame = HostWindow::getFrame( _style );

    // The given position is that of the outer frame, and adding the frame puts the client area,
    // which SDL places, inside it. For example, WS_CAPTION|WS_THICKFRAME at 100, 50 puts the
    // client at 108, 81.
    int x = _x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : _x + frame.left;
    int y = _y == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : _y + frame.top;

    // A window's buffers are chosen when it is made, not when a context is made on it: without
    // these, SDL gives it a depth buffer that the device never uses and that still doubles what
    // the software rasteriser does for every pixel drawn.
    SDL_GL_SetAttribute( SDL_GL_DOUBLEBUFFER, 1 );
    SDL_GL_SetAttribute( SDL_GL_DEPTH_SIZE, 0 );
    SDL_GL_SetAttribute( SDL_GL_STENCIL_SIZE, 0 );

    SDL_Window * sdlWindow = SDL_CreateWindow( _title != nullptr ? _title : "", x, y, _clientWidth, _clientHeight, flags );

    if( sdlWindow == nullptr )
    {
        std::fprintf( stderr, "HostWindow::create: %s\n", SDL_GetError() );
        return nullptr;
    }

    // Shown only through ShowWindow or WS_VISIBLE, as the platform's windows are.
    HostWindow * window = new HostWindow( sdlWindow, _class, _style & ~WS_VISIBLE, _exStyle );
    // The list owns the object from here on, and only destroy deletes it.
    s_windows().push_back( window );

    return window;
}

void HostWindow::destroy( HWND _window )
{
    // Unknown and stale handles are ignored.
    HostWindow * window = HostWindow::fromHandle( _window );
    if( window == nullptr )
    {
        return;
    }

    std::vector<HostWindow *> & windows = s_windows();
    // fromHandle has just found the window in the list, so find cannot return end here. Unlisting
    // first makes lookups fail while the cleanup runs.
    windows.erase( std::find( windows.begin(), windows.end(), window ) );

    if( s_activeWindow == _window )
    {
        s_activeWindow = nullptr;
    }

    if( s_focusWindow == _window )
    {
        s_focusWindow = nullptr;
    }

    HostMessageQueue::get().forgetWindow( _window );
    HostInputState::get().forgetWindow( _window );

    // Deleting also destroys the SDL window and releases the class's window count.
    delete window;
}

HostWindow * HostWindow::fromHandle( HWND _window )
{
    if( _window == nullptr )
    {
        return nullptr;
    }

    const std::vector<HostWindow *> & windows = s_windows();
    // A linear search by address. Null and handles that are not in the list both give null.
    for( HostWindow * window : windows )
    {
        if( window->getHandle() == _window )
        {
            return window;
        }
    }

    return nullptr;
}

HostWindow * HostWindow::fromSDLWindowID( std::uint32_t _id )
{
    // 0 is the id SDL events carry when they belong to no window.
    if( _id == 0 )
    {
        return nullptr;
    }

    const std::vector<HostWindow *> & windows = s_windows();
    for( HostWindow * window : windows )
    {
        if( SDL_GetWindowID( window->m_window ) == _id )
        {
            return window;
        }
    }

    return nullptr;
}

const std::vector<HostWindow *> & HostWindow::getWindows()
{
    return s_windows();
}

RECT HostWindow::getFrame( DWORD _style )
{
    // A thick frame wins over a dialog frame, which wins over a thin border, and the caption is
    // added to the top only. For example, WS_CAPTION alone includes WS_DLGFRAME and gives 3, 26,
    // 3, 3.
    int border = 0;
    if( (_style & WS_THICKFRAME) != 0 )
    {
        border = s_sizingFrame;
    }
    else if( (_style & WS_DLGFRAME) != 0 )
    {
        border = s_fixedFrame;
    }
    else if( (_style & WS_BORDER) != 0 )
    {
        border = s_thinBorder;
    }

    int caption = s_hasCaption( _style ) == true ? s_captionHeight : 0;

    RECT frame;
    frame.left = border;
    frame.top = border + caption;
    frame.right = border;
    frame.bottom = border;

    return frame;
}

HWND HostWindow::getActive()
{
    return s_activeWindow;
}

HWND HostWindow::getFocus()
{
    return s_focusWindow;
}

void HostWindow::setFocus( HWND _window )
{
    s_focusWindow = _window;
}

void HostWindow::activate( HWND _window )
{
    // The old window is told WA_INACTIVE first and the new one WA_ACTIVE second. Each gets the
    // other's handle in lParam and its own minimised state in the high word of wParam.
    HWND previous = s_activeWindow;
    if( previous == _window )
    {
        // The desktop may have activated the window while it was minimised: once restored it
        // hears that it is active in earnest.
        HostWindow * window = HostWindow::fromHandle( _window );
        // The repeat is sent only when the minimised state differs from the one last reported.
        if( window != nullptr && (window->getShowState() == SHOW_MINIMIZED) != s_activeToldMinimized )
        {
            s_activeToldMinimized = window->getShowState() == SHOW_MINIMIZED;

            SendMessageW( _window, WM_ACTIVATE, MAKEWPARAM( WA_ACTIVE, s_activeToldMinimized == true ? 1 : 0 ), 0 );
        }

        return;
    }

    s_activeWindow = _window;

    HostWindow * next = HostWindow::fromHandle( _window );
    // Records what the new window is about to be told, so a later call for the same window can
    // tell that it has been restored.
    s_activeToldMinimized = next != nullptr && next->getShowState() == SHOW_MINIMIZED;

    HostWindow * previousWindow = HostWindow::fromHandle( previous );
    if( previousWindow != nullptr )
    {
        WORD minimized = previousWindow->getShowState() == SHOW_MINIMIZED ? 1 : 0;
        SendMessageW( previous, WM_ACTIVATE, MAKEWPARAM( WA_INACTIVE, minimized ), reinterpret_cast<LPARAM>(_window) );
    }

    // The window is looked up again after the first send, because the previous window's procedure
    // may have destroyed it.
    HostWindow * window = HostWindow::fromHandle( _window );
    if( window != nullptr )
    {
        WORD minimized = window->getShowState() == SHOW_MINIMIZED ? 1 : 0;
        SendMessageW( _window, WM_ACTIVATE, MAKEWPARAM( WA_ACTIVE, minimized ), reinterpret_cast<LPARAM>(previous) );
    }
}

HostWindow::HostWindow( SDL_Window * _window, HostWindowClass * _class, DWORD _style, DWORD _exStyle )
    : m_window( _window )
    , m_class( _class )
    , m_style( _style )
    , m_exStyle( _exStyle )
    , m_userData( 0 )
    , m_showState( SHOW_NORMAL )
    , m_invalid( false )
    , m_destroying( false )
    , m_sentWidth( -1 )
    , m_sentHeight( -1 )
    , m_sentKind( SIZE_RESTORED )
{
    if( m_class != nullptr )
    {
        m_class->addWindow();
        // Windows with a class count against that class and get its cbWndExtra bytes, zeroed.
        // Windows without a class have no extra bytes.
        m_extra.assign( static_cast<size_t>(m_class->getRecord().cbWndExtra), 0 );
    }
}

HostWindow::~HostWindow()
{
    if( m_class != nullptr )
    {
        m_class->removeWindow();
    }

    SDL_DestroyWindow( m_window );
}

HWND HostWindow::getHandle()
{
    // The handle is the object's address. Only fromHandle checks that it is still live.
    return reinterpret_cast<HWND>(this);
}

SDL_Window * HostWindow::getSDLWindow() const
{
    return m_window;
}

void HostWindow::getClientSize( int * _width, int * _height ) const
{
    SDL_GetWindowSize( m_window, _width, _height );
}

void HostWindow::getClientOrigin( int * _x, int * _y ) const
{
    // This is SDL's window position, which the code treats as the screen position of client point
    // 0, 0.
    SDL_GetWindowPosition( m_window, _x, _y );
}

bool HostWindow::containsClientPoint( int _x, int _y ) const
{
    int width = 0;
    int height = 0;
    this->getClientSize( &width, &height );

    // The range is half-open: a point at x equal to width or y equal to height lies outside.
    return _x >= 0 && _y >= 0 && _x < width && _y < height;
}

bool HostWindow::containsScreenPoint( int _x, int _y ) const
{
    int originX = 0;
    int originY = 0;
    this->getClientOrigin( &originX, &originY );

    // Converts the screen point to client coordinates, then applies the client test.
    return this->containsClientPoint( _x - originX, _y - originY );
}

HostWindowClass * HostWindow::getClass() const
{
    return m_class;
}

WNDPROC HostWindow::getProcedure() const
{
    if( m_class == nullptr )
    {
        return nullptr;
    }

    return m_class->getRecord().lpfnWndProc;
}

DWORD HostWindow::getStyle() const
{
    return m_style;
}

void HostWindow::setStyle( DWORD _style )
{
    m_style = _style;
}

DWORD HostWindow::getExStyle() const
{
    return m_exStyle;
}

void HostWindow::setExStyle( DWORD _exStyle )
{
    m_exStyle = _exStyle;
}

LONG_PTR HostWindow::getUserData() const
{
    return m_userData;
}

void HostWindow::setUserData( LONG_PTR _userData )
{
    m_userData = _userData;
}

bool HostWindow::readExtra( int _index, void * _value, size_t _size ) const
{
    // The index must lie within 0 to size, and the bytes must fit from there. The test is written
    // as size minus index so that no sum can overflow. For example, with 8 bytes, index 4 with
    // size 8 fails, while index 8 with size 0 succeeds.
    if( _index < 0 || static_cast<size_t>(_index) > m_extra.size() || m_extra.size() - static_cast<size_t>(_index) < _size )
    {
        return false;
    }

    std::memcpy( _value, m_extra.data() + _index, _size );

    return true;
}

bool HostWindow::writeExtra( int _index, const void * _value, size_t _size )
{
    // The same bounds apply here as in readExtra.
    if( _index < 0 || static_cast<size_t>(_index) > m_extra.size() || m_extra.size() - static_cast<size_t>(_index) < _size )
    {
        return false;
    }

    std::memcpy( m_extra.data() + _index, _value, _size );

    return true;
}

HostWindow::EShowState HostWindow::getShowState() const
{
    return m_showState;
}

void HostWindow::setShowState( EShowState _state )
{
    m_showState = _state;
}

bool HostWindow::isVisible() const
{
    return (m_style & WS_VISIBLE) != 0;
}

void HostWindow::setVisible( bool _visible )
{
    // Keeps WS_VISIBLE and SDL's shown state in step with each other.
    if( _visible == true )
    {
        m_style |= WS_VISIBLE;
        SDL_ShowWindow( m_window );

        // A window that appears has everything to paint.
        m_invalid = true;
    }
    else
    {
        m_style &= ~WS_VISIBLE;
        SDL_HideWindow( m_window );
    }
}

void HostWindow::applyStyles()
{
    SDL_SetWindowBordered( m_window, s_hasCaption( m_style ) == true ? SDL_TRUE : SDL_FALSE );
    SDL_SetWindowResizable( m_window, (m_style & WS_THICKFRAME) != 0 ? SDL_TRUE : SDL_FALSE );
    SDL_SetWindowAlwaysOnTop( m_window, (m_exStyle & WS_EX_TOPMOST) != 0 ? SDL_TRUE : SDL_FALSE );

    // Visibility is reapplied only when the style bit and SDL's shown flag differ, so a window
    // that is already shown is not invalidated again.
    bool shown = (SDL_GetWindowFlags( m_window ) & SDL_WINDOW_SHOWN) != 0;
    if( this->isVisible() != shown )
    {
        this->setVisible( this->isVisible() );
    }
}

bool HostWindow::isInvalid() const
{
    return m_invalid;
}

void HostWindow::setInvalid( bool _invalid )
{
    m_invalid = _invalid;
}

bool HostWindow::isDestroying() const
{
    return m_destroying;
}

void HostWindow::setDestroying()
{
    m_destroying = true;
}

void HostWindow::sendSize( int _width, int _height )
{
    // A minimised window always reports 0, 0 with SIZE_MINIMIZED, whatever size is passed.
    UINT kind = SIZE_RESTORED;
    switch( m_showState )
    {
    case SHOW_MINIMIZED:
        kind = SIZE_MINIMIZED;
        _width = 0;
        _height = 0;
        break;
    case SHOW_MAXIMIZED:
        kind = SIZE_MAXIMIZED;
        break;
    case SHOW_NORMAL:
        break;
    }

    // A call that repeats the last kind and size sends nothing. For example, after restored 640 by
    // 480, the same values again are skipped, while maximized 640 by 480 is sent because the kind
    // differs.
    if( kind == m_sentKind && _width == m_sentWidth && _height == m_sentHeight )
    {
        return;
    }

    // The values are stored before sending, so a procedure that leads back here with the same
    // values during WM_SIZE sees no change.
    m_sentKind = kind;
    m_sentWidth = _width;
    m_sentHeight = _height;

    SendMessageW( this->getHandle(), WM_SIZE, kind, MAKELPARAM( _width, _height ) );
}
