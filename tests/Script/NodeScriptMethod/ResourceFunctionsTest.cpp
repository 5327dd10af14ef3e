/*
 * Tests the resource script functions parseXml, loadResourcePak, hasResource,
 * directResourceCompile, directResourceRelease and getResourceReference. SetUp defines a Handler
 * class in __main__ whose begin, attr and end methods record the parse events, then clears the
 * log. Tests mount in-memory paks, call the functions from script, and compare the recorded
 * events, return values and error lines.
 */
#include "Support/Script/ScriptChecks.h"

#include <gtest/gtest.h>

using namespace DovalineTest;

namespace
{
    class ResourceFunctionsTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ScriptEnvironment::provider();
            ASSERT_TRUE( ScriptEnvironment::run(
                "from Tavik import *\n"
                "class Handler:\n"
                "    def __init__(self):\n"
                "        self.events = []\n"
                "    def begin(self, name):\n"
                "        self.events.append(('begin', name))\n"
                "    def attr(self, attributes):\n"
                "        self.events.append(('attr', dict(attributes)))\n"
                "    def end(self):\n"
                "        self.events.append(('end',))\n" ) );
            ScriptEnvironment::logger().clear();
        }
    };
}

TEST_F( ResourceFunctionsTest, ParseXmlHandsTheTagsToTheHandler )
{
    // The attribute holds the entity &amp;, which should reach the handler as a plain '&'.
    std::string text = "<?xml version=\"1.0\"?><a x=\"1&amp;2\"><b /></a>";

    // bom.xml is the same text preceded by a UTF-8 byte order mark. broken.xml ends inside an
    // unclosed tag.
    ASSERT_TRUE( ScriptEnvironment::mountFolderPak( "XmlPak", {{"plain.xml", text}, {"bom.xml", "\xEF\xBB\xBF" + text}, {"broken.xml", "<a x=\"1\"><b"}} ) );

    const char * expected = "[('begin', 'a'), ('attr', {'x': '1&2'}), ('begin', 'b'), ('end',), ('end',)]";

    for( const char * file : {"plain.xml", "bom.xml"} )
    {
        ASSERT_TRUE( ScriptEnvironment::run( std::string( "h = Handler()\nr = parseXml('', 'XmlPak/" ) + file + "', h)\n" ) );
        // Attribute keys are converted with str, so the comparison does not depend on the key type
        // the parser returns.
        expectScript( std::string( "r is True and [(e[0], {str(k): v for k, v in e[1].items()}) if e[0] == 'attr' else e for e in h.events] == " ) + expected );
    }

    // Malformed text still reads as done: the handler saw what could be read.
    ASSERT_TRUE( ScriptEnvironment::run( "h = Handler()\nr = parseXml('', 'XmlPak/broken.xml', h)\n" ) );
    // Parsing broken.xml still returns True, and the handler has already seen the opening 'a' tag.
    expectScript( "r is True and h.events[0] == ('begin', 'a')" );

    // Only a file that cannot be found answers False.
    expectScript( "parseXml('', 'XmlPak/missing.xml', Handler()) is False" );
}

TEST_F( ResourceFunctionsTest, PaksComeOnlyFromMountedGroupsAndMissingResourcesAreSaid )
{
    // A file group that is not mounted makes loadResourcePak answer False and log the group name.
    expectScript( "loadResourcePak('nogroup', 'Pak', 'dir', 'pak/', '') is False" );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "Tavik.loadResourcePak invalid found file group nogroup" ) );

    // Each function answers False for an unknown resource. The compile and release functions log
    // their own "not found" errors.
    expectScript( "hasResource('nope') is False and directResourceCompile('nope') is False and directResourceRelease('nope') is False" );
    std::string logged = ScriptEnvironment::output( Tavik::LM_ERROR );
    EXPECT_NE( std::string::npos, logged.find( "directResourceCompile: not found resource 'nope'" ) );
    EXPECT_NE( std::string::npos, logged.find( "directResourceRelease: not found resource 'nope'" ) );

    // getResourceReference answers None for a missing resource and logs its name.
    expectScript( "getResourceReference('nope') is None" );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "Tavik.getResourceReference: not exist resource nope" ) );
}
