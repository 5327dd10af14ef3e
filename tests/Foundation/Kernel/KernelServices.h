#pragma once

#include "Foundation/Log/LogEngine.h"
#include "Foundation/ServiceProvider/ServiceProvider.h"
#include "Foundation/Stringize/StringizeService.h"

#include "Foundation/Kernel/TestUnicodeService.h"
#include "Foundation/Log/RecordingLogger.h"

namespace Tavik
{
    // The kernel services that every lookup of this test program reaches: the cached service
    // lookup keeps the first service it finds of each kind for the whole run.
    struct KernelServices
    {
        KernelServices()
        {
            logEngine.setVerboseLevel( static_cast<EMessageLevel>(7) );
            logEngine.setVerboseFlag( ~0u );
            provider.registerService( LogServiceInterface::getStaticServiceName(), &logEngine );
            provider.registerService( StringizeServiceInterface::getStaticServiceName(), &stringizeService );
            provider.registerService( UnicodeServiceInterface::getStaticServiceName(), &unicodeService );
        }

        ServiceProvider provider;
        LogEngine logEngine;
        StringizeService stringizeService;
        TestUnicodeService unicodeService;
    };

    inline KernelServices & kernelServices()
    {
        static KernelServices s_services;
        return s_services;
    }

    // Records what is logged while it lives.
    struct LogCapture
    {
        LogCapture()
        {
            kernelServices().logEngine.registerLogger( &logger );
        }

        ~LogCapture()
        {
            kernelServices().logEngine.unregisterLogger( &logger );
        }

        std::size_t count( const std::string & _text ) const
        {
            std::size_t found = 0;
            for( const RecordingLogger::Entry & entry : logger.entries )
            {
                if( entry.text == _text )
                {
                    ++found;
                }
            }

            return found;
        }

        RecordingLogger logger;
    };
}
