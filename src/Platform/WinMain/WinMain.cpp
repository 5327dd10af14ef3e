// The program's entry: one WinApplication on the stack, started, looped and ended. The command
// line is the program's arguments joined by blanks, an argument holding a blank in quotes, as
// the system hands a program its command line elsewhere. A start-up that failed ends the
// process with status 1, after the same orderly shut-down.

#include "Platform/WinApplication/WinApplication.h"

#include "Interface/Kernel/ServiceException.h"

#include "Foundation/String.h"

#include "Host/Files/FileApi.h"
#include "Host/HandleTypes.h"
#include "Host/Window/HostCloseRequest.h"

#include <cstring>

namespace
{
    Tavik::String s_commandLine( int _argc, char ** _argv )
    {
        Tavik::String commandLine;

        for( int index = 1; index < _argc; ++index )
        {
            if( index != 1 )
            {
                commandLine += ' ';
            }

            const char * argument = _argv[index];
            const char * equal = std::strchr( argument, ':' );

            // "-s:a b" stands as -s:"a b": the quotes go around the option's value.
            if( std::strchr( argument, ' ' ) != nullptr )
            {
                if( equal != nullptr && argument[0] == '-' )
                {
                    commandLine.append( argument, equal + 1 );
                    commandLine += '"';
                    commandLine += equal + 1;
                    commandLine += '"';
                }
                else
                {
                    commandLine += '"';
                    commandLine += argument;
                    commandLine += '"';
                }
            }
            else
            {
                commandLine += argument;
            }
        }

        return commandLine;
    }
}

int WinMain( HINSTANCE _hInstance, HINSTANCE, char * _commandLine, int )
{
    int status = 0;

    try
    {
        Tavik::WinApplication application;

        Tavik::String commandLine( _commandLine );

        if( application.initialize( _hInstance, commandLine ) == true )
        {
            application.loop();
        }
        else
        {
            status = 1;
        }

        application.finalize();
    }
    catch( const Tavik::ServiceException & )
    {
        status = 1;
    }

    return status;
}

int main( int _argc, char ** _argv )
{
    Tavik::String commandLine = s_commandLine( _argc, _argv );

    // The system's request to end closes the window, so the game saves and shuts down in order.
    HostEnableCloseRequests();

    // A save that meets the file-size limit fails as on a full disk: the file before it stays.
    HostFailWritesPastFileSizeLimit();

    return WinMain( nullptr, nullptr, &commandLine[0], 0 );
}
