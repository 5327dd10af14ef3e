/*
 * Checks the UTF-8 conversions MultiByteToWideChar and WideCharToMultiByte against tables of
 * cases, with one parameterised test per direction. Each case gives the input, its count (or
 * s_terminated), the output capacity, and the expected return, output and last error. A capacity
 * of zero passes a null buffer, so that call only measures. Every buffer gets four sentinel
 * characters past its capacity, so a test sees both overruns and partial writes on failure. A last
 * test checks that unsupported code pages, flags, and null or negative arguments fail with the
 * matching error.
 */
#include "Host/Text/CodePage.h"

#include "Host/Kernel/ErrorHandlingApi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
    // Passed as the input count, -1 makes the input zero-terminated: the zero is converted and
    // included in the result, so "abc" measures as 4 rather than 3.
    const int s_terminated = -1;

    // One row of the table; a result of 0 means the call must fail with error and leave the buffer
    // untouched.
    struct ToWideCase
    {
        const char * name;
        std::string input;
        int inputCount;
        int capacity;
        int result;
        std::u16string output;
        DWORD error;
    };

    class ToWideTest
        : public testing::TestWithParam<ToWideCase>
    {
    };

    TEST_P( ToWideTest, Converts )
    {
        const ToWideCase & c = GetParam();

        // Sentinels behind the capacity show any write past it.
        std::u16string buffer( static_cast<std::size_t>(c.capacity) + 4, u'#' );

        SetLastError( ERROR_SUCCESS );
        // MB_ERR_INVALID_CHARS is the flag this direction accepts (flag 0 is refused in
        // RefusesWhatIsNotOffered), so the invalid sequences in the table fail instead of being
        // replaced.
        int result = MultiByteToWideChar( CP_UTF8, MB_ERR_INVALID_CHARS, c.input.c_str(), c.inputCount, c.capacity == 0 ? nullptr : &buffer[0], c.capacity );

        EXPECT_EQ( c.result, result );

        if( c.result == 0 )
        {
            EXPECT_EQ( c.error, GetLastError() );
            // A failing call must not write anything, not even the units converted before the
            // error, so every sentinel stays.
            EXPECT_EQ( std::u16string( buffer.size(), u'#' ), buffer );
            return;
        }

        // When only measuring there is no output to compare; the result check above is all.
        if( c.capacity != 0 )
        {
            EXPECT_EQ( c.output, buffer.substr( 0, static_cast<std::size_t>(result) ) );
            // Everything past the returned count stays a sentinel, so a terminated case writes
            // exactly its zero and a sized case writes none.
            EXPECT_EQ( std::u16string( buffer.size() - static_cast<std::size_t>(result), u'#' ), buffer.substr( static_cast<std::size_t>(result) ) );
        }
    }

    // Worked counts: "MultiByteAndSurrogatePair" is 1+2+3+4 bytes and converts to 1+1+1+2 units
    // plus the zero, hence 6. "BufferOneShort" needs 4 units for terminated "abc" but gets 3.
    // "PairDoesNotSplit" needs two units for one four-byte sequence but gets 1, so neither writes
    // half a result. An empty sized input is refused as a parameter error, while an empty
    // terminated input yields just the zero, result 1.
    INSTANTIATE_TEST_SUITE_P( Cases, ToWideTest, testing::Values(
        ToWideCase{"MeasureTerminatedCountsTheZero", "abc", s_terminated, 0, 4, u"", 0},
        ToWideCase{"MeasureSizedCountsNoZero", "abc", 3, 0, 3, u"", 0},
        ToWideCase{"TerminatedWritesTheZero", "abc", s_terminated, 4, 4, std::u16string( u"abc", 4 ), 0},
        ToWideCase{"SizedWritesNoZero", "abc", 3, 3, 3, u"abc", 0},
        ToWideCase{"PrefixOnly", "abcdef", 2, 5, 2, u"ab", 0},
        ToWideCase{"EmbeddedZeroIsText", std::string( "a\0b", 3 ), 3, 3, 3, std::u16string( u"a\0b", 3 ), 0},
        ToWideCase{"MultiByteAndSurrogatePair", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", s_terminated, 6, 6, std::u16string( u"a\u00E9\u20AC\U0001F600", 6 ), 0},
        ToWideCase{"BufferOneShort", "abc", s_terminated, 3, 0, u"", ERROR_INSUFFICIENT_BUFFER},
        ToWideCase{"PairDoesNotSplit", "\xF0\x9F\x98\x80", 4, 1, 0, u"", ERROR_INSUFFICIENT_BUFFER},
        ToWideCase{"StrayContinuationByte", "a\x80z", s_terminated, 8, 0, u"", ERROR_NO_UNICODE_TRANSLATION},
        ToWideCase{"BadSecondByte", "\xC3\x28", s_terminated, 8, 0, u"", ERROR_NO_UNICODE_TRANSLATION},
        ToWideCase{"Overlong", "\xC0\xAF", s_terminated, 8, 0, u"", ERROR_NO_UNICODE_TRANSLATION},
        ToWideCase{"EncodedSurrogate", "\xED\xA0\x80", s_terminated, 8, 0, u"", ERROR_NO_UNICODE_TRANSLATION},
        ToWideCase{"BeyondUnicode", "\xF4\x90\x80\x80", s_terminated, 8, 0, u"", ERROR_NO_UNICODE_TRANSLATION},
        ToWideCase{"TruncatedSequence", "\xE2\x82", 2, 8, 0, u"", ERROR_NO_UNICODE_TRANSLATION},
        ToWideCase{"InvalidMeasured", "\xFF", s_terminated, 0, 0, u"", ERROR_NO_UNICODE_TRANSLATION},
        ToWideCase{"EmptySizedInput", "", 0, 8, 0, u"", ERROR_INVALID_PARAMETER},
        ToWideCase{"EmptyTerminatedInput", "", s_terminated, 1, 1, std::u16string( 1, u'\0' ), 0}
    ), []( const testing::TestParamInfo<ToWideCase> & _info ) { return std::string( _info.param.name ); } );

    struct ToUtf8Case
    {
        const char * name;
        std::u16string input;
        int inputCount;
        int capacity;
        int result;
        std::string output;
        DWORD error;
    };

    class ToUtf8Test
        : public testing::TestWithParam<ToUtf8Case>
    {
    };

    TEST_P( ToUtf8Test, Converts )
    {
        const ToUtf8Case & c = GetParam();

        std::string buffer( static_cast<std::size_t>(c.capacity) + 4, '#' );

        SetLastError( ERROR_SUCCESS );
        // Flags must be 0 and both default-character arguments null here; lone surrogates are not
        // refused but replaced, as the table below shows.
        int result = WideCharToMultiByte( CP_UTF8, 0, c.input.c_str(), c.inputCount, c.capacity == 0 ? nullptr : &buffer[0], c.capacity, nullptr, nullptr );

        EXPECT_EQ( c.result, result );

        if( c.result == 0 )
        {
            EXPECT_EQ( c.error, GetLastError() );
            EXPECT_EQ( std::string( buffer.size(), '#' ), buffer );
            return;
        }

        if( c.capacity != 0 )
        {
            EXPECT_EQ( c.output, buffer.substr( 0, static_cast<std::size_t>(result) ) );
            EXPECT_EQ( std::string( buffer.size() - static_cast<std::size_t>(result), '#' ), buffer.substr( static_cast<std::size_t>(result) ) );
        }
    }

    // "EveryWidth" is 1+2+3+4 = 10 bytes plus the zero = 11; "MeasureEveryWidth" counts the five
    // units without a zero, giving 10. A lone surrogate, leading or trailing, in the middle or at
    // the end, becomes one three-byte replacement sequence, so a lead plus "x" gives 3+1 = 4.
    // "CharacterDoesNotSplit" offers two bytes to a three-byte character and must fail with
    // nothing written.
    INSTANTIATE_TEST_SUITE_P( Cases, ToUtf8Test, testing::Values(
        ToUtf8Case{"MeasureTerminatedCountsTheZero", u"abc", s_terminated, 0, 4, "", 0},
        ToUtf8Case{"MeasureSizedCountsNoZero", u"abc", 3, 0, 3, "", 0},
        ToUtf8Case{"TerminatedWritesTheZero", u"abc", s_terminated, 4, 4, std::string( "abc", 4 ), 0},
        ToUtf8Case{"SizedWritesNoZero", u"abc", 3, 3, 3, "abc", 0},
        ToUtf8Case{"EveryWidth", u"a\u00E9\u20AC\U0001F600", s_terminated, 11, 11, std::string( "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 11 ), 0},
        ToUtf8Case{"MeasureEveryWidth", u"a\u00E9\u20AC\U0001F600", 5, 0, 10, "", 0},
        ToUtf8Case{"LoneLeadSurrogate", std::u16string( 1, char16_t( 0xD83D ) ) + u"x", 2, 8, 4, "\xEF\xBF\xBDx", 0},
        ToUtf8Case{"LoneTrailSurrogate", std::u16string( 1, char16_t( 0xDE00 ) ), 1, 8, 3, "\xEF\xBF\xBD", 0},
        ToUtf8Case{"LeadAtTheEnd", std::u16string( 1, char16_t( 0xD83D ) ), 1, 8, 3, "\xEF\xBF\xBD", 0},
        ToUtf8Case{"BufferOneShort", u"abc", s_terminated, 3, 0, "", ERROR_INSUFFICIENT_BUFFER},
        ToUtf8Case{"CharacterDoesNotSplit", u"\u20AC", 1, 2, 0, "", ERROR_INSUFFICIENT_BUFFER},
        ToUtf8Case{"EmptySizedInput", u"", 0, 8, 0, "", ERROR_INVALID_PARAMETER},
        ToUtf8Case{"EmptyTerminatedInput", u"", s_terminated, 1, 1, std::string( 1, '\0' ), 0}
    ), []( const testing::TestParamInfo<ToUtf8Case> & _info ) { return std::string( _info.param.name ); } );

    TEST( CodePageTest, RefusesWhatIsNotOffered )
    {
        char16_t wide[8];
        char narrow[8];
        BOOL usedDefault = FALSE;

        struct Case
        {
            const char * name;
            // std::function lets lambdas that capture the local buffers sit in one array.
            std::function<int()> call;
            DWORD error;
        } cases[] = {
            {"other code page", [&]() { return MultiByteToWideChar( 1252, MB_ERR_INVALID_CHARS, "a", -1, wide, 8 ); }, ERROR_INVALID_PARAMETER},
            {"replacing bad input", [&]() { return MultiByteToWideChar( CP_UTF8, 0, "a", -1, wide, 8 ); }, ERROR_INVALID_FLAGS},
            {"null input", [&]() { return MultiByteToWideChar( CP_UTF8, MB_ERR_INVALID_CHARS, nullptr, -1, wide, 8 ); }, ERROR_INVALID_PARAMETER},
            {"negative count", [&]() { return MultiByteToWideChar( CP_UTF8, MB_ERR_INVALID_CHARS, "a", -2, wide, 8 ); }, ERROR_INVALID_PARAMETER},
            {"capacity without buffer", [&]() { return MultiByteToWideChar( CP_UTF8, MB_ERR_INVALID_CHARS, "a", -1, nullptr, 8 ); }, ERROR_INVALID_PARAMETER},
            {"negative capacity", [&]() { return MultiByteToWideChar( CP_UTF8, MB_ERR_INVALID_CHARS, "a", -1, wide, -1 ); }, ERROR_INVALID_PARAMETER},
            {"wide other code page", [&]() { return WideCharToMultiByte( 1252, 0, u"a", -1, narrow, 8, nullptr, nullptr ); }, ERROR_INVALID_PARAMETER},
            {"wide flags", [&]() { return WideCharToMultiByte( CP_UTF8, 1, u"a", -1, narrow, 8, nullptr, nullptr ); }, ERROR_INVALID_FLAGS},
            {"default character", [&]() { return WideCharToMultiByte( CP_UTF8, 0, u"a", -1, narrow, 8, "?", nullptr ); }, ERROR_INVALID_PARAMETER},
            {"used default flag", [&]() { return WideCharToMultiByte( CP_UTF8, 0, u"a", -1, narrow, 8, nullptr, &usedDefault ); }, ERROR_INVALID_PARAMETER},
            {"wide capacity without buffer", [&]() { return WideCharToMultiByte( CP_UTF8, 0, u"a", -1, nullptr, 8, nullptr, nullptr ); }, ERROR_INVALID_PARAMETER},
        };

        for( const Case & c : cases )
        {
            // Cleared first so a code left by an earlier case cannot satisfy this one.
            SetLastError( ERROR_SUCCESS );
            EXPECT_EQ( 0, c.call() ) << c.name;
            EXPECT_EQ( c.error, GetLastError() ) << c.name;
        }
    }
}
