/*
 * Drives real windows through VistaWindowsLayer. A test window procedure records every message the
 * window's owner receives, and a pump like the program's main loop peeks, translates and
 * dispatches until the queue is empty. The owner pointer travels as the creation parameter, is
 * stored in the window's user data on WM_CREATE, and is read back for each later message. The
 * procedure reaches the layer only through the global s_layer, which SetUp sets and TearDown
 * clears. A final test checks that a message box answers without a user.
 */
#include "Platform/WindowsLayer/VistaWindowsLayer.h"

#include "Support/TestServices.h"

#include "Host/Dialog/MessageBox.h"
#include "Host/Window/MessageApi.h"
#include "Host/Window/WindowApi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
    using namespace Tavik;

    const WCHAR * const s_className = u"TavikWnd";
    const DWORD s_windowedStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

    // What the program's application object is to its window: the owner found in the user data.
    struct Owner
    {
        VistaWindowsLayer * layer;
        // Every message after WM_CREATE, in order of arrival.
        std::vector<MSG> messages;
    };

    // The window procedure is a free function with no context of its own, so it finds the layer
    // here.
    VistaWindowsLayer * s_layer = nullptr;

    LRESULT s_wndProc( HWND _hWnd, UINT _msg, WPARAM _wParam, LPARAM _lParam )
    {
        if( _msg == WM_CREATE )
        {
            void * owner = s_layer->getCreationParameter( reinterpret_cast<const void *>(_lParam) );
            s_layer->setWindowLongPointer( _hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner) );
            return 0;
        }

        // Messages before WM_CREATE find no user data yet, so they go to the default procedure
        // unrecorded.
        Owner * owner = reinterpret_cast<Owner *>(s_layer->getWindowLongPointer( _hWnd, GWLP_USERDATA ));
        if( owner == nullptr )
        {
            return s_layer->defWindowProc( _hWnd, _msg, _wParam, _lParam );
        }

        MSG msg = {};
        msg.hwnd = _hWnd;
        msg.message = _msg;
        msg.wParam = _wParam;
        msg.lParam = _lParam;
        owner->messages.push_back( msg );

        if( _msg == WM_DESTROY )
        {
            // The quit is posted to the queue, so it shows up in the next pump rather than here.
            PostQuitMessage( 0 );
            return 0;
        }

        return owner->layer->defWindowProc( _hWnd, _msg, _wParam, _lParam );
    }

    class VistaWindowsLayerWindowTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Message boxes must answer at once.
            setenv( "SDL_VIDEODRIVER", "offscreen", 1 );

            TestServices::get().logger().clear();
            m_layer.setServiceProvider( TestServices::get().provider() );
            s_layer = &m_layer;
            m_owner.layer = &m_layer;
        }

        void TearDown() override
        {
            s_layer = nullptr;
        }

        // The program's loop: every message is translated and dispatched.
        std::vector<MSG> pump()
        {
            std::vector<MSG> taken;

            MSG msg;
            // PM_REMOVE takes each message off the queue, so the loop ends once it is empty;
            // WM_QUIT is returned along with the rest.
            while( m_layer.peekMessage( &msg, nullptr, 0, 0, PM_REMOVE ) == true )
            {
                taken.push_back( msg );
                TranslateMessage( &msg );
                m_layer.dispatchMessage( &msg );
            }

            return taken;
        }

        size_t count( UINT _message ) const
        {
            size_t found = 0;
            for( const MSG & msg : m_owner.messages )
            {
                found += msg.message == _message ? 1 : 0;
            }

            return found;
        }

    protected:
        VistaWindowsLayer m_layer;
        Owner m_owner;
    };

    TEST_F( VistaWindowsLayerWindowTest, TheWindowFindsItsOwnerAndItsMessages )
    {
        HBRUSH black = static_cast<HBRUSH>(GetStockObject( BLACK_BRUSH ));

        ATOM atom = m_layer.registerClass( &s_wndProc, 0, 0, nullptr, 100, black, s_className );
        ASSERT_NE( atom, 0 );
        // A second registration of the same class name fails with 0.
        EXPECT_EQ( m_layer.registerClass( &s_wndProc, 0, 0, nullptr, 100, black, s_className ), 0 );

        HWND hwnd = m_layer.createWindow( s_className, u"Game", s_windowedStyle, 10, 10, 326, 269, nullptr, nullptr, nullptr, &m_owner );
        ASSERT_NE( hwnd, nullptr );

        // The creation parameter reached the user data before the first message after WM_CREATE.
        ASSERT_EQ( this->count( WM_SIZE ), 1u );
        // A 326 by 269 window gives a 320 by 240 client area, so the frame takes 6 across and 29
        // down.
        EXPECT_EQ( LOWORD( m_owner.messages[0].lParam ), 320 );
        EXPECT_EQ( HIWORD( m_owner.messages[0].lParam ), 240 );
        EXPECT_EQ( reinterpret_cast<Owner *>(m_layer.getWindowLongPointer( hwnd, GWLP_USERDATA )), &m_owner );

        EXPECT_EQ( static_cast<DWORD>(m_layer.getWindowLong( hwnd, GWL_STYLE )), s_windowedStyle );
        m_layer.setWindowLong( hwnd, GWL_STYLE, static_cast<std::int32_t>(s_windowedStyle | WS_MAXIMIZEBOX) );
        EXPECT_EQ( static_cast<DWORD>(m_layer.getWindowLong( hwnd, GWL_STYLE )), s_windowedStyle | WS_MAXIMIZEBOX );

        // Shown, it is painted; its timer comes through the same loop.
        ShowWindow( hwnd, SW_SHOWNORMAL );
        SetTimer( hwnd, 1, 10, nullptr );
        // Sleeping 20 ms lets the 10 ms timer fire at least once before the pump.
        std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
        this->pump();
        EXPECT_EQ( this->count( WM_PAINT ), 1u );
        EXPECT_GE( this->count( WM_TIMER ), 1u );
        EXPECT_EQ( this->count( WM_ACTIVATE ), 1u );

        // Destroying minimises first; the procedure's quit comes through the loop.
        m_owner.messages.clear();
        EXPECT_TRUE( m_layer.destroyWindow( hwnd ) );
        ASSERT_GE( m_owner.messages.size(), 2u );
        EXPECT_EQ( m_owner.messages[0].message, WM_SIZE );
        EXPECT_EQ( m_owner.messages[0].wParam, SIZE_MINIMIZED );
        EXPECT_EQ( m_owner.messages.back().message, WM_DESTROY );

        std::vector<MSG> taken = this->pump();
        ASSERT_EQ( taken.size(), 1u );
        EXPECT_EQ( taken[0].message, WM_QUIT );
        // The window is gone, so a second destroy fails, as does the second unregister below.
        EXPECT_FALSE( m_layer.destroyWindow( hwnd ) );

        EXPECT_TRUE( m_layer.unregisterClass( s_className, nullptr ) );
        EXPECT_FALSE( m_layer.unregisterClass( s_className, nullptr ) );
    }

    TEST_F( VistaWindowsLayerWindowTest, ExtendedStylesAndCreationFailures )
    {
        ASSERT_NE( m_layer.registerClass( &s_wndProc, 0, 16, nullptr, 100, nullptr, s_className ), 0 );

        HWND hwnd = m_layer.createWindowEx( WS_EX_TOPMOST, s_className, u"Game", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, &m_owner );
        ASSERT_NE( hwnd, nullptr );
        EXPECT_EQ( static_cast<DWORD>(m_layer.getWindowLong( hwnd, GWL_EXSTYLE )), WS_EX_TOPMOST );

        // The class's extra bytes hold a whole pointer.
        LONG_PTR pointer = reinterpret_cast<LONG_PTR>(&m_owner);
        // Offset 8 within the class's 16 extra bytes leaves room for an 8-byte pointer.
        m_layer.setWindowLongPointer( hwnd, 8, pointer );
        EXPECT_EQ( m_layer.getWindowLongPointer( hwnd, 8 ), pointer );

        EXPECT_EQ( m_layer.createWindow( u"NoSuchClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr ), nullptr );
        EXPECT_EQ( m_layer.getCreationParameter( nullptr ), nullptr );

        EXPECT_TRUE( m_layer.destroyWindow( hwnd ) );
        // Drains the WM_QUIT posted on WM_DESTROY so that it cannot reach the next test.
        this->pump();
        EXPECT_TRUE( m_layer.unregisterClass( s_className, nullptr ) );
    }

    TEST_F( VistaWindowsLayerWindowTest, MessageBoxAnswersItsDefaultButtonHeadless )
    {
        ::testing::internal::CaptureStderr();
        std::int32_t answer = m_layer.messageBox( nullptr, u"Another instance of Game is already running", u"Game", MB_OKCANCEL | MB_ICONWARNING );
        std::string printed = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ( answer, IDOK );
        // Headless, the caption and text are printed to stderr as "caption: text" followed by a
        // newline.
        EXPECT_EQ( printed, "Game: Another instance of Game is already running\n" );
    }
}
