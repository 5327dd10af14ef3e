/*
 * Implements ScriptTest's helpers, which evaluate script code through QuilletTest and turn the
 * outcome into a gtest result or a C++ value. SetUp empties the logger, takes stderr and rebinds
 * calls and record in __main__. TearDown destroys the nodes parked while busy. check, integer and
 * real report an evaluation error as a test failure and fall back to false, -1 and 0.0, while text
 * returns the error text itself.
 */
#include "Support/Modules/ScriptTest.h"

#include "quillet/pyapi.h"

namespace Tavik
{
    namespace ModulesTest
    {
        void ScriptTest::SetUp()
        {
            logger.clear();
            QuilletTest::takeStderr();

            // A late answer to an earlier test goes to that test's own list.
            this->run( "calls = []\nrecord = (lambda target: lambda *args: target.append(args))(calls)\n" );
        }

        void ScriptTest::TearDown()
        {
            environment.clearHomeless();
        }

        void ScriptTest::run( const char * _code )
        {
            EXPECT_TRUE( QuilletTest::run( _code ) ) << QuilletTest::lastError() << "\n" << _code;
        }

        bool ScriptTest::check( const char * _expression )
        {
            PyObject * result = QuilletTest::eval( _expression );

            if( result == nullptr )
            {
                ADD_FAILURE() << QuilletTest::lastError() << "\n" << _expression;

                return false;
            }

            // PyObject_IsTrue gives -1 when truth testing raises, and that counts as false here.
            bool truth = PyObject_IsTrue( result ) == 1;
            Py_DECREF( result );

            return truth;
        }

        long long ScriptTest::integer( const char * _expression )
        {
            PyObject * result = QuilletTest::eval( _expression );

            if( result == nullptr )
            {
                ADD_FAILURE() << QuilletTest::lastError() << "\n" << _expression;

                return -1;
            }

            // PyLong_AsLongLong also returns -1 on overflow or a non-integer value, the same
            // number as the failure fallback above.
            long long value = PyLong_AsLongLong( result );
            Py_DECREF( result );

            return value;
        }

        double ScriptTest::real( const char * _expression )
        {
            PyObject * result = QuilletTest::eval( _expression );

            if( result == nullptr )
            {
                ADD_FAILURE() << QuilletTest::lastError() << "\n" << _expression;

                return 0.0;
            }

            double value = PyFloat_AsDouble( result );
            Py_DECREF( result );

            return value;
        }

        std::string ScriptTest::text( const char * _expression )
        {
            PyObject * result = QuilletTest::eval( _expression );

            if( result == nullptr )
            {
                return QuilletTest::lastError();
            }

            PyObject * repr = PyObject_Repr( result );
            // PyUnicode_AsUTF8 points into repr's own buffer, so the text is copied into value
            // before repr is released.
            std::string value = repr != nullptr ? PyUnicode_AsUTF8( repr ) : "<no repr>";
            Py_XDECREF( repr );
            Py_DECREF( result );

            return value;
        }

        // Each frame re-evaluates the expression through check, so an expression that fails to
        // evaluate adds a failure on every frame until _frames runs out.
        bool ScriptTest::frameUntil( const char * _expression, std::uint32_t _frames )
        {
            return environment.framesUntil( [this, _expression]()
            {
                return this->check( _expression );
            }, _frames );
        }
    }
}
