/*
 * Answers the cursor calls. It loads system or file cursors into HostCursor objects, selects and
 * destroys them, and reads or moves the pointer position. The position is kept in HostInputState,
 * so GetCursorPos answers the last known or set position without asking SDL. SetCursorPos updates
 * that position first and then, when SDL video is up, moves the real pointer. WindowFromPoint
 * answers from the hovered window that HostInputState records, not from a search of all windows.
 */
#include "Host/Window/CursorApi.h"
#include "Host/Window/HostCursor.h"
#include "Host/Window/HostInputState.h"
#include "Host/Window/HostWindow.h"
#include "Host/Window/WindowApi.h"
#include "Host/Files/HostPath.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
    // Far beyond any cursor file; a larger file is no cursor.
    const long s_largestCursorFile = 16L * 1024L * 1024L;

    // Reads a whole file into _bytes. The last error comes from errno when the file cannot be
    // opened, and is ERROR_INVALID_DATA when the size cannot be found, exceeds the limit, or the
    // read comes up short.
    bool s_readFile( const std::string & _path, std::vector<BYTE> & _bytes )
    {
        std::FILE * file = std::fopen( _path.c_str(), "rb" );
        if( file == nullptr )
        {
            SetLastError( HostErrorFromErrno( errno ) );
            return false;
        }

        bool done = false;
        long size = -1;

        if( std::fseek( file, 0, SEEK_END ) == 0 )
        {
            size = std::ftell( file );
        }

        // ftell gives -1 on failure, which the size check rejects along with oversized files.
        if( size >= 0 && size <= s_largestCursorFile && std::fseek( file, 0, SEEK_SET ) == 0 )
        {
            _bytes.resize( static_cast<size_t>(size) );
            done = std::fread( _bytes.data(), 1, _bytes.size(), file ) == _bytes.size();
        }

        std::fclose( file );

        if( done == false )
        {
            SetLastError( ERROR_INVALID_DATA );
        }

        return done;
    }
}

HCURSOR LoadCursorW( HINSTANCE _instance, LPCWSTR _cursorName )
{
    // The program carries no cursor resources of its own.
    if( _instance != nullptr || IS_INTRESOURCE( _cursorName ) == false )
    {
        SetLastError( ERROR_RESOURCE_NAME_NOT_FOUND );
        return nullptr;
    }

    // An integer resource id arrives cast into the name pointer and is turned back into its number
    // to pick the system cursor.
    HostCursor * cursor = HostCursor::getSystem( reinterpret_cast<std::uintptr_t>(_cursorName) );
    if( cursor == nullptr )
    {
        SetLastError( ERROR_RESOURCE_NAME_NOT_FOUND );
        return nullptr;
    }

    return cursor->getHandle();
}

HCURSOR LoadCursorFromFileW( LPCWSTR _fileName )
{
    std::string path;
    if( _fileName == nullptr || HostPath::toNative( _fileName, path ) == false )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return nullptr;
    }

    std::vector<BYTE> bytes;
    if( s_readFile( path, bytes ) == false )
    {
        return nullptr;
    }

    HostCursor * cursor = HostCursor::fromFile( bytes );
    if( cursor == nullptr )
    {
        // fromFile is left to report its own failure.
        return nullptr;
    }

    // Clears any error left by an earlier call, so callers see success.
    SetLastError( ERROR_SUCCESS );

    return cursor->getHandle();
}

BOOL DestroyCursor( HCURSOR _cursor )
{
    HostCursor * cursor = HostCursor::fromHandle( _cursor );
    // A handle that is not a cursor and a cursor that destroy refuses both report an invalid
    // cursor handle.
    if( cursor == nullptr || HostCursor::destroy( cursor ) == false )
    {
        SetLastError( ERROR_INVALID_CURSOR_HANDLE );
        return FALSE;
    }

    return TRUE;
}

HCURSOR SetCursor( HCURSOR _cursor )
{
    // Read before the change so the earlier cursor can be answered. A null _cursor selects no
    // cursor and is not an error.
    HostCursor * previous = HostCursor::getCurrent();

    HostCursor * cursor = nullptr;
    if( _cursor != nullptr )
    {
        cursor = HostCursor::fromHandle( _cursor );
        if( cursor == nullptr )
        {
            SetLastError( ERROR_INVALID_CURSOR_HANDLE );
            return nullptr;
        }
    }

    HostCursor::setCurrent( cursor );

    return previous != nullptr ? previous->getHandle() : nullptr;
}

BOOL GetCursorPos( POINT * _point )
{
    if( _point == nullptr )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return FALSE;
    }

    *_point = HostInputState::get().getCursor();

    return TRUE;
}

BOOL SetCursorPos( int _x, int _y )
{
    HostInputState::get().setCursor( _x, _y );

    // Without SDL video only the kept position changes, and the call still succeeds.
    if( SDL_WasInit( SDL_INIT_VIDEO ) == 0 )
    {
        return TRUE;
    }

    // Where the desktop cannot move the cursor (offscreen), the position is still kept.
    for( HostWindow * window : HostWindow::getWindows() )
    {
        // The first visible window that contains the point takes it, and the warp uses that
        // window's client coordinates. For example, the point (500, 300) with a client origin at
        // (100, 50) warps to (400, 250).
        if( window->isVisible() == true && window->containsScreenPoint( _x, _y ) == true )
        {
            int x = 0;
            int y = 0;
            window->getClientOrigin( &x, &y );

            SDL_WarpMouseInWindow( window->getSDLWindow(), _x - x, _y - y );
            return TRUE;
        }
    }

    // No visible window holds the point, so the pointer is moved in desktop coordinates.
    SDL_WarpMouseGlobal( _x, _y );

    return TRUE;
}

HWND WindowFromPoint( POINT _point )
{
    HWND hover = HostInputState::get().getHover();

    HostWindow * window = HostWindow::fromHandle( hover );
    // A hovered window that is hidden or minimized answers null, even when its area still contains
    // the point.
    if( window == nullptr || window->isVisible() == false || window->getShowState() == HostWindow::SHOW_MINIMIZED )
    {
        return nullptr;
    }

    // Only the hovered window is considered, so a point outside it gives null rather than some
    // other window.
    if( window->containsScreenPoint( _point.x, _point.y ) == false )
    {
        return nullptr;
    }

    return hover;
}
