/*
 * Runs Python source or single expressions in the namespace of the __main__ module, and keeps a
 * "Type: message" text of any exception raised in one file-level string. run and eval clear that
 * text first, so it is empty after a success. takeStderr reads sys.stderr and then empties it by
 * running a second script, so it relies on sys.stderr offering getvalue, seek and truncate, as
 * io.StringIO does.
 */
#include "Support/quillet/QuilletFixture.h"

#include "quillet/pyapi.h"

namespace QuilletTest
{
    namespace
    {
        std::string s_lastError;

        void keepError()
        {
            PyObject * type;
            PyObject * value;
            PyObject * traceback;
            // Fetching takes ownership of all three references and clears the error indicator.
            // Normalizing turns a raw value into an exception instance, so str() gives its
            // message.
            PyErr_Fetch( &type, &value, &traceback );
            PyErr_NormalizeException( &type, &value, &traceback );

            s_lastError.clear();

            if( type != nullptr )
            {
                s_lastError = ((PyTypeObject *)type)->tp_name;
                s_lastError += ": ";

                PyObject * text = value != nullptr ? PyObject_Str( value ) : nullptr;

                if( text != nullptr )
                {
                    s_lastError += PyUnicode_AsUTF8( text );
                    Py_DECREF( text );
                }
            }

            Py_XDECREF( type );
            Py_XDECREF( value );
            Py_XDECREF( traceback );
            // Also clears any error that a failing PyObject_Str left behind, so no exception leaks
            // into the next call.
            PyErr_Clear();
        }

        PyObject * mainDict()
        {
            return PyModule_GetDict( PyImport_AddModule( "__main__" ) );
        }
    }

    bool run( const char * _code )
    {
        s_lastError.clear();

        // Passing the same dict as globals and locals makes the names a script defines stay in
        // __main__ for later run and eval calls.
        PyObject * result = PyRun_String( _code, Py_file_input, mainDict(), mainDict() );

        if( result == nullptr )
        {
            keepError();

            return false;
        }

        Py_DECREF( result );

        return true;
    }

    PyObject * eval( const char * _expression )
    {
        s_lastError.clear();

        PyObject * result = PyRun_String( _expression, Py_eval_input, mainDict(), mainDict() );

        if( result == nullptr )
        {
            keepError();
        }

        return result;
    }

    const std::string & lastError()
    {
        return s_lastError;
    }

    std::string errorOf( const char * _code )
    {
        if( run( _code ) == true )
        {
            return std::string();
        }

        return s_lastError;
    }

    std::string takeStderr()
    {
        PyObject * text = eval( "__import__('sys').stderr.getvalue()" );
        std::string result = text != nullptr ? PyUnicode_AsUTF8( text ) : "";
        Py_XDECREF( text );

        // Runs after the read, so text written between the two calls would be lost; this run also
        // resets lastError.
        run( "import sys, io\nsys.stderr.seek(0)\nsys.stderr.truncate()" );

        return result;
    }
}
