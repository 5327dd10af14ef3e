#pragma once

#include "Host/Types.h"

struct SDL_Window;

// A window of the stand-in: an SDL window that OpenGL can draw into, named by an HWND. When no
// display is around it is made with SDL's offscreen driver, so nothing waits for a person.
class HostWindow
{
public:
    static HWND create( const char * _title, int _width, int _height );
    static void destroy( HWND _window );
    static HostWindow * fromHandle( HWND _window );

    // Starts SDL's video once per process; false when no video driver can be had.
    static bool initializeVideo();

public:
    HWND getHandle();
    SDL_Window * getSDLWindow() const;
    void getClientSize( int * _width, int * _height ) const;

private:
    explicit HostWindow( SDL_Window * _window );
    ~HostWindow();

    HostWindow( const HostWindow & ) = delete;
    HostWindow & operator = ( const HostWindow & ) = delete;

private:
    SDL_Window * m_window;
};
