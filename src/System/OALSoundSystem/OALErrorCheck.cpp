/*
 * Turns OpenAL's error flag into a bool for the OAL_CHECK_ERROR macro, with true meaning no error.
 */
#include "System/OALSoundSystem/OALErrorCheck.h"

#include "Kernel/Log/Logger.h"

#include <AL/al.h>

namespace Tavik
{
    bool checkOALError( ServiceProviderInterface * _serviceProvider, const char * _file, int _line )
    {
        // alGetError also clears the flag, so each check sees only errors raised since the
        // previous one.
        ALenum error = alGetError();

        if( error == AL_NO_ERROR )
        {
            return true;
        }

        const ALchar * text = alGetString( error );

        LOGGER_ERROR( _serviceProvider )("OAL Error: (%s %d) %d:%s"
            , _file
            , _line
            , error
            , text != nullptr ? text : ""
            );

        return false;
    }
}
