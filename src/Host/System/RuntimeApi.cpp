/*
 * Runs shell commands and draws the run time's random numbers. _wsystem converts the command to
 * UTF-8 and decodes system's wait status.
 */
#include "Host/System/RuntimeApi.h"
#include "Host/Files/HostPath.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/wait.h>

// -1 with errno EINVAL for null, EILSEQ for bad UTF-16, system's own errno when it failed, EINTR
// when the command did not exit normally.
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

namespace
{
    // The run time starts as if seeded with 1.
    unsigned int s_randomState = 1;
}

// One linear congruential step, keeping bits 16 to 30: from seed 1 the state becomes 2745024, and
// 2745024 >> 16 gives 41.
int runtime_rand()
{
    s_randomState = s_randomState * 214013u + 2531011u;

    return static_cast<int>((s_randomState >> 16) & RUNTIME_RAND_MAX);
}

void runtime_srand( unsigned int _seed )
{
    s_randomState = _seed;
}
