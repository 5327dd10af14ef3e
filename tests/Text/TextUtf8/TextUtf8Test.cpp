/*
 * Checks the UTF-8 helpers against hand-built byte strings. utf8NextCode decodes one sequence and
 * returns a reason for each failure, and it advances the pointer in every case. utf8FindInvalid
 * returns a pointer to the first bad sequence, or the end when there is none. utf8Repair copies
 * the text with each bad sequence replaced once.
 */
#include "Text/TextUtf8/TextUtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace Tavik
{
    TEST( TextUtf8, EachSequenceDecodesOrFailsWithItsReasonAndTheWalkMovesPastIt )
    {
        struct Case
        {
            std::string text;
            ETextUtf8Error error;
            std::uint32_t code;
            std::size_t moved;
        };

        // On failure the walk still moves. In "\x80\x80A" it skips both stray continuation bytes
        // (2), so the next call starts at 'A'. In "\xC3(" it moves only past the lead (1), so '('
        // is read next as itself. Empty text moves 0.
        const Case cases[] = {
            {"A", TUE_OK, 'A', 1},
            {"\xC3\xA9!", TUE_OK, 0xE9, 2},
            {"\xF0\x9F\x98\x80", TUE_OK, 0x1F600, 4},
            {"", TUE_NOT_ENOUGH_ROOM, 7, 0},
            {"\xE2\x98", TUE_NOT_ENOUGH_ROOM, 7, 2},
            {"\x80\x80" "A", TUE_INVALID_LEAD, 7, 2},
            {"\xF8" "A", TUE_INVALID_LEAD, 7, 1},
            {"\xC3(", TUE_INCOMPLETE_SEQUENCE, 7, 1},
            {"\xC0\x80" "A", TUE_OVERLONG_SEQUENCE, 7, 2},
            {"\xED\xA0\x80" "A", TUE_INVALID_CODE_POINT, 7, 3},
            {"\xF4\x90\x80\x80", TUE_INVALID_CODE_POINT, 7, 4},
        };

        for( const Case & c : cases )
        {
            const char * it = c.text.c_str();
            // The code is preset to 7 so that each failing case proves the decoder leaves it
            // untouched.
            std::uint32_t code = 7;

            EXPECT_EQ( c.error, Helper::utf8NextCode( it, c.text.c_str() + c.text.size(), code ) ) << c.text;
            EXPECT_EQ( c.code, code ) << c.text;
            EXPECT_EQ( c.moved, static_cast<std::size_t>(it - c.text.c_str()) ) << c.text;
        }
    }

    TEST( TextUtf8, RepairReplacesEveryBadSequenceOnce )
    {
        // The text holds three bad sequences: a lead byte followed by '(', a three-byte sequence
        // rejected as an invalid code point, and a sequence cut off by the end of the text.
        const std::string text = "a\xC3(b\xED\xA0\x80" "c\xE2\x98";

        EXPECT_EQ( text.c_str() + 1, Helper::utf8FindInvalid( text.c_str(), text.c_str() + text.size() ) );

        String repaired;
        Helper::utf8Repair( text.c_str(), text.c_str() + text.size(), repaired );
        // The '(' after the broken lead survives, and each multi-byte bad sequence gives one
        // replacement rather than one per byte.
        EXPECT_EQ( "a\xEF\xBF\xBD(b\xEF\xBF\xBD" "c\xEF\xBF\xBD", std::string( repaired.c_str() ) );

        const std::string valid = "ok \xC3\xA9";
        EXPECT_EQ( valid.c_str() + valid.size(), Helper::utf8FindInvalid( valid.c_str(), valid.c_str() + valid.size() ) );
    }
}
