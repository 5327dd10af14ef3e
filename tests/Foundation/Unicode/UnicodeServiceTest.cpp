/*
 * Checks that the Unicode service gives the same result and length as the underlying system for
 * several UTF-8 inputs, and that a short UTF-8 to UTF-16 round trip works.
 */
#include "Support/TestServices.h"

#include "Interface/UnicodeServiceInterface.h"
#include "Interface/UnicodeSystemInterface.h"

#include "Foundation/ServiceProvider/ServiceHelper.h"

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

        const char * texts[] = {"", "abc", "a\xC3\xA9\xF0\x9F\x98\x80", "bad\xC3\x28"};

        for( const char * text : texts )
        {
            // Both lengths start at the same value, so they still match where a call leaves its
            // length unwritten.
            std::uint32_t serviceLength = 77;
            std::uint32_t systemLength = 77;

            // A null buffer with zero capacity asks only for the result and the length.
            bool serviceResult = service->utf8ToUnicode( text, -1, nullptr, 0, &serviceLength );
            bool systemResult = system->utf8ToUnicode( text, -1, nullptr, 0, &systemLength );

            EXPECT_EQ( systemResult, serviceResult ) << text;
            EXPECT_EQ( systemLength, serviceLength ) << text;
        }

        char16_t wide[8];
        std::uint32_t length = 0;
        // Each capacity is one less than its 8-element buffer, leaving room for the terminating
        // zero checked at narrow[length].
        ASSERT_TRUE( service->utf8ToUnicode( "h\xC3\xA9", -1, wide, 7, &length ) );
        EXPECT_EQ( std::u16string( u"h\u00E9" ), std::u16string( wide, length ) );

        char narrow[8];
        ASSERT_TRUE( service->unicodeToUtf8( wide, -1, narrow, 7, &length ) );
        EXPECT_EQ( std::string( "h\xC3\xA9" ), std::string( narrow, length ) );
        EXPECT_EQ( '\0', narrow[length] );
    }
}
