#pragma once

#include "Host/Window/WindowTypes.h"

namespace Tavik
{
    // The window hears of no cursor leaving it, so a 10 ms window timer watches: once the
    // cursor is over another window (or none), the window gets the mouse-left message.
    class MouseLeaveTracker
    {
    public:
        static constexpr UINT_PTR TIMER_ID = 1;
        static constexpr UINT TIMER_PERIOD_MS = 10;

        // Sent when tracking starts; it gets default processing only.
        static constexpr UINT WM_MOUSE_TRACK_START = WM_USER;
        static constexpr UINT WM_MOUSE_LEFT = WM_USER + 1;

    public:
        MouseLeaveTracker();
        ~MouseLeaveTracker();

    public:
        bool start( HWND _hWnd );
        bool check( HWND _hWnd );
        void stop();

        bool isTracking() const;

    protected:
        UINT_PTR m_timerId;
        HWND m_hWnd;
    };
}
