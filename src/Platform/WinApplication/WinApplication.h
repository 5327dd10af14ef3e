#pragma once

#include "Interface/Platform/PlatformInterface.h"

#include "Platform/MouseLeaveTracker/MouseLeaveTracker.h"

#include "Foundation/String.h"
#include "Foundation/tessel/map.h"

#include "Host/Window/WindowTypes.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class ApplicationInterface;
    class ArchiveServiceInterface;
    class CacheServiceInterface;
    class CodecServiceInterface;
    class ConverterServiceInterface;
    class DataServiceInterface;
    class HttpSystemInterface;
    class ModuleServiceInterface;
    class NotificationServiceInterface;
    class ParticleServiceInterface;
    class ParticleServiceInterface2;
    class PluginInterface;
    class PluginServiceInterface;
    class PrefetcherServiceInterface;
    class RenderMaterialServiceInterface;
    class RenderServiceInterface;
    class RenderSystemInterface;
    class RenderTextureServiceInterface;
    class ScriptServiceInterface;
    class SoundServiceInterface;
    class SoundSystemInterface;
    class StringizeServiceInterface;
    class ThreadServiceInterface;
    class ThreadSystemInterface;
    class UnicodeServiceInterface;
    class UnicodeSystemInterface;
    class InputServiceInterface;
    class LogServiceInterface;
    class FileServiceInterface;
    class ConfigServiceInterface;
    class WindowsLayerInterface;
    class LoggerInterface;
    class ConsoleLogger;
    class MessageBoxLogger;
    class StartupLogger;
    class FileLogger;
    class WinTimer;
    class FrameLimiter;
    class AlreadyRunningMonitor;

    // The program's platform half: the command line and its options, the user folder and the log
    // names, the window and its procedure, the timer and the frame limiter, the single-instance
    // guard and the crash dump, and the platform operations the engine reaches as
    // "PlatformService". Start-up and the main loop call the steps below in their order.
    class WinApplication
        : public PlatformInterface
    {
    public:
        // The frame limiter's intervals while the window is active and inactive.
        static constexpr float FRAME_INTERVAL_ACTIVE = 16.666666f;
        static constexpr float FRAME_INTERVAL_INACTIVE = 100.f;

        // Program icon resource of the window class.
        static constexpr std::uint32_t ICON_RESOURCE = 100;

    public:
        WinApplication();
        ~WinApplication() override;

    public:
        // The whole start-up: the services in their order, the plug-ins and modules of the game
        // configuration, the game's set-up, the window and the render window. False at the first
        // step that fails, after a message box (standard error, headless) that says why;
        // finalize then releases whatever was made.
        bool initialize( HINSTANCE _hInstance, const String & _commandLine );

        // Frames until stop: messages, update, tick, render and flush, paced by the limiter.
        void loop();

        // Releases everything, after any prefix of start-up; every pointer is null afterwards.
        void finalize();

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override;
        ServiceProviderInterface * getServiceProvider() const override;

    public:
        void stop() override;
        bool isRunning() const;

        void getDesktopResolution( Resolution & _resolution ) const override;
        const String & getCurrentPath() const override;
        void minimizeWindow() override;
        void reservedHook( void * _value ) override;
        void setCursorPosition( const mt::vec2f & _point ) override;
        TimerInterface * getTimer() const override;
        void showKeyboard() override;
        void hideKeyboard() override;
        void notifyWindowModeChanged( const Resolution & _resolution, bool _fullscreen ) override;
        void notifyVsync( bool _vsync ) override;
        void notifyCursorModeChanged( bool _mode ) override;
        void notifyCursorIconSetup( const tessel::const_string & _name, const void * _buffer, std::size_t _size ) override;
        void notifyCursorClipping( const Viewport & _viewport ) override;
        void notifyCursorUnClipping() override;
        void onEvent( const tessel::const_string & _event, const TMapPlatformParams & _params ) override;
        std::size_t getShortPathName( const String & _path, char * _shortpath, std::size_t _capacity ) const override;
        void getMaxClientResolution( Resolution & _resolution ) const override;
        bool isDevelopmentMode() const override;
        std::uint32_t getProcessThreadCount() const override;
        bool openUrlInDefaultBrowser( const WString & _url ) override;
        bool createDirectoryUserPicture( const WString & _path, const WString & _file, const void * _data, std::size_t _size ) override;
        bool createDirectoryUserMusic( const WString & _path, const WString & _file, const void * _data, std::size_t _size ) override;

    public:
        // " -dev " in " a -dev b ": the option as a whole word, byte for byte.
        static bool s_hasOption( const String & _commandLine, const char * _option );

        // Every value of _option (" -log:" and the like) in order, joined by blanks.
        static void s_collectOptionValues( const String & _option, const String & _commandLine, String & _out );

        // The log level that "-log:" sets, else the default of the development switches.
        static std::int32_t s_getVerboseLevel( const String & _commandLine, bool _developmentMode, bool _roaming );

        // year_month_day_hour_minute_second, the last five with two digits.
        static WString s_makeTimestamp( std::uint32_t _year, std::uint32_t _month, std::uint32_t _day, std::uint32_t _hour, std::uint32_t _minute, std::uint32_t _second );

        // A name from game data that must stay inside its folder: no "..", no drive, nothing
        // absolute, and with _allowFolders false no separator at all.
        static bool s_isContainedName( const WString & _name, bool _allowFolders );

        // The schemes a web page may be opened with: http, https and mailto.
        static bool s_isOpenableUrl( const WString & _url );

    protected:
        // Start-up from its first step to its last; initialize adds the report of a failure.
        bool start_( HINSTANCE _hInstance, const String & _commandLine );

        // The errors that made start-up fail, with the log file's path, shown to the person who
        // started the program; then the start-up logger ends.
        void reportStartupFailure_();
        void releaseStartupLogger_();

        // Start-up's first steps: the command line with a blank on each side, the flags read
        // before any service, and the script parameters.
        void setupCommandLine_( const String & _commandLine );

        // Start-up's service chain: one table of rows in its order (WinApplicationStartup.cpp).
        // A regular row makes, registers and initialises one service; the irregular steps are
        // the methods below, each in its row.
        struct StartupStep;
        bool runStartupStep_( const StartupStep & _step );

        bool initializeLogEngine_();
        bool setupFileService();
        bool initializeConfigEngine_();
        bool initializeArchiveService_();
        bool initializeUserDirectory_();
        bool initializeRunningMonitor_();
        bool initializeLogFile_();
        bool initializeThreadService_();
        bool initializeRenderService_();
        bool initializeDebugMaterial_();
        bool initializeSoundService_();
        bool initializeSoundEngine_();
        bool initializeSilentSoundEngine_();
        void finalizeScriptEngine_();
        void destroyScriptEngine_();
        bool initializeApplicationService_();

        // One value of application.ini in the program's folder.
        bool getApplicationSetting_( const char * _section, const char * _name, tessel::const_string & _value );

        void initializeBuiltinPlugins_();
        bool loadPlugins_();
        bool runModules_();
        void logSystemInfo_();

        // The screen-saver switches; false stops start-up.
        bool checkSaverMode_( const WString & _moduleFileName, const WString & _title );

        // False when another instance runs and the policy says to stop.
        bool checkAlreadyRunning_( int _policy, const WString & _title );

        // The system's cursors under their names, found later without any file.
        void initializeSystemCursors_();

        void createTimer_();
        void createFrameLimiter_();

        // False, after a log line, for names that would leave the shared folder.
        bool checkUserFile_( const char * _operation, const WString & _path, const WString & _file, std::size_t _size ) const;

        // One pass of the main loop's message pump.
        void pumpMessages_();

        // Shut-down's first steps: the leave tracker, the window, its class, the frame limiter.
        void finalizeWindow_();

    protected:
        HWND createWindow_( const WString & _title, const Resolution & _resolution, bool _fullscreen );
        RECT calcWindowRect_( const Resolution & _resolution, bool _fullscreen ) const;
        std::uint32_t getWindowedStyle_() const;

        static LRESULT s_wndProc( HWND _hWnd, UINT _message, WPARAM _wParam, LPARAM _lParam );
        LRESULT wndProc( HWND _hWnd, UINT _message, WPARAM _wParam, LPARAM _lParam );
        bool handleInputMessage_( HWND _hWnd, UINT _message, WPARAM _wParam, LPARAM _lParam, LRESULT & _result );
        bool handleMouseMove_( HWND _hWnd, LPARAM _lParam, const mt::vec2f & _point );

        void pushKeyEvent_( std::uint32_t _virtualKey, bool _isDown );

        void setActive_( bool _active );
        bool getCursorPosition_( mt::vec2f & _point ) const;
        WCHAR getKeyChar_( std::uint32_t _virtualKey, std::uint32_t _scanCode ) const;

        void showCursor_();
        LRESULT defaultProcessing_( HWND _hWnd, UINT _message, WPARAM _wParam, LPARAM _lParam );

    protected:
        ServiceProviderInterface * m_serviceProvider;

        ApplicationInterface * m_applicationService;
        InputServiceInterface * m_inputService;
        LogServiceInterface * m_logService;
        FileServiceInterface * m_fileService;
        ConfigServiceInterface * m_configService;
        WindowsLayerInterface * m_windowsLayer;

        StringizeServiceInterface * m_stringizeService;
        NotificationServiceInterface * m_notificationService;
        UnicodeSystemInterface * m_unicodeSystem;
        UnicodeServiceInterface * m_unicodeService;
        ArchiveServiceInterface * m_archiveService;
        ThreadSystemInterface * m_threadSystem;
        ThreadServiceInterface * m_threadService;
        ParticleServiceInterface * m_particleService;
        ParticleServiceInterface2 * m_particleService2;
        RenderSystemInterface * m_renderSystem;
        RenderServiceInterface * m_renderService;
        RenderTextureServiceInterface * m_renderTextureManager;
        RenderMaterialServiceInterface * m_renderMaterialManager;
        SoundSystemInterface * m_soundSystem;
        SoundServiceInterface * m_soundService;
        ScriptServiceInterface * m_scriptService;
        ModuleServiceInterface * m_moduleService;
        CodecServiceInterface * m_codecService;
        DataServiceInterface * m_dataService;
        HttpSystemInterface * m_httpSystem;
        PrefetcherServiceInterface * m_prefetcherService;
        CacheServiceInterface * m_cacheService;
        ConverterServiceInterface * m_converterService;
        PluginServiceInterface * m_pluginService;

        // In the order they were made: the file group, zip and lz4, then the codecs, the amplifier
        // and the path finder that started.
        std::vector<PluginInterface *> m_builtinPlugins;

        WinTimer * m_timer;
        FrameLimiter * m_frameLimiter;
        AlreadyRunningMonitor * m_alreadyRunningMonitor;
        MouseLeaveTracker m_mouseLeaveTracker;

        ConsoleLogger * m_consoleLogger;
        MessageBoxLogger * m_messageBoxLogger;
        FileLogger * m_fileLogger;

        // Keeps the errors logged until start-up ends, for the report of a failed start.
        StartupLogger * m_startupLogger;

        HINSTANCE m_hInstance;
        String m_commandLine;
        String m_scriptParameters;
        std::uint32_t m_windowsType;

        bool m_maxfps;
        bool m_developmentMode;
        bool m_profiler;
        bool m_noDevPlugins;
        bool m_mute;
        bool m_noPause;
        bool m_roaming;
        bool m_noLogs;

        HWND m_hWnd;
        WString m_windowClassName;
        Resolution m_windowResolution;
        bool m_active;
        bool m_vsync;
        bool m_cursorMode;
        HCURSOR m_cursor;

        typedef tessel::map<WString, HCURSOR> TMapCursors;
        TMapCursors m_cursors;

        bool m_mouseInside;
        bool m_buttonUpPending;
        std::int32_t m_lastMouseX;
        std::int32_t m_lastMouseY;

        WString m_currentPath;
        WString m_userPath;

        // The log file's and the crash dump's names, made when the log file is set up.
        WString m_logFileName;
        WString m_dumpPath;

        bool m_running;
    };
}
