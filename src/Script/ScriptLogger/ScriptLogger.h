#pragma once

#include "Interface/Log/EMessageLevel.h"

#include "quillet/python.h"

#include <cstddef>
#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // The object behind sys.stdout: what scripts print goes to the log at the message level,
    // unchanged, one write at a time.
    class ScriptLogger
    {
    public:
        explicit ScriptLogger( ServiceProviderInterface * _serviceProvider );
        virtual ~ScriptLogger();

    public:
        virtual void write( const char * _text, std::size_t _size );

        // Declares the script class and wraps this logger into a new script object of it.
        virtual PyObject * embedding();

    public:
        // The script method "write": the first argument, bytes or str (as UTF-8); anything else
        // writes nothing. Always None.
        PyObject * py_write( PyObject * _args, PyObject * _kwds );

        // The script method "flush": output goes to the log at once, so nothing waits.
        void py_flush();

    public:
        // The file attribute that print statements of old kept; print no longer uses it.
        std::int32_t m_softspace;

    protected:
        void writeLevel_( EMessageLevel _level, const char * _text, std::size_t _size );

    protected:
        ServiceProviderInterface * m_serviceProvider;
    };
}
