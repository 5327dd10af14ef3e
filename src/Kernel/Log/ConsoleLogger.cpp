/*
 * Sets up a console for the program and writes log messages to it, each coloured by its level.
 * createConsole attaches to the console of the starting process or creates a new one, makes the
 * standard streams unbuffered and picks the handle that log uses for colours. log sets the colour,
 * writes the text to standard output and then restores the colour it found. The destructor frees
 * the console only when this object created it.
 */
#include "Kernel/Log/ConsoleLogger.h"

#include "Host/Console/Console.h"
#include "Host/Library/LibraryApi.h"

#include <cstdio>
#include <iostream>

namespace Tavik
{
    ConsoleLogger::ConsoleLogger( ServiceProviderInterface * _serviceProvider )
        : m_serviceProvider( _serviceProvider )
        , m_ownConsole( false )
        , m_consoleHandle( nullptr )
        , m_handleOut( nullptr )
        , m_handleIn( nullptr )
        , m_handleErr( nullptr )
    {
    }

    ConsoleLogger::~ConsoleLogger()
    {
        // A console we attached to belongs to whoever started the program.
        if( m_ownConsole == true )
        {
            FreeConsole();
        }
    }

    void ConsoleLogger::createConsole()
    {
        // Systems without AttachConsole get no console at all.
        HMODULE kernel32 = LoadLibraryW( u"Kernel32.dll" );
        // If the library does not load, every handle stays null and log drops each message.
        if( kernel32 == nullptr )
        {
            return;
        }

        typedef BOOL (*PAttachConsole)(DWORD);
        // Looked up at run time instead of linked, so the program still starts where the function
        // is missing.
        PAttachConsole attachConsole = reinterpret_cast<PAttachConsole>(reinterpret_cast<void (*)()>(GetProcAddress( kernel32, "AttachConsole" )));
        if( attachConsole == nullptr )
        {
            FreeLibrary( kernel32 );
            return;
        }

        // This fails when the starting process has no console, and only then is a new one created.
        // m_ownConsole records whether that worked, so the destructor frees only a console this
        // object made.
        if( attachConsole( ATTACH_PARENT_PROCESS ) == FALSE )
        {
            m_ownConsole = (AllocConsole() == TRUE);

            CONSOLE_SCREEN_BUFFER_INFO info;
            if( GetConsoleScreenBufferInfo( GetStdHandle( STD_OUTPUT_HANDLE ), &info ) == TRUE )
            {
                // The buffer of a created console gets 1000 rows of scrollback and keeps its
                // width.
                info.dwSize.Y = 1000;
                SetConsoleScreenBufferSize( GetStdHandle( STD_OUTPUT_HANDLE ), info.dwSize );
            }
        }

        // The standard streams already are the console of the process that started the program;
        // nothing needs redirecting. They are made unbuffered: the logger's flush does nothing, so
        // no line may wait in a buffer when the program stops.
        m_handleOut = GetStdHandle( STD_OUTPUT_HANDLE );
        std::setvbuf( stdout, nullptr, _IONBF, 0 );

        m_handleIn = GetStdHandle( STD_INPUT_HANDLE );
        std::setvbuf( stdin, nullptr, _IONBF, 0 );

        m_handleErr = GetStdHandle( STD_ERROR_HANDLE );
        std::setvbuf( stderr, nullptr, _IONBF, 0 );

        // log reads and sets colours through this handle, so messages stay dropped until it is set
        // here.
        m_consoleHandle = m_handleErr;

        std::ios::sync_with_stdio( true );

        FreeLibrary( kernel32 );

        std::cout << "console ready.." << std::endl;
    }

    void ConsoleLogger::log( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size )
    {
        (void)_flag;

        CONSOLE_SCREEN_BUFFER_INFO info;
        // This fails while the handle is still null, before createConsole, so the message is
        // dropped.
        if( GetConsoleScreenBufferInfo( m_consoleHandle, &info ) == FALSE )
        {
            return;
        }

        WORD attributes = info.wAttributes;

        // Levels without a case, LM_CRITICAL among them, keep the console's current attributes.
        switch( _level )
        {
        case LM_ERROR:
            attributes = FOREGROUND_RED;
            break;
        case LM_WARNING:
            attributes = FOREGROUND_RED | FOREGROUND_BLUE;
            break;
        case LM_MESSAGE:
            attributes = FOREGROUND_RED | FOREGROUND_GREEN;
            break;
        case LM_INFO:
            attributes = FOREGROUND_GREEN | FOREGROUND_BLUE;
            break;
        default:
            break;
        }

        SetConsoleTextAttribute( m_consoleHandle, attributes );

        std::cout.write( _text, _size );

        // Restoring the attributes read above limits the colour to this one message.
        SetConsoleTextAttribute( m_consoleHandle, info.wAttributes );
    }

    void ConsoleLogger::flush()
    {
    }
}
