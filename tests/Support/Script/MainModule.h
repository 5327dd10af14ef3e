#pragma once

#include "quillet/python.h"

#include <gtest/gtest.h>

#include <string>

namespace DovalineTest
{
    // Runs the code in "__main__" after "from Tavik import *", in a program that started the
    // script service itself; false, failing the test with the error, when it raised.
    inline bool runInMain( const std::string & _code )
    {
        PyObject * globals = PyModule_GetDict( PyImport_AddModule( "__main__" ) );

        PyObject * result = PyRun_String( ("from Tavik import *\n" + _code).c_str(), Py_file_input, globals, globals );

        if( result == nullptr )
        {
            PyObject * type = nullptr;
            PyObject * value = nullptr;
            PyObject * traceback = nullptr;
            PyErr_Fetch( &type, &value, &traceback );

            PyObject * text = value != nullptr ? PyObject_Str( value ) : nullptr;
            ADD_FAILURE() << _code << " raised " << (text != nullptr ? PyUnicode_AsUTF8( text ) : "?");

            Py_XDECREF( text );
            Py_XDECREF( type );
            Py_XDECREF( value );
            Py_XDECREF( traceback );

            return false;
        }

        Py_DECREF( result );

        return true;
    }

    // Whether the expression is True in "__main__".
    inline bool trueInMain( const std::string & _expression )
    {
        if( runInMain( "__result = (" + _expression + ")\n" ) == false )
        {
            return false;
        }

        return PyDict_GetItemString( PyModule_GetDict( PyImport_AddModule( "__main__" ) ), "__result" ) == Py_True;
    }
}
