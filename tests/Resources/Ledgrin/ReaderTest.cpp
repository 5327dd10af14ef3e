/*
 * Exercises Ledgrin::Reader and the Ledgrin::read overloads one value at a time: compact numbers,
 * plain numbers, colours, table string references, UTF-8 texts in narrow and wide form, one wide
 * character, float lists and polygons. Each value is read from a byte string through a Reader that
 * shares its position by reference, so the tests can see how far a read moved. A refused value
 * throws tessel::memory_reader_exception. Where PayloadWriter can write the same value, its bytes
 * are compared with what the reader takes.
 */
#include "Support/Resources/ResourcesEnvironment.h"

#include "vellum-write/PayloadWriter.h"

#include "Resources/Ledgrin/MetadataContext.h"
#include "Resources/Ledgrin/Reader.h"

#include "Foundation/tessel/memory_reader_exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using DovalineTest::ResourcesEnvironment;
using VellumWriter::PayloadWriter;

namespace
{
    // A string table of two entries, as a loader would hold it.
    class TableContext
        : public Ledgrin::MetadataContext
    {
    public:
        // Two strings, so indices 0 and 1 resolve and 2 is the first index past the table.
        TableContext()
        {
            m_strings.push_back( ResourcesEnvironment::cs( "first" ) );
            m_strings.push_back( ResourcesEnvironment::cs( "second" ) );
        }

        Tavik::ServiceProviderInterface * getServiceProvider() const override
        {
            return ResourcesEnvironment::provider();
        }

        // Out-of-range indices answer false, and the table cases below expect the read to be
        // refused then.
        bool getConstString( std::uint32_t _index, tessel::const_string & _value ) const override
        {
            if( _index >= m_strings.size() )
            {
                return false;
            }

            _value = m_strings[_index];

            return true;
        }

    private:
        std::vector<tessel::const_string> m_strings;
    };

    // Builds raw bytes from a list of ints, each cut to its low eight bits by the char cast.
    std::string bytes( std::initializer_list<int> _values )
    {
        std::string out;
        for( int value : _values )
        {
            out.push_back( static_cast<char>(value) );
        }

        return out;
    }

    // Reads one value of type T from _data; false when the reader refused it. _consumed tells
    // how far the position moved.
    template<class T>
    bool readValue( const std::string & _data, T & _value, std::size_t * _consumed = nullptr )
    {
        // A fresh table per read, so each call starts at position 0 with the strings "first" and
        // "second".
        TableContext context;
        std::size_t position = 0;
        Ledgrin::Reader reader( _data.data(), _data.size(), position, &context );

        try
        {
            Ledgrin::read( reader, _value );
        }
        catch( const tessel::memory_reader_exception & )
        {
            // No position is reported on refusal; tests that need it build their own Reader.
            return false;
        }

        if( _consumed != nullptr )
        {
            *_consumed = position;
        }

        return true;
    }
}

TEST( LedgrinReader, CompactNumbers )
{
    struct Case
    {
        std::string data;
        bool valid;
        std::uint32_t value;
        std::size_t width;
    };

    // Below 255 a number is one byte; 0xFF starts the long form of four more bytes, so 255 itself
    // takes five. Cases that lack the byte after 0xFF, or any of the four bytes, must throw.
    const Case cases[] = {
        {bytes( {0x00} ), true, 0, 1},
        {bytes( {0xFE} ), true, 254, 1},
        {bytes( {0xFF, 0xFF, 0x00, 0x00, 0x00} ), true, 255, 5},
        {bytes( {0xFF, 0x78, 0x56, 0x34, 0x12} ), true, 0x12345678, 5},
        {bytes( {0xFF, 0xFF, 0xFF, 0xFF, 0xFF} ), true, 0xFFFFFFFF, 5},
        {bytes( {0xFF, 0x01, 0x00, 0x00} ), false, 0, 0},
        {bytes( {0xFF} ), false, 0, 0},
        {std::string(), false, 0, 0},
    };

    for( const Case & c : cases )
    {
        std::size_t position = 0;
        // No context is passed: compact numbers never touch the string table.
        Ledgrin::Reader reader( c.data.data(), c.data.size(), position, nullptr );

        if( c.valid == false )
        {
            EXPECT_THROW( reader.readCompact(), tessel::memory_reader_exception ) << c.data.size();
            EXPECT_EQ( 0u, position ) << "a failed read takes nothing";

            continue;
        }

        EXPECT_EQ( c.value, reader.readCompact() );
        EXPECT_EQ( c.width, position );

        // The writer must pick the same form: for example, 255 is written as 0xFF and then 255 in
        // four bytes, never as the single byte 0xFF.
        std::string written;
        PayloadWriter::compact( written, c.value );
        EXPECT_EQ( c.data, written ) << "writer and reader agree on " << c.value;
    }
}

TEST( LedgrinReader, PlainValues )
{
    std::string data;
    // 1 + 1 + 2 + 4 + 4 = 12 bytes, which the last check expects the reads to take exactly.
    PayloadWriter::u8( data, 1 );
    PayloadWriter::u8( data, 0xAB );
    PayloadWriter::u16( data, 0xBEEF );
    PayloadWriter::u32( data, 0xDEADBEEF );
    PayloadWriter::f32( data, -2.5f );

    TableContext context;
    std::size_t position = 0;
    Ledgrin::Reader reader( data.data(), data.size(), position, &context );

    bool flag = false;
    std::uint8_t u8 = 0;
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    float f = 0.f;

    Ledgrin::read( reader, flag );
    Ledgrin::read( reader, u8 );
    Ledgrin::read( reader, u16 );
    Ledgrin::read( reader, u32 );
    Ledgrin::read( reader, f );

    EXPECT_TRUE( flag );
    EXPECT_EQ( 0xAB, u8 );
    EXPECT_EQ( 0xBEEF, u16 );
    EXPECT_EQ( 0xDEADBEEFu, u32 );
    EXPECT_EQ( -2.5f, f );
    EXPECT_EQ( data.size(), position );

    // Any nonzero byte is true.
    bool other = false;
    EXPECT_TRUE( readValue( bytes( {0x7F} ), other ) );
    EXPECT_TRUE( other );

    // Every width checked against what is left.
    std::uint32_t short32 = 0;
    EXPECT_FALSE( readValue( bytes( {1, 2, 3} ), short32 ) );
    mt::vec4f shortVec;
    // A vec4f needs four floats, 16 bytes, so 15 is one short.
    EXPECT_FALSE( readValue( std::string( 15, '\0' ), shortVec ) );
}

TEST( LedgrinReader, ColourValueIsScaledFromBytesToUnits )
{
    std::string data;
    // Written as channel values from 0 to 255 and read back divided by 255, so 51 gives 0.2.
    for( float channel : {255.f, 0.f, 51.f, 255.f} )
    {
        PayloadWriter::f32( data, channel );
    }

    Tavik::ColourValue colour;
    ASSERT_TRUE( readValue( data, colour ) );

    EXPECT_FLOAT_EQ( 1.f, colour.getR() );
    EXPECT_FLOAT_EQ( 0.f, colour.getG() );
    EXPECT_FLOAT_EQ( 0.2f, colour.getB() );
    EXPECT_FLOAT_EQ( 1.f, colour.getA() );
    EXPECT_FALSE( colour.isIdentity() );
}

TEST( LedgrinReader, ConstStringNeedsItsMarkerAndAnIndexInTheTable )
{
    // Entering "first" in the writer's table first puts "second" at index 1, which matches
    // TableContext's second entry.
    PayloadWriter writer;
    writer.string( "first" );

    std::string second;
    writer.constString( second, "second" );

    tessel::const_string value;
    ASSERT_TRUE( readValue( second, value ) );
    EXPECT_STREQ( "second", value.c_str() );

    struct Case
    {
        const char * what;
        std::string data;
    };

    // A const string is the u32 marker 0xFFFFFFFF, then a compact index. Each of these is refused:
    // a marker off by anything, an index of 2 or the long-form 0xFFFFFFFF against the two-entry
    // table, or no index at all.
    const Case refused[] = {
        {"marker 0", bytes( {0, 0, 0, 0, 1} )},
        {"marker one short", bytes( {0xFE, 0xFF, 0xFF, 0xFF, 1} )},
        {"index at the table size", bytes( {0xFF, 0xFF, 0xFF, 0xFF, 2} )},
        {"index far beyond", bytes( {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF} )},
        {"no index", bytes( {0xFF, 0xFF, 0xFF, 0xFF} )},
    };

    for( const Case & c : refused )
    {
        tessel::const_string refusedValue;
        EXPECT_FALSE( readValue( c.data, refusedValue ) ) << c.what;
    }
}

TEST( LedgrinReader, AStringIndexReadsAlikeWhateverBytesFollowIt )
{
    const std::string marker = bytes( {0xFF, 0xFF, 0xFF, 0xFF} );

    struct Case
    {
        const char * what;
        std::string data;
        std::size_t consumed;
    };

    // Index 1 as one byte takes 5 bytes with the marker; in long form, 0xFF plus four bytes, it
    // takes 9.
    const Case cases[] = {
        {"one byte", marker + bytes( {1} ), 5},
        {"long form", marker + bytes( {0xFF, 1, 0, 0, 0} ), 9},
    };

    // Followed by nothing up to more than the longest index, the same string is read and the
    // same bytes taken.
    for( const Case & c : cases )
    {
        // From 0 to 9 trailing 0x07 bytes must change neither the string nor the bytes taken.
        for( std::size_t after = 0; after != 10; ++after )
        {
            tessel::const_string value;
            std::size_t consumed = 0;

            ASSERT_TRUE( readValue( c.data + std::string( after, '\x07' ), value, &consumed ) ) << c.what << after;
            EXPECT_STREQ( "second", value.c_str() ) << c.what << after;
            EXPECT_EQ( c.consumed, consumed ) << c.what << after;
        }
    }

    // A wrong marker is refused past the marker, however much follows.
    for( std::size_t after = 1; after != 10; ++after )
    {
        // The last marker byte is 0x7F, so the marker reads as 0x7FFFFFFF and is refused.
        const std::string data = bytes( {0xFF, 0xFF, 0xFF, 0x7F} ) + std::string( after, '\x01' );

        TableContext context;
        std::size_t position = 0;
        Ledgrin::Reader reader( data.data(), data.size(), position, &context );

        EXPECT_THROW( Ledgrin::readStringIndex( reader ), tessel::memory_reader_exception ) << after;
        // The four marker bytes stay taken even though the read fails.
        EXPECT_EQ( 4u, position ) << after;
    }
}

TEST( LedgrinReader, Texts )
{
    std::string data;
    // Length 5 in one byte, then the five UTF-8 bytes of the word, whose accented letter takes
    // two.
    PayloadWriter::text( data, "caf\xC3\xA9" );

    Tavik::String text;
    ASSERT_TRUE( readValue( data, text ) );
    EXPECT_EQ( "caf\xC3\xA9", std::string( text.c_str() ) );

    Tavik::WString wide;
    ASSERT_TRUE( readValue( data, wide ) );
    // The wide read converts UTF-8 to UTF-16, so the two bytes C3 A9 become the single unit
    // U+00E9.
    EXPECT_EQ( (Tavik::WString( u"caf\u00E9" )), wide );

    // A long text takes the five-byte length.
    std::string longText( 300, 'x' );
    std::string longData;
    PayloadWriter::text( longData, longText );
    std::size_t consumed = 0;
    ASSERT_TRUE( readValue( longData, text, &consumed ) );
    // 300 is past the one-byte range: 5 length bytes plus 300 text bytes.
    EXPECT_EQ( 305u, consumed );
    EXPECT_EQ( longText, std::string( text.c_str() ) );

    // A length beyond the data fails whatever the type.
    std::string cut = data.substr( 0, data.size() - 1 );
    EXPECT_FALSE( readValue( cut, text ) );
    EXPECT_FALSE( readValue( cut, wide ) );
}

TEST( LedgrinReader, WideTextThatDoesNotConvertIsEmptyAndTheParseGoesOn )
{
    std::string data;
    // A lead byte followed by a byte that cannot continue it, then an empty text to read next.
    PayloadWriter::text( data, "\xC3\x28" );
    PayloadWriter::text( data, "" );

    TableContext context;
    std::size_t position = 0;
    Ledgrin::Reader reader( data.data(), data.size(), position, &context );

    Tavik::WString bad;
    EXPECT_NO_THROW( Ledgrin::read( reader, bad ) );
    EXPECT_TRUE( bad.empty() );
    // One length byte and two text bytes are still taken, so the next read starts on the empty
    // text.
    EXPECT_EQ( 3u, position );

    // Starts non-empty to show that an empty text clears the old value.
    Tavik::WString empty( u"stale" );
    EXPECT_NO_THROW( Ledgrin::read( reader, empty ) );
    EXPECT_TRUE( empty.empty() );
}

TEST( LedgrinReader, WideCharacterTakesTheFirstUnit )
{
    struct Case
    {
        const char * text;
        bool valid;
        char16_t unit;
    };

    // The unit is the first UTF-16 unit of the converted text, so a character outside the basic
    // plane gives its high surrogate 0xD83D. An empty text, one that does not convert, or one of
    // many characters is refused.
    const Case cases[] = {
        {"A", true, u'A'},
        {"\xE2\x82\xAC", true, u'\u20AC'},
        {"\xF0\x9F\x98\x80", true, 0xD83D},
        {"", false, 0},
        {"\xFF", false, 0},
        {"much too long for one character", false, 0},
    };

    for( const Case & c : cases )
    {
        std::string data;
        PayloadWriter::text( data, c.text );

        char16_t unit = 0;
        EXPECT_EQ( c.valid, readValue( data, unit ) ) << c.text;

        if( c.valid == true )
        {
            EXPECT_EQ( c.unit, unit ) << c.text;
        }
    }
}

TEST( LedgrinReader, FloatListsAndPolygons )
{
    std::string data;
    // Count 4, then four floats: read as floats they come back as listed, and as a polygon they
    // pair into two outer points.
    PayloadWriter::compact( data, 4 );
    for( float value : {1.f, 2.f, 3.f, 4.f} )
    {
        PayloadWriter::f32( data, value );
    }

    Ledgrin::Floats floats;
    ASSERT_TRUE( readValue( data, floats ) );
    EXPECT_EQ( (Ledgrin::Floats{1.f, 2.f, 3.f, 4.f}), floats );

    Tavik::Polygon polygon;
    ASSERT_TRUE( readValue( data, polygon ) );
    ASSERT_EQ( 2u, polygon.outer().size() );
    EXPECT_EQ( mt::vec2f( 1.f, 2.f ), polygon.outer()[0] );
    EXPECT_EQ( mt::vec2f( 3.f, 4.f ), polygon.outer()[1] );
    EXPECT_TRUE( polygon.inners().empty() );

    // Zero items empty the value.
    ASSERT_TRUE( readValue( bytes( {0} ), floats ) );
    EXPECT_TRUE( floats.empty() );
    ASSERT_TRUE( readValue( bytes( {0} ), polygon ) );
    EXPECT_TRUE( polygon.outer().empty() );

    // An odd coordinate count is no polygon; counts beyond the data are refused before anything
    // is made room for.
    std::string odd;
    // 3 coordinates (12 bytes) are fine as a float list but leave one x without its y.
    PayloadWriter::compact( odd, 3 );
    odd += std::string( 12, '\0' );
    EXPECT_FALSE( readValue( odd, polygon ) );
    EXPECT_TRUE( readValue( odd, floats ) );

    // Long-form count 0xFFFFFFFE with only 8 bytes behind it.
    std::string huge = bytes( {0xFF, 0xFE, 0xFF, 0xFF, 0xFF} ) + std::string( 8, '\0' );
    EXPECT_FALSE( readValue( huge, floats ) );
    EXPECT_FALSE( readValue( huge, polygon ) );
}
