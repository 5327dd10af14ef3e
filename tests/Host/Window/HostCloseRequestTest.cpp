/*
 * Checks that a close request raised as a signal reaches the windows only through the message
 * pump. While no window is shown the request waits. Then one pump gives one WM_CLOSE to the shown
 * window and none to the hidden one, and each re-enabled request gives one more. The default
 * signal actions are put back at the end, since enabling leaves handlers in place.
 */
#include "Support/Host/WindowFixture.h"

#include "Host/Window/HostCloseRequest.h"

#include <csignal>

namespace
{
    // Counts the messages in the vector with the given message number; an empty vector gives 0.
    std::size_t s_count( const std::vector<MSG> & _taken, UINT _message )
    {
        std::size_t count = 0;
        for( const MSG & msg : _taken )
        {
            count += msg.message == _message ? 1 : 0;
        }

        return count;
    }
}

TEST_F( WindowFixture, ATerminationRequestClosesTheShownWindowsOnce )
{
    HostEnableCloseRequests();

    // Before any window is shown, the request waits.
    std::raise( SIGTERM );
    EXPECT_EQ( s_count( this->pump(), WM_CLOSE ), 0u );

    HWND shown = this->createWindow();
    HWND hidden = this->createWindow();
    ASSERT_NE( shown, nullptr );
    ASSERT_NE( hidden, nullptr );
    ShowWindow( shown, SW_SHOWNORMAL );

    // A procedure that takes the close without destroying the window, as the program does.
    m_handler = []( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam ) -> LRESULT
    {
        return _message == WM_CLOSE ? 0 : DefWindowProcW( _window, _message, _wParam, _lParam );
    };

    std::vector<MSG> taken = this->pump();
    ASSERT_EQ( s_count( taken, WM_CLOSE ), 1u );
    for( const MSG & msg : taken )
    {
        if( msg.message == WM_CLOSE )
        {
            EXPECT_EQ( msg.hwnd, shown );
        }
    }

    EXPECT_EQ( s_count( this->pump(), WM_CLOSE ), 0u );

    // Each request is one close.
    HostEnableCloseRequests();
    std::raise( SIGINT );
    EXPECT_EQ( s_count( this->pump(), WM_CLOSE ), 1u );

    std::signal( SIGTERM, SIG_DFL );
    std::signal( SIGINT, SIG_DFL );
    std::signal( SIGHUP, SIG_DFL );
}
