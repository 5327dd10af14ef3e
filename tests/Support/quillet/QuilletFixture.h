#pragma once

#include "quillet/python.h"

#include <string>

namespace QuilletTest
{
    // Runs script text in __main__; false when it raised (the error is kept for lastError).
    bool run( const char * _code );

    // Evaluates an expression in __main__; a new reference or null (error kept).
    PyObject * eval( const char * _expression );

    // The text "Type: message" of the last failed run or eval, or empty.
    const std::string & lastError();

    // Runs the code and returns the error text it raised ("" when it raised nothing).
    std::string errorOf( const char * _code );

    // What scripts wrote to sys.stderr since the last call.
    std::string takeStderr();
}
