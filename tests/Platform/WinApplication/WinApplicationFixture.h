#pragma once

#include "TestWinApplication.h"

#include "Services/InputEngine/InputEngine.h"

#include "Support/Host/WindowFixture.h"
#include "Host/Window/CursorApi.h"
#include "Host/Window/HostCursor.h"
#include "Host/Window/KeyboardApi.h"

#include <memory>
#include <string>
#include <vector>

// A windowed game window of 320 x 240 client pixels, with a real input service whose update
// hands the events to the recording application service.
class WinApplicationFixture
    : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();

        Tavik::TestApplication & application = Tavik::TestApplication::get();
        application.fullscreen = false;
        application.focus = true;
        application.maximizeBox = false;

        m_input.setServiceProvider( Tavik::TestServices::get().provider() );
        m_input.initialize();

        m_application.reset( new Tavik::TestWinApplication( &m_input ) );

        HWND window = m_application->createWindow_( u"Game", Tavik::Resolution( 320, 240 ), false );
        ASSERT_NE( window, nullptr );

        ShowWindow( window, SW_SHOWNORMAL );
        SetForegroundWindow( window );

        this->events();
        Tavik::TestServices::get().logger().clear();
    }

    void TearDown() override
    {
        m_application.reset();
        m_input.finalize();

        WindowFixture::TearDown();
    }

    // Pumps the messages as the main loop does, lets the input service replay them, and answers
    // what reached the application service.
    std::vector<std::string> events()
    {
        m_application->pumpMessages_();
        m_input.update();

        return Tavik::TestApplication::get().take();
    }

    static std::vector<std::string> only( const std::vector<std::string> & _events, const std::string & _name )
    {
        std::vector<std::string> found;
        for( const std::string & event : _events )
        {
            if( event.compare( 0, _name.size() + 1, _name + " " ) == 0 || event == _name )
            {
                found.push_back( event );
            }
        }

        return found;
    }

    LRESULT send( UINT _message, WPARAM _wParam = 0, LPARAM _lParam = 0 )
    {
        return SendMessageW( m_application->window(), _message, _wParam, _lParam );
    }

protected:
    Tavik::InputEngine m_input;
    std::unique_ptr<Tavik::TestWinApplication> m_application;
};
