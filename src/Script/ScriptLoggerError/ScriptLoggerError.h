#pragma once

#include "Script/ScriptLogger/ScriptLogger.h"

namespace Tavik
{
    // The object behind sys.stderr: tracebacks and what scripts write there, at the error level.
    class ScriptLoggerError
        : public ScriptLogger
    {
    public:
        explicit ScriptLoggerError( ServiceProviderInterface * _serviceProvider );
        ~ScriptLoggerError() override;

    public:
        void write( const char * _text, std::size_t _size ) override;
        PyObject * embedding() override;
    };
}
