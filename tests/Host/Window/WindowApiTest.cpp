/*
 * Exercises the Win32 window calls the host layer provides, on windows made by the fixture: class
 * names without letter case, creation and the procedure's part in it, window longs and extra
 * bytes, and frame arithmetic. It also covers desktop metrics, showing, activation and focus,
 * SetWindowPos with styles and minimum sizes, painting, timers and the quit message. Most tests
 * create a window, clear the procedure's records, make a call, and then check its return value and
 * last error and the messages the procedure received, in order where order matters. m_handler
 * replaces the procedure for a test; setting it to null hands messages back to the default
 * procedure.
 */
#include "Support/Host/WindowFixture.h"

#include "Host/Kernel/ErrorHandlingApi.h"

#include <cstdint>
#include <thread>

namespace
{
    // The fixture's default windows have this style, as the style round-trip below checks: a
    // pop-up with caption, system menu and minimise box but no sizing border, whose frame is 3
    // pixels on each side and bottom and 26 on top.
    const DWORD s_windowedStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
}

TEST_F( WindowFixture, ClassesAreNamedWithoutLetterCase )
{
    // This lowercase name and the uppercase one below both name the fixture's class, so
    // registering it again fails with ERROR_CLASS_ALREADY_EXISTS.
    WNDCLASSW again = {};
    again.lpfnWndProc = &DefWindowProcW;
    again.lpszClassName = u"dovalinetestwnd";

    // Clearing the last error before each call shows that the error read after it was set by that
    // call.
    SetLastError( 0 );
    EXPECT_EQ( RegisterClassW( &again ), 0 );
    EXPECT_EQ( GetLastError(), ERROR_CLASS_ALREADY_EXISTS );

    SetLastError( 0 );
    // An unregistered class name makes creation fail with ERROR_CANNOT_FIND_WND_CLASS.
    EXPECT_EQ( CreateWindowExW( 0, u"NoSuchClass", u"", s_windowedStyle, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr ), nullptr );
    EXPECT_EQ( GetLastError(), ERROR_CANNOT_FIND_WND_CLASS );

    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );

    // A class with windows stays.
    SetLastError( 0 );
    EXPECT_FALSE( UnregisterClassW( u"DOVALINETESTWND", nullptr ) );
    EXPECT_EQ( GetLastError(), ERROR_CLASS_HAS_WINDOWS );

    EXPECT_TRUE( DestroyWindow( window ) );

    SetLastError( 0 );
    // A destroyed handle is rejected: 0 comes back and the last error names the invalid handle.
    EXPECT_EQ( GetWindowLongW( window, GWL_STYLE ), 0 );
    EXPECT_EQ( GetLastError(), ERROR_INVALID_WINDOW_HANDLE );
}

TEST_F( WindowFixture, CreationTellsTheProcedureItsParameter )
{
    int owner = 0;
    void * seen = nullptr;

    // The program's procedure keeps the creation parameter in the user data on WM_CREATE.
    m_handler = [&seen]( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam ) -> LRESULT {
        if( _message == WM_CREATE )
        {
            // On WM_CREATE, lParam points to the CREATESTRUCTW built from the creation call's
            // arguments.
            const CREATESTRUCTW * create = reinterpret_cast<const CREATESTRUCTW *>(_lParam);
            seen = create->lpCreateParams;
            SetWindowLongPtrW( _window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams) );
            // Returning 0 lets creation go on; -1 would refuse it, as the next test shows.
            return 0;
        }

        return DefWindowProcW( _window, _message, _wParam, _lParam );
    };

    // Width, height, style and creation parameter; the width and height are those of the client
    // area.
    HWND window = this->createWindow( 320, 240, s_windowedStyle, &owner );
    ASSERT_NE( window, nullptr );

    EXPECT_EQ( seen, &owner );
    EXPECT_EQ( reinterpret_cast<int *>(GetWindowLongPtrW( window, GWLP_USERDATA )), &owner );

    // The first member of the record is the parameter, which is how the layer reads it.
    CREATESTRUCTW record = {};
    record.lpCreateParams = &owner;
    // Reading a pointer at the start of the record finds lpCreateParams.
    EXPECT_EQ( *reinterpret_cast<void * const *>(&record), &owner );

    ASSERT_EQ( this->received( WM_CREATE ).size(), 1u );

    // The client area is the size asked for; the frame came on top of it.
    std::vector<Record> sizes = this->received( WM_SIZE );
    ASSERT_EQ( sizes.size(), 1u );
    EXPECT_EQ( sizes[0].wParam, SIZE_RESTORED );
    // The first WM_SIZE packs the client width into the low word and the height into the high
    // word: 320 and 240.
    EXPECT_EQ( LOWORD( sizes[0].lParam ), 320 );
    EXPECT_EQ( HIWORD( sizes[0].lParam ), 240 );

    RECT client;
    ASSERT_TRUE( GetClientRect( window, &client ) );
    EXPECT_EQ( client.right, 320 );
    EXPECT_EQ( client.bottom, 240 );

    // Created hidden.
    EXPECT_EQ( static_cast<DWORD>(GetWindowLongW( window, GWL_STYLE )) & WS_VISIBLE, 0u );
}

TEST_F( WindowFixture, CreationRefusedByTheProcedureDestroysTheWindow )
{
    m_handler = []( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam ) -> LRESULT {
        if( _message == WM_CREATE )
        {
            // -1 refuses creation.
            return -1;
        }

        return DefWindowProcW( _window, _message, _wParam, _lParam );
    };

    EXPECT_EQ( this->createWindow(), nullptr );
    // The refused window still gets WM_DESTROY and leaves no window in the host's list.
    EXPECT_EQ( this->received( WM_DESTROY ).size(), 1u );
    EXPECT_TRUE( HostWindow::getWindows().empty() );
}

TEST_F( WindowFixture, WindowLongsKeepWholePointers )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );

    // A pointer-sized value whose high and low halves differ, so each half can be checked on its
    // own.
    const LONG_PTR pointer = static_cast<LONG_PTR>(0x123456789ABCDEF0ull);

    // SetWindowLongPtrW returns the previous value, 0 for a new window.
    EXPECT_EQ( SetWindowLongPtrW( window, GWLP_USERDATA, pointer ), 0 );
    EXPECT_EQ( GetWindowLongPtrW( window, GWLP_USERDATA ), pointer );
    // The 32-bit call sees only the low half.
    EXPECT_EQ( GetWindowLongW( window, GWLP_USERDATA ), static_cast<LONG>(0x9ABCDEF0u) );

    int object = 0;
    // Replacing the value returns the whole 64-bit value set before it.
    EXPECT_EQ( SetWindowLongPtrW( window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&object) ), pointer );
    EXPECT_EQ( reinterpret_cast<int *>(GetWindowLongPtrW( window, GWLP_USERDATA )), &object );

    // Styles round-trip through both calls.
    LONG style = GetWindowLongW( window, GWL_STYLE );
    EXPECT_EQ( static_cast<DWORD>(style), s_windowedStyle );
    // Setting the extended style returns the old one, 0, and the pointer-sized read gives the same
    // bits back.
    EXPECT_EQ( SetWindowLongW( window, GWL_EXSTYLE, WS_EX_TOPMOST ), 0 );
    EXPECT_EQ( GetWindowLongPtrW( window, GWL_EXSTYLE ), static_cast<LONG_PTR>(WS_EX_TOPMOST) );

    // The class asked for 16 extra bytes.
    EXPECT_EQ( SetWindowLongPtrW( window, 8, pointer ), 0 );
    EXPECT_EQ( GetWindowLongPtrW( window, 8 ), pointer );
    // Index 0 holds a 32-bit value in bytes 0 to 3, apart from the pointer in bytes 8 to 15.
    EXPECT_EQ( SetWindowLongW( window, 0, 7 ), 0 );
    EXPECT_EQ( GetWindowLongW( window, 0 ), 7 );

    struct Case
    {
        int index;
        bool pointerSized;
    };

    // Each case runs past the 16 extra bytes or names no known negative index: 13 plus 4 bytes
    // ends at 17, 9 plus 8 ends at 17, 16 starts at the end, and -1 and -100 are none of the GWL
    // or GWLP indices. Both get and set return 0 and set ERROR_INVALID_INDEX.
    const Case outside[] = {{13, false}, {9, true}, {16, false}, {-1, false}, {-100, true}};
    for( const Case & test : outside )
    {
        SetLastError( 0 );
        if( test.pointerSized == true )
        {
            EXPECT_EQ( GetWindowLongPtrW( window, test.index ), 0 );
            EXPECT_EQ( SetWindowLongPtrW( window, test.index, 1 ), 0 );
        }
        else
        {
            EXPECT_EQ( GetWindowLongW( window, test.index ), 0 ) << test.index;
            EXPECT_EQ( SetWindowLongW( window, test.index, 1 ), 0 ) << test.index;
        }
        EXPECT_EQ( GetLastError(), ERROR_INVALID_INDEX ) << test.index;
    }

    // The failed sets left the stored pointer at index 8 untouched.
    EXPECT_EQ( GetWindowLongPtrW( window, 8 ), pointer );
}

TEST_F( WindowFixture, AdjustWindowRectAddsTheFrameOfTheStyle )
{
    struct Case
    {
        DWORD style;
        RECT expected;
    };

    // Each style's frame added around an 800 x 600 client rectangle: the overlapped window adds 8
    // on the sides and bottom and 31 on top, the windowed style 3 and 26. A maximise box adds
    // nothing, a bare pop-up nothing, and WS_BORDER one pixel all round.
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, {-8, -31, 808, 608}},
        {s_windowedStyle, {-3, -26, 803, 603}},
        {s_windowedStyle | WS_MAXIMIZEBOX, {-3, -26, 803, 603}},
        {WS_POPUP, {0, 0, 800, 600}},
        {WS_POPUP | WS_BORDER, {-1, -1, 801, 601}},
    };

    for( const Case & test : cases )
    {
        RECT rect = {0, 0, 800, 600};
        ASSERT_TRUE( AdjustWindowRect( &rect, test.style, FALSE ) );
        EXPECT_EQ( rect.left, test.expected.left ) << std::hex << test.style;
        EXPECT_EQ( rect.top, test.expected.top ) << std::hex << test.style;
        EXPECT_EQ( rect.right, test.expected.right ) << std::hex << test.style;
        EXPECT_EQ( rect.bottom, test.expected.bottom ) << std::hex << test.style;
    }

    // The largest client area of a framed window on a 1920 x 1040 work area.
    RECT work = {0, 0, 1920, 1040};
    RECT framed = work;
    AdjustWindowRect( &framed, WS_OVERLAPPEDWINDOW, FALSE );
    // The framed work area runs from -8,-31 to 1928,1048, which is 1936 by 1079. Twice the work
    // size minus that leaves the work area less the frame: 3840 - 1936 = 1904 and 2080 - 1079 =
    // 1001.
    EXPECT_EQ( 2 * (work.right - work.left) - (framed.right - framed.left), 1904 );
    EXPECT_EQ( 2 * (work.bottom - work.top) - (framed.bottom - framed.top), 1001 );

    // A null rectangle makes the call fail.
    EXPECT_FALSE( AdjustWindowRect( nullptr, WS_POPUP, FALSE ) );
}

TEST_F( WindowFixture, DesktopMetrics )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );

    EXPECT_GT( GetSystemMetrics( SM_CXSCREEN ), 0 );
    EXPECT_GT( GetSystemMetrics( SM_CYSCREEN ), 0 );

    RECT work = {};
    ASSERT_TRUE( SystemParametersInfoW( SPI_GETWORKAREA, 0, &work, 0 ) );
    EXPECT_GT( work.right - work.left, 0 );
    // The work area is no wider than the screen.
    EXPECT_LE( work.right - work.left, GetSystemMetrics( SM_CXSCREEN ) );
    EXPECT_GT( work.bottom - work.top, 0 );

    // A null output buffer makes the call fail.
    EXPECT_FALSE( SystemParametersInfoW( SPI_GETWORKAREA, 0, nullptr, 0 ) );
    EXPECT_NE( GetStockObject( BLACK_BRUSH ), nullptr );
}

TEST_F( WindowFixture, ShowingMinimisingAndRestoringTellTheWindow )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );
    m_records.clear();

    // Was hidden.
    EXPECT_FALSE( ShowWindow( window, SW_SHOWNORMAL ) );
    EXPECT_NE( static_cast<DWORD>(GetWindowLongW( window, GWL_STYLE )) & WS_VISIBLE, 0u );
    // Showing also makes the window the foreground window and sends it one WM_ACTIVATE.
    EXPECT_EQ( GetForegroundWindow(), window );

    std::vector<Record> activations = this->received( WM_ACTIVATE );
    ASSERT_EQ( activations.size(), 1u );
    EXPECT_EQ( LOWORD( activations[0].wParam ), WA_ACTIVE );
    // The high word of WM_ACTIVATE's wParam is nonzero only when the window is minimised; here it
    // is 0.
    EXPECT_EQ( HIWORD( activations[0].wParam ), 0 );
    m_records.clear();

    // ShowWindow returns nonzero because the window was visible before the call.
    EXPECT_TRUE( ShowWindow( window, SW_MINIMIZE ) );
    std::vector<Record> sizes = this->received( WM_SIZE );
    ASSERT_EQ( sizes.size(), 1u );
    EXPECT_EQ( sizes[0].wParam, SIZE_MINIMIZED );
    activations = this->received( WM_ACTIVATE );
    ASSERT_EQ( activations.size(), 1u );
    EXPECT_EQ( LOWORD( activations[0].wParam ), WA_INACTIVE );
    EXPECT_NE( HIWORD( activations[0].wParam ), 0 );
    // Minimising deactivates the window with the minimised flag set and leaves no foreground
    // window.
    EXPECT_EQ( GetForegroundWindow(), nullptr );

    // The desktop's own report of the same change is not passed on twice.
    this->pushWindowEvent( window, SDL_WINDOWEVENT_MINIMIZED );
    this->pump();
    // Still one WM_SIZE: the record from the minimise was not cleared, and the SDL event added
    // none.
    EXPECT_EQ( this->received( WM_SIZE ).size(), 1u );
    m_records.clear();

    EXPECT_TRUE( ShowWindow( window, SW_RESTORE ) );
    sizes = this->received( WM_SIZE );
    ASSERT_EQ( sizes.size(), 1u );
    EXPECT_EQ( sizes[0].wParam, SIZE_RESTORED );
    // Restoring reports the client width from before, 320.
    EXPECT_EQ( LOWORD( sizes[0].lParam ), 320 );
    activations = this->received( WM_ACTIVATE );
    ASSERT_EQ( activations.size(), 1u );
    EXPECT_EQ( LOWORD( activations[0].wParam ), WA_ACTIVE );

    // Closing a window only minimises it.
    m_records.clear();
    EXPECT_TRUE( CloseWindow( window ) );
    EXPECT_NE( HostWindow::fromHandle( window ), nullptr );
    // CloseWindow gives one WM_SIZE for the minimise and no WM_DESTROY.
    EXPECT_EQ( this->received( WM_SIZE ).size(), 1u );
    EXPECT_TRUE( this->received( WM_DESTROY ).empty() );

    // 42 is no show command, so the call returns FALSE.
    EXPECT_FALSE( ShowWindow( window, 42 ) );
}

TEST_F( WindowFixture, ForegroundAndFocus )
{
    HWND first = this->createWindow();
    HWND second = this->createWindow();
    ASSERT_NE( first, nullptr );
    ASSERT_NE( second, nullptr );

    EXPECT_TRUE( SetForegroundWindow( first ) );
    EXPECT_EQ( GetForegroundWindow(), first );
    m_records.clear();

    // Activation gave the first window the focus.
    EXPECT_EQ( SetFocus( second ), first );
    EXPECT_EQ( GetForegroundWindow(), second );
    // The host's own focus follows the activation.
    EXPECT_EQ( HostWindow::getFocus(), second );

    // The one losing the activation hears first, and learns who gains it.
    std::vector<Record> activations = this->received( WM_ACTIVATE );
    ASSERT_EQ( activations.size(), 2u );
    EXPECT_EQ( activations[0].window, first );
    EXPECT_EQ( LOWORD( activations[0].wParam ), WA_INACTIVE );
    // The deactivation's lParam names the window being activated.
    EXPECT_EQ( activations[0].lParam, reinterpret_cast<LPARAM>(second) );
    EXPECT_EQ( activations[1].window, second );
    EXPECT_EQ( LOWORD( activations[1].wParam ), WA_ACTIVE );

    // Destroying the active window deactivates it first.
    m_records.clear();
    EXPECT_TRUE( DestroyWindow( second ) );
    // The first two records are checked in order: deactivation before destruction.
    ASSERT_GE( m_records.size(), 2u );
    EXPECT_EQ( m_records[0].message, WM_ACTIVATE );
    EXPECT_EQ( LOWORD( m_records[0].wParam ), WA_INACTIVE );
    EXPECT_EQ( m_records[1].message, WM_DESTROY );
    EXPECT_EQ( GetForegroundWindow(), nullptr );
    // With the active window gone there is neither a foreground window nor a focus.
    EXPECT_EQ( HostWindow::getFocus(), nullptr );
}

TEST_F( WindowFixture, SetWindowPosAppliesStylesAndSize )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );
    ShowWindow( window, SW_SHOWNORMAL );
    this->drain();
    m_records.clear();

    // The procedure sets a 100 x 100 minimum tracking size and leaves the rest to the default
    // procedure.
    m_handler = []( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam ) -> LRESULT {
        if( _message == WM_GETMINMAXINFO )
        {
            MINMAXINFO * info = reinterpret_cast<MINMAXINFO *>(_lParam);
            info->ptMinTrackSize.x = 100;
            info->ptMinTrackSize.y = 100;
        }

        return DefWindowProcW( _window, _message, _wParam, _lParam );
    };

    // Full screen: a topmost pop-up over the whole rectangle.
    SetWindowLongW( window, GWL_EXSTYLE, GetWindowLongW( window, GWL_EXSTYLE ) | WS_EX_TOPMOST );
    SetWindowLongW( window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE) );
    // SWP_NOACTIVATE keeps the move from sending WM_ACTIVATE.
    EXPECT_TRUE( SetWindowPos( window, HWND_TOPMOST, 0, 0, 640, 480, SWP_NOACTIVATE ) );

    RECT client;
    ASSERT_TRUE( GetClientRect( window, &client ) );
    EXPECT_EQ( client.right, 640 );
    EXPECT_EQ( client.bottom, 480 );

    // SetWindowPos asks the procedure for the size limits once.
    EXPECT_EQ( this->received( WM_GETMINMAXINFO ).size(), 1u );
    std::vector<Record> sizes = this->received( WM_SIZE );
    ASSERT_EQ( sizes.size(), 1u );
    EXPECT_EQ( LOWORD( sizes[0].lParam ), 640 );
    EXPECT_EQ( HIWORD( sizes[0].lParam ), 480 );
    EXPECT_TRUE( this->received( WM_ACTIVATE ).empty() );

    EXPECT_NE( static_cast<DWORD>(GetWindowLongW( window, GWL_EXSTYLE )) & WS_EX_TOPMOST, 0u );

    // Windowed again: out of the topmost group, the frame around the same client area.
    RECT rect = {0, 0, 400, 300};
    AdjustWindowRect( &rect, s_windowedStyle, FALSE );
    SetWindowLongW( window, GWL_STYLE, static_cast<LONG>(s_windowedStyle | WS_VISIBLE) );
    // The rectangle is the 400 x 300 client area grown by the windowed frame to 406 x 329;
    // SWP_FRAMECHANGED applies the new style.
    EXPECT_TRUE( SetWindowPos( window, HWND_NOTOPMOST, 10, 10, rect.right - rect.left, rect.bottom - rect.top, SWP_NOACTIVATE | SWP_FRAMECHANGED ) );

    ASSERT_TRUE( GetClientRect( window, &client ) );
    EXPECT_EQ( client.right, 400 );
    EXPECT_EQ( client.bottom, 300 );
    EXPECT_EQ( static_cast<DWORD>(GetWindowLongW( window, GWL_EXSTYLE )) & WS_EX_TOPMOST, 0u );

    // The client area may not be sized below what the procedure allowed.
    int minimumWidth = 0;
    int minimumHeight = 0;
    SDL_GetWindowMinimumSize( HostWindow::fromHandle( window )->getSDLWindow(), &minimumWidth, &minimumHeight );
    // The minimum tracking size counts the whole window while SDL's minimum is the client area, so
    // the windowed frame is taken off: 100 - 6 = 94 wide and 100 - 29 = 71 high.
    EXPECT_EQ( minimumWidth, 100 - 6 );
    EXPECT_EQ( minimumHeight, 100 - 29 );

    POINT point = {5, 6};
    ASSERT_TRUE( ClientToScreen( window, &point ) );
    ASSERT_TRUE( ScreenToClient( window, &point ) );
    // Converting to the screen and back gives the same client point.
    EXPECT_EQ( point.x, 5 );
    EXPECT_EQ( point.y, 6 );
}

TEST_F( WindowFixture, PaintingWaitsUntilValidated )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );
    ShowWindow( window, SW_SHOWNORMAL );

    // The default procedure validates: one WM_PAINT, then none.
    this->pump();
    EXPECT_EQ( this->received( WM_PAINT ).size(), 1u );
    m_records.clear();
    this->pump();
    EXPECT_TRUE( this->received( WM_PAINT ).empty() );

    // UpdateWindow paints at once.
    EXPECT_TRUE( InvalidateRect( window, nullptr, FALSE ) );
    EXPECT_TRUE( UpdateWindow( window ) );
    EXPECT_EQ( this->received( WM_PAINT ).size(), 1u );
    // The second UpdateWindow finds nothing invalid and sends no paint, so the count stays 1.
    EXPECT_TRUE( UpdateWindow( window ) );
    EXPECT_EQ( this->received( WM_PAINT ).size(), 1u );

    // A procedure that does not validate keeps getting it, behind everything else.
    m_records.clear();
    // This procedure handles nothing, so WM_PAINT leaves the window invalid.
    m_handler = []( HWND, UINT, WPARAM, LPARAM ) -> LRESULT { return 0; };
    InvalidateRect( window, nullptr, FALSE );

    MSG msg;
    // Only the paint waits, so the first peek returns it; after it is dispatched the window is
    // still invalid and the next peek returns it again.
    ASSERT_TRUE( PeekMessageW( &msg, nullptr, 0, 0, PM_REMOVE ) );
    EXPECT_EQ( msg.message, WM_PAINT );
    DispatchMessageW( &msg );
    ASSERT_TRUE( PeekMessageW( &msg, nullptr, 0, 0, PM_REMOVE ) );
    EXPECT_EQ( msg.message, WM_PAINT );
    // With the handler cleared, the default procedure validates and no paint remains.
    m_handler = nullptr;
    DispatchMessageW( &msg );
    EXPECT_FALSE( PeekMessageW( &msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE ) );
}

TEST_F( WindowFixture, TimersComeAsMessagesUntilKilled )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );
    this->drain();

    // SetTimer returns the timer's id, 1, for a window timer.
    EXPECT_EQ( SetTimer( window, 1, 50, nullptr ), 1u );

    MSG msg;
    // No period has passed yet, so no WM_TIMER waits.
    EXPECT_FALSE( PeekMessageW( &msg, window, WM_TIMER, WM_TIMER, PM_REMOVE ) );

    // 120 ms spans two 50 ms periods.
    std::this_thread::sleep_for( std::chrono::milliseconds( 120 ) );

    // Missed periods do not pile up: one message, then none until the next period.
    ASSERT_TRUE( PeekMessageW( &msg, nullptr, 0, 0, PM_REMOVE ) );
    EXPECT_EQ( msg.hwnd, window );
    EXPECT_EQ( msg.message, WM_TIMER );
    EXPECT_EQ( msg.wParam, 1u );
    DispatchMessageW( &msg );
    EXPECT_EQ( this->received( WM_TIMER ).size(), 1u );
    // No second WM_TIMER comes for the second missed period.
    EXPECT_FALSE( PeekMessageW( &msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE ) );

    // 60 ms more passes the next period.
    std::this_thread::sleep_for( std::chrono::milliseconds( 60 ) );

    // Looking without removing leaves it there.
    ASSERT_TRUE( PeekMessageW( &msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE ) );
    ASSERT_TRUE( PeekMessageW( &msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE ) );

    EXPECT_TRUE( KillTimer( window, 1 ) );
    // Killing a timer that is already gone fails.
    EXPECT_FALSE( KillTimer( window, 1 ) );
    std::this_thread::sleep_for( std::chrono::milliseconds( 60 ) );
    EXPECT_FALSE( PeekMessageW( &msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE ) );

    // A destroyed window's timers go with it.
    EXPECT_EQ( SetTimer( window, 2, 10, nullptr ), 2u );
    DestroyWindow( window );
    // 15 ms is longer than the 10 ms period of the timer set before destruction.
    std::this_thread::sleep_for( std::chrono::milliseconds( 15 ) );
    EXPECT_FALSE( PeekMessageW( &msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE ) );

    SetLastError( 0 );
    // SetTimer on a destroyed handle returns 0 with ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_EQ( SetTimer( window, 1, 10, nullptr ), 0u );
    EXPECT_EQ( GetLastError(), ERROR_INVALID_WINDOW_HANDLE );
}

TEST_F( WindowFixture, QuitComesAfterThePostedMessages )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );
    this->drain();

    // The program posts the quit when its window is destroyed.
    m_handler = []( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam ) -> LRESULT {
        if( _message == WM_DESTROY )
        {
            // Posts the quit from WM_DESTROY with exit code 3.
            PostQuitMessage( 3 );
            return 0;
        }

        return DefWindowProcW( _window, _message, _wParam, _lParam );
    };

    HWND other = this->createWindow();
    ASSERT_NE( other, nullptr );
    this->pushKey( other, SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a );
    SDL_PumpEvents();

    // The quit is posted while the key for the other window still waits.
    EXPECT_TRUE( DestroyWindow( window ) );

    MSG msg;
    ASSERT_TRUE( PeekMessageW( &msg, nullptr, 0, 0, PM_REMOVE ) );
    // The key comes first although the quit was posted during DestroyWindow.
    EXPECT_EQ( msg.message, WM_KEYDOWN );

    // Peeking leaves it; taking it clears it.
    ASSERT_TRUE( PeekMessageW( &msg, nullptr, 0, 0, PM_NOREMOVE ) );
    EXPECT_EQ( msg.message, WM_QUIT );
    ASSERT_TRUE( PeekMessageW( &msg, nullptr, 0, 0, PM_REMOVE ) );
    EXPECT_EQ( msg.message, WM_QUIT );
    EXPECT_EQ( msg.hwnd, nullptr );
    // WM_QUIT has no window and carries the exit code, 3, in wParam.
    EXPECT_EQ( msg.wParam, 3u );
    // Dispatching a message with no window returns 0.
    EXPECT_EQ( DispatchMessageW( &msg ), 0 );

    // Once taken, the quit does not come again.
    EXPECT_FALSE( PeekMessageW( &msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE ) );

    SetLastError( 0 );
    // Peeking for a destroyed window fails with ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_FALSE( PeekMessageW( &msg, window, 0, 0, PM_REMOVE ) );
    EXPECT_EQ( GetLastError(), ERROR_INVALID_WINDOW_HANDLE );
}

TEST_F( WindowFixture, ActivatedWhileMinimisedIsActiveOnceRestored )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );
    ShowWindow( window, SW_SHOWNORMAL );
    // Shown and then minimised before the focus event, so the event arrives while the window is
    // minimised.
    ShowWindow( window, SW_MINIMIZE );
    this->drain();
    m_records.clear();

    // The desktop hands the focus to the minimised window, as a real one may do late.
    this->pushWindowEvent( window, SDL_WINDOWEVENT_FOCUS_GAINED );
    this->pump();

    std::vector<Record> activations = this->received( WM_ACTIVATE );
    ASSERT_EQ( activations.size(), 1u );
    EXPECT_EQ( LOWORD( activations[0].wParam ), WA_ACTIVE );
    // The activation carries the minimised flag in the high word.
    EXPECT_NE( HIWORD( activations[0].wParam ), 0 );
    m_records.clear();

    ShowWindow( window, SW_RESTORE );
    activations = this->received( WM_ACTIVATE );
    ASSERT_EQ( activations.size(), 1u );
    EXPECT_EQ( LOWORD( activations[0].wParam ), WA_ACTIVE );
    // Restoring sends the activation again, now without the minimised flag.
    EXPECT_EQ( HIWORD( activations[0].wParam ), 0 );

    // Nothing more to tell.
    m_records.clear();
    SetForegroundWindow( window );
    EXPECT_TRUE( this->received( WM_ACTIVATE ).empty() );
}
