#pragma once

#include "Host/Window/WindowTypes.h"

#include <chrono>
#include <deque>
#include <vector>

union SDL_Event;

class HostWindow;

// The message queue of the thread that runs the windows: posted messages, the quit request,
// and the window timers, fed from SDL's events.
class HostMessageQueue
{
public:
    static HostMessageQueue & get();

public:
    // Turns the SDL events that wait into messages; messages that the platform sends rather
    // than posts reach their window procedures at once.
    void pumpEvents();

    // The next message for the window (null: any) within the range (0, 0: all), removed with
    // PM_REMOVE. False when none waits.
    bool take( MSG * _msg, HWND _window, UINT _filterMin, UINT _filterMax, UINT _removeMsg );

    void post( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam );
    // Posts a message that is taken before those that wait.
    void postFirst( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam );

    void postQuit( int _exitCode );

    UINT_PTR setTimer( HWND _window, UINT_PTR _id, UINT _elapse );
    bool killTimer( HWND _window, UINT_PTR _id );

    // Drops the window's messages and timers.
    void forgetWindow( HWND _window );

private:
    HostMessageQueue();

    // WM_CLOSE to the visible windows when the system asked the program to end.
    void postCloseRequest_();

    void translate_( const SDL_Event & _event );
    void translateKey_( const SDL_Event & _event );
    void translateWindowEvent_( const SDL_Event & _event );
    void postMouse_( HostWindow * _window, UINT _message, int _x, int _y );

    bool takePosted_( MSG * _msg, HWND _window, UINT _filterMin, UINT _filterMax, UINT _removeMsg );
    bool takePaint_( MSG * _msg, HWND _window, UINT _filterMin, UINT _filterMax );
    bool takeTimer_( MSG * _msg, HWND _window, UINT _filterMin, UINT _filterMax, UINT _removeMsg );

    void stamp_( MSG * _msg ) const;

private:
    typedef std::chrono::steady_clock Clock;

    struct Timer
    {
        HWND window;
        UINT_PTR id;
        Clock::duration period;
        Clock::time_point due;
    };

    std::deque<MSG> m_posted;
    std::vector<Timer> m_timers;

    bool m_quit;
    int m_exitCode;

    bool m_pumping;
};
