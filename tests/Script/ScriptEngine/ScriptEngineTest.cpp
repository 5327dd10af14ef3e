/*
 * Exercises the script engine service: what a script module sees at start-up, the bootstrap and
 * initialise passes over a module list, import failures, calling script callables with built
 * argument tuples, SystemExit inside a callback, and turning script texts into engine const
 * strings. Modules come from paks mounted by the test environment. ModuleList gives one test its
 * own ScriptEngine over a list of module packs while the running service learns the paths so
 * imports succeed. Most checks read either the script state through expectScript or the test
 * logger, which the fixture clears before each test.
 */
#include "Support/Script/ScriptChecks.h"

#include "Script/ScriptEngine/ScriptEngine.h"
#include "Script/ScriptObject/ScriptObject.h"

#include "Support/TestServices.h"

#include "quillet/pyapi.h"
#include "quillet/quillet.h"

#include <gtest/gtest.h>

#include <string>

using namespace DovalineTest;

namespace
{
    // An empty module or initialiser name gives an entry that the engine skips for that step, as
    // the module list test shows.
    Tavik::ScriptModulePack pack( const char * _path, const char * _module, const char * _initializer )
    {
        return Tavik::ScriptModulePack{ScriptEnvironment::cs( _path ), ScriptEnvironment::cs( _module ), ScriptEnvironment::cs( _initializer )};
    }

    // A script service of its own for one module list: the interpreter and the import hook are
    // the running service's, which learns the pak's paths.
    struct ModuleList
    {
        explicit ModuleList( const char * _pak, const Tavik::TVectorScriptModulePack & _packs )
        {
            engine.setServiceProvider( ScriptEnvironment::provider() );

            Tavik::TVectorScriptModulePack paths;

            for( const Tavik::ScriptModulePack & entry : _packs )
            {
                // Only the path is copied for the running service; the module and initialiser stay
                // empty, so that service learns where to look without being handed the modules.
                paths.push_back( Tavik::ScriptModulePack{entry.path, tessel::const_string(), tessel::const_string()} );
            }

            ScriptEnvironment::script()->addModulePath( ScriptEnvironment::cs( _pak ), paths );
            // The private engine keeps the full entries, which its bootstrapModules and
            // initializeModules walk in order.
            engine.addModulePath( ScriptEnvironment::cs( _pak ), _packs );
        }

        Tavik::ScriptEngine engine;
    };

    class ScriptEngineTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Each test starts with an empty log, so logger checks see only its own output.
            ScriptEnvironment::logger().clear();
        }
    };
}

TEST_F( ScriptEngineTest, ScriptsSeeTheEngineModuleAndTheirOutputGoesToTheLog )
{
    // The probe records at import time what a pak module sees; the test reads the recorded values
    // after importing it.
    ASSERT_TRUE( ScriptEnvironment::mountFolderPak( "startup", {{"s/startup_probe.pyz", ScriptEnvironment::module(
        "import sys, gc\n"
        "engine = Tavik\n"
        "version = _PYTHON_VERSION\n"
        "finder = type(sys.meta_path[0]).__name__\n"
        "out = type(sys.stdout).__name__\n"
        "err = type(sys.stderr).__name__\n"
        "collecting = gc.isenabled()\n"
        "optimize = sys.flags.optimize\n" )}} ) );
    // Adds the pak's s/ folder to the script paths so startup_probe can be imported by name.
    ScriptEnvironment::addScripts( "startup", "s/" );

    // Built-ins: a module from a pak reads them without importing anything.
    ASSERT_TRUE( ScriptEnvironment::run( "import startup_probe as p\nimport Tavik" ) ) << ScriptEnvironment::lastError();
    // The probe's Tavik is the same module the test imports, and it already carries engine types
    // such as vec2f and ConstString.
    expectScript( "p.engine is Tavik and hasattr(Tavik, 'vec2f') and hasattr(Tavik, 'ConstString')" );
    // _PYTHON_VERSION equals the version the binding library reports.
    expectScript( "p.version == " + std::to_string( quillet::get_python_version() ) );
    // The first finder on the meta path is the engine's module finder, and standard output and
    // error are the engine's two logger types.
    expectScript( "p.finder == 'ScriptModuleFinder' and p.out == 'ScriptLogger' and p.err == 'ErrorScriptLogger'" );
    // The garbage collector is off and the interpreter runs with optimize level 2.
    expectScript( "p.collecting == False and p.optimize == 2" );
    // The binding library's current module is Tavik.
    EXPECT_EQ( quillet::get_currentmodule(), PyImport_AddModule( "Tavik" ) );
}

TEST_F( ScriptEngineTest, ModuleListImportsAtBootstrapAndInitialisersMustAnswerABool )
{
    // boot_true creates booted in builtins with setdefault, so modules imported after it, and the
    // test's own scripts, can append to it without importing anything. The other modules each give
    // a different initialiser outcome.
    ASSERT_TRUE( ScriptEnvironment::mountZipPak( "boots", {
        {"b/boot_true.pyz", ScriptEnvironment::module( "import builtins\nbuiltins.__dict__.setdefault('booted', []).append(__name__)\ndef init():\n    booted.append('init')\n    return True\n" )},
        {"b/boot_plain.pyz", ScriptEnvironment::module( "booted.append(__name__)\n" )},
        {"b/boot_none.pyz", ScriptEnvironment::module( "def init():\n    pass\n" )},
        {"b/boot_false.pyz", ScriptEnvironment::module( "def init():\n    return False\n" )},
        {"b/boot_number.pyz", ScriptEnvironment::module( "def init():\n    return 1\n" )},
        {"b/boot_raise.pyz", ScriptEnvironment::module( "def init():\n    raise ValueError('no init')\n" )},
        {"b/boot_noinit.pyz", ScriptEnvironment::module( "value = 1\n" )},
        {"b/boot_after.pyz", ScriptEnvironment::module( "value = 2\n" )}} ) );

    {
        // A module without an initialiser is imported at bootstrap and skipped after; an entry
        // without a module is skipped by both.
        ModuleList list( "boots", {pack( "b/", "boot_true", "init" ), pack( "b/", "boot_plain", "" ), pack( "b/", "", "init" )} );

        // Bootstrap only imports: booted holds the two module names and no 'init' yet.
        EXPECT_TRUE( list.engine.bootstrapModules() );
        expectScript( "booted == ['boot_true', 'boot_plain']" );
        // Initialisation calls init of boot_true alone, because boot_plain has no initialiser and
        // the third entry has no module.
        EXPECT_TRUE( list.engine.initializeModules() );
        expectScript( "booted == ['boot_true', 'boot_plain', 'init']" );
    }

    // Pairs a failing module name with the error the engine must log, or with null when the
    // failure must log nothing.
    struct Case
    {
        const char * module;
        const char * message;
    };

    // boot_false answers a valid bool, so its False fails the run without any engine message. None
    // and 1 are not bools, a raise is a failed call, boot_noinit lacks init, and boot_missing is
    // not in the pak.
    const Case cases[] = {
        {"boot_none", "ScriptEngine::initializeModules module boot_none invalid call initializer init need return bool [True|False] but return is 'None'"},
        {"boot_number", "ScriptEngine::initializeModules module boot_number invalid call initializer init need return bool [True|False] but return is '1'"},
        {"boot_raise", "ScriptEngine::initializeModules module boot_raise invalid call initializer init"},
        {"boot_noinit", "ScriptEngine::initializeModules invalid has module boot_noinit initializer init"},
        {"boot_missing", "ScriptEngine::initializeModules invalid import module boot_missing"},
        {"boot_false", nullptr}
    };

    for( const Case & test : cases )
    {
        // The run stops at the failing entry: the one after it is never initialised.
        ModuleList list( "boots", {pack( "b/", test.module, "init" ), pack( "b/", "boot_true", "init" )} );

        // booted is emptied so the check below sees only this round; the run result is not
        // checked.
        ScriptEnvironment::run( "booted.clear()" );
        ScriptEnvironment::logger().clear();

        EXPECT_FALSE( list.engine.initializeModules() ) << test.module;
        // boot_true comes second in each list, so its 'init' would appear only if the run went
        // past the failure.
        expectScript( "'init' not in booted" );

        if( test.message != nullptr )
        {
            EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, test.message ) ) << test.module << "\n" << ScriptEnvironment::logger().text();
        }
        else
        {
            // No ScriptEngine text at all shows that a False answer fails silently.
            EXPECT_EQ( ScriptEnvironment::logger().count( "ScriptEngine::" ), 0u ) << ScriptEnvironment::logger().text();
        }
    }

    ScriptEnvironment::logger().clear();

    ModuleList missing( "boots", {pack( "b/", "boot_missing", "" ), pack( "b/", "boot_after", "" )} );
    // Bootstrap also stops at the first entry it cannot import, naming it in the error.
    EXPECT_FALSE( missing.engine.bootstrapModules() );
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "ScriptEngine::bootstrapModules invalid import module boot_missing" ) );
    // boot_after, listed after the missing module, was never imported, so sys.modules has no entry
    // for it.
    expectScript( "__import__('sys').modules.get('boot_after') is None" );

    // An empty list bootstraps and initialises.
    ModuleList empty( "boots", {} );
    EXPECT_TRUE( empty.engine.bootstrapModules() );
    EXPECT_TRUE( empty.engine.initializeModules() );
}

TEST_F( ScriptEngineTest, AMissingModuleIsAMessageAndAFailingModuleAnError )
{
    // The module's code raises as soon as it is imported; the second argument names its file,
    // raising_module.py, which the traceback then shows.
    ASSERT_TRUE( ScriptEnvironment::mountFolderPak( "imports", {{"i/raising_module.pyz", ScriptEnvironment::module( "raise ValueError('module code failed')\n", "raising_module.py" )}} ) );
    ScriptEnvironment::addScripts( "imports", "i/" );

    // A name no finder knows gives null.
    EXPECT_EQ( ScriptEnvironment::script()->importModule( ScriptEnvironment::cs( "nowhere_module" ) ), nullptr );
    // Python's own text for the missing module is logged at error level.
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "No module named 'nowhere_module'" ) ) << ScriptEnvironment::logger().text();
    // The engine's own note for a missing module is only a message, tagged (not exist), and never
    // an error.
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_MESSAGE, "ScriptEngine: invalid import module 'nowhere_module'(not exist)" ) );
    EXPECT_FALSE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "ScriptEngine: invalid import module 'nowhere_module'" ) );
    ScriptEnvironment::logger().clear();

    // A module that exists but fails while running also gives null.
    EXPECT_EQ( ScriptEnvironment::script()->importModule( ScriptEnvironment::cs( "raising_module" ) ), nullptr );
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "raising_module.py" ) ) << ScriptEnvironment::logger().text();
    EXPECT_NE( ScriptEnvironment::output( Tavik::LM_ERROR ).find( "ValueError: module code failed" ), std::string::npos );
    // This time the engine's note is an error, tagged (script).
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "ScriptEngine: invalid import module 'raising_module'(script)" ) );

    // The standard library is found at the system's place.
    PyObject * colorsys = (PyObject *)ScriptEnvironment::script()->importModule( ScriptEnvironment::cs( "colorsys" ) );
    EXPECT_NE( colorsys, nullptr );
    // importModule returns a reference the caller releases; Py_XDECREF also covers a null result.
    Py_XDECREF( colorsys );
    // Importing from the system library leaves no pending Python error.
    EXPECT_EQ( PyErr_Occurred(), nullptr );
}

TEST_F( ScriptEngineTest, CallablesGetTheirArgumentsAndTheirErrorsGoToTheLog )
{
    Tavik::ScriptServiceInterface * script = ScriptEnvironment::script();

    // record answers the number of its arguments so invokeCallableResult has a value to check;
    // fail always raises; Made is a class used as a callable.
    ASSERT_TRUE( ScriptEnvironment::run(
        "calls = []\n"
        "def record(*args):\n"
        "    calls.append(args)\n"
        "    return len(args)\n"
        "def fail(*args):\n"
        "    raise KeyError('callback broke')\n"
        "class Made:\n"
        "    def __init__(self, value):\n"
        "        self.value = value\n" ) );

    PyObject * record = ScriptEnvironment::eval( "record" );
    PyObject * fail = ScriptEnvironment::eval( "fail" );
    PyObject * made = ScriptEnvironment::eval( "Made" );

    // "()" builds an empty argument tuple.
    script->invokeCallable( Tavik::scriptobject( record ), "()" );
    // The expected list shows how each letter converts: O passes the object, i a signed int (here
    // -3).
    script->invokeCallable( Tavik::scriptobject( record ), "(OiO)", Py_None, -3, Py_True );
    script->invokeCallable( Tavik::scriptobject( record ), "(IIO)", 4000000000u, 65u, Py_False );
    // The float values are exact in binary, so the script's equality check can be exact.
    script->invokeCallable( Tavik::scriptobject( record ), "(Iffff)", 1u, 0.5, 1.5, -2.0, 4.0 );
    expectScript( "calls == [(), (None, -3, True), (4000000000, 65, False), (1, 0.5, 1.5, -2.0, 4.0)]" );

    // Two arguments, so record answers 2; the result is a reference the test releases.
    PyObject * result = (PyObject *)script->invokeCallableResult( Tavik::scriptobject( record ), "(ii)", 1, 2 );
    ASSERT_NE( result, nullptr );
    EXPECT_EQ( PyLong_AsLong( result ), 2 );
    Py_DECREF( result );

    // A class is a callable too.
    PyObject * object = (PyObject *)script->invokeCallableResult( Tavik::scriptobject( made ), "(i)", 9 );
    ASSERT_NE( object, nullptr );
    // Made(9) was built: the instance has value.
    EXPECT_EQ( PyObject_HasAttrString( object, "value" ), 1 );
    Py_DECREF( object );

    // A raising callable: its traceback in the log at error level, no error left behind.
    ScriptEnvironment::logger().clear();
    // The raised KeyError is logged with its traceback and cleared, so no Python error is pending
    // afterwards.
    script->invokeCallable( Tavik::scriptobject( fail ), "(i)", 1 );
    EXPECT_EQ( PyErr_Occurred(), nullptr );
    // The result form gives null for a raising callable and clears the error as well.
    EXPECT_EQ( script->invokeCallableResult( Tavik::scriptobject( fail ), "()" ), nullptr );
    EXPECT_EQ( PyErr_Occurred(), nullptr );
    std::string errors = ScriptEnvironment::output( Tavik::LM_ERROR );
    std::size_t first = errors.find( "KeyError: 'callback broke'" );
    ASSERT_NE( first, std::string::npos ) << errors;
    // Searching again after the first hit finds a second KeyError text, one per failing call.
    EXPECT_NE( errors.find( "KeyError: 'callback broke'", first + 1 ), std::string::npos );
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "Traceback (most recent call last)" ) );

    // A later callback still runs.
    script->invokeCallable( Tavik::scriptobject( record ), "(i)", 5 );
    expectScript( "calls[-1] == (5,)" );

    // A module's function by name; a missing one leaves no error for the next call.
    PyObject * module = PyImport_AddModule( "__main__" );
    // The function found in the namespace of __main__ is the same object as record; the test
    // releases the reference it got.
    PyObject * found = (PyObject *)script->getModuleFunction( Tavik::scriptobject( module ), "record" );
    EXPECT_EQ( found, record );
    Py_XDECREF( found );
    // A missing name gives null and leaves no pending error.
    EXPECT_EQ( script->getModuleFunction( Tavik::scriptobject( module ), "no_such_function" ), nullptr );
    EXPECT_EQ( PyErr_Occurred(), nullptr );

    // Releases the references taken by eval.
    Py_DECREF( record );
    Py_DECREF( fail );
    Py_DECREF( made );
}

TEST_F( ScriptEngineTest, SystemExitInACallbackAsksTheApplicationToQuit )
{
    // leave raises SystemExit with a code; after is filled later to show scripts still run.
    ASSERT_TRUE( ScriptEnvironment::run( "def leave():\n    raise SystemExit(3)\nafter = []\n" ) );

    PyObject * leave = ScriptEnvironment::eval( "leave" );
    // Counts the stop requests the test platform has received so far.
    int stops = ScriptEnvironment::platformStops();

    // The process goes on: the main loop is asked to end, so the shut-down runs in order.
    ScriptEnvironment::script()->invokeCallable( Tavik::scriptobject( leave ), "()" );

    // The exit became exactly one stop request.
    EXPECT_EQ( ScriptEnvironment::platformStops(), stops + 1 );
    EXPECT_EQ( PyErr_Occurred(), nullptr );
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_MESSAGE, "ScriptEngine: a script raised SystemExit, the application quits" ) );

    // The interpreter still runs scripts after the SystemExit.
    EXPECT_TRUE( ScriptEnvironment::run( "after.append(1)" ) );
    expectScript( "after == [1]" );

    Py_DECREF( leave );
}

TEST_F( ScriptEngineTest, StringizeBorrowsScriptTextsThatMergeWithEngineNames )
{
    Tavik::ScriptServiceInterface * script = ScriptEnvironment::script();

    // Holds a str, a bytes, an empty str, a non-ASCII str, an int and None; the first four
    // stringize and the last two do not.
    PyObject * texts = ScriptEnvironment::eval( "('Sprite', b'Sprite', '', 'na\\u00efve', 5, None)" );
    ASSERT_NE( texts, nullptr );

    tessel::const_string fromStr;
    tessel::const_string fromBytes;
    tessel::const_string empty = ScriptEnvironment::cs( "unchanged" );
    tessel::const_string wide;

    EXPECT_TRUE( script->stringize( Tavik::scriptobject( PyTuple_GET_ITEM( texts, 0 ) ), fromStr ) );
    EXPECT_TRUE( script->stringize( Tavik::scriptobject( PyTuple_GET_ITEM( texts, 1 ) ), fromBytes ) );
    // empty starts with text, so the check below shows stringize overwrites it with the empty
    // string.
    EXPECT_TRUE( script->stringize( Tavik::scriptobject( PyTuple_GET_ITEM( texts, 2 ) ), empty ) );
    EXPECT_TRUE( script->stringize( Tavik::scriptobject( PyTuple_GET_ITEM( texts, 3 ) ), wide ) );

    // The engine's own hash: equal to, and merging with, engine names of the same text.
    tessel::const_string engine = ScriptEnvironment::cs( "Sprite" );
    EXPECT_TRUE( fromStr == engine );
    // Bytes with the same text give an equal const string.
    EXPECT_TRUE( fromBytes == fromStr );
    // The hash is the engine's own for "Sprite" over its six bytes.
    EXPECT_EQ( fromStr.hash(), tessel::const_string_holder::make_hash( "Sprite", 6 ) );
    EXPECT_EQ( empty.size(), 0u );
    // An empty text has size 0 and hash 0.
    EXPECT_EQ( empty.hash(), 0 );
    // The non-ASCII text is stored as UTF-8: U+00EF becomes the two bytes C3 AF.
    EXPECT_STREQ( wide.c_str(), "na\xc3\xafve" );

    tessel::const_string kept = ScriptEnvironment::cs( "kept" );
    ScriptEnvironment::logger().clear();

    // An int and None are refused; kept stays unchanged and each value's representation is logged
    // at error level.
    EXPECT_FALSE( script->stringize( Tavik::scriptobject( PyTuple_GET_ITEM( texts, 4 ) ), kept ) );
    EXPECT_FALSE( script->stringize( Tavik::scriptobject( PyTuple_GET_ITEM( texts, 5 ) ), kept ) );
    EXPECT_STREQ( kept.c_str(), "kept" );
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "ScriptEngine::stringize invalid stringize object 5" ) );
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "ScriptEngine::stringize invalid stringize object None" ) );

    // The const string keeps its text after the script's last reference went.
    Py_DECREF( texts );
    EXPECT_STREQ( fromStr.c_str(), "Sprite" );
}
