/*
 * Table-driven checks of the platform Unicode service's conversions from UTF-16 to UTF-8 and back.
 * They cover terminated and sized input, measuring with no buffer, capacity limits, invalid input,
 * and the log lines written on failure. Each case runs against a buffer padded with '#' sentinels,
 * so the test catches any write past the capacity and its terminator, or any write at all on
 * failure. A round trip uses the measure-then-convert order a caller would follow.
 */
#include "Support/TestServices.h"

#include "Interface/Kernel/UnicodeSystemInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using namespace Tavik;

    // Passed as the input size to mean the input runs up to its zero terminator instead of a given
    // unit count.
    const std::int32_t s_terminated = -1;
    // Preset into the length out-parameter, so a failing call can be shown to leave it untouched.
    const std::uint32_t s_unset = 0xEEEEEEEEu;

    UnicodeSystemInterface * s_unicodeSystem()
    {
        return Helper::getService<UnicodeSystemInterface>( TestServices::get().provider() );
    }

    struct ToUtf8Case
    {
        const char * name;
        std::u16string input;
        std::int32_t inputSize;
        bool buffer;
        std::uint32_t capacity;
        bool result;
        std::uint32_t length;
        std::string output;
    };

    class UnicodeToUtf8Test
        : public testing::TestWithParam<ToUtf8Case>
    {
    };

    TEST_P( UnicodeToUtf8Test, Converts )
    {
        const ToUtf8Case & c = GetParam();

        TestServices::get().logger().clear();

        // Room for the capacity and its terminator, then sentinels that must stay.
        std::string buffer( c.capacity + 1 + 4, '#' );
        std::uint32_t length = s_unset;

        // With no buffer the call only measures: the length comes back and nothing is written.
        bool result = s_unicodeSystem()->unicodeToUtf8( c.input.c_str(), c.inputSize, c.buffer == true ? &buffer[0] : nullptr, c.capacity, &length );

        EXPECT_EQ( c.result, result );
        // The four sentinels past the capacity and its terminator must survive in every case,
        // successful or not.
        EXPECT_EQ( std::string( 4, '#' ), buffer.substr( c.capacity + 1 ) );

        if( c.result == false )
        {
            EXPECT_EQ( s_unset, length );
            EXPECT_TRUE( TestServices::get().logger().contains( "Win32UnicodeSystem::unicodeToUtf8 " ) );
            // Failure must leave the whole buffer, including the terminator slot, as it was.
            EXPECT_EQ( std::string( c.capacity + 1, '#' ), buffer.substr( 0, c.capacity + 1 ) ) << "nothing is written";
            return;
        }

        EXPECT_EQ( c.length, length );

        if( c.buffer == true )
        {
            EXPECT_EQ( c.output, buffer.substr( 0, length ) );
            // On success a zero is written just after the converted text, which is why capacity
            // counts characters and excludes the terminator.
            EXPECT_EQ( '\0', buffer[length] );
        }
    }

    INSTANTIATE_TEST_SUITE_P( Cases, UnicodeToUtf8Test, testing::Values(
        ToUtf8Case{"ThreeLettersIntoThree", u"abc", s_terminated, true, 3, true, 3, "abc"},
        ToUtf8Case{"SizedIntoExactCapacity", u"abcdef", 3, true, 3, true, 3, "abc"},
        ToUtf8Case{"EmptySizedWritesTheZero", u"xyz", 0, true, 4, true, 0, ""},
        ToUtf8Case{"EmptyTerminated", u"", s_terminated, true, 0, true, 0, ""},
        ToUtf8Case{"MeasureTerminated", u"a\u00E9\u20AC", s_terminated, false, 0, true, 6, ""},
        ToUtf8Case{"MeasureSized", u"a\u00E9\u20AC", 2, false, 0, true, 3, ""},
        ToUtf8Case{"SurrogatePair", u"\U0001F600!", s_terminated, true, 5, true, 5, "\xF0\x9F\x98\x80!"},
        ToUtf8Case{"TerminatedOneShort", u"abcd", s_terminated, true, 3, false, 0, ""},
        ToUtf8Case{"SizedOneShort", u"abcd", 4, true, 3, false, 0, ""},
        ToUtf8Case{"BufferWithoutCapacity", u"abc", s_terminated, true, 0, false, 0, ""},
        ToUtf8Case{"SizedBufferWithoutCapacity", u"abc", 3, true, 0, false, 0, ""}
    ), []( const testing::TestParamInfo<ToUtf8Case> & _info ) { return std::string( _info.param.name ); } );

    struct ToUnicodeCase
    {
        const char * name;
        std::string input;
        std::int32_t inputSize;
        bool buffer;
        std::uint32_t capacity;
        bool result;
        std::uint32_t length;
        std::u16string output;
    };

    class Utf8ToUnicodeTest
        : public testing::TestWithParam<ToUnicodeCase>
    {
    };

    TEST_P( Utf8ToUnicodeTest, Converts )
    {
        const ToUnicodeCase & c = GetParam();

        TestServices::get().logger().clear();

        std::u16string buffer( c.capacity + 1 + 4, u'#' );
        std::uint32_t length = s_unset;

        bool result = s_unicodeSystem()->utf8ToUnicode( c.input.c_str(), c.inputSize, c.buffer == true ? &buffer[0] : nullptr, c.capacity, &length );

        EXPECT_EQ( c.result, result );
        EXPECT_EQ( std::u16string( 4, u'#' ), buffer.substr( c.capacity + 1 ) );

        if( c.result == false )
        {
            EXPECT_EQ( s_unset, length );
            EXPECT_TRUE( TestServices::get().logger().contains( "Win32UnicodeSystem::utf8ToUnicode " ) );
            EXPECT_EQ( std::u16string( c.capacity + 1, u'#' ), buffer.substr( 0, c.capacity + 1 ) ) << "nothing is written";
            return;
        }

        EXPECT_EQ( c.length, length );

        if( c.buffer == true )
        {
            EXPECT_EQ( c.output, buffer.substr( 0, length ) );
            EXPECT_EQ( u'\0', buffer[length] );
        }
    }

    // Same row layout in the other direction. A sized input may hold an embedded zero, which is
    // converted like any unit and followed by the written terminator. Invalid bytes fail whether
    // or not a buffer is given, and a code point outside the basic plane takes two UTF-16 units.
    INSTANTIATE_TEST_SUITE_P( Cases, Utf8ToUnicodeTest, testing::Values(
        ToUnicodeCase{"ThreeLettersIntoThree", "abc", s_terminated, true, 3, true, 3, u"abc"},
        ToUnicodeCase{"SizedIntoExactCapacity", "abcdef", 3, true, 3, true, 3, u"abc"},
        ToUnicodeCase{"EmptySizedWritesTheZero", "xyz", 0, true, 4, true, 0, u""},
        ToUnicodeCase{"MeasureTerminated", "a\xC3\xA9\xF0\x9F\x98\x80", s_terminated, false, 0, true, 4, u""},
        ToUnicodeCase{"MeasureSized", "a\xC3\xA9\xF0\x9F\x98\x80", 3, false, 0, true, 2, u""},
        ToUnicodeCase{"SurrogatePair", "\xF0\x9F\x98\x80", s_terminated, true, 2, true, 2, u"\U0001F600"},
        ToUnicodeCase{"SizedTextWithItsZero", std::string( "ab\0", 3 ), 3, true, 3, true, 3, std::u16string( u"ab\0", 3 )},
        ToUnicodeCase{"InvalidInput", "ok\xC3\x28", s_terminated, true, 8, false, 0, u""},
        ToUnicodeCase{"InvalidMeasured", "\xFF", s_terminated, false, 0, false, 0, u""},
        ToUnicodeCase{"OneShort", "abcd", s_terminated, true, 3, false, 0, u""},
        ToUnicodeCase{"BufferWithoutCapacity", "abc", s_terminated, true, 0, false, 0, u""}
    ), []( const testing::TestParamInfo<ToUnicodeCase> & _info ) { return std::string( _info.param.name ); } );

    TEST( Win32UnicodeSystemTest, InvalidInputIsLoggedWithTheSystemText )
    {
        TestLogger & logger = TestServices::get().logger();
        logger.clear();

        char16_t buffer[8];
        // A null length pointer is accepted; capacity 7 leaves room for the zero in the 8-unit
        // buffer.
        EXPECT_FALSE( s_unicodeSystem()->utf8ToUnicode( "ok\xC3\x28", s_terminated, buffer, 7, nullptr ) );

        std::vector<std::string> lines = logger.take();
        ASSERT_EQ( 1u, lines.size() );
        // The line holds the function name, the input text, the system call that failed, a number
        // and the system's own message.
        EXPECT_EQ( "Win32UnicodeSystem::utf8ToUnicode ok\xC3\x28 MultiByteToWideChar 0 The text is not valid Unicode.\n\n", lines[0] );
    }

    TEST( Win32UnicodeSystemTest, SizedInputIsLoggedWithinItsSize )
    {
        TestLogger & logger = TestServices::get().logger();
        logger.clear();

        // Not terminated: the log line must stop at the size.
        const char text[4] = {'\xC3', '(', 'x', 'y'};
        char16_t buffer[8];
        // Only the first two bytes are the input; 'x' and 'y' lie beyond the size and must not
        // appear in the log.
        EXPECT_FALSE( s_unicodeSystem()->utf8ToUnicode( text, 2, buffer, 7, nullptr ) );

        std::vector<std::string> lines = logger.take();
        ASSERT_EQ( 1u, lines.size() );
        // find returning 0 means the line starts with this text, so the input is logged cut to its
        // size.
        EXPECT_EQ( 0u, lines[0].find( "Win32UnicodeSystem::utf8ToUnicode \xC3( MultiByteToWideChar 0 " ) );
    }

    TEST( Win32UnicodeSystemTest, BothWaysRoundTrip )
    {
        const std::u16string original = u"Player_1 \u00E9t\u00E9 \u20AC \U0001F600";

        std::uint32_t utf8Length = 0;
        // First pass measures only, to size the UTF-8 string for the conversion that follows.
        ASSERT_TRUE( s_unicodeSystem()->unicodeToUtf8( original.c_str(), s_terminated, nullptr, 0, &utf8Length ) );

        std::string utf8( utf8Length, '\0' );
        ASSERT_TRUE( s_unicodeSystem()->unicodeToUtf8( original.c_str(), s_terminated, &utf8[0], utf8Length, nullptr ) );

        std::uint32_t unicodeLength = 0;
        // The UTF-8 text is passed with its explicit size, so the back conversion does not depend
        // on a terminator.
        ASSERT_TRUE( s_unicodeSystem()->utf8ToUnicode( utf8.c_str(), static_cast<std::int32_t>(utf8.size()), nullptr, 0, &unicodeLength ) );

        std::u16string back( unicodeLength, u'\0' );
        ASSERT_TRUE( s_unicodeSystem()->utf8ToUnicode( utf8.c_str(), static_cast<std::int32_t>(utf8.size()), &back[0], unicodeLength, nullptr ) );

        EXPECT_EQ( original, back );
    }
}
