#pragma once

#include "Host/Window/WindowTypes.h"

#include <cstdint>
#include <vector>

struct SDL_Window;

class HostWindowClass;

// A window of the stand-in: an SDL window that OpenGL can draw into, named by an HWND. When no
// display is around it is made with SDL's offscreen driver, so nothing waits for a person.
// Windows made by create belong to no class and have no procedure: their messages get the
// default processing.
class HostWindow
{
public:
    enum EShowState
    {
        SHOW_NORMAL,
        SHOW_MINIMIZED,
        SHOW_MAXIMIZED
    };

public:
    static HWND create( const char * _title, int _width, int _height );
    static void destroy( HWND _window );
    static HostWindow * fromHandle( HWND _window );

    // Starts SDL's video once per process; false when no video driver can be had.
    static bool initializeVideo();

public:
    // A window of a class, with its client area at the given screen position (SDL's default
    // for CW_USEDEFAULT) and of the given size; hidden until shown.
    static HostWindow * createOfClass( HostWindowClass * _class, const char * _title, int _x, int _y, int _clientWidth, int _clientHeight, DWORD _style, DWORD _exStyle );

    static HostWindow * fromSDLWindowID( std::uint32_t _id );

    // Every live window, oldest first.
    static const std::vector<HostWindow *> & getWindows();

    // The frame that a style puts around the client area: how far each side of the window
    // rectangle lies outside the client rectangle.
    static RECT getFrame( DWORD _style );

    // The active (foreground) window and the window with the keyboard focus; null for none.
    static HWND getActive();
    static HWND getFocus();
    static void setFocus( HWND _window );

    // Moves the activation, telling the window that loses it and the one that gains it with
    // WM_ACTIVATE; null leaves no window active.
    static void activate( HWND _window );

public:
    HWND getHandle();
    SDL_Window * getSDLWindow() const;
    void getClientSize( int * _width, int * _height ) const;

    // The client area's top-left corner on the screen.
    void getClientOrigin( int * _x, int * _y ) const;

    // Whether a point lies in the client area, given in client or in screen coordinates.
    bool containsClientPoint( int _x, int _y ) const;
    bool containsScreenPoint( int _x, int _y ) const;

    HostWindowClass * getClass() const;
    WNDPROC getProcedure() const;

    DWORD getStyle() const;
    void setStyle( DWORD _style );
    DWORD getExStyle() const;
    void setExStyle( DWORD _exStyle );

    LONG_PTR getUserData() const;
    void setUserData( LONG_PTR _userData );

    // The class's extra bytes of the window; false when the slot does not lie inside them.
    bool readExtra( int _index, void * _value, size_t _size ) const;
    bool writeExtra( int _index, const void * _value, size_t _size );

    EShowState getShowState() const;
    void setShowState( EShowState _state );

    bool isVisible() const;
    // Shows or hides the SDL window and keeps WS_VISIBLE in step.
    void setVisible( bool _visible );

    // Gives the SDL window the border, sizing and stacking that the styles ask for.
    void applyStyles();

    bool isInvalid() const;
    void setInvalid( bool _invalid );

    bool isDestroying() const;
    void setDestroying();

    // Sends WM_SIZE with the kind of the show state, unless the same size was sent last.
    void sendSize( int _width, int _height );

private:
    HostWindow( SDL_Window * _window, HostWindowClass * _class, DWORD _style, DWORD _exStyle );
    ~HostWindow();

    HostWindow( const HostWindow & ) = delete;
    HostWindow & operator = ( const HostWindow & ) = delete;

    static HostWindow * make_( HostWindowClass * _class, const char * _title, int _x, int _y, int _clientWidth, int _clientHeight, DWORD _style, DWORD _exStyle );

private:
    SDL_Window * m_window;

    HostWindowClass * m_class;

    DWORD m_style;
    DWORD m_exStyle;
    LONG_PTR m_userData;
    std::vector<BYTE> m_extra;

    EShowState m_showState;
    bool m_invalid;
    bool m_destroying;

    int m_sentWidth;
    int m_sentHeight;
    UINT m_sentKind;
};
