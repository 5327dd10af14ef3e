/*
 * Watches for the cursor leaving a window by means of a window timer. start sets the timer and
 * sends the start message. check ends the timer and sends the mouse-left message once the cursor
 * is over another window. stop ends the timer without any message.
 */
#include "Platform/MouseLeaveTracker/MouseLeaveTracker.h"

#include "Host/Window/CursorApi.h"
#include "Host/Window/MessageApi.h"
#include "Host/Window/WindowApi.h"

namespace Tavik
{
    MouseLeaveTracker::MouseLeaveTracker()
        : m_timerId( 0 )
        , m_hWnd( nullptr )
    {
    }

    MouseLeaveTracker::~MouseLeaveTracker()
    {
    }

    bool MouseLeaveTracker::start( HWND _hWnd )
    {
        // A running timer makes start a no-op that returns true, so repeated calls add no second
        // timer.
        if( m_timerId != 0 )
        {
            return true;
        }

        UINT_PTR timerId = ::SetTimer( _hWnd, TIMER_ID, TIMER_PERIOD_MS, nullptr );
        if( timerId == 0 )
        {
            return false;
        }

        m_timerId = timerId;
        m_hWnd = _hWnd;

        ::SendMessageW( _hWnd, WM_MOUSE_TRACK_START, 0, 0 );

        return true;
    }

    bool MouseLeaveTracker::check( HWND _hWnd )
    {
        POINT point = {0, 0};
        ::GetCursorPos( &point );

        // WindowFromPoint gives the topmost window under the cursor, so a child window or any
        // overlapping window also counts as leaving.
        if( ::WindowFromPoint( point ) != _hWnd )
        {
            ::KillTimer( _hWnd, m_timerId );

            // Cleared before the message is sent, so a handler of it may call start again.
            m_timerId = 0;
            m_hWnd = nullptr;

            ::SendMessageW( _hWnd, WM_MOUSE_LEFT, 0, 0 );
        }

        // The result is true in every case, whether or not the cursor left.
        return true;
    }

    void MouseLeaveTracker::stop()
    {
        if( m_timerId == 0 || m_hWnd == nullptr )
        {
            return;
        }

        ::KillTimer( m_hWnd, m_timerId );

        m_timerId = 0;
        m_hWnd = nullptr;
    }

    bool MouseLeaveTracker::isTracking() const
    {
        return m_timerId != 0;
    }
}
