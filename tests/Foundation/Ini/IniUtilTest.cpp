/*
 * Checks how IniUtil reads typed values from a loaded ini store: booleans, integers, floats,
 * strings, resolutions, colours, and repeated keys read into lists. It also checks setIniValue
 * until the entry table is full. s_store copies a text into the store's fixed buffer and loads it.
 * LogCapture, attached to the shared kernelLog engine, records what is logged, so tests can check
 * which failures log and the exact message.
 */
#include "Foundation/Ini/IniUtil.h"

#include "Foundation/Kernel/KernelLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
    using namespace Tavik;

    // A store loaded from a text, as loadIni leaves it.
    std::unique_ptr<IniUtil::IniStore> s_store( const std::string & _text )
    {
        std::unique_ptr<IniUtil::IniStore> store( new IniUtil::IniStore );
        // The buffer must hold the text plus its terminator, which is why the copy is size() + 1.
        EXPECT_LT( _text.size(), sizeof( store->buffer ) );
        std::memcpy( store->buffer, _text.c_str(), _text.size() + 1 );
        EXPECT_TRUE( store->ini.load( store->buffer ) ) << store->ini.getError();
        return store;
    }

    // Given to the getters that log when a present value fails to parse.
    ServiceProviderInterface * s_provider()
    {
        return &kernelLog().provider;
    }

    TEST( IniUtil, NumbersReadAsTheFormattedScanReadsThem )
    {
        std::unique_ptr<IniUtil::IniStore> store = s_store(
            "[S]\n"
            "One = 1\nZero = 0\nWord = true\nSpaced =   42 tail\nNegative = -7\nBig = 4000000000\n"
            "Half = 0.5\nExp = 1e3\nEmpty =\n" );

        // Expected outcome per key for bool, int32 and float reads. When a read fails, the
        // variable keeps the default it was given.
        struct Case
        {
            const char * key;
            bool boolOk;
            bool boolValue;
            bool intOk;
            int32_t intValue;
            bool floatOk;
            float floatValue;
        };

        // The rows show the bool result follows the integer read: nonzero is true. Reading stops
        // at the first character that does not fit, so "0.5" gives int 0 (false) and "1e3" gives
        // int 1 but float 1000. "42 tail" reads as 42, while "true", an empty value and a missing
        // key fail all three.
        const Case cases[] = {
            {"One", true, true, true, 1, true, 1.f},
            {"Zero", true, false, true, 0, true, 0.f},
            {"Word", false, false, false, 0, false, 0.f},
            {"Spaced", true, true, true, 42, true, 42.f},
            {"Negative", true, true, true, -7, true, -7.f},
            {"Half", true, false, true, 0, true, 0.5f},
            {"Exp", true, true, true, 1, true, 1000.f},
            {"Empty", false, false, false, 0, false, 0.f},
            {"Missing", false, false, false, 0, false, 0.f},
        };

        LogCapture capture;

        for( const Case & c : cases )
        {
            bool b = true;
            EXPECT_EQ( IniUtil::getIniValue( *store, "S", c.key, b ), c.boolOk ) << c.key;
            EXPECT_EQ( b, c.boolOk ? c.boolValue : true ) << c.key; // the caller's default stays on failure

            int32_t i = 99;
            EXPECT_EQ( IniUtil::getIniValue( *store, "S", c.key, i ), c.intOk ) << c.key;
            EXPECT_EQ( i, c.intOk ? c.intValue : 99 ) << c.key;

            float f = 9.f;
            EXPECT_EQ( IniUtil::getIniValue( *store, "S", c.key, f ), c.floatOk ) << c.key;
            EXPECT_EQ( f, c.floatOk ? c.floatValue : 9.f ) << c.key;
        }

        // 4000000000 is beyond int32 range but fits the unsigned read.
        uint32_t u = 0;
        EXPECT_TRUE( IniUtil::getIniValue( *store, "S", "Big", u ) );
        EXPECT_EQ( u, 4000000000u );

        String text;
        EXPECT_TRUE( IniUtil::getIniValue( *store, "S", "Spaced", text ) );
        EXPECT_EQ( text, "42 tail" );
        // The key exists only in section S, so looking in T fails.
        EXPECT_FALSE( IniUtil::getIniValue( *store, "T", "Spaced", text ) );

        // Numbers and missing keys fail silently.
        EXPECT_TRUE( capture.logger.entries.empty() );
    }

    TEST( IniUtil, ResolutionAndColour )
    {
        std::unique_ptr<IniUtil::IniStore> store = s_store(
            "[Window]\nSize = 800 600 extra\nHalf = 1024\nRed = 255 0 0 255\nGrey = 127.5 127.5 127.5 51\nShort = 1 2 3\n" );

        // "800 600 extra" reads its first two numbers. "1024" has only one, so the read fails,
        // logs, and leaves the old resolution. A missing key fails without logging, hence exactly
        // one entry.
        Resolution resolution( 1, 1 );
        EXPECT_TRUE( IniUtil::getIniValue( *store, "Window", "Size", resolution, s_provider() ) );
        EXPECT_EQ( resolution, Resolution( 800, 600 ) );

        LogCapture capture;
        EXPECT_FALSE( IniUtil::getIniValue( *store, "Window", "Half", resolution, s_provider() ) );
        EXPECT_EQ( resolution, Resolution( 800, 600 ) );
        EXPECT_FALSE( IniUtil::getIniValue( *store, "Window", "Missing", resolution, s_provider() ) );
        ASSERT_EQ( capture.logger.entries.size(), 1u );
        EXPECT_EQ( capture.logger.entries[0].text, "getIniValue section Window key Half value 1024 invalid parse resolution\n" );

        // Values are read in R G B A order on a 0 to 255 scale. So 255 0 0 255 gives R=1 and A=1,
        // which packs as ARGB 0xFFFF0000, and Grey's 127.5 and 51 give 0.5 and 0.2.
        ColourValue colour;
        EXPECT_TRUE( IniUtil::getIniValue( *store, "Window", "Red", colour, s_provider() ) );
        EXPECT_EQ( colour.getA(), 1.f );
        EXPECT_EQ( colour.getR(), 1.f );
        EXPECT_EQ( colour.getG(), 0.f );
        EXPECT_EQ( colour.getB(), 0.f );
        EXPECT_EQ( colour.getAsARGB(), 0xFFFF0000u );

        EXPECT_TRUE( IniUtil::getIniValue( *store, "Window", "Grey", colour, s_provider() ) );
        EXPECT_NEAR( colour.getA(), 0.2f, 1e-6f );
        EXPECT_NEAR( colour.getR(), 0.5f, 1e-6f );

        // Three numbers are not enough: the colour keeps Grey's values and the failure is logged.
        EXPECT_FALSE( IniUtil::getIniValue( *store, "Window", "Short", colour, s_provider() ) );
        EXPECT_NEAR( colour.getA(), 0.2f, 1e-6f );
        EXPECT_EQ( capture.logger.entries.back().text, "getIniValue section Window key Short value 1 2 3 invalid parse ColourValue\n" );
    }

    TEST( IniUtil, ListsInFileOrder )
    {
        std::unique_ptr<IniUtil::IniStore> store = s_store(
            "[Plugins]\nName = one\nName = two\nOther = x\nName = three\n"
            "[Game]\nAspectRatioViewport = 4 3 0 0 1024 768\nAspectRatioViewport = 16 9 -128 0 1152 768\n"
            "AspectRatioViewport = 16 10 broken\nAspectRatioViewport = 5 4 0 0 1 1\n" );

        // Matches are appended after existing contents, in file order, and only for the named key,
        // so "Other" is skipped.
        TVectorString names( 1, "kept" );
        EXPECT_TRUE( IniUtil::getIniValues( *store, "Plugins", "Name", names ) );
        EXPECT_EQ( names, (TVectorString{"kept", "one", "two", "three"}) );

        TVectorString none;
        // A missing key is not an error for lists: the call returns true and adds nothing.
        EXPECT_TRUE( IniUtil::getIniValues( *store, "Plugins", "Missing", none ) );
        EXPECT_TRUE( none.empty() );

        LogCapture capture;
        TVectorAspectRatioViewports ratios;
        // Each line holds width, height, then viewport begin x, y and end x, y. Reading stops at
        // the malformed third line and returns false, so only the two earlier entries are kept,
        // even though the fourth line is valid.
        EXPECT_FALSE( IniUtil::getIniValues( *store, "Game", "AspectRatioViewport", ratios, s_provider() ) );
        ASSERT_EQ( ratios.size(), 2u );
        EXPECT_EQ( ratios[1].width, 16.f );
        EXPECT_EQ( ratios[1].height, 9.f );
        EXPECT_EQ( ratios[1].viewport.begin, mt::vec2f( -128.f, 0.f ) );
        EXPECT_EQ( ratios[1].viewport.end, mt::vec2f( 1152.f, 768.f ) );
        ASSERT_EQ( capture.logger.entries.size(), 1u );
        EXPECT_EQ( capture.logger.entries[0].text, "getIniValue section Game key AspectRatioViewport value 16 10 broken invalid parse aspect ration\n" );

        TVectorAspectRatioViewports empty;
        EXPECT_TRUE( IniUtil::getIniValues( *store, "Game", "Missing", empty, s_provider() ) );
        EXPECT_TRUE( empty.empty() );
    }

    TEST( IniUtil, SetIniValueLogsAFullTable )
    {
        std::unique_ptr<IniUtil::IniStore> store( new IniUtil::IniStore );

        // Static, so the strings whose c_str pointers are handed to setIniValue last beyond this
        // test.
        static std::vector<std::string> keys;
        for( uint32_t i = 0; i != tessel::ini::max_entries; ++i )
        {
            keys.push_back( "K" + std::to_string( i ) );
        }

        // With max_entries - 1 keys set in S, the next new key is refused and logged.
        for( uint32_t i = 0; i + 1 != tessel::ini::max_entries; ++i )
        {
            ASSERT_TRUE( IniUtil::setIniValue( *store, "S", keys[i].c_str(), "v", s_provider() ) );
        }

        LogCapture capture;
        EXPECT_FALSE( IniUtil::setIniValue( *store, "S", "Last", "w", s_provider() ) );
        ASSERT_EQ( capture.logger.entries.size(), 1u );
        EXPECT_EQ( capture.logger.entries[0].text, "setIniValue invalid set section S key Last value w\n" );

        // Changing a key that already exists still succeeds on the full table.
        EXPECT_TRUE( IniUtil::setIniValue( *store, "S", "K0", "changed", s_provider() ) );
        String value;
        EXPECT_TRUE( IniUtil::getIniValue( *store, "S", "K0", value ) );
        EXPECT_EQ( value, "changed" );
    }
}
