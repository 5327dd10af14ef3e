/*
 * Checks the string helpers: number parsing from narrow and wide text, number formatting,
 * trimming, splitting, joining and the shared empty values. Parsing reads a leading number after
 * whitespace and ignores what follows it, as stream extraction does. Each narrow integer case is
 * also run through the wide parser by widening its bytes one at a time, so both paths must agree.
 */
#include "Foundation/StringUtil.h"

#include <gtest/gtest.h>

using Tavik::String;
using Tavik::WString;

TEST( StringUtil, ParsesNumbersLikeStreamExtraction )
{
    struct IntCase
    {
        const char * text;
        bool ok;
        int32_t value;
    };

    // Leading whitespace is skipped and trailing text ignored, so "  42abc" gives 42. No digits,
    // or a value past the int32 range, gives false.
    const IntCase ints[] = {
        {"  42abc", true, 42},
        {"-17", true, -17},
        {"\t\n 8", true, 8},
        {"abc", false, 0},
        {"", false, 0},
        {"99999999999", false, 0}, // out of range fails
    };

    for( const IntCase & c : ints )
    {
        int32_t value = 0;
        EXPECT_EQ( Tavik::Helper::stringToInt( c.text, value ), c.ok ) << c.text;
        if( c.ok == true )
        {
            EXPECT_EQ( value, c.value ) << c.text;
        }

        // Each byte becomes one char16_t. The inputs are ASCII, so the wide text reads the same as
        // the narrow.
        WString wide( c.text, c.text + std::char_traits<char>::length( c.text ) );
        int32_t wideValue = 0;
        EXPECT_EQ( Tavik::Helper::wstringToInt( wide, wideValue ), c.ok ) << c.text;
        if( c.ok == true )
        {
            EXPECT_EQ( wideValue, c.value ) << c.text;
        }
    }

    uint32_t u = 0;
    EXPECT_FALSE( Tavik::Helper::stringToUnsigned( "", u ) );
    // 4000000000 exceeds the int32 range but fits in 32 unsigned bits.
    EXPECT_TRUE( Tavik::Helper::stringToUnsigned( "4000000000", u ) );
    EXPECT_EQ( u, 4000000000u );
    // A space after the number is accepted.
    EXPECT_TRUE( Tavik::Helper::wstringToUnsigned( u"7 ", u ) );
    EXPECT_EQ( u, 7u );

    float f = 0.f;
    EXPECT_TRUE( Tavik::Helper::wstringToFloat( u"1.5", f ) );
    EXPECT_EQ( f, 1.5f );
    // The exponent is read and the trailing x ignored: -2.25 * 10 = -22.5. A lone point has no
    // digits and fails.
    EXPECT_TRUE( Tavik::Helper::stringToFloat( "-2.25e1x", f ) );
    EXPECT_EQ( f, -22.5f );
    EXPECT_FALSE( Tavik::Helper::stringToFloat( ".", f ) );
}

TEST( StringUtil, WideTextOutsideAsciiStopsANumber )
{
    int32_t value = 0;
    EXPECT_TRUE( Tavik::Helper::wstringToInt( u"12\u0663", value ) ); // an Arabic-Indic digit is not a digit here
    EXPECT_EQ( value, 12 );
}

TEST( StringUtil, ReadsSeveralIntegers )
{
    struct Case
    {
        const char16_t * text;
        bool separated;
        bool ok;
        int32_t a, b, c, d;
    };

    // With separated set, exactly one character of any kind stands between numbers; without it,
    // whitespace does. Three numbers fail for lack of a fourth, and "1;;2" fails because the
    // second ';' is not a number.
    const Case cases[] = {
        {u"1;2;3;4", true, true, 1, 2, 3, 4},
        {u"1,2,3,4", true, true, 1, 2, 3, 4},
        {u"1 2 3 4", false, true, 1, 2, 3, 4},
        {u"1x2\u00D73y4", true, true, 1, 2, 3, 4}, // any one character separates, wide ones too
        {u"1;2;3", true, false, 1, 2, 3, 0},
        {u"1;;2;3;4", true, false, 1, 0, 0, 0},
    };

    for( const Case & c : cases )
    {
        int32_t a = 0, b = 0, cc = 0, d = 0;
        EXPECT_EQ( Tavik::Helper::wstringToInt4( c.text, a, b, cc, d, c.separated ), c.ok );
        if( c.ok == true )
        {
            EXPECT_EQ( a, c.a );
            EXPECT_EQ( b, c.b );
            EXPECT_EQ( cc, c.c );
            EXPECT_EQ( d, c.d );
        }
    }

    int32_t w = 0, h = 0;
    EXPECT_TRUE( Tavik::Helper::wstringToInt2( u"10x20", w, h, true ) );
    EXPECT_EQ( w, 10 );
    EXPECT_EQ( h, 20 );
    EXPECT_TRUE( Tavik::Helper::wstringToInt2( u"10 20", w, h, false ) );
    // Without separation, 'x' cannot stand between the numbers, so the read fails.
    EXPECT_FALSE( Tavik::Helper::wstringToInt2( u"10x20", w, h, false ) );
}

TEST( StringUtil, FormatsNumbersWithTheDefaultStreamFormat )
{
    struct Case
    {
        float value;
        const char * text;
    };

    // The default stream format keeps six significant digits, so 1234567 switches to exponent form
    // and pi becomes 3.14159. The sign of -0 is kept.
    const Case floats[] = {
        {0.1f, "0.1"},
        {2.5f, "2.5"},
        {1234567.f, "1.23457e+06"},
        {3.14159265f, "3.14159"},
        {-0.f, "-0"},
        {100.f, "100"},
    };

    for( const Case & c : floats )
    {
        String text;
        EXPECT_TRUE( Tavik::Helper::floatToString( c.value, text ) );
        EXPECT_EQ( text, c.text );

        WString wide;
        EXPECT_TRUE( Tavik::Helper::floatToWString( c.value, wide ) );
        // The expected wide text is the narrow expectation widened, cut to the narrow result's
        // length, which the check above already matched.
        EXPECT_EQ( wide, WString( c.text, c.text + text.size() ) );
    }

    String text;
    // Written as -2147483647 - 1 because 2147483648 alone is not an int literal, so negating it
    // would not give an int.
    Tavik::Helper::intToString( -2147483647 - 1, text );
    EXPECT_EQ( text, "-2147483648" );
    Tavik::Helper::unsignedToString( 4294967295u, text );
    EXPECT_EQ( text, "4294967295" );

    WString wide;
    Tavik::Helper::intToWString( -5, wide );
    EXPECT_EQ( wide, u"-5" );
    Tavik::Helper::unsignedToWString( 12u, wide );
    EXPECT_EQ( wide, u"12" );
}

TEST( StringUtil, TrimStopsAtLineFeed )
{
    struct Case
    {
        const char * text;
        bool left;
        bool right;
        const char * result;
    };

    // Right trimming removes spaces, tabs and carriage returns but stops at a line feed. The first
    // case therefore keeps its trailing carriage return and line feed, while the second loses its
    // lone carriage return. All-whitespace text trims to empty, and inner spaces stay.
    const Case cases[] = {
        {" \tab\r\n", true, true, "ab\r\n"},
        {" \tab\r", true, true, "ab"},
        {" \tab \r", false, true, " \tab"},
        {" \tab \r", true, false, "ab \r"},
        {" \t\r ", true, true, ""},
        {"", true, true, ""},
        {"a b", true, true, "a b"},
    };

    for( const Case & c : cases )
    {
        String text = c.text;
        Tavik::Helper::trim( text, c.left, c.right );
        EXPECT_EQ( text, c.result ) << '"' << c.text << '"';
    }
}

TEST( StringUtil, SplitKeepsEmptyPiecesUnlessCompressed )
{
    struct Case
    {
        const char * text;
        const char * delimiters;
        bool compress;
        std::vector<const char *> pieces;
    };

    // Every delimiter splits, so n delimiters give n + 1 pieces: empty text is one empty piece,
    // and a trailing delimiter adds a trailing empty piece. Compressing drops every empty piece,
    // trailing ones too. Any character of the delimiter set splits, and an empty set never does.
    const Case cases[] = {
        {"a,b", ",", false, {"a", "b"}},
        {"a,,b", ",", false, {"a", "", "b"}},
        {"a,,b", ",", true, {"a", "b"}},
        {"", ",", false, {""}},
        {",a", ",", false, {"", "a"}},
        {"one\ntwo\n", "\n", false, {"one", "two", ""}},
        {"a;b,c", ",;", false, {"a", "b", "c"}},
        {"a,b", "", false, {"a,b"}},
        {"a,,", ",", true, {"a"}},
    };

    for( const Case & c : cases )
    {
        Tavik::TVectorString pieces;
        Tavik::Helper::split( pieces, c.text, c.compress, c.delimiters );
        ASSERT_EQ( pieces.size(), c.pieces.size() ) << c.text;
        for( std::size_t i = 0; i != pieces.size(); ++i )
        {
            EXPECT_EQ( pieces[i], c.pieces[i] ) << c.text;
        }
    }

    Tavik::TVectorWString wide;
    // The non-ASCII delimiter splits wide text just as narrow ones do, leaving a trailing empty
    // piece.
    Tavik::Helper::wsplit( wide, u"x\u00E9y\u00E9", false, u"\u00E9" );
    ASSERT_EQ( wide.size(), 3u );
    EXPECT_EQ( wide[0], u"x" );
    EXPECT_EQ( wide[1], u"y" );
    EXPECT_EQ( wide[2], u"" );
}

TEST( StringUtil, JoinAndEmptyValues )
{
    Tavik::TVectorString pieces = {"a", "b", "c"};
    String text = "old";
    // join replaces the output's old text rather than appending to it, and an empty list gives
    // empty text.
    Tavik::Helper::join( "/", pieces, text );
    EXPECT_EQ( text, "a/b/c" );

    Tavik::Helper::join( "/", Tavik::TVectorString(), text );
    EXPECT_EQ( text, "" );

    EXPECT_TRUE( Tavik::Helper::emptyString().empty() );
    // The same address on each call shows that one shared instance is returned.
    EXPECT_EQ( &Tavik::Helper::emptyString(), &Tavik::Helper::emptyString() );
    EXPECT_TRUE( Tavik::Helper::emptyWString().empty() );
}

TEST( StringUtil, EmptyConstStringIsTheNoneString )
{
    EXPECT_EQ( Tavik::Helper::emptyConstString().size(), 0u );
    EXPECT_STREQ( Tavik::Helper::emptyConstString().c_str(), "" );
    EXPECT_TRUE( Tavik::Helper::emptyConstString() == tessel::const_string::none() );
}
