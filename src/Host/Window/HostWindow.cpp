#include "Host/Window/HostWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
    // Handles are checked against the live windows, so a stale HWND is refused, not followed.
    std::vector<HostWindow *> & s_windows()
    {
        static std::vector<HostWindow *> windows;
        return windows;
    }

    bool s_haveDisplay()
    {
        const char * x11 = std::getenv( "DISPLAY" );
        const char * wayland = std::getenv( "WAYLAND_DISPLAY" );

        return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
    }
}

bool HostWindow::initializeVideo()
{
    if( SDL_WasInit( SDL_INIT_VIDEO ) != 0 )
    {
        return true;
    }

    if( std::getenv( "SDL_VIDEODRIVER" ) == nullptr && s_haveDisplay() == false )
    {
        SDL_SetHint( SDL_HINT_VIDEODRIVER, "offscreen" );
    }

    if( SDL_InitSubSystem( SDL_INIT_VIDEO ) != 0 )
    {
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

    if( HostWindow::initializeVideo() == false )
    {
        return nullptr;
    }

    SDL_Window * sdlWindow = SDL_CreateWindow( _title != nullptr ? _title : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED
        , _width, _height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN );

    if( sdlWindow == nullptr )
    {
        std::fprintf( stderr, "HostWindow::create: %s\n", SDL_GetError() );
        return nullptr;
    }

    HostWindow * window = new HostWindow( sdlWindow );
    s_windows().push_back( window );

    return window->getHandle();
}

void HostWindow::destroy( HWND _window )
{
    HostWindow * window = HostWindow::fromHandle( _window );
    if( window == nullptr )
    {
        return;
    }

    std::vector<HostWindow *> & windows = s_windows();
    windows.erase( std::find( windows.begin(), windows.end(), window ) );

    delete window;
}

HostWindow * HostWindow::fromHandle( HWND _window )
{
    if( _window == nullptr )
    {
        return nullptr;
    }

    const std::vector<HostWindow *> & windows = s_windows();
    for( HostWindow * window : windows )
    {
        if( window->getHandle() == _window )
        {
            return window;
        }
    }

    return nullptr;
}

HostWindow::HostWindow( SDL_Window * _window )
    : m_window( _window )
{
}

HostWindow::~HostWindow()
{
    SDL_DestroyWindow( m_window );
}

HWND HostWindow::getHandle()
{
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
