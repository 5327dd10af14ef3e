/*
 * Checks the script-side Consts names and the ConstString type. It covers each name's type, text
 * and equality with str and bytes, hashing next to str keys, the engine's ordering, and the errors
 * raised by other operand types. A small module, ConstsTest, is bound once per process and passes
 * const strings across the boundary in both directions. That lets the tests confirm that a
 * script's str, bytes or Consts value reaches C++ as the same engine name.
 */
#include "Support/Script/ScriptChecks.h"

#include "Foundation/tessel/const_string.h"

#include "quillet/function_adapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace DovalineTest;

namespace
{
    // The names Consts must expose. The ordering test compares them against dir(Consts), so Consts
    // may have no other public names.
    const char * const s_names[] = {
        "Main", "Scene", "Node", "Layer2D", "TextField", "Sprite", "ParticleEmitter", "HotSpot", "Movie", "Point",
        "Video", "Animation", "Window", "HotSpotImage", "WhitePixel", "AccountEnumerator", "DefaultAccountID", "SelectAccountID", "Account"
    };

    // Its result reaches scripts as a ConstString, which shows that returned names cross back in
    // that type.
    tessel::const_string echoName( const tessel::const_string & _name )
    {
        return _name;
    }

    bool isEngineSprite( const tessel::const_string & _name )
    {
        return _name == ScriptEnvironment::cs( "Sprite" );
    }

    void bind()
    {
        // The guard stops the functions from being bound twice, since SetUp runs before every test
        // in the process.
        static bool bound = false;

        if( bound == true )
        {
            return;
        }

        bound = true;

        // PyImport_AddModule returns a borrowed reference, so it is not released here.
        PyObject * module = PyImport_AddModule( "ConstsTest" );
        quillet::def_function( "echoName", &echoName, module );
        quillet::def_function( "isEngineSprite", &isEngineSprite, module );
    }

    class ConstsScriptApiTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ScriptEnvironment::provider();
            bind();
            ASSERT_TRUE( ScriptEnvironment::run( "import ConstsTest\nfrom Tavik import Consts, ConstString" ) ) << ScriptEnvironment::lastError();
            // The log is cleared after setup so that each test sees only its own messages.
            ScriptEnvironment::logger().clear();
        }
    };
}

TEST_F( ConstsScriptApiTest, ConstsHoldTheSharedNamesAsConstStrings )
{
    for( const char * name : s_names )
    {
        std::string n = name;
        expectScript( "isinstance(Consts." + n + ", ConstString)" );
        expectScript( "repr(Consts." + n + ") == '" + n + "' and str(Consts." + n + ") == '" + n + "'" );
        expectScript( "Consts." + n + " == '" + n + "' and Consts." + n + " == b'" + n + "'" );
    }

    expectScript( "Consts.Scene != 'Sprite' and not (Consts.Scene != 'Scene')" );

    // They are the engine's names: a script passes them where the engine wants a name.
    expectScript( "ConstsTest.isEngineSprite(Consts.Sprite) and ConstsTest.isEngineSprite('Sprite') and ConstsTest.isEngineSprite(b'Sprite')" );
    expectScript( "not ConstsTest.isEngineSprite(Consts.Scene)" );
    expectScript( "isinstance(ConstsTest.echoName('hero'), ConstString) and ConstsTest.echoName('hero') == 'hero'" );

    expectRaises( "Tavik.ConstsScriptMethod()", "scope ConstsScriptMethod not support 'new_interface'" );
}

TEST_F( ConstsScriptApiTest, HashesAsTheEqualStrAndOrdersByTheEngineHash )
{
    expectScript( "hash(Consts.Main) == hash('Main') == hash(b'Main')" );
    expectScript( "{'Main': 1}[Consts.Main] == 1 and {Consts.Main: 2}['Main'] == 2" );
    // The three routes to the same name collapse into one set element, so hash and equality agree
    // across ConstString and str.
    expectScript( "len({Consts.Node, ConstsTest.echoName('Node'), 'Node'}) == 1" );

    // The engine's order: by hash as unsigned, then by text; not alphabetical.
    std::vector<std::pair<std::uint32_t, std::string>> order;

    for( const char * name : s_names )
    {
        // The hash is cast to unsigned 32 bits so that the pair sort matches the engine's unsigned
        // order, with the text breaking ties.
        order.emplace_back( (std::uint32_t)tessel::const_string_holder::make_hash( name, std::strlen( name ) ), name );
    }

    std::sort( order.begin(), order.end() );

    std::string expected = "[";

    for( const std::pair<std::uint32_t, std::string> & entry : order )
    {
        expected += "'" + entry.second + "', ";
    }

    expected += "]";

    // Gathers the public attributes of Consts and sorts them with ConstString's own comparisons.
    ASSERT_TRUE( ScriptEnvironment::run( "names = [getattr(Consts, n) for n in dir(Consts) if not n.startswith('_')]\nordered = [str(n) for n in sorted(names)]" ) ) << ScriptEnvironment::lastError();
    expectScript( "ordered == " + expected );
    // Shows that, for this set, the engine order differs from plain text order.
    expectScript( "ordered != sorted(ordered)" );

    expectScript( "(Consts.Main < Consts.Scene) == (not (Consts.Main >= Consts.Scene))" );
    expectScript( "Consts.Main <= 'Main' and Consts.Main >= b'Main' and not (Consts.Main < 'Main') and not (Consts.Main > 'Main')" );
}

TEST_F( ConstsScriptApiTest, OtherOperandsRaiseTheExtractionError )
{
    // A non-string operand raises from extraction, whether it appears in a comparison or as a
    // bound function's argument.
    expectRaises( "Consts.Main == 5", "extract from 5 type <class 'int'> to" );
    expectRaises( "Consts.Main < None", "extract from None type <class 'NoneType'> to" );
    expectRaises( "ConstsTest.echoName(7)", "extract from 7 type <class 'int'> to" );
}
