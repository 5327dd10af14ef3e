/*
 * Routes script text to the log at the error level. It reuses the base class's py_write, py_flush
 * and softspace, and overrides only write, which py_write reaches virtually, and embedding, which
 * declares them under its own script class name.
 */
#include "Script/ScriptLoggerError/ScriptLoggerError.h"

#include "quillet/class_definition.h"

namespace Tavik
{
    ScriptLoggerError::ScriptLoggerError( ServiceProviderInterface * _serviceProvider )
        : ScriptLogger( _serviceProvider )
    {
    }

    ScriptLoggerError::~ScriptLoggerError()
    {
    }

    void ScriptLoggerError::write( const char * _text, std::size_t _size )
    {
        this->writeLevel_( LM_ERROR, _text, _size );
    }

    PyObject * ScriptLoggerError::embedding()
    {
        quillet::interface_scope<ScriptLoggerError>( "ErrorScriptLogger", true )
            .define_method_native( "write", &ScriptLogger::py_write )
            .define_method( "flush", &ScriptLogger::py_flush )
            .define_member( "softspace", static_cast<std::int32_t ScriptLoggerError::*>(&ScriptLogger::m_softspace) );

        return quillet::ptr( this );
    }
}
