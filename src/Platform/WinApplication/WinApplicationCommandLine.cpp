// WinApplication: the command line, its options and the screen-saver switches.

#include "Platform/WinApplication/WinApplication.h"

#include "Interface/Platform/ApplicationInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include "Host/Dialog/MessageBox.h"

#include <clocale>
#include <cstdint>

namespace Tavik
{
    namespace
    {
        // Shown by checkSaverMode_ for the configure switch; answering No stops the start.
        const char * const s_saverText = "This screensaver has no options you can set\nDo you want to launch game?";

        bool s_endsWith( const WString & _text, const char16_t * _end )
        {
            std::size_t length = std::char_traits<char16_t>::length( _end );

            // A text shorter than the ending never matches, which also keeps the compare offset
            // from going below zero.
            return _text.size() >= length && _text.compare( _text.size() - length, length, _end ) == 0;
        }
    }

    // Matches only a whole word between spaces: "-dev" finds " -dev " but not " -developer " or "
    // -dev:1 ". setupCommandLine_ pads the line so the first and last options qualify too.
    bool WinApplication::s_hasOption( const String & _commandLine, const char * _option )
    {
        String word = " ";
        word += _option;
        word += " ";

        return _commandLine.find( word ) != String::npos;
    }

    // Appends to _out, without clearing it, the value after every occurrence of _option, joined by
    // single spaces; a quoted value runs to the next quote, any other to the next space or the
    // end. With " -s:" the line ' -s:a -s:"b c" ' gives "a b c".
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

            // The next search starts after this option text, so the same occurrence is not found
            // again.
            position = start;
        }

        // Drops the space left after the last value; with no match _out stays as it was.
        if( collected == true )
        {
            _out.pop_back();
        }
    }

    std::int32_t WinApplication::s_getVerboseLevel( const String & _commandLine, bool _developmentMode, bool _roaming )
    {
        // Without a single -log: value from "0" to "5" the default stays: 5 in development mode
        // without -roaming, else 2. Two -log: options join into a value such as "1 2", which
        // matches no entry and keeps the default.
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

    void WinApplication::setupCommandLine_( const String & _commandLine )
    {
        String commandLine;
        // The space at each end lets options be matched as space-bounded words, the first and last
        // included.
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

        // Cleared first because s_collectOptionValues appends.
        m_scriptParameters.clear();
        s_collectOptionValues( " -s:", m_commandLine, m_scriptParameters );
    }

    bool WinApplication::checkSaverMode_( const WString & _moduleFileName, const WString & _title )
    {
        // True lets the start go on; only a module name ending in ".scr" is taken as a screen
        // saver.
        if( _moduleFileName.size() <= 3 || s_endsWith( _moduleFileName, u".scr" ) == false )
        {
            return true;
        }

        LOGGER_ERROR( m_serviceProvider )("Application is saver running");

        // Only the slash switches are matched case-blind through this lowered copy; the dash forms
        // are searched in the original, so " -P" is no preview switch.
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

        // With neither preview nor configure switch the saver runs full screen and the scripts get
        // " screensaver" added to their parameters.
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
}
