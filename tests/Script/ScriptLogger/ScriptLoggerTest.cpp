/*
 * Checks the script output loggers. Text written to the script's standard output reaches the
 * engine log at message level, one entry per write, while standard error goes to the error level.
 * The log's verbose level filters prints but not tracebacks. entriesAt collects, in order, the
 * texts the test logger holds at one level.
 */
#include "Support/Script/ScriptChecks.h"

#include "Interface/Log/LogServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DovalineTest;

namespace
{
    std::vector<std::string> entriesAt( Tavik::EMessageLevel _level )
    {
        std::vector<std::string> texts;

        for( const Tavik::TestLogger::Entry & entry : ScriptEnvironment::logger().entries() )
        {
            if( entry.level == _level )
            {
                texts.push_back( entry.text );
            }
        }

        return texts;
    }
}

TEST( ScriptLoggerTest, PrintedTextReachesTheLogAsItIsWritten )
{
    ScriptEnvironment::logger().clear();

    ASSERT_TRUE( ScriptEnvironment::run( "print('abc')" ) ) << ScriptEnvironment::lastError();
    // print writes its text and its line end separately, so one print makes two entries.
    EXPECT_EQ( entriesAt( Tavik::LM_MESSAGE ), (std::vector<std::string>{"abc", "\n"}) );
    ScriptEnvironment::logger().clear();

    ASSERT_TRUE( ScriptEnvironment::run( "import sys\nprint('a', 'b', flush=True)\nsys.stdout.write(b'raw bytes')\nsys.stdout.write('na\\u00efve')\nsys.stdout.flush()" ) ) << ScriptEnvironment::lastError();
    // Each write is its own entry: print separates with " ", bytes are logged as their text, and
    // non-ASCII text arrives as UTF-8.
    EXPECT_EQ( entriesAt( Tavik::LM_MESSAGE ), (std::vector<std::string>{"a", " ", "b", "\n", "raw bytes", "na\xc3\xafve"}) );
    // Nothing written to standard output reaches the error level.
    EXPECT_TRUE( entriesAt( Tavik::LM_ERROR ).empty() );
    ScriptEnvironment::logger().clear();

    // The error logger writes at the error level; what is no text writes nothing.
    ASSERT_TRUE( ScriptEnvironment::run( "r = [sys.stderr.write('broken'), sys.stderr.write(5), sys.stderr.write(), sys.stdout.write(None)]" ) ) << ScriptEnvironment::lastError();
    // write returns None in every case.
    expectScript( "r == [None, None, None, None]" );
    // Only the str written to stderr is logged; the int, the missing argument and None log
    // nothing.
    EXPECT_EQ( entriesAt( Tavik::LM_ERROR ), (std::vector<std::string>{"broken"}) );
    EXPECT_TRUE( entriesAt( Tavik::LM_MESSAGE ).empty() );

    // The file attribute of old print statements is kept, and scripts cannot make loggers.
    ASSERT_TRUE( ScriptEnvironment::run( "sys.stdout.softspace = 1" ) ) << ScriptEnvironment::lastError();
    // stdout keeps the value set on it, while the value on stderr stays 0.
    expectScript( "sys.stdout.softspace == 1 and sys.stderr.softspace == 0" );
    // Sets the attribute back to 0 after the check.
    ASSERT_TRUE( ScriptEnvironment::run( "sys.stdout.softspace = 0" ) );
    // Neither logger class can be constructed from a script.
    expectRaises( "Tavik.ScriptLogger()", "scope ScriptLogger not support 'new_interface'" );
    expectRaises( "Tavik.ErrorScriptLogger()", "scope ErrorScriptLogger not support 'new_interface'" );
}

TEST( ScriptLoggerTest, BelowTheMessageLevelPrintsAreDroppedAndTracebacksKept )
{
    Tavik::LogServiceInterface * logService = Tavik::Helper::getService<Tavik::LogServiceInterface>( ScriptEnvironment::provider() );

    ASSERT_TRUE( ScriptEnvironment::run( "def broken():\n    raise RuntimeError('shown anyway')\n" ) );
    PyObject * broken = ScriptEnvironment::eval( "broken" );

    // At warning level, message-level prints are dropped.
    logService->setVerboseLevel( Tavik::LM_WARNING );
    ScriptEnvironment::logger().clear();

    ASSERT_TRUE( ScriptEnvironment::run( "print('hidden')" ) );
    // The raising callable's traceback is logged at error level, which the warning level still
    // lets through.
    ScriptEnvironment::script()->invokeCallable( (Tavik::ScriptObject *)broken, "()" );

    // The verbose level is set back before the checks, so the warning setting does not carry into
    // later tests.
    logService->setVerboseLevel( static_cast<Tavik::EMessageLevel>(7) );

    EXPECT_TRUE( entriesAt( Tavik::LM_MESSAGE ).empty() );
    EXPECT_NE( ScriptEnvironment::output( Tavik::LM_ERROR ).find( "RuntimeError: shown anyway" ), std::string::npos ) << ScriptEnvironment::logger().text();

    Py_DECREF( broken );
}
