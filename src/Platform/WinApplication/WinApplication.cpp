#include "Platform/WinApplication/WinApplication.h"

#include "Interface/ApplicationInterface.h"
#include "Interface/ConfigServiceInterface.h"
#include "Interface/FileServiceInterface.h"
#include "Interface/InputServiceInterface.h"
#include "Interface/LogServiceInterface.h"
#include "Interface/UnicodeServiceInterface.h"
#include "Interface/WindowsLayerInterface.h"

#include "Platform/AlreadyRunningMonitor/AlreadyRunningMonitor.h"
#include "Platform/CrashDump/CrashDump.h"
#include "Platform/FrameLimiter/FrameLimiter.h"
#include "Platform/WinTimer/WinTimer.h"

#include "Foundation/Log/ConsoleLogger.h"
#include "Foundation/Log/FileLogger.h"
#include "Foundation/Log/LogText.h"
#include "Foundation/Log/Logger.h"
#include "Foundation/Log/MessageBoxLogger.h"
#include "Foundation/Stringize/StringizeHelper.h"
#include "Foundation/Unicode/UnicodeHelper.h"

#include "Host/Kernel/HandleApi.h"
#include "Host/Dialog/MessageBox.h"
#include "Host/Files/FileApi.h"
#include "Host/Kernel/ErrorHandlingApi.h"
#include "Host/Shell/ShellApi.h"
#include "Host/System/ToolHelp.h"
#include "Host/Threading/ProcessApi.h"
#include "Host/Time/TimeApi.h"
#include "Host/Window/CursorApi.h"
#include "Host/Window/KeyboardApi.h"
#include "Host/Window/MessageApi.h"
#include "Host/Window/WindowApi.h"

#include <clocale>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Tavik
{
    namespace
    {
        // The system command's low four bits are the system's own: compare without them.
        constexpr WPARAM SYSTEM_COMMAND_MASK = 0xFFF0u;

        constexpr LPARAM ALT_RETURN_KEY = 13;

        constexpr LONG MINIMUM_TRACK_SIZE = 100;

        constexpr std::uint32_t WINDOWS_9X = 2;

        const char * const s_saverText = "This screensaver has no options you can set\nDo you want to launch game?";

        bool s_isSeparator( WCHAR _ch )
        {
            return _ch == u'/' || _ch == u'\\';
        }

        bool s_endsWith( const WString & _text, const char16_t * _end )
        {
            std::size_t length = std::char_traits<char16_t>::length( _end );

            return _text.size() >= length && _text.compare( _text.size() - length, length, _end ) == 0;
        }

        void s_appendTwoDigits( WString & _out, std::uint32_t _value )
        {
            _out += static_cast<char16_t>(u'0' + (_value / 10) % 10);
            _out += static_cast<char16_t>(u'0' + _value % 10);
        }

        mt::vec2f s_pointOrigin()
        {
            return mt::vec2f( 0.f, 0.f );
        }
    }

    WinApplication::WinApplication()
        : m_serviceProvider( nullptr )
        , m_applicationService( nullptr )
        , m_inputService( nullptr )
        , m_logService( nullptr )
        , m_fileService( nullptr )
        , m_configService( nullptr )
        , m_windowsLayer( nullptr )
        , m_stringizeService( nullptr )
        , m_notificationService( nullptr )
        , m_unicodeSystem( nullptr )
        , m_unicodeService( nullptr )
        , m_archiveService( nullptr )
        , m_threadSystem( nullptr )
        , m_threadService( nullptr )
        , m_particleService( nullptr )
        , m_particleService2( nullptr )
        , m_renderSystem( nullptr )
        , m_renderService( nullptr )
        , m_renderTextureManager( nullptr )
        , m_renderMaterialManager( nullptr )
        , m_soundSystem( nullptr )
        , m_soundService( nullptr )
        , m_scriptService( nullptr )
        , m_moduleService( nullptr )
        , m_codecService( nullptr )
        , m_dataService( nullptr )
        , m_httpSystem( nullptr )
        , m_prefetcherService( nullptr )
        , m_cacheService( nullptr )
        , m_converterService( nullptr )
        , m_pluginService( nullptr )
        , m_timer( nullptr )
        , m_frameLimiter( nullptr )
        , m_alreadyRunningMonitor( nullptr )
        , m_consoleLogger( nullptr )
        , m_messageBoxLogger( nullptr )
        , m_fileLogger( nullptr )
        , m_hInstance( nullptr )
        , m_windowsType( 0 )
        , m_maxfps( false )
        , m_developmentMode( false )
        , m_profiler( false )
        , m_noDevPlugins( false )
        , m_mute( false )
        , m_noPause( false )
        , m_roaming( false )
        , m_noLogs( false )
        , m_hWnd( nullptr )
        , m_windowClassName( u"TavikWnd" )
        , m_windowResolution( 0, 0 )
        , m_active( false )
        , m_vsync( false )
        , m_cursorMode( false )
        , m_cursor( nullptr )
        , m_mouseInside( false )
        , m_buttonUpPending( false )
        , m_lastMouseX( 0 )
        , m_lastMouseY( 0 )
        , m_running( true )
    {
    }

    WinApplication::~WinApplication()
    {
        this->finalizeWindow_();

        delete m_alreadyRunningMonitor;
        m_alreadyRunningMonitor = nullptr;

        delete m_timer;
        m_timer = nullptr;

        LoggerInterface * loggers[] = {m_fileLogger, m_consoleLogger, m_messageBoxLogger};
        for( LoggerInterface * logger : loggers )
        {
            if( logger != nullptr && m_logService != nullptr )
            {
                m_logService->unregisterLogger( logger );
            }
        }

        delete m_fileLogger;
        delete m_consoleLogger;
        delete m_messageBoxLogger;
    }

    void WinApplication::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        // Start-up keeps the provider it made itself.
        (void)_serviceProvider;
    }

    ServiceProviderInterface * WinApplication::getServiceProvider() const
    {
        return m_serviceProvider;
    }

    void WinApplication::stop()
    {
        m_running = false;
    }

    bool WinApplication::isRunning() const
    {
        return m_running;
    }

    void WinApplication::getDesktopResolution( Resolution & _resolution ) const
    {
        int width = ::GetSystemMetrics( SM_CXSCREEN );
        int height = ::GetSystemMetrics( SM_CYSCREEN );

        _resolution.setWidth( static_cast<std::uint32_t>(width > 0 ? width : 0) );
        _resolution.setHeight( static_cast<std::uint32_t>(height > 0 ? height : 0) );
    }

    const String & WinApplication::getCurrentPath() const
    {
        static String s_currentPath;

        Helper::unicodeToUtf8( m_serviceProvider, m_currentPath.c_str(), m_currentPath.size(), s_currentPath );

        return s_currentPath;
    }

    void WinApplication::minimizeWindow()
    {
        ::ShowWindow( m_hWnd, SW_MINIMIZE );
    }

    void WinApplication::reservedHook( void * _value )
    {
        (void)_value;
    }

    void WinApplication::setCursorPosition( const mt::vec2f & _point )
    {
        POINT point;
        point.x = static_cast<LONG>(_point.x);
        point.y = static_cast<LONG>(_point.y);

        ::ClientToScreen( m_hWnd, &point );
        ::SetCursorPos( point.x, point.y );
    }

    TimerInterface * WinApplication::getTimer() const
    {
        return m_timer;
    }

    void WinApplication::showKeyboard()
    {
    }

    void WinApplication::hideKeyboard()
    {
    }

    void WinApplication::notifyWindowModeChanged( const Resolution & _resolution, bool _fullscreen )
    {
        LOGGER_MESSAGE( m_serviceProvider )("WinApplication::notifyWindowModeChanged %d:%d %d"
            , static_cast<int>(_resolution.getWidth())
            , static_cast<int>(_resolution.getHeight())
            , _fullscreen == true ? 1 : 0
            );

        m_windowResolution = _resolution;

        std::int32_t exStyle = m_windowsLayer->getWindowLong( m_hWnd, GWL_EXSTYLE );

        if( _fullscreen == true )
        {
            RECT rect = {0, 0, static_cast<LONG>(_resolution.getWidth()), static_cast<LONG>(_resolution.getHeight())};

            m_windowsLayer->setWindowLong( m_hWnd, GWL_EXSTYLE, static_cast<std::int32_t>(static_cast<std::uint32_t>(exStyle) | WS_EX_TOPMOST) );
            m_windowsLayer->setWindowLong( m_hWnd, GWL_STYLE, static_cast<std::int32_t>(WS_POPUP | WS_VISIBLE) );

            ::SetWindowPos( m_hWnd, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOACTIVATE );
        }
        else
        {
            RECT rect = this->calcWindowRect_( _resolution, false );

            m_windowsLayer->setWindowLong( m_hWnd, GWL_EXSTYLE, static_cast<std::int32_t>(static_cast<std::uint32_t>(exStyle) & ~WS_EX_TOPMOST) );
            m_windowsLayer->setWindowLong( m_hWnd, GWL_STYLE, static_cast<std::int32_t>(this->getWindowedStyle_() | WS_VISIBLE) );

            ::SetWindowPos( m_hWnd, HWND_NOTOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOACTIVATE | SWP_FRAMECHANGED );
        }
    }

    void WinApplication::notifyVsync( bool _vsync )
    {
        m_vsync = _vsync;

        if( m_frameLimiter != nullptr )
        {
            m_frameLimiter->setActive( _vsync == false );
        }
    }

    void WinApplication::notifyCursorModeChanged( bool _mode )
    {
        m_cursorMode = _mode;

        if( m_cursor == nullptr )
        {
            m_cursor = ::LoadCursorW( nullptr, IDC_ARROW );
        }

        if( _mode == false )
        {
            m_cursor = nullptr;
        }

        ::SetCursor( m_cursor );
    }

    void WinApplication::notifyCursorIconSetup( const tessel::const_string & _name, const void * _buffer, std::size_t _size )
    {
        WString name;
        if( Helper::utf8ToUnicode( m_serviceProvider, _name.c_str(), _name.size(), name ) == false )
        {
            return;
        }

        TMapCursors::const_iterator it_found = m_cursors.find( name );

        if( it_found != m_cursors.end() )
        {
            m_cursor = it_found->second;
            ::SetCursor( m_cursor );

            return;
        }

        // The name comes from game data: it may name subfolders of the cache, nothing outside it.
        if( s_isContainedName( name, true ) == false || _size > std::numeric_limits<DWORD>::max() )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::notifyCursorIconSetup invalid cursor name '%s'"
                , _name.c_str()
                );

            return;
        }

        WString folder = m_userPath + u"IconCache";
        m_windowsLayer->createDirectory( folder.c_str() );

        WString path = folder + u"/" + name;

        WString::size_type separator = path.find_last_of( u"/\\" );
        WString pathFolder = path.substr( 0, separator );
        m_windowsLayer->createDirectory( pathFolder.c_str() );

        HANDLE file = m_windowsLayer->createFile( path.c_str(), GENERIC_WRITE, 0, CREATE_ALWAYS );

        if( file == INVALID_HANDLE_VALUE )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::notifyCursorIconSetup can't create cursor cach file %s"
                , Helper::logText( path ).c_str()
                );

            return;
        }

        DWORD written = 0;
        ::WriteFile( file, _buffer, static_cast<DWORD>(_size), &written, nullptr );
        ::CloseHandle( file );

        // The handle tells whether the cursor loaded; the last error may be left from earlier.
        HCURSOR cursor = ::LoadCursorFromFileW( path.c_str() );

        if( cursor == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::notifyCursorIconSetup errCode %d"
                , static_cast<int>(::GetLastError())
                );

            return;
        }

        m_cursors.emplace( name, cursor );

        m_cursor = cursor;
        ::SetCursor( m_cursor );
    }

    void WinApplication::notifyCursorClipping( const Viewport & _viewport )
    {
        (void)_viewport;
    }

    void WinApplication::notifyCursorUnClipping()
    {
    }

    void WinApplication::onEvent( const tessel::const_string & _event, const TMapPlatformParams & _params )
    {
        (void)_event;
        (void)_params;
    }

    std::size_t WinApplication::getShortPathName( const String & _path, char * _shortpath, std::size_t _capacity ) const
    {
        if( _shortpath == nullptr || _capacity == 0 )
        {
            return 0;
        }

        WString path;
        if( Helper::utf8ToUnicode( m_serviceProvider, _path.c_str(), _path.size(), path ) == false )
        {
            return 0;
        }

        WCHAR shortPath[MAX_PATH] = {0};
        DWORD length = ::GetShortPathNameW( path.c_str(), shortPath, MAX_PATH );

        if( length == 0 || length >= MAX_PATH )
        {
            return 0;
        }

        String utf8;
        if( Helper::unicodeToUtf8( m_serviceProvider, shortPath, length, utf8 ) == false || utf8.size() > _capacity - 1 )
        {
            return 0;
        }

        std::memcpy( _shortpath, utf8.c_str(), utf8.size() );
        _shortpath[utf8.size()] = '\0';

        return utf8.size();
    }

    void WinApplication::getMaxClientResolution( Resolution & _resolution ) const
    {
        RECT workArea = {0, 0, 0, 0};
        ::SystemParametersInfoW( SPI_GETWORKAREA, 0, &workArea, 0 );

        RECT enlarged = workArea;
        ::AdjustWindowRect( &enlarged, WS_OVERLAPPEDWINDOW, FALSE );

        LONG width = 2 * (workArea.right - workArea.left) - (enlarged.right - enlarged.left);
        LONG height = 2 * (workArea.bottom - workArea.top) - (enlarged.bottom - enlarged.top);

        _resolution.setWidth( static_cast<std::uint32_t>(width > 0 ? width : 0) );
        _resolution.setHeight( static_cast<std::uint32_t>(height > 0 ? height : 0) );
    }

    bool WinApplication::isDevelopmentMode() const
    {
        return m_developmentMode;
    }

    std::uint32_t WinApplication::getProcessThreadCount() const
    {
        HANDLE snapshot = ::CreateToolhelp32Snapshot( TH32CS_SNAPPROCESS | TH32CS_SNAPTHREAD, 0 );

        if( snapshot == INVALID_HANDLE_VALUE )
        {
            return 0;
        }

        DWORD processId = ::GetCurrentProcessId();
        std::uint32_t threadCount = 0;

        PROCESSENTRY32W entry;
        entry.dwSize = sizeof( entry );

        for( BOOL more = ::Process32FirstW( snapshot, &entry ); more == TRUE; more = ::Process32NextW( snapshot, &entry ) )
        {
            if( entry.th32ProcessID == processId )
            {
                threadCount = entry.cntThreads;

                break;
            }
        }

        ::CloseHandle( snapshot );

        return threadCount;
    }

    bool WinApplication::openUrlInDefaultBrowser( const WString & _url )
    {
        bool successful = false;

        if( s_isOpenableUrl( _url ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication::openUrlInDefaultBrowser refused '%s': only http, https and mailto are opened"
                , Helper::logText( _url ).c_str()
                );
        }
        else
        {
            HINSTANCE result = ::ShellExecuteW( nullptr, u"open", _url.c_str(), nullptr, nullptr, SW_HIDE );

            successful = reinterpret_cast<std::intptr_t>(result) > 32;
        }

        LOGGER_MESSAGE( m_serviceProvider )("WinApplication::openUrlInDefaultBrowser %s %d"
            , Helper::logText( _url ).c_str()
            , successful == true ? 1 : 0
            );

        return successful;
    }

    bool WinApplication::createDirectoryUserPicture( const WString & _path, const WString & _file, const void * _data, std::size_t _size )
    {
        if( this->checkUserFile_( "WinApplication::createDirectoryUserPicture", _path, _file, _size ) == false )
        {
            return false;
        }

        return m_windowsLayer->createDirectoryUserPicture( _path, _file, _data, static_cast<std::uint32_t>(_size) );
    }

    bool WinApplication::createDirectoryUserMusic( const WString & _path, const WString & _file, const void * _data, std::size_t _size )
    {
        if( this->checkUserFile_( "WinApplication::createDirectoryUserMusic", _path, _file, _size ) == false )
        {
            return false;
        }

        return m_windowsLayer->createDirectoryUserMusic( _path, _file, _data, static_cast<std::uint32_t>(_size) );
    }

    bool WinApplication::checkUserFile_( const char * _operation, const WString & _path, const WString & _file, std::size_t _size ) const
    {
        // Scripts name both: a folder below the shared one, and a file in it.
        if( s_isContainedName( _path, true ) == true && s_isContainedName( _file, false ) == true && _size <= std::numeric_limits<std::uint32_t>::max() )
        {
            return true;
        }

        LOGGER_ERROR( m_serviceProvider )("%s refused '%s' '%s'"
            , _operation
            , Helper::logText( _path ).c_str()
            , Helper::logText( _file ).c_str()
            );

        return false;
    }

    bool WinApplication::s_hasOption( const String & _commandLine, const char * _option )
    {
        String word = " ";
        word += _option;
        word += " ";

        return _commandLine.find( word ) != String::npos;
    }

    void WinApplication::s_collectOptionValues( const String & _option, const String & _commandLine, String & _out )
    {
        bool collected = false;

        for( String::size_type position = _commandLine.find( _option ); position != String::npos; position = _commandLine.find( _option, position ) )
        {
            String::size_type start = position + _option.size();

            if( start >= _commandLine.size() )
            {
                break;
            }

            String::size_type end;
            String::size_type valueStart = start;

            if( _commandLine[start] == '"' )
            {
                valueStart = start + 1;
                end = _commandLine.find( '"', valueStart );
            }
            else
            {
                end = _commandLine.find( ' ', start + 1 );
            }

            if( end == String::npos )
            {
                _out.append( _commandLine, valueStart, String::npos );
            }
            else
            {
                _out.append( _commandLine, valueStart, end - valueStart );
            }

            _out += ' ';
            collected = true;

            position = start;
        }

        if( collected == true )
        {
            _out.pop_back();
        }
    }

    std::int32_t WinApplication::s_getVerboseLevel( const String & _commandLine, bool _developmentMode, bool _roaming )
    {
        std::int32_t level = (_developmentMode == true && _roaming == false) ? 5 : 2;

        String value;
        s_collectOptionValues( " -log:", _commandLine, value );

        struct LogLevel
        {
            const char * value;
            std::int32_t level;
        };

        const LogLevel levels[] = {{"0", 6}, {"1", 5}, {"2", 4}, {"3", 2}, {"4", 1}, {"5", 0}};

        for( const LogLevel & entry : levels )
        {
            if( value == entry.value )
            {
                return entry.level;
            }
        }

        return level;
    }

    WString WinApplication::s_makeTimestamp( std::uint32_t _year, std::uint32_t _month, std::uint32_t _day, std::uint32_t _hour, std::uint32_t _minute, std::uint32_t _second )
    {
        WString stamp;

        char year[16];
        int length = std::snprintf( year, sizeof( year ), "%u", _year );
        for( int index = 0; index < length; ++index )
        {
            stamp += static_cast<char16_t>(year[index]);
        }

        const std::uint32_t parts[] = {_month, _day, _hour, _minute, _second};
        for( std::uint32_t part : parts )
        {
            stamp += u'_';
            s_appendTwoDigits( stamp, part );
        }

        return stamp;
    }

    bool WinApplication::s_isContainedName( const WString & _name, bool _allowFolders )
    {
        if( _name.empty() == true || s_isSeparator( _name[0] ) == true || _name.find( u':' ) != WString::npos )
        {
            return false;
        }

        WString::size_type nameStart = 0;

        for( WString::size_type index = 0; index <= _name.size(); ++index )
        {
            if( index != _name.size() && s_isSeparator( _name[index] ) == false )
            {
                continue;
            }

            if( index != _name.size() && _allowFolders == false )
            {
                return false;
            }

            if( index - nameStart == 2 && _name[nameStart] == u'.' && _name[nameStart + 1] == u'.' )
            {
                return false;
            }

            nameStart = index + 1;
        }

        return true;
    }

    bool WinApplication::s_isOpenableUrl( const WString & _url )
    {
        for( char16_t ch : _url )
        {
            if( ch < 0x20 || ch == 0x7F )
            {
                return false;
            }
        }

        const char16_t * const schemes[] = {u"http://", u"https://", u"mailto:"};

        for( const char16_t * scheme : schemes )
        {
            std::size_t length = std::char_traits<char16_t>::length( scheme );

            if( _url.size() <= length )
            {
                continue;
            }

            bool same = true;
            for( std::size_t index = 0; index != length; ++index )
            {
                char16_t ch = _url[index];
                if( ch >= u'A' && ch <= u'Z' )
                {
                    ch = static_cast<char16_t>(ch - u'A' + u'a');
                }

                if( ch != scheme[index] )
                {
                    same = false;

                    break;
                }
            }

            if( same == true )
            {
                return true;
            }
        }

        return false;
    }

    void WinApplication::setupCommandLine_( const String & _commandLine )
    {
        String commandLine;
        commandLine.reserve( _commandLine.size() + 2 );
        commandLine.push_back( ' ' );
        commandLine.append( _commandLine );
        commandLine.push_back( ' ' );

        m_commandLine.swap( commandLine );

        std::setlocale( LC_CTYPE, "" );

        m_maxfps = s_hasOption( m_commandLine, "-maxfps" );
        m_developmentMode = s_hasOption( m_commandLine, "-dev" );
        m_profiler = s_hasOption( m_commandLine, "-profiler" );
        m_noDevPlugins = s_hasOption( m_commandLine, "-nodevplugins" );
        m_mute = s_hasOption( m_commandLine, "-mute" );
        m_noPause = s_hasOption( m_commandLine, "-nopause" );
        m_roaming = s_hasOption( m_commandLine, "-roaming" );
        m_noLogs = s_hasOption( m_commandLine, "-nologs" );

        m_scriptParameters.clear();
        s_collectOptionValues( " -s:", m_commandLine, m_scriptParameters );
    }

    bool WinApplication::initializeLogEngine_()
    {
        if( serviceCreateLogService( &m_logService ) == false )
        {
            return false;
        }

        if( m_serviceProvider->registerService( "LogService", m_logService ) == false )
        {
            return false;
        }

        if( s_hasOption( m_commandLine, "-console" ) == true && m_noLogs == false )
        {
            m_consoleLogger = new ConsoleLogger( m_serviceProvider );

            if( m_windowsType != WINDOWS_9X )
            {
                m_consoleLogger->createConsole();
            }

            m_logService->registerLogger( m_consoleLogger );
        }

        if( m_noLogs == false )
        {
            m_messageBoxLogger = new MessageBoxLogger( m_serviceProvider );
            m_messageBoxLogger->setVerboseLevel( LM_CRITICAL );

            m_logService->registerLogger( m_messageBoxLogger );
        }

        std::int32_t level = s_getVerboseLevel( m_commandLine, m_developmentMode, m_roaming );

        m_logService->setVerboseLevel( static_cast<EMessageLevel>(level) );
        m_logService->setVerboseFlag( m_profiler == true ? LM_FLAG_PROFILER : 0 );

        if( s_hasOption( m_commandLine, "-verbose" ) == true )
        {
            m_logService->setVerboseLevel( static_cast<EMessageLevel>(7) );

            LOGGER_SERVICE_LEVEL( m_logService, LM_INFO, 0 )("Verbose logging mode enabled");
        }

        return true;
    }

    bool WinApplication::initializeUserDirectory_()
    {
        m_userPath.clear();

        if( m_developmentMode == false || m_roaming == true )
        {
            WCHAR dataPath[MAX_PATH] = {0};

            HRESULT hr = ::SHGetFolderPathW( nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, dataPath );

            if( hr != S_OK )
            {
                WString text;
                if( m_windowsLayer != nullptr && m_windowsLayer->getErrorMessage( static_cast<std::uint32_t>(hr), text ) == true )
                {
                    LOGGER_ERROR( m_serviceProvider )("SHGetSpecialFolderLocation invalid %s '%d'"
                        , Helper::logText( text ).c_str()
                        , static_cast<int>(hr)
                        );
                }
                else
                {
                    LOGGER_ERROR( m_serviceProvider )("SHGetSpecialFolderLocation invalid %d"
                        , static_cast<int>(hr)
                        );
                }

                return false;
            }

            WString company = m_configService->getValue( "Project", "Company", u"NONAME" );
            WString name = m_configService->getValue( "Project", "Name", u"UNKNOWN" );

            // Both come from the game's configuration: one folder name each, inside the data folder.
            if( s_isContainedName( company, false ) == false || s_isContainedName( name, false ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("WinApplication: invalid user directory name '%s/%s'"
                    , Helper::logText( company ).c_str()
                    , Helper::logText( name ).c_str()
                    );

                return false;
            }

            m_userPath = dataPath;
            m_userPath += u'/';
            m_userPath += company;
            m_userPath += u'/';
            m_userPath += name;
        }
        else
        {
            m_userPath = m_currentPath + u"User";
        }

        m_userPath += u'/';

        String userPath;
        if( Helper::unicodeToUtf8( m_serviceProvider, m_userPath.c_str(), m_userPath.size(), userPath ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication: failed user directory %s convert to ut8f"
                , Helper::logText( m_userPath ).c_str()
                );

            return false;
        }

        tessel::const_string groupName = Helper::stringizeString( m_serviceProvider, "user", 4 );
        tessel::const_string path = Helper::stringizeString( m_serviceProvider, userPath.c_str(), userPath.size() );
        tessel::const_string groupType = Helper::stringizeString( m_serviceProvider, "dir", 3 );

        if( m_fileService->mountFileSystem( groupName, path, groupType ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication: failed to mount user directory %s"
                , Helper::logText( m_userPath ).c_str()
                );

            return false;
        }

        tessel::const_string empty;

        if( m_fileService->existDirectory( groupName, empty ) == false )
        {
            m_fileService->createDirectory( groupName, empty );
        }

        return true;
    }

    bool WinApplication::initializeLogFile_()
    {
        if( m_noLogs == true )
        {
            return true;
        }

        SYSTEMTIME time;
        ::GetLocalTime( &time );

        WString stamp = s_makeTimestamp( time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond );

        m_logFileName = u"Game";

        if( m_developmentMode == true && m_roaming == false )
        {
            m_logFileName += u"_";
            m_logFileName += stamp;
        }

        m_logFileName += u".log";

        String logFileName;
        if( Helper::unicodeToUtf8( m_serviceProvider, m_logFileName.c_str(), m_logFileName.size(), logFileName ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication: failed log directory %s convert to ut8f"
                , Helper::logText( m_logFileName ).c_str()
                );

            return false;
        }

        tessel::const_string groupName = Helper::stringizeString( m_serviceProvider, "user", 4 );
        tessel::const_string path = Helper::stringizeString( m_serviceProvider, logFileName.c_str(), logFileName.size() );

        OutputStreamInterfacePtr stream = m_fileService->openOutputFile( groupName, path );

        if( stream != nullptr )
        {
            m_fileLogger = new FileLogger( stream );

            m_logService->registerLogger( m_fileLogger );

            LOGGER_INFO( m_serviceProvider )("WinApplication: Starting log to %s"
                , logFileName.c_str()
                );
        }

        m_dumpPath = m_userPath + u"Dump_" + stamp + u".dmp";

        s_setupCrashDump( m_userPath + m_logFileName, m_dumpPath );

        return true;
    }

    bool WinApplication::checkSaverMode_( const WString & _moduleFileName, const WString & _title )
    {
        if( _moduleFileName.size() <= 3 || s_endsWith( _moduleFileName, u".scr" ) == false )
        {
            return true;
        }

        LOGGER_ERROR( m_serviceProvider )("Application is saver running");

        String lower = m_commandLine;
        for( char & ch : lower )
        {
            if( ch >= 'A' && ch <= 'Z' )
            {
                ch = static_cast<char>(ch - 'A' + 'a');
            }
        }

        if( lower.find( " /p" ) != String::npos || m_commandLine.find( " -p" ) != String::npos )
        {
            return false;
        }

        if( lower.find( " /c" ) == String::npos && m_commandLine.find( " -c" ) == String::npos )
        {
            m_scriptParameters += " screensaver";

            m_applicationService->setFullscreenMode( true );

            return true;
        }

        WString text;
        for( const char * ch = s_saverText; *ch != '\0'; ++ch )
        {
            text += static_cast<char16_t>(*ch);
        }

        if( ::MessageBoxW( nullptr, text.c_str(), _title.c_str(), MB_YESNO ) == IDNO )
        {
            return false;
        }

        return true;
    }

    bool WinApplication::checkAlreadyRunning_( int _policy, const WString & _title )
    {
        m_alreadyRunningMonitor = new AlreadyRunningMonitor( m_serviceProvider );

        return m_alreadyRunningMonitor->run( _policy, m_windowClassName, _title );
    }

    void WinApplication::initializeSystemCursors_()
    {
        const struct
        {
            const char16_t * name;
            LPCWSTR id;
        } cursors[] = {
            {u"IDC_ARROW", IDC_ARROW},
            {u"IDC_UPARROW", IDC_UPARROW},
            {u"IDC_HAND", IDC_HAND},
            {u"IDC_HELP", IDC_HELP}
        };

        for( const auto & cursor : cursors )
        {
            m_cursors[cursor.name] = ::LoadCursorW( nullptr, cursor.id );
        }
    }

    void WinApplication::createTimer_()
    {
        m_timer = new WinTimer();
        m_timer->initialize();
    }

    void WinApplication::createFrameLimiter_()
    {
        // Active with its interval before its thread runs: a thread that first found it inactive
        // would sleep a whole second, and the first frame would wait for it.
        m_frameLimiter = new FrameLimiter();
        m_frameLimiter->setActive( true );
        m_frameLimiter->setInterval( FRAME_INTERVAL_ACTIVE );
        m_frameLimiter->start();
    }

    void WinApplication::pumpMessages_()
    {
        MSG msg;

        while( m_windowsLayer->peekMessage( &msg, nullptr, 0, 0, PM_REMOVE ) == true )
        {
            ::TranslateMessage( &msg );
            m_windowsLayer->dispatchMessage( &msg );
        }
    }

    void WinApplication::finalizeWindow_()
    {
        m_mouseLeaveTracker.stop();

        if( m_hWnd != nullptr )
        {
            HWND hWnd = m_hWnd;
            m_hWnd = nullptr;

            m_windowsLayer->destroyWindow( hWnd );
        }

        // Also without an instance handle: a class registered without one is still registered.
        if( m_windowsLayer != nullptr )
        {
            m_windowsLayer->unregisterClass( m_windowClassName.c_str(), m_hInstance );
        }

        if( m_frameLimiter != nullptr )
        {
            m_frameLimiter->stop();

            delete m_frameLimiter;
            m_frameLimiter = nullptr;
        }
    }

    HWND WinApplication::createWindow_( const WString & _title, const Resolution & _resolution, bool _fullscreen )
    {
        m_windowResolution = _resolution;

        HBRUSH brush = static_cast<HBRUSH>(::GetStockObject( BLACK_BRUSH ));

        ATOM atom = m_windowsLayer->registerClass( &WinApplication::s_wndProc, 0, 0, m_hInstance, ICON_RESOURCE, brush, m_windowClassName.c_str() );

        if( atom == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("Can't register window class");

            return nullptr;
        }

        RECT rect = this->calcWindowRect_( _resolution, _fullscreen );

        std::uint32_t exStyle = _fullscreen == true ? WS_EX_TOPMOST : 0;
        std::uint32_t style = _fullscreen == true ? WS_POPUP : this->getWindowedStyle_();

        HWND hWnd = m_windowsLayer->createWindowEx( exStyle, m_windowClassName.c_str(), _title.c_str(), style
            , rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top
            , nullptr, nullptr, m_hInstance, this );

        m_hWnd = hWnd;

        return hWnd;
    }

    RECT WinApplication::calcWindowRect_( const Resolution & _resolution, bool _fullscreen ) const
    {
        RECT rect = {0, 0, static_cast<LONG>(_resolution.getWidth()), static_cast<LONG>(_resolution.getHeight())};

        if( _fullscreen == true )
        {
            return rect;
        }

        ::AdjustWindowRect( &rect, this->getWindowedStyle_(), FALSE );

        RECT workArea = {0, 0, 0, 0};
        ::SystemParametersInfoW( SPI_GETWORKAREA, 0, &workArea, 0 );

        LONG width = rect.right - rect.left;
        LONG height = rect.bottom - rect.top;

        rect.left = (workArea.left + workArea.right - width) / 2;
        rect.top = (workArea.top + workArea.bottom - height) / 2;
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;

        return rect;
    }

    std::uint32_t WinApplication::getWindowedStyle_() const
    {
        std::uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

        if( m_applicationService != nullptr && m_applicationService->hasWindowMaximizeBox() == true )
        {
            style |= WS_MAXIMIZEBOX;
        }

        return style;
    }

    LRESULT WinApplication::s_wndProc( HWND _hWnd, UINT _message, WPARAM _wParam, LPARAM _lParam )
    {
        if( _message == WM_CREATE )
        {
            const CREATESTRUCTW * record = reinterpret_cast<const CREATESTRUCTW *>(_lParam);
            WinApplication * application = static_cast<WinApplication *>(record->lpCreateParams);

            ::SetWindowLongPtrW( _hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(application) );

            // The messages of creation itself already belong to this window.
            if( application != nullptr && application->m_hWnd == nullptr )
            {
                application->m_hWnd = _hWnd;
            }

            return 0;
        }

        WinApplication * application = reinterpret_cast<WinApplication *>(::GetWindowLongPtrW( _hWnd, GWLP_USERDATA ));

        if( application == nullptr )
        {
            return ::DefWindowProcW( _hWnd, _message, _wParam, _lParam );
        }

        return application->wndProc( _hWnd, _message, _wParam, _lParam );
    }

    LRESULT WinApplication::wndProc( HWND _hWnd, UINT _message, WPARAM _wParam, LPARAM _lParam )
    {
        if( _hWnd != m_hWnd )
        {
            return ::DefWindowProcW( _hWnd, _message, _wParam, _lParam );
        }

        switch( _message )
        {
        case WM_DESTROY:
            {
                ::PostQuitMessage( 0 );

                return 0;
            }
        case WM_SIZE:
            {
                if( _wParam == SIZE_MAXIMIZED )
                {
                    this->setActive_( true );
                }
                else if( _wParam == SIZE_MINIMIZED )
                {
                    this->setActive_( false );
                }
                else if( _wParam == SIZE_RESTORED && m_applicationService->getFullscreenMode() == true )
                {
                    this->setActive_( true );
                }
            }break;
        case WM_ACTIVATE:
            {
                bool active = LOWORD( _wParam ) != WA_INACTIVE && HIWORD( _wParam ) == 0;

                this->setActive_( active );

                return 0;
            }
        case WM_PAINT:
            {
                if( m_applicationService->getFullscreenMode() == false )
                {
                    m_applicationService->onPaint();
                }
            }break;
        case WM_CLOSE:
            {
                m_applicationService->onClose();

                return 0;
            }
        case WM_SETCURSOR:
            {
                if( m_applicationService->isFocus() == true && LOWORD( _lParam ) == HTCLIENT && m_cursorMode == false )
                {
                    ::SetCursor( nullptr );
                }
                else
                {
                    this->showCursor_();
                }

                return 0;
            }
        case WM_GETMINMAXINFO:
            {
                MINMAXINFO * info = reinterpret_cast<MINMAXINFO *>(_lParam);

                info->ptMinTrackSize.x = MINIMUM_TRACK_SIZE;
                info->ptMinTrackSize.y = MINIMUM_TRACK_SIZE;
            }break;
        case WM_DISPLAYCHANGE:
            {
                LOGGER_MESSAGE( m_serviceProvider )("WinApplication::wndProc WM_DISPLAYCHANGE");
            }break;
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            {
                // Alt and F10 reach the game, and the system still gets them.
                this->pushKeyEvent_( static_cast<std::uint32_t>(_wParam), _message == WM_SYSKEYDOWN );

                return m_windowsLayer->defWindowProc( _hWnd, _message, _wParam, _lParam );
            }
        case WM_SYSCOMMAND:
            {
                WPARAM command = _wParam & SYSTEM_COMMAND_MASK;

                if( command == SC_CLOSE )
                {
                    this->stop();
                }
                else if( command == SC_KEYMENU && _lParam == ALT_RETURN_KEY )
                {
                    bool fullscreen = m_applicationService->getFullscreenMode();

                    m_applicationService->setFullscreenMode( fullscreen == false );
                }
                else if( command == SC_SCREENSAVE || command == SC_MONITORPOWER )
                {
                    return 1;
                }
            }break;
        default:
            break;
        }

        return this->defaultProcessing_( _hWnd, _message, _wParam, _lParam );
    }

    LRESULT WinApplication::defaultProcessing_( HWND _hWnd, UINT _message, WPARAM _wParam, LPARAM _lParam )
    {
        LRESULT result = 0;

        if( this->handleInputMessage_( _hWnd, _message, _wParam, _lParam, result ) == true )
        {
            return result;
        }

        return m_windowsLayer->defWindowProc( _hWnd, _message, _wParam, _lParam );
    }

    bool WinApplication::handleInputMessage_( HWND _hWnd, UINT _message, WPARAM _wParam, LPARAM _lParam, LRESULT & _result )
    {
        _result = 0;

        switch( _message )
        {
        case WM_KEYDOWN:
        case WM_KEYUP:
            {
                this->pushKeyEvent_( static_cast<std::uint32_t>(_wParam), _message == WM_KEYDOWN );

                return true;
            }
        case WM_TIMER:
            {
                if( _wParam == MouseLeaveTracker::TIMER_ID )
                {
                    m_mouseLeaveTracker.check( _hWnd );
                }

                return true;
            }
        case WM_MOUSEMOVE:
            {
                mt::vec2f point;
                this->getCursorPosition_( point );

                return this->handleMouseMove_( _hWnd, _lParam, point );
            }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            {
                mt::vec2f point;
                this->getCursorPosition_( point );

                std::uint32_t button = (_message == WM_LBUTTONDOWN || _message == WM_LBUTTONUP) ? 0 : (_message == WM_RBUTTONDOWN || _message == WM_RBUTTONUP) ? 1 : 2;
                bool isDown = _message == WM_LBUTTONDOWN || _message == WM_RBUTTONDOWN || _message == WM_MBUTTONDOWN;

                m_inputService->pushMouseButtonEvent( 0, point, button, isDown );

                return true;
            }
        case WM_MOUSEWHEEL:
            {
                mt::vec2f point;
                this->getCursorPosition_( point );

                std::int32_t steps = static_cast<std::int32_t>(GET_WHEEL_DELTA_WPARAM( _wParam )) / WHEEL_DELTA;

                m_inputService->pushMouseWheelEvent( 0, point, steps );

                return true;
            }
        case MouseLeaveTracker::WM_MOUSE_LEFT:
            {
                mt::vec2f point;
                this->getCursorPosition_( point );

                if( m_mouseInside == true )
                {
                    m_mouseInside = false;

                    ::InvalidateRect( _hWnd, nullptr, FALSE );
                    ::UpdateWindow( _hWnd );

                    m_inputService->pushMouseLeaveEvent( 0, point );

                    if( (::GetAsyncKeyState( VK_LBUTTON ) & 0x8000) != 0 )
                    {
                        m_buttonUpPending = true;
                    }
                }

                return true;
            }
        default:
            break;
        }

        return false;
    }

    bool WinApplication::handleMouseMove_( HWND _hWnd, LPARAM _lParam, const mt::vec2f & _point )
    {
        m_mouseLeaveTracker.start( _hWnd );

        if( m_mouseInside == false )
        {
            m_mouseInside = true;

            ::InvalidateRect( _hWnd, nullptr, FALSE );
            ::UpdateWindow( _hWnd );

            m_inputService->pushMouseEnterEvent( 0, _point );
        }

        if( m_buttonUpPending == true )
        {
            m_buttonUpPending = false;

            // A release outside the window is delivered when the cursor comes back.
            if( (::GetAsyncKeyState( VK_LBUTTON ) & 0x8000) == 0 )
            {
                m_inputService->pushMouseButtonEvent( 0, _point, 0, false );
            }
        }

        std::int32_t x = GET_X_LPARAM( _lParam );
        std::int32_t y = GET_Y_LPARAM( _lParam );

        std::int32_t dx = x - m_lastMouseX;
        std::int32_t dy = y - m_lastMouseY;

        if( dx == 0 && dy == 0 )
        {
            return false;
        }

        RECT clientRect;
        if( ::GetClientRect( _hWnd, &clientRect ) == FALSE )
        {
            return false;
        }

        float width = static_cast<float>(clientRect.right - clientRect.left);
        float height = static_cast<float>(clientRect.bottom - clientRect.top);

        if( width <= 0.f || height <= 0.f )
        {
            return false;
        }

        m_inputService->pushMouseMoveEvent( 0, _point, static_cast<float>(dx) / width, static_cast<float>(dy) / height );

        m_lastMouseX = x;
        m_lastMouseY = y;

        return true;
    }

    void WinApplication::pushKeyEvent_( std::uint32_t _virtualKey, bool _isDown )
    {
        mt::vec2f point;
        this->getCursorPosition_( point );

        UINT scanCode = ::MapVirtualKeyExW( _virtualKey, MAPVK_VK_TO_VSC, ::GetKeyboardLayout( 0 ) );

        WCHAR character = scanCode != 0 ? this->getKeyChar_( _virtualKey, scanCode ) : 0;

        m_inputService->pushKeyEvent( point, _virtualKey, static_cast<std::uint32_t>(character), _isDown );
    }

    void WinApplication::setActive_( bool _active )
    {
        if( m_active == _active )
        {
            return;
        }

        m_active = _active;

        if( _active == true )
        {
            this->showCursor_();
        }
        else
        {
            ::SetCursor( nullptr );
        }

        if( m_frameLimiter != nullptr )
        {
            m_frameLimiter->setInterval( _active == true ? FRAME_INTERVAL_ACTIVE : FRAME_INTERVAL_INACTIVE );
        }

        mt::vec2f point;
        this->getCursorPosition_( point );

        m_inputService->pushMousePositionEvent( 0, point );

        bool focus = m_noPause == true ? true : _active;

        m_applicationService->onFocus( focus, point );
        m_inputService->onFocus( focus );
        m_applicationService->turnSound( focus );
    }

    bool WinApplication::getCursorPosition_( mt::vec2f & _point ) const
    {
        _point = s_pointOrigin();

        POINT cursor;
        if( ::GetCursorPos( &cursor ) == FALSE )
        {
            return false;
        }

        if( ::ScreenToClient( m_hWnd, &cursor ) == FALSE )
        {
            return false;
        }

        RECT clientRect;
        if( ::GetClientRect( m_hWnd, &clientRect ) == FALSE )
        {
            return false;
        }

        LONG width = clientRect.right - clientRect.left;
        LONG height = clientRect.bottom - clientRect.top;

        // A window without a client area has no fractions to offer.
        if( width <= 0 || height <= 0 )
        {
            return false;
        }

        _point.x = static_cast<float>(cursor.x) / static_cast<float>(width);
        _point.y = static_cast<float>(cursor.y) / static_cast<float>(height);

        return true;
    }

    WCHAR WinApplication::getKeyChar_( std::uint32_t _virtualKey, std::uint32_t _scanCode ) const
    {
        BYTE keyState[256];
        if( ::GetKeyboardState( keyState ) == FALSE )
        {
            return 0;
        }

        WCHAR buffer[3] = {0, 0, 0};
        int result = ::ToUnicodeEx( _virtualKey, _scanCode, keyState, buffer, 3, 0, ::GetKeyboardLayout( 0 ) );

        if( result <= 0 )
        {
            return 0;
        }

        return buffer[0];
    }

    void WinApplication::showCursor_()
    {
        if( m_cursor == nullptr )
        {
            m_cursor = ::LoadCursorW( nullptr, IDC_ARROW );
        }

        ::SetCursor( m_cursor );
    }
}
