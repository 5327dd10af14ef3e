// WinApplication: the log service's loggers, the report of a failed start, the user folder and the
// log file's name.

#include "Platform/WinApplication/WinApplication.h"

#include "Interface/File/FileServiceInterface.h"
#include "Interface/Kernel/ConfigServiceInterface.h"
#include "Interface/Platform/WindowsLayerInterface.h"

#include "Platform/CrashDump/CrashDump.h"

#include "Kernel/Log/ConsoleLogger.h"
#include "Kernel/Log/FileLogger.h"
#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/Log/MessageBoxLogger.h"
#include "Kernel/Log/StartupLogger.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Kernel/Unicode/UnicodeHelper.h"

#include "Host/Dialog/MessageBox.h"
#include "Host/Shell/ShellApi.h"
#include "Host/Time/TimeApi.h"

#include <cstdint>
#include <cstdio>

namespace Tavik
{
    namespace
    {
        constexpr std::uint32_t WINDOWS_9X = 2;

        // Writes the last two decimal digits of _value, zero-padded: 7 gives "07" and 123 gives
        // "23".
        void s_appendTwoDigits( WString & _out, std::uint32_t _value )
        {
            _out += static_cast<char16_t>(u'0' + (_value / 10) % 10);
            _out += static_cast<char16_t>(u'0' + _value % 10);
        }
    }

    // Builds the year in full, then month, day, hour, minute and second as two digits each, every
    // part after the year preceded by '_'; the result holds only digits and underscores and names
    // both the log file and the dump file.
    WString WinApplication::s_makeTimestamp( std::uint32_t _year, std::uint32_t _month, std::uint32_t _day, std::uint32_t _hour, std::uint32_t _minute, std::uint32_t _second )
    {
        WString stamp;

        char year[16];
        // snprintf returns the count of digits written, and the 16-byte buffer holds any 32-bit
        // value.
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

    bool WinApplication::initializeLogEngine_()
    {
        // Each failure returns false at once, leaving what was made so far for finalize to
        // release.
        if( serviceCreateLogService( &m_logService ) == false )
        {
            return false;
        }

        if( m_serviceProvider->registerService( "LogService", m_logService ) == false )
        {
            return false;
        }

        // A console logger is made only with -console and without -nologs; on WINDOWS_9X no
        // console is created, but the logger is still registered.
        if( s_hasOption( m_commandLine, "-console" ) == true && m_noLogs == false )
        {
            m_consoleLogger = new ConsoleLogger( m_serviceProvider );

            if( m_windowsType != WINDOWS_9X )
            {
                m_consoleLogger->createConsole();
            }

            m_logService->registerLogger( m_consoleLogger );
        }

        // With -nologs neither the message box logger nor the startup logger exists, so
        // reportStartupFailure_ later has nothing to show.
        if( m_noLogs == false )
        {
            m_messageBoxLogger = new MessageBoxLogger( m_serviceProvider );
            m_messageBoxLogger->setVerboseLevel( LM_CRITICAL );

            m_logService->registerLogger( m_messageBoxLogger );

            // A failed start is mostly told at the error level, below what the box shows.
            m_startupLogger = new StartupLogger();
            m_startupLogger->setVerboseLevel( LM_ERROR );

            m_logService->registerLogger( m_startupLogger );
        }

        // The level from -log: or the default is set before -verbose is checked, so -verbose
        // always wins with level 7.
        std::int32_t level = s_getVerboseLevel( m_commandLine, m_developmentMode, m_roaming );

        m_logService->setVerboseLevel( static_cast<EMessageLevel>(level) );
        // The profiler flag is set only with -profiler; otherwise the flags are cleared to 0.
        m_logService->setVerboseFlag( m_profiler == true ? LM_FLAG_PROFILER : 0 );

        if( s_hasOption( m_commandLine, "-verbose" ) == true )
        {
            m_logService->setVerboseLevel( static_cast<EMessageLevel>(7) );

            LOGGER_SERVICE_LEVEL( m_logService, LM_INFO, 0 )("Verbose logging mode enabled");
        }

        return true;
    }

    void WinApplication::reportStartupFailure_()
    {
        // Without a startup logger, under -nologs or after releaseStartupLogger_, no report is
        // made.
        if( m_startupLogger == nullptr )
        {
            return;
        }

        // Stops that say nothing (a screen saver's preview, a "No" to its question) stay quiet.
        String reasons = m_startupLogger->getText();

        if( reasons.empty() == true )
        {
            return;
        }

        String text = "The game could not start";

        // The folder, the collected reasons and, if the log file was opened, its path are joined
        // into one text.
        if( m_currentPath.empty() == false )
        {
            text += " in ";
            text += Helper::logPath( m_currentPath );
        }

        text += ":\n";
        text += reasons;

        // m_fileLogger exists only when initializeLogFile_ opened the file, so a path is never
        // named for a log that was not written.
        if( m_fileLogger != nullptr )
        {
            text += "The log: ";
            text += Helper::logPath( m_userPath + m_logFileName );
            text += '\n';
        }

        // A box on a display may be closed unread or hidden behind a terminal: the terminal that
        // started the program keeps the reason too. Headless the box itself prints it there.
        if( HostMessageBoxHeadless() == false )
        {
            std::fprintf( stderr, "Dovaline: %s", text.c_str() );
            std::fflush( stderr );
        }

        ::MessageBoxA( nullptr, text.c_str(), "Dovaline", MB_OK | MB_ICONERROR );
    }

    void WinApplication::releaseStartupLogger_()
    {
        // Unregistered before it is deleted so the log service keeps no pointer to a freed logger;
        // the pointer is nulled, so a second call returns at once.
        if( m_startupLogger == nullptr )
        {
            return;
        }

        if( m_logService != nullptr )
        {
            m_logService->unregisterLogger( m_startupLogger );
        }

        delete m_startupLogger;
        m_startupLogger = nullptr;
    }

    bool WinApplication::initializeUserDirectory_()
    {
        m_userPath.clear();

        // Outside development mode, or with -roaming, user data goes under the per-user
        // application data folder as company/name; a development run without -roaming keeps it in
        // "User" beside the current path.
        if( m_developmentMode == false || m_roaming == true )
        {
            WCHAR dataPath[MAX_PATH] = {0};

            // CSIDL_FLAG_CREATE asks the shell to create the folder if it does not exist yet.
            HRESULT hr = ::SHGetFolderPathW( nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, dataPath );

            if( hr != S_OK )
            {
                WString text;
                // The windows layer's text for the error code is logged when it can give one, else
                // only the number.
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

        // Every user path ends with a separator, so file names are appended directly, as
        // initializeLogFile_ and notifyCursorIconSetup do.
        m_userPath += u'/';

        String userPath;
        if( Helper::unicodeToUtf8( m_serviceProvider, m_userPath.c_str(), m_userPath.size(), userPath ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("WinApplication: failed user directory %s convert to ut8f"
                , Helper::logText( m_userPath ).c_str()
                );

            return false;
        }

        // The lengths passed match the literals "user" and "dir"; the folder is mounted as group
        // "user", the group initializeLogFile_ opens the log in.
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

        // An empty path names the group's root, which is created when it is missing.
        tessel::const_string empty;

        if( m_fileService->existDirectory( groupName, empty ) == false )
        {
            m_fileService->createDirectory( groupName, empty );
        }

        return true;
    }

    bool WinApplication::initializeLogFile_()
    {
        // With -nologs no log file is opened and no crash dump is set up.
        if( m_noLogs == true )
        {
            return true;
        }

        SYSTEMTIME time;
        ::GetLocalTime( &time );

        WString stamp = s_makeTimestamp( time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond );

        // The name is "Game.log", or "Game_" plus the timestamp in development mode without
        // -roaming, so each such run keeps its own log.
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

        // The file is opened in the "user" group, so initializeUserDirectory_ must have mounted it
        // first; if the open fails the run goes on without a file logger.
        OutputStreamInterfacePtr stream = m_fileService->openOutputFile( groupName, path );

        if( stream != nullptr )
        {
            m_fileLogger = new FileLogger( stream );

            m_logService->registerLogger( m_fileLogger );

            LOGGER_INFO( m_serviceProvider )("WinApplication: Starting log to %s"
                , logFileName.c_str()
                );
        }

        // The dump name always carries the timestamp, and the crash dump is set up with the full
        // log and dump paths even when the log file could not be opened.
        m_dumpPath = m_userPath + u"Dump_" + stamp + u".dmp";

        s_setupCrashDump( m_userPath + m_logFileName, m_dumpPath );

        return true;
    }
}
