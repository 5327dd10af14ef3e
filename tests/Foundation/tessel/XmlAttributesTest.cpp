#include "Foundation/tessel/xml_attributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    struct Scan
    {
        std::vector<char> buffer;
        tessel::xml_attributes attributes;
        char * end;

        // The buffer gets guard bytes past its terminator so that a scan that runs over the end
        // of the text shows up.
        explicit Scan( const std::string & _text )
            : buffer( _text.begin(), _text.end() )
        {
            buffer.push_back( '\0' );
            buffer.insert( buffer.end(), 8, '#' );
            attributes.count = 0;
            end = tessel::xml_parse_attributes( attributes, buffer.data(), "Tag" );
        }

        std::size_t offset() const
        {
            return static_cast<std::size_t>(end - buffer.data());
        }

        std::string name( uint32_t _index ) const
        {
            return attributes.names[_index];
        }

        std::string value( uint32_t _index ) const
        {
            return attributes.values[_index];
        }

        bool guardsIntact( std::size_t _textLength ) const
        {
            for( std::size_t i = _textLength + 1; i != buffer.size(); ++i )
            {
                if( buffer[i] != '#' )
                {
                    return false;
                }
            }

            return true;
        }
    };
}

TEST( XmlAttributes, NamesValuesAndTheEndOfTheTag )
{
    Scan scan( "a=\"1\" b = \"2\"/>rest" );
    ASSERT_EQ( scan.attributes.count, 2u );
    EXPECT_EQ( scan.name( 0 ), "a" );
    EXPECT_EQ( scan.value( 0 ), "1" );
    EXPECT_EQ( scan.name( 1 ), "b" );
    EXPECT_EQ( scan.value( 1 ), "2" );
    EXPECT_EQ( *scan.end, '/' );
    EXPECT_EQ( scan.offset(), 13u );

    Scan open( "Key=\"x\">text</Tag>" );
    ASSERT_EQ( open.attributes.count, 1u );
    EXPECT_EQ( *open.end, '>' );
}

TEST( XmlAttributes, AnyBlankSeparates )
{
    // Hand-written files break long tags into lines.
    Scan scan( "a=\"1\"\tb=\"2\"\r\n  c =\"/>\"\n>" );
    ASSERT_EQ( scan.attributes.count, 3u );
    EXPECT_EQ( scan.name( 1 ), "b" );
    EXPECT_EQ( scan.name( 2 ), "c" );
    EXPECT_EQ( scan.value( 2 ), "/>" );
    EXPECT_EQ( *scan.end, '>' );
}

TEST( XmlAttributes, DecodesEntitiesInPlace )
{
    struct Case
    {
        const char * encoded;
        std::string decoded;
    };

    const Case cases[] = {
        {"x &lt; y &amp;&amp; z", "x < y && z"},
        {"&gt;&apos;&quot;", ">'\""},
        {"a&nbsp;b", "a\xC2\xA0" "b"},
        {"&#65;", "A"},
        {"&#x20AC;", "\xE2\x82\xAC"},
        {"&#x1F600;!", "\xF0\x9F\x98\x80!"},
        {"&#x7FF;", "\xDF\xBF"},
        {"&#xFFFF;", "\xEF\xBF\xBF"},
        {"&#x110000;gone", "gone"},
        {"&#99999999999999999999;x", "x"},
        // A decimal reference reads a to f as 10 to 15 too, each times ten like any digit.
        {"&#1a;", "\x14"},
        {"&#6A;", "F"},
        {"&#1ff;", "\xC4\x89"},           // (1 x 10 + 15) x 10 + 15 = 265
        {"&#a", "\n"},
        {"&#ffffffffffff;x", "x"},
        {"&#xa;", "\n"},
        {"&amp;lt;", "&lt;"},             // the walk goes on after the bytes written
        {"&unknown; & &amp", "&unknown; & &amp"},
        {"&#65", "A"},                    // cut off by the end of the value
        {"&#x", ""},
        {"ab&#;cd", "ab"},                // no digits: a NUL ends the value
    };

    for( const Case & c : cases )
    {
        std::string text = std::string( "v=\"" ) + c.encoded + "\"/>";
        Scan scan( text );
        ASSERT_EQ( scan.attributes.count, 1u ) << c.encoded;
        EXPECT_EQ( scan.value( 0 ), c.decoded ) << c.encoded;
        EXPECT_EQ( *scan.end, '/' ) << c.encoded;
    }
}

TEST( XmlAttributes, MalformedTextStaysInsideTheBuffer )
{
    struct Case
    {
        const char * text;
        uint32_t count;
        char end;
    };

    const Case cases[] = {
        {"", 0, '\0'},
        {"name", 0, '\0'},                  // no "=" and no space
        {"name/>", 0, '/'},                 // a name without value ends at the tag
        {"a=1 b=\"2\"/>", 1, '/'},          // text before the opening quote is passed over
        {"a=\"1", 0, '\0'},                 // never closed
        {"a=\"1\" b", 1, '\0'},
        {"a=\"1\" b=", 1, '\0'},
        {"a=\"1\"   ", 1, '\0'},
        {"a='1'>", 0, '>'},                 // single quotes are not recognised
    };

    for( const Case & c : cases )
    {
        Scan scan( c.text );
        EXPECT_EQ( scan.attributes.count, c.count ) << c.text;
        EXPECT_EQ( *scan.end, c.end ) << c.text;
        EXPECT_LE( scan.offset(), std::string( c.text ).size() ) << c.text;
        EXPECT_TRUE( scan.guardsIntact( std::string( c.text ).size() ) ) << c.text;
    }
}

TEST( XmlAttributes, AttributesBeyondTheSlotsArePassedOver )
{
    std::string text;
    for( int i = 0; i != 70; ++i )
    {
        text += "k" + std::to_string( i ) + "=\"" + std::to_string( i ) + "\" ";
    }
    text += "/>";

    Scan scan( text );
    EXPECT_EQ( scan.attributes.count, tessel::xml_attributes_max );
    EXPECT_EQ( scan.name( 63 ), "k63" );
    EXPECT_EQ( scan.value( 63 ), "63" );
    EXPECT_EQ( *scan.end, '/' );
    EXPECT_EQ( scan.offset(), text.size() - 2 );

    // The caller that must refuse a tag it could not read whole learns how many found no room.
    std::vector<char> buffer( text.begin(), text.end() );
    buffer.push_back( '\0' );
    tessel::xml_attributes attributes;
    attributes.count = 0;
    uint32_t passedOver = 99;
    tessel::xml_parse_attributes( attributes, buffer.data(), "Tag", passedOver );
    EXPECT_EQ( 6u, passedOver );

    attributes.count = 0;
    uint32_t none = 99;
    std::vector<char> small = {'a', '=', '"', '1', '"', '>', '\0'};
    tessel::xml_parse_attributes( attributes, small.data(), "Tag", none );
    EXPECT_EQ( 0u, none );
}

TEST( XmlAttributes, AppendsToWhatTheRecordHolds )
{
    std::vector<char> first = {'a', '=', '"', '1', '"', '>', '\0'};
    std::vector<char> second = {'b', '=', '"', '2', '"', '>', '\0'};

    tessel::xml_attributes attributes;
    attributes.count = 0;
    tessel::xml_parse_attributes( attributes, first.data(), "A" );
    tessel::xml_parse_attributes( attributes, second.data(), "B" );

    ASSERT_EQ( attributes.count, 2u );
    EXPECT_STREQ( attributes.names[1], "b" );
}

TEST( XmlAttributes, TheReportNamesWhereAQuoteIsMissingOrAstrayAndWhereATagIsUnusual )
{
    struct Case
    {
        const char * text;
        // -1 where there is none.
        int malformed;
        int unusual;
        // The attributes read, as "name=value" joined by blanks.
        const char * read;
    };

    const Case cases[] = {
        {"a=\"1\" b = \"2\"/>", -1, -1, "a=1 b=2"},
        {"a=\"1\"\tb\n=\n\"2\"\n>", -1, -1, "a=1 b=2"},
        {"a=\"1\">", -1, -1, "a=1"},
        // Read whole as the steps read them: run together, no "=", text before the quote
        // passed over, an empty name.
        {"a=\"1\"b=\"2\"/>", -1, 5, "a=1 b=2"},
        {"a \"1\"/>", -1, 2, "a=1"},
        {"a==\"1\"/>", -1, 2, "a=1"},
        {"a x= \"1\"/>", -1, 2, "a=1"},
        {"a=1 b=\"2\"/>", -1, 2, "a=2"},
        {"=\"1\"/>", -1, 0, "=1"},
        // A quote missing after a value: the value runs on into the next attribute, whose
        // name then holds the quote that closed it.
        {"Key=\"K\" Value=\"Start Font=\"Main\"/>", 27, 27, "Key=K Value=Start Font="},
        // One missing before a value: the same, one attribute on.
        {"a=1\" b=\"2\"/>", 8, 2, "a= b="},
        // A quote astray.
        {"a=\"1\" \"b=\"2\"/>", 6, -1, "a=1 \"b=2"},
        // No quote before the end of the tag, or of the text.
        {"a=\"1\" b/>", 6, -1, "a=1"},
        {"a=\"1\" b=/>", 6, -1, "a=1"},
        {"a='1'>", 0, 2, ""},
        {"a=\"1", 2, -1, ""},
    };

    for( const Case & c : cases )
    {
        std::vector<char> buffer( c.text, c.text + std::strlen( c.text ) + 1 );

        tessel::xml_attributes attributes;
        attributes.count = 0;
        tessel::xml_parse_report report;
        tessel::xml_parse_attributes( attributes, buffer.data(), "Tag", report );

        int malformed = report.malformed != nullptr ? static_cast<int>(report.malformed - buffer.data()) : -1;
        int unusual = report.unusual != nullptr ? static_cast<int>(report.unusual - buffer.data()) : -1;
        EXPECT_EQ( malformed, c.malformed ) << c.text;
        EXPECT_EQ( unusual, c.unusual ) << c.text;
        EXPECT_EQ( report.passed_over, 0u ) << c.text;

        std::string read;
        for( uint32_t index = 0; index != attributes.count; ++index )
        {
            read += std::string( index != 0 ? " " : "" ) + attributes.names[index] + "=" + attributes.values[index];
        }

        EXPECT_EQ( read, c.read ) << c.text;

        // The look that cuts nothing finds the same.
        tessel::xml_parse_report looked;
        tessel::xml_check_attributes( c.text, looked );
        EXPECT_EQ( looked.malformed != nullptr ? static_cast<int>(looked.malformed - c.text) : -1, c.malformed ) << c.text;
        EXPECT_EQ( looked.unusual != nullptr ? static_cast<int>(looked.unusual - c.text) : -1, c.unusual ) << c.text;
    }
}
