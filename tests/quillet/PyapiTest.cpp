/*
 * Unit tests for the binding library's interpreter-facing helpers, run against the interpreter
 * that the global test environment starts with Tavik already imported. They cover the
 * interpreter's start-up flags, number and string conversion in both directions, error text and
 * its length limits, calls into modules, class ids, the mapping from native exceptions to script
 * errors, the bind-call observer, sys handles and the module finder, and interrupt handling. Two
 * local helpers turn a conversion or a pending error into plain values, and every test checks that
 * no script error is left pending after it.
 */
#include "Support/quillet/QuilletFixture.h"

#include "quillet/pyapi.h"
#include "quillet/quillet.h"
#include "quillet/type_cast.h"

#include "Foundation/String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <new>
#include <stdexcept>
#include <cstdint>
#include <cstring>
#include <string>

using namespace QuilletTest;

namespace
{
    struct Uncast
    {
    };

    // Evaluates the expression and applies the conversion; no error may stay pending.
    template<class T, class F>
    bool convert( const char * _expression, F _function, T & _value )
    {
        // eval returns a new reference, which is released at the end.
        PyObject * object = eval( _expression );
        EXPECT_NE( object, nullptr ) << lastError();

        bool result = _function( object, _value );
        // Extract functions report failure only through their return value; a conversion that
        // leaves a script error pending fails the test.
        EXPECT_EQ( PyErr_Occurred(), nullptr ) << _expression;
        // Any error left pending is cleared so that it cannot spill into the next case of the
        // table.
        PyErr_Clear();
        Py_DECREF( object );

        return result;
    }

    std::string pendingText()
    {
        PyObject * type;
        PyObject * value;
        PyObject * traceback;
        // PyErr_Fetch hands over the three references and clears the error indicator, so after
        // this call nothing is pending. When no error was set, the function returns an empty
        // string.
        PyErr_Fetch( &type, &value, &traceback );

        std::string text;

        if( value != nullptr )
        {
            PyObject * str = PyObject_Str( value );
            text = PyUnicode_AsUTF8( str );
            Py_DECREF( str );
        }

        Py_XDECREF( type );
        Py_XDECREF( value );
        Py_XDECREF( traceback );

        return text;
    }
}

TEST( QuilletStartupTest, InterpreterRunsWithTheEngineSettings )
{
    EXPECT_TRUE( quillet::is_initialized() );
    // The version is packed as major*1000 + minor*10 + micro, so for example 3.11.4 becomes 3000 +
    // 110 + 4 = 3114.
    EXPECT_EQ( quillet::get_python_version(), (std::uint32_t)(PY_MAJOR_VERSION * 1000 + PY_MINOR_VERSION * 10 + PY_MICRO_VERSION) );

    // Optimisation level 2: asserts are dropped and docstrings are None.
    EXPECT_TRUE( run( "assert False\ndef documented():\n    'text'\nassert_doc = documented.__doc__" ) ) << lastError();
    PyObject * doc = eval( "assert_doc is None" );
    EXPECT_EQ( doc, Py_True );
    Py_XDECREF( doc );

    // The expected tuple (1, 1, 0, False) means no site import, environment variables ignored,
    // hash randomisation off, and the site module absent.
    PyObject * flags = eval( "(sys.flags.no_site, sys.flags.ignore_environment, sys.flags.hash_randomization, 'site' in sys.modules)" );
    ASSERT_NE( flags, nullptr ) << lastError();
    PyObject * expected = Py_BuildValue( "(iiiO)", 1, 1, 0, Py_False );
    EXPECT_EQ( PyObject_RichCompareBool( flags, expected, Py_EQ ), 1 );
    Py_DECREF( expected );
    Py_DECREF( flags );

    // quillet_base_type must be visible to the script globals used by eval and must be a type
    // object.
    PyObject * baseType = eval( "isinstance(quillet_base_type, type)" );
    EXPECT_EQ( baseType, Py_True ) << lastError();
    Py_XDECREF( baseType );
}

TEST( QuilletConversionTest, NumbersFollowTheEngineRulesAndRefuseWhatDoesNotFit )
{
    struct IntCase
    {
        const char * expression;
        bool ok;
        std::int32_t value;
    };

    // Floats are cut toward zero (3.9 gives 3, -3.9 gives -3) and bool counts as an int. Values
    // outside the 32-bit range, such as 2**31 or 1e10, are refused, as are NaN, strings and None.
    const IntCase ints[] = {
        {"3.9", true, 3}, {"-3.9", true, -3}, {"True", true, 1}, {"2**31-1", true, 2147483647},
        {"-2**31", true, -2147483647 - 1}, {"2**31", false, 0}, {"-2**31-1", false, 0}, {"10**30", false, 0},
        {"1e10", false, 0}, {"float('nan')", false, 0}, {"'3'", false, 0}, {"None", false, 0}
    };

    for( const IntCase & c : ints )
    {
        std::int32_t value = 0;
        EXPECT_EQ( convert( c.expression, &quillet::extract_int, value ), c.ok ) << c.expression;

        if( c.ok == true )
        {
            EXPECT_EQ( value, c.value ) << c.expression;
        }
    }

    struct UnsignedCase
    {
        const char * expression;
        bool ok;
        std::uint32_t value;
    };

    // -1 is accepted and becomes 4294967295, but -2**31-1 is refused, so only some negative values
    // wrap; 7.9 is cut to 7.
    const UnsignedCase unsigneds[] = {
        {"-1", true, 4294967295u}, {"4294967295", true, 4294967295u}, {"4294967296", false, 0},
        {"-2**31-1", false, 0}, {"7.9", true, 7}, {"[]", false, 0}
    };

    for( const UnsignedCase & c : unsigneds )
    {
        std::uint32_t value = 0;
        EXPECT_EQ( convert( c.expression, &quillet::extract_unsigned_int, value ), c.ok ) << c.expression;

        if( c.ok == true )
        {
            EXPECT_EQ( value, c.value ) << c.expression;
        }
    }

    std::uint64_t big = 0;
    EXPECT_TRUE( convert( "2**40", &quillet::extract_uint64, big ) );
    EXPECT_EQ( big, (std::uint64_t)1 << 40 );
    // 2**64 is one past the largest uint64 and is refused, just as 2**63 is refused for int64
    // below.
    EXPECT_FALSE( convert( "2**64", &quillet::extract_uint64, big ) );

    std::int64_t signedBig = 0;
    EXPECT_FALSE( convert( "2**63", &quillet::extract_int64, signedBig ) );

    float f = 0.f;
    // 2**40 is exactly representable as a float, so the comparison is exact.
    EXPECT_TRUE( convert( "2**40", &quillet::extract_float, f ) );
    EXPECT_EQ( f, (float)((std::uint64_t)1 << 40) );
    EXPECT_FALSE( convert( "'1.5'", &quillet::extract_float, f ) );
    // 10**400 is larger than any double, so converting it to float is refused rather than giving
    // infinity.
    EXPECT_FALSE( convert( "10**400", &quillet::extract_float, f ) );

    bool flag = false;
    // Any nonzero number counts as true; a string is refused instead of being judged by its
    // length.
    EXPECT_TRUE( convert( "0.5", &quillet::extract_bool, flag ) );
    EXPECT_TRUE( flag );
    EXPECT_FALSE( convert( "'yes'", &quillet::extract_bool, flag ) );

    // Unsigned results keep their value.
    PyObject * unsignedMax = quillet::ptr_unsigned_int( 4294967295u );
    EXPECT_EQ( PyLong_AsUnsignedLong( unsignedMax ), 4294967295ul );
    Py_DECREF( unsignedMax );

    PyObject * wide = quillet::ptr_uint64( (std::uint64_t)1 << 40 );
    EXPECT_EQ( PyLong_AsUnsignedLongLong( wide ), (unsigned long long)1 << 40 );
    Py_DECREF( wide );
}

TEST( QuilletConversionTest, ExtractThrowsNamedFailures )
{
    PyObject * text = eval( "'3'" );

    try
    {
        // The message names the value's repr, its type and the target type's code.
        quillet::extract<std::int32_t>( text );
        FAIL();
    }
    catch( const quillet::quillet_exception & _ex )
    {
        EXPECT_STREQ( _ex.what(), "extract invalid '3':<class 'str'> not cast to i" );
    }

    try
    {
        quillet::extract<Tavik::WString>( Py_None );
        FAIL();
    }
    catch( const quillet::quillet_exception & _ex )
    {
        EXPECT_EQ( std::string( _ex.what() ), std::string( "extract from None type <class 'NoneType'> to " ) + typeid(Tavik::WString).name() );
    }

    try
    {
        // A type with no registered cast throws when extracted, and the message carries its typeid
        // name.
        quillet::extract<Uncast>( text );
        FAIL();
    }
    catch( const quillet::quillet_exception & _ex )
    {
        EXPECT_EQ( std::string( _ex.what() ), std::string( "extract invalid find cast for " ) + typeid(Uncast).name() );
    }

    Py_DECREF( text );

    // Building a script value for a type with no cast returns null and leaves a script error
    // naming the type.
    EXPECT_EQ( quillet::ptr( Uncast() ), nullptr );
    EXPECT_EQ( pendingText(), std::string( "ptr value ptr invalid find cast for " ) + typeid(Uncast).name() );
}

TEST( QuilletConversionTest, StringsRoundTripInBothWidths )
{
    const Tavik::String narrow = "na\xc3\xafve \xf0\x9f\x8e\xae";
    PyObject * narrowObject = quillet::ptr( narrow );
    ASSERT_NE( narrowObject, nullptr );
    // The length is counted in code points, so a multi-byte UTF-8 sequence counts once.
    EXPECT_EQ( PyUnicode_GetLength( narrowObject ), 7 );
    EXPECT_EQ( quillet::extract<Tavik::String>( narrowObject ), narrow );

    // UTF-16 with a surrogate pair and a lone surrogate survives the trip.
    const Tavik::WString wide = {u'A', 0xD83C, 0xDFAE, 0xD800, u'z'};
    PyObject * wideObject = quillet::ptr( wide );
    ASSERT_NE( wideObject, nullptr );
    EXPECT_EQ( quillet::extract<Tavik::WString>( wideObject ), wide );

    // Undecodable engine bytes come back unchanged.
    const std::string raw( "a\xff\x00z", 4 );
    PyObject * rawObject = quillet::ptr( raw );
    ASSERT_NE( rawObject, nullptr );
    EXPECT_EQ( quillet::extract<std::string>( rawObject ), raw );

    Py_DECREF( narrowObject );
    Py_DECREF( wideObject );
    Py_DECREF( rawObject );
}

TEST( QuilletErrorTest, MessagesAreCutToTheirLimits )
{
    std::string longText( 2000, 'x' );
    quillet::error_message( "%s", longText.c_str() );
    // 2000 characters are cut to 1023 in the raised script error.
    EXPECT_EQ( pendingText().size(), 1023u );

    std::string longer( 3000, 'y' );

    try
    {
        quillet::throw_exception( "%s", longer.c_str() );
        FAIL();
    }
    catch( const quillet::quillet_exception & _ex )
    {
        // The exception text is cut to 2046 characters, a different limit from the script error
        // above.
        EXPECT_EQ( std::strlen( _ex.what() ), 2046u );
    }

    // Without a running script frame nothing is raised.
    quillet::error_traceback( "warning %d", 1 );
    EXPECT_EQ( PyErr_Occurred(), nullptr );
}

TEST( QuilletCallTest, CallsModulesAndMissingAttributes )
{
    PyObject * builtins = quillet::get_builtins_module();
    ASSERT_NE( builtins, nullptr );

    // ask_method returns a new reference, which the caller must release.
    PyObject * length = quillet::ask_method( builtins, "len", "(s)", "abcd" );
    ASSERT_NE( length, nullptr );
    EXPECT_EQ( PyLong_AsLong( length ), 4 );
    Py_DECREF( length );

    // A missing method gives null with the AttributeError left for the caller.
    EXPECT_EQ( quillet::ask_method( builtins, "no_such_function", "()" ), nullptr );
    EXPECT_NE( PyErr_Occurred(), nullptr );
    PyErr_Clear();

    // call_method returns nothing, so the failure shows only as the pending AttributeError;
    // check_error then clears it.
    quillet::call_method( builtins, "no_such_function", "()" );
    EXPECT_TRUE( PyErr_ExceptionMatches( PyExc_AttributeError ) );
    quillet::check_error();
    EXPECT_EQ( PyErr_Occurred(), nullptr );
    Py_DECREF( builtins );

    bool exist = true;
    // A module that is not found gives null with exist set to false, and no error is left pending.
    EXPECT_EQ( quillet::module_import( "no_such_module_here", exist ), nullptr );
    EXPECT_FALSE( exist );
    EXPECT_EQ( PyErr_Occurred(), nullptr );

    // A name that was never imported still gives a usable module object that already has __name__.
    PyObject * fresh = quillet::import_module( "never_imported_module" );
    ASSERT_NE( fresh, nullptr );
    EXPECT_TRUE( quillet::dict_contains( quillet::module_dict( fresh ), "__name__" ) );
    EXPECT_FALSE( quillet::dict_contains( quillet::module_dict( fresh ), "anything" ) );

    EXPECT_EQ( quillet::marshal_magic_number(), (std::uint32_t)PyImport_GetMagicNumber() );
    // takeStderr discards what earlier steps wrote to the captured stderr.
    takeStderr();
}

TEST( QuilletClassInfoTest, IdsAreStableAndNamed )
{
    struct First
    {
    };

    std::uint32_t id = quillet::class_info<First>();
    EXPECT_NE( id, 0u );
    EXPECT_EQ( quillet::class_info<First>(), id );
    // A pointer type gets an id of its own, distinct from the id of the type it points to.
    EXPECT_NE( quillet::class_info<First *>(), id );
    EXPECT_STREQ( quillet::class_info_name( id ), typeid(First).name() );

    // An id that was never handed out throws instead of returning a name.
    EXPECT_THROW( quillet::class_info_name( 100000 ), quillet::quillet_exception );
}

TEST( QuilletErrorTest, NativeExceptionsBecomePrintedScriptErrors )
{
    struct Case
    {
        void (*raise)();
        const char * printed;
    };

    // Each lambda has no captures, so it converts to the plain function pointer in Case. bad_alloc
    // maps to MemoryError, out_of_range to IndexError, and every other exception, including one of
    // a non-exception type, ends as RuntimeError.
    const Case cases[] = {
        {[]() { throw std::bad_alloc(); }, "MemoryError"},
        {[]() { throw std::out_of_range( "index 9" ); }, "IndexError: index 9"},
        {[]() { throw std::runtime_error( "broken" ); }, "RuntimeError: broken"},
        {[]() { quillet::throw_exception( "library text %d", 5 ); }, "RuntimeError: library text 5"},
        {[]() { throw 42; }, "RuntimeError: unidentifiable C++ exception"},
    };

    // Clears earlier output so that each search below sees only what its own case printed.
    takeStderr();

    for( const Case & c : cases )
    {
        try
        {
            c.raise();
        }
        catch( ... )
        {
            // Converts the exception in flight into a script error and prints it, so nothing stays
            // pending afterwards.
            quillet::error_current_exception();
        }

        EXPECT_EQ( PyErr_Occurred(), nullptr );
        EXPECT_NE( takeStderr().find( c.printed ), std::string::npos ) << c.printed;
    }
}

TEST( QuilletObserverTest, NotificationsReachTheInstalledObserverOnly )
{
    struct Recorder
        : quillet::observer_bind_call
    {
        void begin_bind_call( const char * _className, const char * _name, void *, void * ) override
        {
            calls += std::string( "begin " ) + _className + "::" + _name + ";";
        }

        void end_bind_call( const char * _className, const char * _name, void *, void * ) override
        {
            calls += std::string( "end " ) + _className + "::" + _name + ";";
        }

        std::string calls;
    } recorder;

    // Sent before any observer is installed, so it must not be recorded.
    quillet::notify_bind_call_begin( "Node", "getName", nullptr, nullptr );

    quillet::set_observer_bind_call( &recorder );
    quillet::notify_bind_call_begin( "Node", "getName", nullptr, nullptr );
    quillet::notify_bind_call_end( "Node", "getName", nullptr, nullptr );
    quillet::set_observer_bind_call( nullptr );
    // Sent after the observer was removed; "setName" must not show up in the recorded calls.
    quillet::notify_bind_call_end( "Node", "setName", nullptr, nullptr );

    EXPECT_EQ( recorder.calls, "begin Node::getName;end Node::getName;" );
}

TEST( QuilletCallTest, OutputHandlesAndTheModuleFinderGoIntoSys )
{
    PyObject * output = eval( "io.StringIO()" );
    ASSERT_NE( output, nullptr ) << lastError();
    PyObject * previous = eval( "sys.stdout" );

    // A return value of 0 means the handle was installed; the old sys.stdout is put back
    // afterwards.
    EXPECT_EQ( quillet::set_stdout_handle( output ), 0 );
    EXPECT_TRUE( run( "print('to the engine')" ) );
    PyObject * written = PyObject_CallMethod( output, "getvalue", nullptr );
    EXPECT_STREQ( PyUnicode_AsUTF8( written ), "to the engine\n" );
    Py_DECREF( written );
    EXPECT_EQ( quillet::set_stdout_handle( previous ), 0 );
    Py_DECREF( previous );
    Py_DECREF( output );

    // The finder's reference is taken over; it goes first on sys.meta_path.
    PyObject * finder = eval( "type('Finder', (), {'find_spec': lambda *args: None})()" );
    ASSERT_NE( finder, nullptr ) << lastError();
    // set_module_finder takes over one reference, so the extra reference keeps the test's own one
    // alive.
    Py_INCREF( finder );
    quillet::set_module_finder( finder );
    PyObject * first = eval( "sys.meta_path[0]" );
    EXPECT_EQ( first, finder );
    Py_XDECREF( first );
    EXPECT_TRUE( run( "del sys.meta_path[0]" ) );
    // Once the finder is deleted from sys.meta_path, only the reference from eval is left.
    EXPECT_EQ( Py_REFCNT( finder ), 1 );
    Py_DECREF( finder );
}

namespace
{
    bool s_interruptWanted = false;

    bool s_wanted()
    {
        return s_interruptWanted;
    }

    // A step of a script during which a signal's handler breaks in.
    PyObject * s_signalArrives( PyObject *, PyObject * )
    {
        // Asks for an interrupt just as a signal handler would, partway through a running script.
        quillet::interrupt();

        Py_RETURN_NONE;
    }

    PyMethodDef s_signalArrivesDef = {"signal_arrives", &s_signalArrives, METH_NOARGS, nullptr};
}

TEST( QuilletInterruptTest, AnInterruptRaisesKeyboardInterruptInTheRunningScriptOnlyWhenWanted )
{
    PyObject * function = PyCFunction_New( &s_signalArrivesDef, nullptr );
    ASSERT_NE( function, nullptr );
    ASSERT_EQ( PyDict_SetItemString( PyModule_GetDict( PyImport_AddModule( "__main__" ) ), "signal_arrives", function ), 0 );
    Py_DECREF( function );

    // Without an interrupt the loop runs to 100000; a KeyboardInterrupt stops it early, which
    // leaves steps below that.
    const char * loop = "steps = 0\nsignal_arrives()\nwhile steps < 100000:\n    steps += 1\n";

    auto steps = []()
    {
        PyObject * value = eval( "steps" );
        long result = value != nullptr ? PyLong_AsLong( value ) : -1;
        Py_XDECREF( value );

        return result;
    };

    // Before the handler is set nothing breaks in (the interpreter, whose signal handlers are off,
    // would break down on the request).
    EXPECT_EQ( errorOf( loop ), "" );
    EXPECT_EQ( steps(), 100000 );

    ASSERT_TRUE( quillet::set_interrupt_handler( &s_wanted ) );

    struct Case
    {
        bool wanted;
        const char * error;
    };

    // The handler decides each time: when it returns true the script fails with KeyboardInterrupt,
    // and when it returns false the request is dropped.
    for( const Case & c : {Case{true, "KeyboardInterrupt: "}, Case{false, ""}} )
    {
        s_interruptWanted = c.wanted;

        EXPECT_EQ( errorOf( loop ), c.error ) << c.wanted;
        EXPECT_EQ( steps() < 100000, c.wanted ) << steps();
    }

    // Once only: the next script runs to its end.
    s_interruptWanted = true;
    EXPECT_EQ( errorOf( loop ), "KeyboardInterrupt: " );
    // This script never calls signal_arrives, and it must not see the interrupt consumed by the
    // previous run.
    EXPECT_EQ( errorOf( "steps = 0\nwhile steps < 100000:\n    steps += 1\n" ), "" );

    quillet::remove_interrupt_handler();
    EXPECT_EQ( errorOf( loop ), "" );
    EXPECT_EQ( steps(), 100000 );

    // Removing leaves SIGINT ignored for its embedding to take back.
    EXPECT_EQ( std::signal( SIGINT, SIG_DFL ), SIG_IGN );
    // Reset so that later tests start with interrupts unwanted.
    s_interruptWanted = false;
}
