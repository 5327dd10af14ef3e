#include "Host/System/RuntimeApi.h"
#include "Host/Files/HostPath.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/wait.h>

int _wsystem( LPCWSTR _command )
{
    if( _command == nullptr )
    {
        errno = EINVAL;

        return -1;
    }

    std::string command;
    if( HostPath::toUtf8( _command, command ) == false )
    {
        errno = EILSEQ;

        return -1;
    }

    int status = std::system( command.c_str() );

    if( status == -1 )
    {
        return -1;
    }

    if( WIFEXITED( status ) == false )
    {
        errno = EINTR;

        return -1;
    }

    return WEXITSTATUS( status );
}
