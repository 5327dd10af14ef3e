/*
 * Registers a window class for each test. Its procedure appends every message to m_records and
 * then passes it to m_handler, or to DefWindowProcW when no handler is set. The static procedure
 * finds the fixture through s_fixture, which SetUp sets and TearDown clears, so only one fixture
 * can be live at a time. Tests create windows with createWindow, push SDL events with the push
 * helpers and dispatch them with pump. TearDown destroys the surviving windows, drains the queue
 * and unregisters the class.
 */
#pragma once

#include "Host/Window/HostWindow.h"
#include "Host/Window/MessageApi.h"
#include "Host/Window/WindowApi.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

// A registered class whose procedure records every message it gets and then hands it to a
// handler the test may set (the default procedure when none is set).
class WindowFixture
    : public ::testing::Test
{
public:
    struct Record
    {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    typedef std::function<LRESULT( HWND, UINT, WPARAM, LPARAM )> THandler;

    static constexpr const char16_t * CLASS_NAME = u"DovalineTestWnd";

protected:
    void SetUp() override
    {
        s_fixture = this;

        WNDCLASSW wndClass = {};
        wndClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
        wndClass.lpfnWndProc = &WindowFixture::s_procedure;
        wndClass.lpszClassName = CLASS_NAME;
        wndClass.cbWndExtra = 16;

        m_atom = RegisterClassW( &wndClass );
        ASSERT_NE( m_atom, 0 );
    }

    void TearDown() override
    {
        for( HWND window : m_windows )
        {
            // Windows the test already destroyed are no longer known to HostWindow and are
            // skipped, so no window is destroyed twice.
            if( HostWindow::fromHandle( window ) != nullptr )
            {
                DestroyWindow( window );
            }
        }

        // Destroying windows can queue messages; draining them here, while s_fixture still points
        // at this fixture, keeps them from reaching the next test.
        this->drain();

        EXPECT_TRUE( UnregisterClassW( CLASS_NAME, nullptr ) );

        s_fixture = nullptr;
    }

    // A window of the class with a client area of the given size, in the windowed style.
    HWND createWindow( int _width = 320, int _height = 240, DWORD _style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, void * _param = nullptr )
    {
        RECT rect = {0, 0, _width, _height};
        // AdjustWindowRect grows the rectangle by the frame that _style adds, so the window's
        // client area, not its outer size, comes out as _width by _height.
        AdjustWindowRect( &rect, _style, FALSE );

        HWND window = CreateWindowExW( 0, CLASS_NAME, u"Test", _style, 40, 30, rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, _param );
        if( window != nullptr )
        {
            m_windows.push_back( window );
        }

        return window;
    }

    static std::uint32_t sdlId( HWND _window )
    {
        // The window must still be known to HostWindow, because the SDL window is read from what
        // fromHandle answers without a null check.
        return SDL_GetWindowID( HostWindow::fromHandle( _window )->getSDLWindow() );
    }

    // Runs the message loop as the program does, until nothing waits; answers what was taken.
    std::vector<MSG> pump( HWND _filter = nullptr )
    {
        std::vector<MSG> taken;

        MSG msg;
        // With _filter set, only that window's messages are taken; the others stay queued.
        while( PeekMessageW( &msg, _filter, 0, 0, PM_REMOVE ) == TRUE )
        {
            taken.push_back( msg );
            TranslateMessage( &msg );
            DispatchMessageW( &msg );

            // Painting stays until validated; a test that does not validate must not spin.
            if( msg.message == WM_PAINT && taken.size() > 64 )
            {
                break;
            }
        }

        return taken;
    }

    // Takes every message, quit included, without looking at them.
    void drain()
    {
        MSG msg;
        int guard = 0;
        // At most 1000 messages are taken, so a message that keeps coming back cannot hang
        // TearDown.
        while( PeekMessageW( &msg, nullptr, 0, 0, PM_REMOVE ) == TRUE && ++guard < 1000 )
        {
            if( msg.message == WM_PAINT && HostWindow::fromHandle( msg.hwnd ) != nullptr )
            {
                // Marking the window valid stops it from producing WM_PAINT again, which would
                // otherwise refill the queue.
                HostWindow::fromHandle( msg.hwnd )->setInvalid( false );
            }
        }
    }

    // Records are kept in arrival order, and the filtered list keeps that order.
    std::vector<Record> received( UINT _message ) const
    {
        std::vector<Record> records;
        for( const Record & record : m_records )
        {
            if( record.message == _message )
            {
                records.push_back( record );
            }
        }

        return records;
    }

    static void pushKey( HWND _window, Uint32 _type, SDL_Scancode _scanCode, SDL_Keycode _keyCode, Uint16 _mod = KMOD_NONE, Uint8 _repeat = 0 )
    {
        SDL_Event event = {};
        event.type = _type;
        event.key.windowID = sdlId( _window );
        // Any type other than SDL_KEYDOWN is sent as released.
        event.key.state = _type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = _repeat;
        event.key.keysym.scancode = _scanCode;
        event.key.keysym.sym = _keyCode;
        event.key.keysym.mod = _mod;
        // An ASSERT_ in a void helper only returns from the helper; the calling test carries on
        // unless it checks HasFatalFailure.
        ASSERT_EQ( SDL_PushEvent( &event ), 1 );
    }

    static void pushWindowEvent( HWND _window, Uint8 _event, Sint32 _data1 = 0, Sint32 _data2 = 0 )
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = sdlId( _window );
        event.window.event = _event;
        event.window.data1 = _data1;
        event.window.data2 = _data2;
        ASSERT_EQ( SDL_PushEvent( &event ), 1 );
    }

    static void pushMotion( HWND _window, Sint32 _x, Sint32 _y )
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = sdlId( _window );
        event.motion.x = _x;
        event.motion.y = _y;
        ASSERT_EQ( SDL_PushEvent( &event ), 1 );
    }

    static void pushButton( HWND _window, Uint32 _type, Uint8 _button, Sint32 _x, Sint32 _y )
    {
        SDL_Event event = {};
        event.type = _type;
        event.button.windowID = sdlId( _window );
        event.button.button = _button;
        event.button.state = _type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = _x;
        event.button.y = _y;
        ASSERT_EQ( SDL_PushEvent( &event ), 1 );
    }

private:
    static LRESULT s_procedure( HWND _window, UINT _message, WPARAM _wParam, LPARAM _lParam )
    {
        // s_fixture must be set here, so messages may only arrive between SetUp and TearDown.
        WindowFixture * fixture = s_fixture;
        fixture->m_records.push_back( Record{_window, _message, _wParam, _lParam} );

        // An empty std::function means no handler has been set.
        if( fixture->m_handler )
        {
            return fixture->m_handler( _window, _message, _wParam, _lParam );
        }

        return DefWindowProcW( _window, _message, _wParam, _lParam );
    }

protected:
    ATOM m_atom = 0;
    std::vector<HWND> m_windows;
    std::vector<Record> m_records;
    THandler m_handler;

    static inline WindowFixture * s_fixture = nullptr;
};
