#pragma once

#include "Foundation/Log/LogEngine.h"
#include "Foundation/ServiceProvider/ServiceProvider.h"

#include "Foundation/Log/RecordingLogger.h"

namespace Tavik
{
    // The one log service that every log statement of this test program reaches: the cached
    // service lookup keeps the first one it finds for the whole run.
    struct KernelLog
    {
        KernelLog()
        {
            logEngine.setVerboseLevel( static_cast<EMessageLevel>(7) );
            logEngine.setVerboseFlag( ~0u );
            provider.registerService( LogServiceInterface::getStaticServiceName(), &logEngine );
        }

        ServiceProvider provider;
        LogEngine logEngine;
    };

    inline KernelLog & kernelLog()
    {
        static KernelLog s_log;
        return s_log;
    }

    // Records what is logged while it lives.
    struct LogCapture
    {
        LogCapture()
        {
            kernelLog().logEngine.registerLogger( &logger );
        }

        ~LogCapture()
        {
            kernelLog().logEngine.unregisterLogger( &logger );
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
