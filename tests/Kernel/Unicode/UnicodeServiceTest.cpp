/*
 * Checks UnicodeService's conversions against UnicodeSystem, both taken from the shared test
 * provider, and checks the Helper functions that convert into and out of the engine's String and
 * WString. Covers length-only queries, round trips through both encodings, empty input, and input
 * that is not valid UTF-8.
 */
#include "Support/TestServices.h"

#include "Interface/Kernel/UnicodeServiceInterface.h"
#include "Interface/Kernel/UnicodeSystemInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Unicode/UnicodeHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using namespace Tavik;

    TEST( UnicodeServiceTest, AnswersExactlyAsTheSystem )
    {
        ServiceProviderInterface * provider = TestServices::get().provider();
        UnicodeServiceInterface * service = Helper::getService<UnicodeServiceInterface>( provider );
        UnicodeSystemInterface * system = Helper::getService<UnicodeSystemInterface>( provider );

        // The texts cover empty input, ASCII, two- and four-byte UTF-8 sequences, and a lead byte
        // followed by a byte that is not a continuation byte.
        const char * texts[] = {"", "abc", "a\xC3\xA9\xF0\x9F\x98\x80", "bad\xC3\x28"};

        for( const char * text : texts )
        {
            // Both lengths start at 77, so a call that leaves its length unwritten must still
            // match the other call.
            std::uint32_t serviceLength = 77;
            std::uint32_t systemLength = 77;

            // Passing no buffer and a capacity of 0 leaves only the result and the length to
            // compare.
            bool serviceResult = service->utf8ToUnicode( text, -1, nullptr, 0, &serviceLength );
            bool systemResult = system->utf8ToUnicode( text, -1, nullptr, 0, &systemLength );

            EXPECT_EQ( systemResult, serviceResult ) << text;
            EXPECT_EQ( systemLength, serviceLength ) << text;
        }

        char16_t wide[8];
        std::uint32_t length = 0;
        ASSERT_TRUE( service->utf8ToUnicode( "h\xC3\xA9", -1, wide, 7, &length ) );
        EXPECT_EQ( std::u16string( u"h\u00E9" ), std::u16string( wide, length ) );

        char narrow[8];
        ASSERT_TRUE( service->unicodeToUtf8( wide, -1, narrow, 7, &length ) );
        EXPECT_EQ( std::string( "h\xC3\xA9" ), std::string( narrow, length ) );
        // narrow holds 8 chars while a capacity of 7 is given, and the conversion must place a
        // terminator right after the 3 bytes it reports.
        EXPECT_EQ( '\0', narrow[length] );
    }

    TEST( UnicodeHelperTest, ConvertsEngineStringsBothWays )
    {
        ServiceProviderInterface * provider = TestServices::get().provider();

        struct Case { const char * utf8; std::u16string wide; };
        // The four-byte sequence becomes a surrogate pair in UTF-16, so the third case's wide text
        // is three units long.
        const Case cases[] = {
            {"abc", u"abc"},
            {"h\xC3\xA9", u"h\u00E9"},
            {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
        };

        for( const Case & c : cases )
        {
            // Pre-filled with "stale" so that a helper that appended instead of replacing would
            // fail the comparison.
            WString wide = u"stale";
            ASSERT_TRUE( Helper::utf8ToUnicode( provider, c.utf8, static_cast<std::size_t>(-1), wide ) ) << c.utf8;
            EXPECT_EQ( c.wide, std::u16string( wide.c_str(), wide.size() ) ) << c.utf8;

            String narrow = "stale";
            ASSERT_TRUE( Helper::unicodeToUtf8( provider, wide.c_str(), wide.size(), narrow ) ) << c.utf8;
            EXPECT_EQ( std::string( c.utf8 ), std::string( narrow.c_str(), narrow.size() ) );
        }
    }

    TEST( UnicodeHelperTest, EmptyTextGivesAnEmptyStringAndBadTextLeavesItAlone )
    {
        ServiceProviderInterface * provider = TestServices::get().provider();

        String narrow = "stale";
        EXPECT_TRUE( Helper::unicodeToUtf8( provider, u"", static_cast<std::size_t>(-1), narrow ) );
        EXPECT_TRUE( narrow.empty() );

        WString wide = u"kept";
        EXPECT_FALSE( Helper::utf8ToUnicode( provider, "bad\xC3\x28", static_cast<std::size_t>(-1), wide ) );
        // A failed conversion leaves the destination as it was.
        EXPECT_EQ( std::u16string( u"kept" ), std::u16string( wide.c_str(), wide.size() ) );
    }
}
