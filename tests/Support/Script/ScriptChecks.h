#pragma once

#include "Support/Script/ScriptEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace DovalineTest
{
    // Expects the expression to be True in "__main__".
    inline void expectScript( const std::string & _expression )
    {
        PyObject * result = ScriptEnvironment::eval( _expression );
        EXPECT_EQ( result, Py_True ) << _expression << " " << ScriptEnvironment::lastError();
        Py_XDECREF( result );
    }

    // Expects the code to raise, with _text in its "Type: message".
    inline void expectRaises( const std::string & _code, const std::string & _text )
    {
        std::string error = ScriptEnvironment::errorOf( _code );
        EXPECT_NE( error.find( _text ), std::string::npos ) << _code << " raised '" << error << "'";
    }
}
