/*
 * Carries script output into the engine log. py_write is the script method "write": it takes bytes
 * or str text and hands it to the virtual write, which here logs at the message level through
 * writeLevel_. embedding declares the script class with write, flush and softspace, then wraps
 * this object into a script object. Subclasses override write and embedding to log at another
 * level under another class name.
 */
#include "Script/ScriptLogger/ScriptLogger.h"

#include "Interface/Log/LogServiceInterface.h"

#include "Kernel/Log/Logger.h"

#include "quillet/class_definition.h"

namespace Tavik
{
    ScriptLogger::ScriptLogger( ServiceProviderInterface * _serviceProvider )
        : m_softspace( 0 )
        , m_serviceProvider( _serviceProvider )
    {
    }

    ScriptLogger::~ScriptLogger()
    {
    }

    void ScriptLogger::write( const char * _text, std::size_t _size )
    {
        // This is the only way into writeLevel_ here. ScriptLoggerError overrides write to log at
        // LM_ERROR, and py_write calls write virtually, so it reaches that override.
        this->writeLevel_( LM_MESSAGE, _text, _size );
    }

    void ScriptLogger::writeLevel_( EMessageLevel _level, const char * _text, std::size_t _size )
    {
        // The service is fetched on every call rather than held, so text written before the log
        // service exists is simply dropped.
        LogServiceInterface * logService = Helper::getService<LogServiceInterface>( m_serviceProvider );

        // The level is checked before anything is passed on. Text of a level the log filters out,
        // or text written when there is no log service, is dropped without an error.
        if( logService == nullptr || logService->validMessage( _level, 0 ) == false )
        {
            return;
        }

        // The text goes with its explicit length, which is narrowed to 32 bits here.
        logService->logMessage( _level, 0, _text, (std::uint32_t)_size );
    }

    PyObject * ScriptLogger::embedding()
    {
        quillet::interface_scope<ScriptLogger>( "ScriptLogger", true )
            .define_method_native( "write", &ScriptLogger::py_write )
            .define_method( "flush", &ScriptLogger::py_flush )
            .define_member( "softspace", &ScriptLogger::m_softspace );

        return quillet::ptr( this );
    }

    PyObject * ScriptLogger::py_write( PyObject * _args, PyObject * _kwds )
    {
        (void)_kwds;

        // A call without arguments is no error for the script: nothing is written and None is
        // returned.
        if( _args == nullptr || PyTuple_Check( _args ) == 0 || PyTuple_GET_SIZE( _args ) == 0 )
        {
            Py_RETURN_NONE;
        }

        PyObject * text = PyTuple_GET_ITEM( _args, 0 );

        if( PyBytes_Check( text ) != 0 )
        {
            this->write( PyBytes_AS_STRING( text ), (std::size_t)PyBytes_GET_SIZE( text ) );
        }
        else if( PyUnicode_Check( text ) != 0 )
        {
            Py_ssize_t size = 0;
            const char * utf8 = PyUnicode_AsUTF8AndSize( text, &size );

            // A str with lone surrogates has no UTF-8 form: it is dropped like any other value.
            if( utf8 == nullptr )
            {
                // The encoding error is cleared so the script's write call itself still succeeds.
                PyErr_Clear();
            }
            else
            {
                this->write( utf8, (std::size_t)size );
            }
        }

        Py_RETURN_NONE;
    }

    void ScriptLogger::py_flush()
    {
    }
}
