#include "CodecsEnvironment.h"

#include "Foundation/Log/LogEngine.h"
#include "Foundation/ServiceProvider/ServiceProvider.h"

#include <gtest/gtest.h>

namespace DovalineTest
{
    namespace
    {
        struct Services
        {
            Tavik::ServiceProvider provider;
            Tavik::LogEngine log;
            Tavik::RecordingLogger logger;

            Services()
            {
                log.setVerboseLevel( static_cast<Tavik::EMessageLevel>(7) );
                provider.registerService( Tavik::LogServiceInterface::getStaticServiceName(), &log );
                log.registerLogger( &logger );
            }
        };

        Services & s_services()
        {
            // Lives to the end of the program: cached lookups may still point at its services.
            static Services * services = new Services();

            return *services;
        }
    }

    Tavik::ServiceProviderInterface * CodecsEnvironment::provider()
    {
        return &s_services().provider;
    }

    Tavik::RecordingLogger & CodecsEnvironment::logger()
    {
        return s_services().logger;
    }

    std::string CodecsEnvironment::messages()
    {
        std::string text;
        for( const Tavik::RecordingLogger::Entry & entry : s_services().logger.entries )
        {
            text += entry.text;
        }

        return text;
    }

    bool CodecsEnvironment::logged( const std::string & _text )
    {
        return CodecsEnvironment::messages().find( _text ) != std::string::npos;
    }

    void CodecsEnvironment::clearMessages()
    {
        s_services().logger.entries.clear();
    }
}
