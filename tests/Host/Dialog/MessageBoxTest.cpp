/*
 * Tests the host's MessageBoxA for sessions without a display. HostMessageBoxHeadless decides from
 * SDL_VIDEODRIVER, DISPLAY and WAYLAND_DISPLAY. In headless mode MessageBoxA prints "caption:
 * text" to standard error and returns the default button's id. The Environment helper saves each
 * variable's earlier state and restores it when destroyed, so every case starts from the values it
 * sets and leaves the environment as it found it.
 */
#include "Host/Dialog/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
    // Sets or clears environment variables for one test and puts them back afterwards.
    class Environment
    {
    public:
        void set( const char * _name, const char * _value )
        {
            // getenv's pointer is copied into a std::string here, before setenv or unsetenv can
            // overwrite the storage it points to.
            const char * old = std::getenv( _name );
            // present separates an unset variable from one set to an empty string, so each is
            // restored as it was.
            m_saved.push_back( Saved{_name, old != nullptr, old != nullptr ? old : ""} );

            if( _value != nullptr )
            {
                setenv( _name, _value, 1 );
            }
            else
            {
                unsetenv( _name );
            }
        }

        ~Environment()
        {
            // Restores in reverse order so that, if one name was set twice, the value saved first,
            // which is the original, is written last.
            for( auto it = m_saved.rbegin(); it != m_saved.rend(); ++it )
            {
                if( it->present == true )
                {
                    setenv( it->name.c_str(), it->value.c_str(), 1 );
                }
                else
                {
                    unsetenv( it->name.c_str() );
                }
            }
        }

    private:
        struct Saved
        {
            std::string name;
            bool present;
            std::string value;
        };

        std::vector<Saved> m_saved;
    };
}

TEST( MessageBox, HeadlessWhenOffscreenOrWithoutDisplay )
{
    struct Case
    {
        const char * driver;
        const char * display;
        const char * wayland;
        bool headless;
    };

    // An offscreen or dummy driver is headless even with DISPLAY set. With no driver, having
    // neither display variable, or both empty, is headless. An x11 driver with DISPLAY, or
    // WAYLAND_DISPLAY alone, is not.
    const Case cases[] = {
        {"offscreen", ":0", nullptr, true},
        {"dummy", ":0", nullptr, true},
        {nullptr, nullptr, nullptr, true},
        {nullptr, "", "", true},
        {"x11", ":0", nullptr, false},
        {nullptr, nullptr, "wayland-0", false},
    };

    for( const Case & c : cases )
    {
        // Declared inside the loop so each case's variables are restored before the next case sets
        // its own.
        Environment environment;
        environment.set( "SDL_VIDEODRIVER", c.driver );
        environment.set( "DISPLAY", c.display );
        environment.set( "WAYLAND_DISPLAY", c.wayland );

        EXPECT_EQ( HostMessageBoxHeadless(), c.headless ) << (c.driver ? c.driver : "-") << " " << (c.display ? c.display : "-");
    }
}

TEST( MessageBox, HeadlessBoxPrintsAndAnswersItsDefaultButton )
{
    Environment environment;
    environment.set( "SDL_VIDEODRIVER", "offscreen" );

    struct Case
    {
        UINT type;
        int answer;
    };

    // The first button is the default unless MB_DEFBUTTON2 picks the second. MB_OK has no second
    // button, so it still answers IDOK, and icon flags change nothing.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_OK | MB_DEFBUTTON2, IDOK},
        {MB_OK | MB_ICONWARNING, IDOK},
    };

    for( const Case & c : cases )
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ( MessageBoxA( nullptr, "text", "Title", c.type ), c.answer ) << c.type;
        EXPECT_EQ( testing::internal::GetCapturedStderr(), "Title: text\n" );
    }

    testing::internal::CaptureStderr();
    MessageBoxA( nullptr, "with newline\n", "Critical Error", MB_OK );
    MessageBoxA( nullptr, nullptr, nullptr, MB_OK );
    // Text that already ends in a newline gets no second one, and null caption and text print as
    // empty, giving ": \n".
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "Critical Error: with newline\n: \n" );
}
