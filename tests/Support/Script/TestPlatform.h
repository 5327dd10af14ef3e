#pragma once

#include "Interface/Platform/PlatformInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"

#include <string>
#include <vector>

namespace DovalineTest
{
    // "PlatformService" of the script tests: counts the requests to end the main loop and keeps
    // the files copied to the shared folders.
    class TestPlatform
        : public Tavik::ServiceBase<Tavik::PlatformInterface>
    {
    public:
        // Each request to end the main loop only adds one to stops, and nothing ends.
        void stop() override { ++stops; }

        void getDesktopResolution( Tavik::Resolution & ) const override {}
        // m_path is default-constructed and never assigned in this class.
        const Tavik::String & getCurrentPath() const override { return m_path; }
        void minimizeWindow() override {}
        void reservedHook( void * ) override {}
        // Only the last position is kept.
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
        // Copies nothing and reports a length of 0.
        std::size_t getShortPathName( const Tavik::String &, char *, std::size_t ) const override { return 0; }
        void getMaxClientResolution( Tavik::Resolution & ) const override {}
        bool isDevelopmentMode() const override { return false; }
        // Always one thread.
        std::uint32_t getProcessThreadCount() const override { return 1; }
        bool openUrlInDefaultBrowser( const Tavik::WString & ) override { return false; }
        // Nothing is written to disk. The copy is recorded under "Pictures" and always reported as
        // a success.
        bool createDirectoryUserPicture( const Tavik::WString & _project, const Tavik::WString & _file, const void * _data, std::size_t _size ) override
        {
            return this->copied_( "Pictures", _project, _file, _data, _size );
        }

        // Same as the picture folder, recorded under "Music".
        bool createDirectoryUserMusic( const Tavik::WString & _project, const Tavik::WString & _file, const void * _data, std::size_t _size ) override
        {
            return this->copied_( "Music", _project, _file, _data, _size );
        }

    public:
        // The files handed to the shared folders, as "Folder/project/file: bytes".
        std::vector<std::string> copies;

        int stops = 0;
        // Reads (-1, -1) until the first setCursorPosition call.
        mt::vec2f cursor = mt::vec2f( -1.f, -1.f );

    private:
        // The wide strings are narrowed one character at a time, so characters outside char's
        // range do not come through unchanged. The data is appended as _size raw bytes, zeros
        // included. For example, project L"Game", file L"a.png" and data "xyz" give
        // "Pictures/Game/a.png: xyz".
        bool copied_( const char * _folder, const Tavik::WString & _project, const Tavik::WString & _file, const void * _data, std::size_t _size )
        {
            copies.push_back( std::string( _folder ) + "/" + std::string( _project.begin(), _project.end() ) + "/" + std::string( _file.begin(), _file.end() ) + ": " + std::string( static_cast<const char *>(_data), _size ) );

            return true;
        }

    private:
        Tavik::String m_path;
    };
}
