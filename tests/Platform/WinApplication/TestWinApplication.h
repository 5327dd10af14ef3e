/*
 * Subclass of WinApplication that the tests drive one step at a time. The constructor points the
 * inherited members at the shared test service provider, the recording TestApplication and an
 * input service the caller gives, then looks up the windows layer through that provider. The
 * using-declarations make the base's step methods public, so a test can call them in whatever
 * order it needs. The accessors read back the inherited state those steps leave. The setters and
 * useServices replace paths and services before a step runs.
 */
#pragma once

#include "Platform/WinApplication/WinApplication.h"
#include "Platform/FrameLimiter/FrameLimiter.h"

#include "Interface/Platform/WindowsLayerInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "Support/TestApplication.h"
#include "Support/TestServices.h"

namespace Tavik
{
    // The application object with its steps open to the tests, wired to the test provider, the
    // recording application service and the input service the test gives it.
    class TestWinApplication
        : public WinApplication
    {
    public:
        // The user-folder tests pass null here, since none of the steps they run is a window or
        // input step.
        explicit TestWinApplication( InputServiceInterface * _inputService )
        {
            m_serviceProvider = TestServices::get().provider();
            m_applicationService = &TestApplication::get();
            m_inputService = _inputService;
            // This lookup runs after m_serviceProvider is assigned, so the windows layer comes
            // from the test provider.
            m_windowsLayer = Helper::getService<WindowsLayerInterface>( m_serviceProvider );
        }

    public:
        using WinApplication::setupCommandLine_;
        using WinApplication::initializeLogEngine_;
        using WinApplication::checkSaverMode_;
        using WinApplication::initializeSystemCursors_;
        using WinApplication::createTimer_;
        using WinApplication::createFrameLimiter_;
        using WinApplication::pumpMessages_;
        using WinApplication::finalizeWindow_;
        using WinApplication::createWindow_;
        using WinApplication::calcWindowRect_;
        using WinApplication::setActive_;
        using WinApplication::getCursorPosition_;

    public:
        HWND window() const { return m_hWnd; }
        bool active() const { return m_active; }
        bool mouseInside() const { return m_mouseInside; }
        bool cursorMode() const { return m_cursorMode; }
        HCURSOR cursor() const { return m_cursor; }
        FrameLimiter * frameLimiter() const { return m_frameLimiter; }
        const String & commandLine() const { return m_commandLine; }
        const String & scriptParameters() const { return m_scriptParameters; }
        bool developmentMode() const { return m_developmentMode; }
        // Finds a command-line flag by its option name in a fixed table of eight members. An
        // unknown name answers false, the same as an unset flag, so a misspelt name reads as
        // "off".
        bool flag( const char * _name ) const
        {
            const struct { const char * name; bool value; } flags[] = {
                {"maxfps", m_maxfps}, {"dev", m_developmentMode}, {"profiler", m_profiler}, {"nodevplugins", m_noDevPlugins},
                {"mute", m_mute}, {"nopause", m_noPause}, {"roaming", m_roaming}, {"nologs", m_noLogs}};

            for( const auto & entry : flags )
            {
                // This compares the text, not the pointers, so a name built at run time still
                // matches.
                if( std::string( entry.name ) == _name )
                {
                    return entry.value;
                }
            }

            return false;
        }

        LogServiceInterface * logService() const { return m_logService; }
        // These report only whether each logger pointer is set, not whether the logger works.
        bool hasConsoleLogger() const { return m_consoleLogger != nullptr; }
        bool hasMessageBoxLogger() const { return m_messageBoxLogger != nullptr; }
        bool hasStartupLogger() const { return m_startupLogger != nullptr; }

        void setUserPath( const WString & _path ) { m_userPath = _path; }
        void setCurrentPath( const WString & _path ) { m_currentPath = _path; }
        // m_windowsLayer is not looked up again here; it stays the one taken from the
        // constructor's provider.
        void setProvider( ServiceProviderInterface * _provider ) { m_serviceProvider = _provider; }
        void setNoPause( bool _noPause ) { m_noPause = _noPause; }
        
        // UserFolderTest calls this before initializeUserDirectory_ and initializeLogFile_,
        // handing over services it has just created in a forked child.
        void useServices( FileServiceInterface * _fileService, ConfigServiceInterface * _configService, LogServiceInterface * _logService )
        {
            m_fileService = _fileService;
            m_configService = _configService;
            m_logService = _logService;
        }

        // These read back paths that the base leaves in its members; the test reads them after the
        // user-folder and log steps.
        const WString & userPath() const { return m_userPath; }
        const WString & logFileName() const { return m_logFileName; }
        const WString & dumpPath() const { return m_dumpPath; }

        using WinApplication::initializeUserDirectory_;
        using WinApplication::initializeLogFile_;
    };
}
