#pragma once

namespace Tavik
{
    class ServiceProviderInterface;

    // Reads OpenAL's error flag; logs the call site, the code and its text when one is set.
    bool checkOALError( ServiceProviderInterface * _serviceProvider, const char * _file, int _line );
}

#define OAL_CHECK_ERROR( ServiceProvider ) Tavik::checkOALError( ServiceProvider, __FILE__, __LINE__ )
