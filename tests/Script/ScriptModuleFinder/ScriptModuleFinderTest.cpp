/*
 * Tests that the script engine imports compiled .pyz modules and packages from folder and zip paks
 * added as script paths. It checks that a plain module wins over a package of the same name, and
 * that damaged files fail with a logged reason as ordinary import errors. It also checks that
 * names which cannot form a path within the pak's limit are refused, that import cycles load each
 * module once, and that the older find_module/load_module protocol still works. The helpers build
 * damaged payloads byte by byte. The fixture clears the shared logger before each test, so each
 * log check sees only that test's messages.
 */
#include "Support/Script/ScriptChecks.h"

#include "pyz-compile/PyzCompiler.h"

#include "quillet/pyapi.h"

#include <gtest/gtest.h>

#include <string>

using namespace DovalineTest;

namespace
{
    // Compiles the expression into a payload through PyzCompiler. On failure the test fails with
    // the compiler's error text, and whatever is in bytes is still returned.
    std::string payload( const std::string & _expression )
    {
        std::string bytes;
        std::string error;
        EXPECT_TRUE( PyzCompiler::makePayload( _expression, bytes, error ) ) << error;

        return bytes;
    }

    // Writes the value as four little-endian bytes, low byte first: 0x01020304 becomes 04 03 02
    // 01.
    std::string u32( std::uint32_t _value )
    {
        std::string bytes;

        // The shifts run 0, 8, 16, 24, so exactly four bytes are appended.
        for( int shift = 0; shift != 32; shift += 8 )
        {
            bytes.push_back( (char)((_value >> shift) & 0xFF) );
        }

        return bytes;
    }

    class ScriptModuleFinderTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ScriptEnvironment::logger().clear();
        }

        // Imports the module through the engine: a new reference or null.
        PyObject * import( const char * _name )
        {
            return (PyObject *)ScriptEnvironment::script()->importModule( ScriptEnvironment::cs( _name ) );
        }
    };
}

// Each pass uses its own pak and top package name ("dd" for folders, "zz" for zip). Otherwise the
// second pass would get the modules Python already cached from the first instead of loading them.
TEST_F( ScriptModuleFinderTest, ModulesAndPackagesFromFolderAndZipPaks )
{
    for( bool zip : {false, true} )
    {
        std::string pak = zip == true ? "zipmods" : "dirmods";
        std::string top = zip == true ? "zz" : "dd";

        ScriptEnvironment::Files files = {
            {"scripts/" + top + "/__init__.pyz", ScriptEnvironment::module( "value = 'package'\n" )},
            {"scripts/" + top + "/b.pyz", ScriptEnvironment::module( "value = 'plain ' + __name__\n" )},
            {"scripts/" + top + "/b/__init__.pyz", ScriptEnvironment::module( "value = 'package b'\n" )},
            {"scripts/" + top + "/only/__init__.pyz", ScriptEnvironment::module( "value = 'only package'\n" )},
            {"scripts/" + top + "/only/leaf.pyz", ScriptEnvironment::module( "from . import sibling\nvalue = sibling.value + 1\n" )},
            {"scripts/" + top + "/only/sibling.pyz", ScriptEnvironment::module( "value = 41\n" )},
            {"scripts/" + top + "/source.py", "value = 'source'\n"}
        };

        // With the "scripts/" prefix added, the dotted name "dd.only.leaf" is looked up as
        // scripts/dd/only/leaf.pyz in the pak.
        ASSERT_TRUE( zip == true ? ScriptEnvironment::mountZipPak( pak, files ) : ScriptEnvironment::mountFolderPak( pak, files ) );
        ScriptEnvironment::addScripts( pak, "scripts/" );

        // Both a/b.pyz and a/b/__init__.pyz: the plain module, which is no package.
        std::string t = top;
        EXPECT_TRUE( ScriptEnvironment::run( "import " + t + ".b, " + t + ".only.leaf\n" ) ) << ScriptEnvironment::lastError();
        // __name__ is the full dotted name, so the value reads, for example, 'plain dd.b'.
        expectScript( t + ".b.value == 'plain " + t + ".b'" );
        expectScript( "not hasattr(" + t + ".b, '__path__')" );
        // A package's __path__ holds its dotted name, not a file path.
        expectScript( t + ".only.__path__ == ['" + t + ".only']" );
        // leaf's relative import reaches only/sibling.pyz: 41 + 1 gives 42.
        expectScript( t + ".only.leaf.value == 42" );
        expectScript( t + ".__path__ == ['" + t + "']" );

        // Plain sources in a pak are never looked up.
        PyObject * source = import( (t + ".source").c_str() );
        EXPECT_EQ( source, nullptr );
        // A missing module is logged as a message by the engine, while the ModuleNotFoundError
        // itself is logged as an error.
        EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_MESSAGE, "ScriptEngine: invalid import module '" + t + ".source'(not exist)" ) );
        EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "ModuleNotFoundError" ) ) << ScriptEnvironment::logger().text();
        // Cleared so the zip pass checks its own log lines only.
        ScriptEnvironment::logger().clear();
    }
}

// order1 holds a plain ordera and is added first. order2 holds a package ordera, a package orderb
// under s/ and a plain orderb under t/.
TEST_F( ScriptModuleFinderTest, APackageOfALaterPakWinsOnlyWithoutAPlainModuleAnywhere )
{
    ASSERT_TRUE( ScriptEnvironment::mountFolderPak( "order1", {{"s/ordera.pyz", ScriptEnvironment::module( "value = 1\n" )}} ) );
    ASSERT_TRUE( ScriptEnvironment::mountFolderPak( "order2", {{"s/ordera/__init__.pyz", ScriptEnvironment::module( "value = 2\n" )}, {"s/orderb/__init__.pyz", ScriptEnvironment::module( "value = 3\n" )}, {"t/orderb.pyz", ScriptEnvironment::module( "value = 4\n" )}} ) );
    ScriptEnvironment::addScripts( "order1", "s/" );

    Tavik::TVectorScriptModulePack packs;
    // Each pack names a prefix; the two other fields stay empty here.
    packs.push_back( Tavik::ScriptModulePack{ScriptEnvironment::cs( "s/" ), tessel::const_string(), tessel::const_string()} );
    packs.push_back( Tavik::ScriptModulePack{ScriptEnvironment::cs( "t/" ), tessel::const_string(), tessel::const_string()} );
    ScriptEnvironment::script()->addModulePath( ScriptEnvironment::cs( "order2" ), packs );

    EXPECT_TRUE( ScriptEnvironment::run( "import ordera, orderb" ) ) << ScriptEnvironment::lastError();
    // The plain ordera of the earlier pak beats the package of the later one.
    expectScript( "ordera.value == 1" );
    // Within one pak too, the plain form under every prefix comes before any package form.
    expectScript( "orderb.value == 4" );
}

TEST_F( ScriptModuleFinderTest, DamagedModulesFailTheirImportWithTheirReason )
{
    // The running interpreter's marshal magic, which the wrong-magic message must name.
    std::uint32_t magic = quillet::marshal_magic_number();

    // Takes a valid payload, drops its first 8 bytes and puts in front a magic other than the
    // interpreter's plus a zero word.
    std::string wrongMagic = PyzCompiler::makeFile( u32( 62211 ) + u32( 0 ) + payload( "compile('x = 1', 'm', 'exec')" ).substr( 8 ) );
    // Valid marshal data, but of a list, not a code object.
    std::string notCode = PyzCompiler::makeFile( payload( "[1, 2, 3]" ) );
    // The right magic, followed by bytes that do not unmarshal.
    std::string badMarshal = PyzCompiler::makeFile( u32( magic ) + u32( 0 ) + std::string( "\xff\xfe garbage", 10 ) );
    std::string good = ScriptEnvironment::module( "value = 7\n" );

    // Sizes that claim more than the file or a sane module, a cut stream, a payload too short.
    std::string huge = u32( 0xFFFFFFF0u ) + good.substr( 4 );
    // Keeps the first 4 bytes and replaces the next 4 with 0x7FFFFFFF, leaving the rest of the
    // file as it was.
    std::string lying = good.substr( 0, 4 ) + u32( 0x7FFFFFFFu ) + good.substr( 8 );
    // Drops the last 6 bytes of a good file.
    std::string cut = good.substr( 0, good.size() - 6 );
    std::string shortPayload = PyzCompiler::makeFile( std::string( "\xa7\r\r", 3 ) );
    // Only the first 5 bytes of a good file.
    std::string header = good.substr( 0, 5 );

    ASSERT_TRUE( ScriptEnvironment::mountFolderPak( "damaged", {
        {"m/wrongmagic.pyz", wrongMagic},
        {"m/empty.pyz", ""},
        {"m/notcode.pyz", notCode},
        {"m/badmarshal.pyz", badMarshal},
        {"m/huge.pyz", huge},
        {"m/lying.pyz", lying},
        {"m/cut.pyz", cut},
        {"m/shortpayload.pyz", shortPayload},
        {"m/header.pyz", header},
        {"m/good.pyz", good}} ) );
    ScriptEnvironment::addScripts( "damaged", "m/" );

    // Each case pairs a module name with the exact error line its failed load must log.
    struct Case
    {
        const char * name;
        std::string message;
    };

    const Case cases[] = {
        {"wrongmagic", "ScriptModuleLoaderCode::unmarshal_code_ wrongmagic invalid magic 62211 need " + std::to_string( magic )},
        {"empty", "ScriptModuleLoaderCode::unmarshal_code_ empty zero size"},
        {"notcode", "ScriptModuleLoaderCode::unmarshal_code_ notcode marshal get object not code"},
        {"badmarshal", "ScriptModuleLoaderCode::unmarshal_code_ badmarshal invalid marshal get object"},
        {"huge", "ScriptModuleLoaderCode::unmarshal_code_ huge uncompress failed"},
        {"lying", "ScriptModuleLoaderCode::unmarshal_code_ lying uncompress failed"},
        {"cut", "ScriptModuleLoaderCode::unmarshal_code_ cut uncompress failed"},
        {"shortpayload", "ScriptModuleLoaderCode::unmarshal_code_ shortpayload uncompress failed"},
        {"header", "ScriptModuleLoaderCode::unmarshal_code_ header uncompress failed"}
    };

    for( const Case & test : cases )
    {
        // Cleared per case, so one case's messages cannot satisfy the next.
        ScriptEnvironment::logger().clear();

        EXPECT_EQ( import( test.name ), nullptr ) << test.name;
        EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, test.message ) ) << test.name << "\n" << ScriptEnvironment::logger().text();

        // A file that does not load is an import error, never a system error.
        EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_MESSAGE, std::string( "ScriptEngine: invalid import module '" ) + test.name + "'(not exist)" ) ) << test.name << "\n" << ScriptEnvironment::logger().text();
        EXPECT_FALSE( ScriptEnvironment::logger().contains( "SystemError" ) ) << test.name;
        // The failed import leaves no Python error indicator set.
        EXPECT_EQ( PyErr_Occurred(), nullptr );
    }

    // A good module of the same pak still imports after all the failures; the new reference is
    // released.
    PyObject * module = import( "good" );
    ASSERT_NE( module, nullptr );
    Py_DECREF( module );
}

TEST_F( ScriptModuleFinderTest, NamesThatCannotBeAPathOfThePakAreNotLookedUp )
{
    // 240 characters plus the slash make a 241-character prefix. With "fits.pyz" the path is 249
    // characters. With "toolongname_for_this_prefix.pyz" (31 characters) it is 272, past the 259
    // limit.
    std::string prefix( 240, 'p' );
    prefix += "/";

    ASSERT_TRUE( ScriptEnvironment::mountZipPak( "longpaths", {
        {prefix + "fits.pyz", ScriptEnvironment::module( "value = 1\n" )},
        {prefix + "toolongname_for_this_prefix.pyz", ScriptEnvironment::module( "value = 2\n" )},
        {"s/x/__init__.pyz", ScriptEnvironment::module( "" )},
        {"s/x/y.pyz", ScriptEnvironment::module( "value = 4\n" )}} ) );
    ScriptEnvironment::addScripts( "longpaths", prefix );
    ScriptEnvironment::addScripts( "longpaths", "s/" );

    EXPECT_TRUE( ScriptEnvironment::run( "import fits" ) ) << ScriptEnvironment::lastError();

    // Prefix and name together pass 259 characters: no file of the pak, even though the zip
    // holds one under that long name.
    EXPECT_NE( ScriptEnvironment::errorOf( "import toolongname_for_this_prefix" ).find( "ModuleNotFoundError" ), std::string::npos );

    // A prefix that does not fit is never dropped from the path: that would name the file of
    // the same name at the pak's root.
    ASSERT_TRUE( ScriptEnvironment::mountZipPak( "longroot", {{"rootmod.pyz", ScriptEnvironment::module( "value = 5\n" )}} ) );
    // This prefix alone is 263 characters, over the limit before any name is added.
    ScriptEnvironment::addScripts( "longroot", std::string( 262, 'q' ) + "/" );
    EXPECT_NE( ScriptEnvironment::errorOf( "import rootmod" ).find( "ModuleNotFoundError" ), std::string::npos );

    // A name is dotted words only: a slash or an empty part never becomes a path.
    EXPECT_NE( ScriptEnvironment::errorOf( "import importlib\nimportlib.import_module('x/y')" ).find( "ModuleNotFoundError" ), std::string::npos );
    // Only some error is required here, not a particular type.
    EXPECT_NE( ScriptEnvironment::errorOf( "__import__('x..y')" ).find( "Error" ), std::string::npos );
    // A 300-character name is past the limit with no prefix at all.
    EXPECT_NE( ScriptEnvironment::errorOf( "import " + std::string( 300, 'n' ) ).find( "ModuleNotFoundError" ), std::string::npos );
    // After all the refused names, a normal package import from the same pak still works.
    EXPECT_TRUE( ScriptEnvironment::run( "import x.y\ncheck(x.y.value == 4)" ) ) << ScriptEnvironment::lastError();
}

// While selfish runs, its own import returns the partly built module, which has no loaded yet, so
// loaded becomes 0 + 1. pong gets the partly built ping but reads ping.name only when other() is
// called, after ping has finished.
TEST_F( ScriptModuleFinderTest, ModulesThatImportThemselvesOrEachOtherLoadOnce )
{
    ASSERT_TRUE( ScriptEnvironment::mountZipPak( "loops", {
        {"selfish.pyz", ScriptEnvironment::module( "import selfish\nloaded = getattr(selfish, 'loaded', 0) + 1\n" )},
        {"ping.pyz", ScriptEnvironment::module( "import pong\nname = 'ping'\n" )},
        {"pong.pyz", ScriptEnvironment::module( "import ping\nname = 'pong'\ndef other():\n    return ping.name\n" )}} ) );
    // An empty prefix looks modules up at the pak's root.
    ScriptEnvironment::addScripts( "loops", "" );

    EXPECT_TRUE( ScriptEnvironment::run( "import selfish, ping, pong" ) ) << ScriptEnvironment::lastError();
    expectScript( "selfish.loaded == 1 and pong.other() == 'ping'" );
}

TEST_F( ScriptModuleFinderTest, TheOlderProtocolStaysForScripts )
{
    ASSERT_TRUE( ScriptEnvironment::mountFolderPak( "older", {{"o/oldstyle.pyz", ScriptEnvironment::module( "value = 5\n" )}, {"o/oldpkg/__init__.pyz", ScriptEnvironment::module( "value = 6\n" )}} ) );
    ScriptEnvironment::addScripts( "older", "o/" );

    // The finder must be first in sys.meta_path, ahead of Python's own finders. find_module
    // returns the finder itself for a known name and None otherwise. A package loaded this way
    // gets its dotted name as __path__.
    EXPECT_TRUE( ScriptEnvironment::run(
        "import sys\n"
        "finder = sys.meta_path[0]\n"
        "check(type(finder).__name__ == 'ScriptModuleFinder')\n"
        "check(finder.find_module('missing_module', None) is None)\n"
        "check(finder.find_module('oldstyle', None) is finder)\n"
        "old = finder.load_module('oldstyle')\n"
        "check(old.value == 5 and sys.modules['oldstyle'] is old)\n"
        "check(finder.find_module('oldpkg', None) is finder)\n"
        "pkg = finder.load_module('oldpkg')\n"
        "check(pkg.__path__ == ['oldpkg'] and pkg.value == 6)\n" ) ) << ScriptEnvironment::lastError();

    // Without a find_module first, or for another name: an import error.
    EXPECT_NE( ScriptEnvironment::errorOf( "finder.load_module('oldstyle')" ).find( "ImportError" ), std::string::npos );
    // finder is still defined from the earlier run, because the scripts share the "__main__"
    // namespace.
    EXPECT_NE( ScriptEnvironment::errorOf( "finder.find_module('oldstyle', None)\nfinder.load_module('other')" ).find( "ImportError" ), std::string::npos );
}
