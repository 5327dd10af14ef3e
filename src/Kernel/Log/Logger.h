#pragma once

#include "Kernel/Log/LoggerOperator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Interface/Log/LogServiceInterface.h"

// The call-site pattern of every log statement: look the log service up, ask whether the message
// is wanted, and only then format it. The arguments of a refused message are never evaluated.
//     LOGGER_ERROR( m_serviceProvider )( "FileEngine::openInputFile: invalid path '%s'", path );
// Without a registered log service the statement does nothing.
#define LOGGER_VERBOSE_LEVEL( ServiceProvider, Level, Flag ) \
    LOGGER_SERVICE_LEVEL( Tavik::Helper::getService<Tavik::LogServiceInterface>( ServiceProvider ), Level, Flag )

// The same pattern for code that holds the log service already (the provider itself).
#define LOGGER_SERVICE_LEVEL( LogService, Level, Flag ) \
    if( Tavik::LogServiceInterface * loggerService_ = (LogService); \
        loggerService_ == nullptr || loggerService_->validMessage( Level, Flag ) == false ) \
    { \
    } \
    else \
        Tavik::LoggerOperator( loggerService_, Level, Flag )

#define LOGGER_CRITICAL( ServiceProvider ) LOGGER_VERBOSE_LEVEL( ServiceProvider, Tavik::LM_CRITICAL, 0 )
#define LOGGER_ERROR( ServiceProvider ) LOGGER_VERBOSE_LEVEL( ServiceProvider, Tavik::LM_ERROR, 0 )
#define LOGGER_WARNING( ServiceProvider ) LOGGER_VERBOSE_LEVEL( ServiceProvider, Tavik::LM_WARNING, 0 )
#define LOGGER_MESSAGE( ServiceProvider ) LOGGER_VERBOSE_LEVEL( ServiceProvider, Tavik::LM_MESSAGE, 0 )
#define LOGGER_INFO( ServiceProvider ) LOGGER_VERBOSE_LEVEL( ServiceProvider, Tavik::LM_INFO, 0 )
