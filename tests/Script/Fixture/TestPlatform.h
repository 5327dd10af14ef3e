/*
 * Stands in for the platform service in the script tests. Each method either does nothing or
 * returns a fixed answer, except two: stop counts its calls and setCursorPosition records the
 * point. Tests read both results back from the public fields.
 */
#pragma once

#include "Interface/PlatformInterface.h"

#include "Foundation/ServiceProvider/ServiceBase.h"

namespace DovalineTest
{
    // "PlatformService" of the script tests: counts the requests to end the main loop.
    class TestPlatform
        : public Tavik::ServiceBase<Tavik::PlatformInterface>
    {
    public:
        void stop() override { ++stops; }

        void getDesktopResolution( Tavik::Resolution & ) const override {}
        // Returns a reference to a member that nothing assigns.
        const Tavik::String & getCurrentPath() const override { return m_path; }
        void minimizeWindow() override {}
        void reservedHook( void * ) override {}
        void setCursorPosition( const mt::vec2f & _point ) override { cursor = _point; }
        Tavik::TimerInterface * getTimer() const override { return nullptr; }
        void showKeyboard() override {}
        void hideKeyboard() override {}
        void notifyWindowModeChanged( const Tavik::Resolution &, bool ) override {}
        void notifyVsync( bool ) override {}
        void notifyCursorModeChanged( bool ) override {}
        void notifyCursorIconSetup( const tessel::const_string &, const void *, std::size_t ) override {}
        void notifyCursorClipping( const Tavik::Viewport & ) override {}
        void notifyCursorUnClipping() override {}
        void onEvent( const tessel::const_string &, const Tavik::TMapPlatformParams & ) override {}
        std::size_t getShortPathName( const Tavik::String &, char *, std::size_t ) const override { return 0; }
        void getMaxClientResolution( Tavik::Resolution & ) const override {}
        bool isDevelopmentMode() const override { return false; }
        // Reports a single thread.
        std::uint32_t getProcessThreadCount() const override { return 1; }
        bool openUrlInDefaultBrowser( const Tavik::WString & ) override { return false; }
        bool createDirectoryUserPicture( const Tavik::WString &, const Tavik::WString &, const void *, std::size_t ) override { return false; }
        bool createDirectoryUserMusic( const Tavik::WString &, const Tavik::WString &, const void *, std::size_t ) override { return false; }

    public:
        // Public so that tests can read the number of stop calls directly.
        int stops = 0;
        // Starts at (-1, -1) so that a test can see whether setCursorPosition changed it.
        mt::vec2f cursor = mt::vec2f( -1.f, -1.f );

    private:
        Tavik::String m_path;
    };
}
