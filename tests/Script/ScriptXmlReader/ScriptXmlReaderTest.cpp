/*
 * Tests parseXmlText, which walks a NUL-terminated text and calls a Python handler's begin, attr
 * and end for each tag. The events helper evaluates a handler expression, copies the text with a
 * terminating NUL, parses it and joins the handler's journal into one line. The fixture defines
 * three handler classes in "__main__" before each test: one that records everything, one without
 * attr, and one whose begin raises. The tests cover event order, entity and character references,
 * skipped declarations and CDATA with their warnings, broken handlers and the attribute cap.
 */
#include "Support/Script/ScriptChecks.h"

#include "Script/ScriptXmlReader/ScriptXmlReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DovalineTest;

namespace
{
    // The events a handler receives for the text, as "begin a", "attr {...}", "end".
    std::string events( const std::string & _text, const char * _handler = "Handler()" )
    {
        // A new reference, or null with the error text reported; it is released before returning.
        PyObject * handler = ScriptEnvironment::eval( _handler );
        EXPECT_NE( handler, nullptr ) << ScriptEnvironment::lastError();

        // parseXmlText takes a bare pointer and needs the NUL to know where the text ends.
        std::vector<char> text( _text.begin(), _text.end() );
        text.push_back( '\0' );

        Tavik::ScriptXmlContext context{ScriptEnvironment::provider(), handler};
        Tavik::parseXmlText( context, text.data() );

        PyObject * journal = PyObject_GetAttrString( handler, "journal" );
        // Without a journal the result is the empty string, not a failure.
        PyObject * joined = journal != nullptr ? PyUnicode_Join( PyUnicode_FromString( " | " ), journal ) : nullptr;

        std::string result = joined != nullptr ? PyUnicode_AsUTF8( joined ) : "";

        Py_XDECREF( joined );
        Py_XDECREF( journal );
        Py_XDECREF( handler );
        // Clears any error left by a missing journal or a failed join, so it cannot leak into the
        // next check.
        PyErr_Clear();

        return result;
    }

    class ScriptXmlReaderTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Handler journals all three calls. NoAttr has no attr method. Raising journals begin
            // and then raises ValueError.
            ASSERT_TRUE( ScriptEnvironment::run(
                "class Handler:\n"
                "    def __init__(self):\n"
                "        self.journal = []\n"
                "    def begin(self, name):\n"
                "        self.journal.append('begin ' + name)\n"
                "    def attr(self, attributes):\n"
                "        self.journal.append('attr ' + repr(sorted(attributes.items())))\n"
                "    def end(self):\n"
                "        self.journal.append('end')\n"
                "class NoAttr:\n"
                "    def __init__(self):\n"
                "        self.journal = []\n"
                "    def begin(self, name):\n"
                "        self.journal.append('begin ' + name)\n"
                "    def end(self):\n"
                "        self.journal.append('end')\n"
                "class Raising(Handler):\n"
                "    def begin(self, name):\n"
                "        Handler.begin(self, name)\n"
                "        raise ValueError('handler broke')\n" ) ) << ScriptEnvironment::lastError();

            ScriptEnvironment::logger().clear();
        }
    };
}

TEST_F( ScriptXmlReaderTest, TagsBecomeEventsInDocumentOrder )
{
    struct Case
    {
        const char * text;
        const char * events;
    };

    // The BOM variant must give the same events as the plain text, and text between tags is
    // ignored. A newline does not end a tag name, so "a\nb=\"1\"" is one name with no attr event.
    // For a repeated attribute the last value wins, so x is '3'. A closing tag gives end even
    // without a matching begin, and an unclosed tag gives no end.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><a x=\"1&amp;2\"><b /></a>", "begin a | attr [('x', '1&2')] | begin b | end | end"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><a x=\"1&amp;2\"><b /></a>", "begin a | attr [('x', '1&2')] | begin b | end | end"},
        {"<a><!-- <hidden/> --><b/></a>", "begin a | begin b | end | end"},
        {"<a >text</a >after", "begin a | end"},
        {"<a\nb=\"1\">", "begin a\nb=\"1\""},
        {"<e/><f  /><g x=\"&lt;&#65;&#x42;&gt;&quot;&apos;&nbsp;\" y=\"2\" x=\"3\"/>", "begin e | end | begin f | end | begin g | attr [('x', '3'), ('y', '2')] | end"},
        // Decimal references read the letters a to f as digits too: 6 x 10 + 10 is "F".
        {"<c n=\"&#6a;&#x6a;\"/>", "begin c | attr [('n', 'Fj')] | end"},
        {"</orphan><open>", "end | begin open"},
        {"<a b=\"1\" >", "begin a | attr [('b', '1')]"},
        {"<v name=\"na\xc3\xafve\"/>", "begin v | attr [('name', 'na\xc3\xafve')] | end"},
        // A text that ends inside a tag ends the reading; nothing is read past its end.
        {"<a><b", "begin a"},
        {"<a x=\"unclosed", "begin a | attr []"},
        {"<!-- never closed <a/>", ""},
        {"<? never closed <a/>", ""},
        {"</a", ""},
        {"<", ""},
    };

    for( const Case & test : cases )
    {
        EXPECT_EQ( events( test.text ), test.events ) << test.text;
    }
}

TEST_F( ScriptXmlReaderTest, DeclarationsAreReadOnFromAndCDataIsSkippedEachWithOneWarning )
{
    struct Case
    {
        const char * text;
        const char * events;
        std::vector<std::string> warnings;
    };

    // The exact warning lines; each skipped section must log its line once.
    const std::string doctype = "parseXml: declaration <!DOCTYPE skipped, reading goes on after it\n";
    const std::string cdata = "parseXml: CDATA section skipped, its text is no tags\n";

    const Case cases[] = {
        // A document type declaration is passed over to its own end, its subset included; the
        // elements after it are read.
        {"<!DOCTYPE r [<!ELEMENT r (x)> <!ENTITY e \"<y/>\">]><r><x/></r>", "begin r | begin x | end | end", {doctype}},
        {"<!DOCTYPE r SYSTEM \"r>.dtd\"><r/>", "begin r | end", {doctype}},
        {"<!ELEMENT r ANY><r/>", "begin r | end", {"parseXml: declaration <!ELEMENT skipped, reading goes on after it\n"}},
        {"<![CDATA[<no/>]]><yes/>", "begin yes | end", {cdata}},
        {"<a><![CDATA[1]]><![CDATA[<b/>]]></a>", "begin a | end", {cdata, cdata}},
        {"<![CDATA[ never closed <a/>", "", {cdata}},
        // A comment is no declaration: nothing is said.
        {"<!-- <!DOCTYPE x> --><a/>", "begin a | end", {}},
    };

    for( const Case & test : cases )
    {
        ScriptEnvironment::logger().clear();

        EXPECT_EQ( events( test.text ), test.events ) << test.text;
        // take() returns the logged warnings in order, so two CDATA sections must give two lines.
        EXPECT_EQ( ScriptEnvironment::logger().take(), test.warnings ) << test.text;
    }
}

TEST_F( ScriptXmlReaderTest, HandlersWithoutAMethodOrWithAFailingOneDoNotStopTheReading )
{
    // The attributes of a go nowhere and the reading carries on.
    EXPECT_EQ( events( "<a x=\"1\"><b/></a>", "NoAttr()" ), "begin a | begin b | end | end" );

    // The ValueError from each begin is logged and cleared, and parsing goes on to the next tag.
    EXPECT_EQ( events( "<a><b/></a>", "Raising()" ), "begin a | begin b | end | end" );
    EXPECT_NE( ScriptEnvironment::output( Tavik::LM_ERROR ).find( "ValueError: handler broke" ), std::string::npos );
    EXPECT_EQ( PyErr_Occurred(), nullptr );

    // Attributes past the 64th are passed over; the tag still ends where it does.
    std::string many = "<m";

    // Eighty attributes, a0="0" to a79="79", in one tag.
    for( int index = 0; index != 80; ++index )
    {
        many += " a" + std::to_string( index ) + "=\"" + std::to_string( index ) + "\"";
    }

    many += "/><n/>";

    // Counting journals only how many attributes arrived.
    ASSERT_TRUE( ScriptEnvironment::run( "class Counting(Handler):\n    def attr(self, attributes):\n        self.journal.append('attr %d' % len(attributes))\n" ) );
    // Only 64 reach attr, yet the "/>" after the eightieth is still found, so end and the next tag
    // follow.
    EXPECT_EQ( events( many, "Counting()" ), "begin m | attr 64 | end | begin n | end" );
}
