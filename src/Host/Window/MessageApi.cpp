/*
 * Runs the message loop over HostMessageQueue and HostWindow. PeekMessageW pumps SDL events into
 * the queue before taking a message, and TranslateMessage may put WM_SYSCHAR at its front.
 * DispatchMessageW and SendMessageW call the window's procedure at once on the caller's stack, or
 * DefWindowProcW when it has none. The default procedure chains the close path, Alt+F4 to SC_CLOSE
 * to WM_CLOSE to DestroyWindow, each step through SendMessageW so a procedure can stop it.
 */
#include "Host/Window/MessageApi.h"
#include "Host/Window/CursorApi.h"
#include "Host/Window/HostInputState.h"
#include "Host/Window/HostKeyTable.h"
#include "Host/Window/HostMessageQueue.h"
#include "Host/Window/HostWindow.h"
#include "Host/Window/HostWindowClass.h"
#include "Host/Window/KeyboardApi.h"
#include "Host/Window/WindowApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"

namespace
{
    const LPARAM s_keyAltHeld = 1 << 29;
}

BOOL PeekMessageW( MSG * _msg, HWND _window, UINT _filterMin, UINT _filterMax, UINT _removeMsg )
{
    if( _msg == nullptr )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return FALSE;
    }

    // A null window means messages of any window; a handle that is not a live window fails before
    // any events are pumped.
    if( _window != nullptr && HostWindow::fromHandle( _window ) == nullptr )
    {
        SetLastError( ERROR_INVALID_WINDOW_HANDLE );
        return FALSE;
    }

    HostMessageQueue & queue = HostMessageQueue::get();
    // Events are pumped on every call, even when a message already waits.
    queue.pumpEvents();

    // No last error is set when no message matches.
    if( queue.take( _msg, _window, _filterMin, _filterMax, _removeMsg ) == false )
    {
        return FALSE;
    }

    return TRUE;
}

BOOL TranslateMessage( const MSG * _msg )
{
    if( _msg == nullptr )
    {
        return FALSE;
    }

    switch( _msg->message )
    {
    case WM_SYSKEYDOWN:
        {
            UINT virtualKey = static_cast<UINT>(_msg->wParam);
            // Uses the key states of the message just taken, so Shift and Caps Lock are read as
            // they were for this key.
            WCHAR character = HostKeyTable::getCharacter( virtualKey, HostInputState::get().getMessageKeys() );

            if( character != 0 )
            {
                // Posted to the front so it is taken before anything else waiting; the key's
                // lParam is passed on so bit 29 reaches DefWindowProcW's WM_SYSCHAR test.
                HostMessageQueue::get().postFirst( _msg->hwnd, WM_SYSCHAR, character, _msg->lParam );
            }
        }
        return TRUE;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // No WM_CHAR is posted for these; TRUE only reports a key message.
        return TRUE;
    default:
        break;
    }

    return FALSE;
}

LRESULT DispatchMessageW( const MSG * _msg )
{
    if( _msg == nullptr )
    {
        SetLastError( ERROR_INVALID_PARAMETER );
        return 0;
    }

    // Thread messages (WM_QUIT) have no window to go to.
    if( _msg->hwnd == nullptr )
    {
        return 0;
    }

    // Goes through SendMessageW so the same procedure lookup and default fallback apply.
    return SendMessageW( _msg->hwnd, _msg->message, _msg->wParam, _msg->lParam );
}

LRESULT SendMessageW( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam )
{
    HostWindow * window = HostWindow::fromHandle( _window );
    if( window == nullptr )
    {
        SetLastError( ERROR_INVALID_WINDOW_HANDLE );
        return 0;
    }

    WNDPROC procedure = window->getProcedure();
    if( procedure == nullptr )
    {
        // Windows made by HostWindow::create take this path for every message.
        return DefWindowProcW( _window, _message, _wParam, _lParam );
    }

    return procedure( _window, _message, _wParam, _lParam );
}

void PostQuitMessage( int _exitCode )
{
    HostMessageQueue::get().postQuit( _exitCode );
}

LRESULT DefWindowProcW( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam )
{
    HostWindow * window = HostWindow::fromHandle( _window );
    if( window == nullptr )
    {
        SetLastError( ERROR_INVALID_WINDOW_HANDLE );
        return 0;
    }

    switch( _message )
    {
    case WM_CLOSE:
        DestroyWindow( _window );
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits belong to the system.
        if( (_wParam & 0xFFF0u) == SC_CLOSE )
        {
            SendMessageW( _window, WM_CLOSE, 0, 0 );
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 must be set: F10 also arrives as WM_SYSKEYDOWN but without Alt, and F4 without
        // Alt does nothing.
        if( _wParam == VK_F4 && (_lParam & s_keyAltHeld) != 0 )
        {
            SendMessageW( _window, WM_SYSCOMMAND, SC_CLOSE, 0 );
        }
        return 0;
    case WM_SYSCHAR:
        // A WM_SYSCHAR without bit 29 is dropped.
        if( (_lParam & s_keyAltHeld) != 0 )
        {
            SendMessageW( _window, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(_wParam) );
        }
        return 0;
    case WM_PAINT:
        // Clears the flag that exposure sets on the window.
        window->setInvalid( false );
        return 0;
    case WM_ACTIVATE:
        // The low word is the activation kind and the high word is nonzero for a minimised window,
        // so wParam 0x00010001 (activated while minimised) gives no focus.
        if( LOWORD( _wParam ) != WA_INACTIVE && HIWORD( _wParam ) == 0 )
        {
            HostWindow::setFocus( _window );
        }
        return 0;
    case WM_SETCURSOR:
        {
            HostWindowClass * windowClass = window->getClass();
            // The low word of lParam is the hit-test code; outside the client area, or for a class
            // without a cursor, FALSE is returned and no cursor is set.
            if( LOWORD( _lParam ) == HTCLIENT && windowClass != nullptr && windowClass->getRecord().hCursor != nullptr )
            {
                SetCursor( windowClass->getRecord().hCursor );
                return TRUE;
            }
        }
        return FALSE;
    default:
        break;
    }

    // Every other message is dropped with 0.
    return 0;
}
