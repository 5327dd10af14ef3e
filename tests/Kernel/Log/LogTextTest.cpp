/*
 * Tests Helper::logText and Helper::logPath, which turn UTF-16 text into UTF-8 for the log. The
 * string overloads take the whole length, so embedded zeros survive. The pointer overloads stop at
 * the first zero and turn null into an empty result. Any surrogate without its partner becomes one
 * replacement character, and logPath also turns each backslash into a slash, leaving a drive
 * prefix as it is.
 */
#include "Kernel/Log/LogText.h"

#include <gtest/gtest.h>

namespace
{
    using namespace Tavik;

    TEST( LogText, ShowsWideTextAsUtf8 )
    {
        struct Case
        {
            WString wide;
            String utf8;
        };

        const Case cases[] = {
            {u"", ""},
            {u"plain", "plain"},
            {u"\u00E9\u4E2D", "\xC3\xA9\xE4\xB8\xAD"},
            // A pair is one code point.
            {u"\U0001F600", "\xF0\x9F\x98\x80"},
            // A lone lead, a lone trail and a lead at the end each show as U+FFFD.
            {WString( {char16_t( 0xD800 ), u'a'} ), "\xEF\xBF\xBD" "a"},
            {WString( {u'a', char16_t( 0xDC00 )} ), "a\xEF\xBF\xBD"},
            {WString( {u'a', char16_t( 0xDBFF )} ), "a\xEF\xBF\xBD"},
            // A zero inside the text is kept, not taken as its end.
            {WString( {u'a', char16_t( 0 ), u'b'} ), String( "a\0b", 3 )},
        };

        for( const Case & c : cases )
        {
            EXPECT_EQ( Helper::logText( c.wide ), c.utf8 );
        }
    }

    TEST( LogText, TerminatedTextStopsAtItsZero )
    {
        EXPECT_EQ( Helper::logText( u"ab\u00E9" ), "ab\xC3\xA9" );
        EXPECT_EQ( Helper::logText( static_cast<const char16_t *>(nullptr) ), "" );
    }

    TEST( LogText, PathsShowTheSystemsSeparator )
    {
        struct Case
        {
            WString wide;
            String utf8;
        };

        const Case cases[] = {
            {u"\\tmp\\game\\application.ini", "/tmp/game/application.ini"},
            {u"/tmp/game/sub\\Game.log", "/tmp/game/sub/Game.log"},
            {u"C:\\Games\\\u00E9.bin", "C:/Games/\xC3\xA9.bin"},
            {u"", ""},
        };

        for( const Case & c : cases )
        {
            EXPECT_EQ( Helper::logPath( c.wide ), c.utf8 );
            // Calling through c_str() checks that the pointer overload gives the same result,
            // which holds here because no case has an embedded zero.
            EXPECT_EQ( Helper::logPath( c.wide.c_str() ), c.utf8 );
        }

        EXPECT_EQ( Helper::logPath( static_cast<const char16_t *>(nullptr) ), "" );
    }
}
