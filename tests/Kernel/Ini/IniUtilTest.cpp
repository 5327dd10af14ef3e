/*
 * Tests reading typed values, lists and whole sections from an ini store, loading the store from
 * input streams, and writing sections and settings back out. A store is either filled straight
 * from a text by s_store or through loadIni, then read with the getIniValue and getIniValues
 * overloads. The converting overloads take the service provider, whose "UnicodeService" is
 * replaced here by a test service. Logged messages are read back from the shared test logger to
 * check which failures report and which stay silent. The writing tests load what they wrote to
 * show that each value reads back the same.
 */
#include "Kernel/Ini/IniUtil.h"

#include "Support/TestServices.h"
#include "Support/TestUnicodeService.h"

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
        // The text plus its terminating zero must fit the fixed buffer; the copy takes the zero
        // too, so the buffer holds a terminated text.
        EXPECT_LT( _text.size(), sizeof( store->buffer ) );
        std::memcpy( store->buffer, _text.c_str(), _text.size() + 1 );
        // On a parse failure the store's own error text is printed with the failure.
        EXPECT_TRUE( store->ini.load( store->buffer ) ) << store->ini.getError();
        return store;
    }

    TestUnicodeService & s_unicodeService()
    {
        // One service for the whole run, so the pointer handed to substitute stays valid.
        static TestUnicodeService service;

        return service;
    }

    // The program's "UnicodeService" converts as the platform does, without the platform systems.
    const bool s_substituted = TestServices::substitute( "UnicodeService", &s_unicodeService() );

    ServiceProviderInterface * s_provider()
    {
        // Fails the calling test if the substitution did not take.
        EXPECT_TRUE( s_substituted );

        return TestServices::get().provider();
    }

    TEST( IniUtil, NumbersReadAsTheFormattedScanReadsThem )
    {
        std::unique_ptr<IniUtil::IniStore> store = s_store(
            "[S]\n"
            "One = 1\nZero = 0\nWord = true\nSpaced =   42 tail\nNegative = -7\nBig = 4000000000\n"
            "Half = 0.5\nExp = 1e3\nEmpty =\n" );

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

        // Numbers are scanned from the start of the value: "42 tail" gives 42, "0.5" the integer 0
        // and "1e3" the integer 1 but the float 1000. A bool is true when the integer read is not
        // zero, so Half is false and Negative true. No leading number, an empty value or a missing
        // key all fail.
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

        TestLogger & capture = TestServices::get().logger();
        capture.clear();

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

        uint32_t u = 0;
        // 4000000000 is above the int32_t range but fits an unsigned 32-bit value.
        EXPECT_TRUE( IniUtil::getIniValue( *store, "S", "Big", u ) );
        EXPECT_EQ( u, 4000000000u );

        String text;
        // A String gets the whole value after the leading spaces, tail included; a missing section
        // fails.
        EXPECT_TRUE( IniUtil::getIniValue( *store, "S", "Spaced", text ) );
        EXPECT_EQ( text, "42 tail" );
        EXPECT_FALSE( IniUtil::getIniValue( *store, "T", "Spaced", text ) );

        // Numbers and missing keys fail silently.
        EXPECT_TRUE( capture.entries().empty() );
    }

    TEST( IniUtil, ResolutionAndColour )
    {
        std::unique_ptr<IniUtil::IniStore> store = s_store(
            "[Window]\nSize = 800 600 extra\nHalf = 1024\nRed = 255 0 0 255\nGrey = 127.5 127.5 127.5 51\nShort = 1 2 3\n" );

        Resolution resolution( 1, 1 );
        // Two leading numbers are enough; the word after them is ignored.
        EXPECT_TRUE( IniUtil::getIniValue( *store, "Window", "Size", resolution, s_provider() ) );
        EXPECT_EQ( resolution, Resolution( 800, 600 ) );

        TestLogger & capture = TestServices::get().logger();
        capture.clear();
        // A single number fails, leaves the resolution as it was and logs; a missing key fails
        // without logging, hence exactly one entry.
        EXPECT_FALSE( IniUtil::getIniValue( *store, "Window", "Half", resolution, s_provider() ) );
        EXPECT_EQ( resolution, Resolution( 800, 600 ) );
        EXPECT_FALSE( IniUtil::getIniValue( *store, "Window", "Missing", resolution, s_provider() ) );
        ASSERT_EQ( capture.entries().size(), 1u );
        EXPECT_EQ( capture.entries()[0].text, "getIniValue section Window key Half value 1024 invalid parse resolution\n" );

        ColourValue colour;
        // Channels are read as red, green, blue, alpha, each out of 255: 255 0 0 255 gives 1, 0, 0
        // with alpha 1, packed as ARGB 0xFFFF0000.
        EXPECT_TRUE( IniUtil::getIniValue( *store, "Window", "Red", colour, s_provider() ) );
        EXPECT_EQ( colour.getA(), 1.f );
        EXPECT_EQ( colour.getR(), 1.f );
        EXPECT_EQ( colour.getG(), 0.f );
        EXPECT_EQ( colour.getB(), 0.f );
        EXPECT_EQ( colour.getAsARGB(), 0xFFFF0000u );

        // 127.5 / 255 = 0.5 and 51 / 255 = 0.2, so fractional channel values are kept.
        EXPECT_TRUE( IniUtil::getIniValue( *store, "Window", "Grey", colour, s_provider() ) );
        EXPECT_NEAR( colour.getA(), 0.2f, 1e-6f );
        EXPECT_NEAR( colour.getR(), 0.5f, 1e-6f );

        // Three numbers are too few: the call fails and logs, and the colour keeps the alpha of
        // 0.2 it had before.
        EXPECT_FALSE( IniUtil::getIniValue( *store, "Window", "Short", colour, s_provider() ) );
        EXPECT_NEAR( colour.getA(), 0.2f, 1e-6f );
        EXPECT_EQ( capture.entries().back().text, "getIniValue section Window key Short value 1 2 3 invalid parse ColourValue\n" );
    }

    TEST( IniUtil, ListsInFileOrder )
    {
        std::unique_ptr<IniUtil::IniStore> store = s_store(
            "[Plugins]\nName = one\nName = two\nOther = x\nName = three\n"
            "[Game]\nAspectRatioViewport = 4 3 0 0 1024 768\nAspectRatioViewport = 16 9 -128 0 1152 768\n"
            "AspectRatioViewport = 16 10 broken\nAspectRatioViewport = 5 4 0 0 1 1\n" );

        TVectorString names( 1, "kept" );
        // Matches are appended after what the vector already held, in file order, skipping other
        // keys between them.
        EXPECT_TRUE( IniUtil::getIniValues( *store, "Plugins", "Name", names ) );
        EXPECT_EQ( names, (TVectorString{"kept", "one", "two", "three"}) );

        TVectorString none;
        // A missing key is no error for lists: the result is true and nothing is added.
        EXPECT_TRUE( IniUtil::getIniValues( *store, "Plugins", "Missing", none ) );
        EXPECT_TRUE( none.empty() );

        TestLogger & capture = TestServices::get().logger();
        capture.clear();
        TVectorAspectRatioViewports ratios;
        // The third entry, "16 10 broken", does not parse: the fourth is never added, the call
        // returns false and one message is logged.
        EXPECT_FALSE( IniUtil::getIniValues( *store, "Game", "AspectRatioViewport", ratios, s_provider() ) );
        ASSERT_EQ( ratios.size(), 2u );
        // Each entry reads as width, height, then the viewport's begin x and y and its end x and
        // y.
        EXPECT_EQ( ratios[1].width, 16.f );
        EXPECT_EQ( ratios[1].height, 9.f );
        EXPECT_EQ( ratios[1].viewport.begin, mt::vec2f( -128.f, 0.f ) );
        EXPECT_EQ( ratios[1].viewport.end, mt::vec2f( 1152.f, 768.f ) );
        ASSERT_EQ( capture.entries().size(), 1u );
        EXPECT_EQ( capture.entries()[0].text, "getIniValue section Game key AspectRatioViewport value 16 10 broken invalid parse aspect ration\n" );

        TVectorAspectRatioViewports empty;
        EXPECT_TRUE( IniUtil::getIniValues( *store, "Game", "Missing", empty, s_provider() ) );
        EXPECT_TRUE( empty.empty() );
    }

    TEST( IniUtil, SetIniValueLogsAFullTable )
    {
        std::unique_ptr<IniUtil::IniStore> store( new IniUtil::IniStore );

        static std::vector<std::string> keys;
        // All key texts are built before any is handed to the store, so no later push_back can
        // move a string whose c_str was already passed on.
        for( uint32_t i = 0; i != tessel::ini::max_entries; ++i )
        {
            keys.push_back( "K" + std::to_string( i ) );
        }

        // Sets max_entries - 1 keys, after which the next new key is refused.
        for( uint32_t i = 0; i + 1 != tessel::ini::max_entries; ++i )
        {
            ASSERT_TRUE( IniUtil::setIniValue( *store, "S", keys[i].c_str(), "v", s_provider() ) );
        }

        TestLogger & capture = TestServices::get().logger();
        capture.clear();
        EXPECT_FALSE( IniUtil::setIniValue( *store, "S", "Last", "w", s_provider() ) );
        ASSERT_EQ( capture.entries().size(), 1u );
        EXPECT_EQ( capture.entries()[0].text, "setIniValue invalid set section S key Last value w\n" );

        // Replacing the value of a key already present still works on the full table.
        EXPECT_TRUE( IniUtil::setIniValue( *store, "S", "K0", "changed", s_provider() ) );
        String value;
        EXPECT_TRUE( IniUtil::getIniValue( *store, "S", "K0", value ) );
        EXPECT_EQ( value, "changed" );
    }
}

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/Stream/MemoryInput.h"
#include "Support/StringOutput.h"

namespace
{
    using namespace Tavik;

    InputStreamInterfacePtr s_input( const std::string & _text )
    {
        MemoryInput * input = new FactorableUnique<MemoryInput>();
        input->setMemory( _text.data(), static_cast<uint32_t>(_text.size()) );
        return InputStreamInterfacePtr( input );
    }

    // Hands out fewer bytes than its size says, as a failing file read does.
    class ShortInput
        : public MemoryInput
    {
    public:
        uint32_t read( void * _buffer, uint32_t _count ) override
        {
            // Passes on only half of each request, so a single read of the whole size comes up
            // short.
            return MemoryInput::read( _buffer, _count / 2 );
        }
    };

    std::string s_utf8( const WString & _text )
    {
        uint32_t length = 0;
        // The first call, with no buffer, only measures the UTF-8 length; the second fills a
        // string of that size.
        s_unicodeService().unicodeToUtf8( _text.c_str(), static_cast<int32_t>(_text.size()), nullptr, 0, &length );
        std::string out( length, '\0' );
        s_unicodeService().unicodeToUtf8( _text.c_str(), static_cast<int32_t>(_text.size()), &out[0], length, &length );
        return out;
    }

    TEST( IniUtilLoad, SizeLimitAndParseErrors )
    {
        std::unique_ptr<IniUtil::IniStore> store( new IniUtil::IniStore );

        std::string fits = "[S]\nA = 1\n";
        // Padded with line breaks to buffer_size - 1 bytes, 16383, the longest text that leaves
        // room for the terminating zero.
        fits += std::string( IniUtil::IniStore::buffer_size - 1 - fits.size(), '\n' );
        ASSERT_EQ( fits.size(), 16383u );
        EXPECT_TRUE( IniUtil::loadIni( *store, s_input( fits ), s_provider() ) );

        TestLogger & capture = TestServices::get().logger();
        capture.clear();
        // One byte more is refused with the size and the limit in the message.
        EXPECT_FALSE( IniUtil::loadIni( *store, s_input( fits + "\n" ), s_provider() ) );
        EXPECT_EQ( capture.count( "IniUtil::loadIni ini size 16384 max 16384\n" ), 1u );
        EXPECT_EQ( store->ini.getCount(), 1u ); // the store is left as it was

        // A setting before any section is refused.
        EXPECT_FALSE( IniUtil::loadIni( *store, s_input( "A = 1\n" ), s_provider() ) );
        EXPECT_EQ( capture.count( "IniUtil::loadIni ini invalid load 'first element is not section'\n" ), 1u );

        // A line with no key is reported with the same message as a missing section.
        EXPECT_FALSE( IniUtil::loadIni( *store, s_input( "[S]\n= 2\n" ), s_provider() ) );
        EXPECT_EQ( capture.count( "IniUtil::loadIni ini invalid load 'first element is not section'\n" ), 2u );
    }

    TEST( IniUtilLoad, OnlyTheBytesReadAreParsed )
    {
        std::unique_ptr<IniUtil::IniStore> store( new IniUtil::IniStore );
        ASSERT_TRUE( IniUtil::loadIni( *store, s_input( "[Old]\nStale = 1\nStale2 = 2\nStale3 = 3\n" ), s_provider() ) );

        // Half of a text the size of the old one: nothing of the old text may be read as new.
        MemoryInput * input = new FactorableUnique<ShortInput>();
        // 36 bytes, of which ShortInput hands out 18.
        std::string text = "[New]\nA = 1\nB = 2\nC = 3\nD = 4\nE = 5\n";
        input->setMemory( text.data(), static_cast<uint32_t>(text.size()) );

        TestLogger & capture = TestServices::get().logger();
        capture.clear();
        EXPECT_FALSE( IniUtil::loadIni( *store, InputStreamInterfacePtr( input ), s_provider() ) );
        EXPECT_EQ( capture.count( "IniUtil::loadIni ini read 18 of 36 bytes\n" ), 1u );
        // A short read leaves the store empty rather than keeping the earlier contents.
        EXPECT_EQ( store->ini.getCount(), 0u );
        EXPECT_FALSE( store->ini.hasSection( "Old" ) );
    }

    TEST( IniUtilLoad, TextsAndConstStrings )
    {
        std::unique_ptr<IniUtil::IniStore> store( new IniUtil::IniStore );
        // SETTINGS holds Name twice and a Bad value whose bytes are not valid UTF-8.
        ASSERT_TRUE( IniUtil::loadIni( *store, s_input(
            "[ACCOUNTS]\nAccount = Player_1\nAccount = Player_2\n"
            "[SETTINGS]\nName = Zoë \xE2\x82\xAC\nEmpty =\nBad = \xC3\x28\nName = second\n" ), s_provider() ) );

        WString name = u"default";
        // The first Name is taken and converted from UTF-8.
        EXPECT_TRUE( IniUtil::getIniValue( *store, "SETTINGS", "Name", name, s_provider() ) );
        EXPECT_EQ( name, u"Zoë €" );

        EXPECT_TRUE( IniUtil::getIniValue( *store, "SETTINGS", "Empty", name, s_provider() ) );
        EXPECT_EQ( name, u"" );

        name = u"default";
        // An invalid UTF-8 value fails and leaves the default in place.
        EXPECT_FALSE( IniUtil::getIniValue( *store, "SETTINGS", "Bad", name, s_provider() ) );
        EXPECT_EQ( name, u"default" );
        EXPECT_FALSE( IniUtil::getIniValue( *store, "SETTINGS", "Missing", name, s_provider() ) );

        tessel::const_string account;
        // A const_string gets the first value, its size the 8 bytes of "Player_1".
        EXPECT_TRUE( IniUtil::getIniValue( *store, "ACCOUNTS", "Account", account, s_provider() ) );
        EXPECT_EQ( account, "Player_1" );
        EXPECT_EQ( account.size(), 8u );

        TVectorConstString accounts;
        EXPECT_TRUE( IniUtil::getIniValues( *store, "ACCOUNTS", "Account", accounts, s_provider() ) );
        ASSERT_EQ( accounts.size(), 2u );
        EXPECT_EQ( accounts[1], "Player_2" );

        TVectorWString values;
        // In the list form, an unconvertible value appends an empty text and the call still
        // succeeds; both Name values then follow on the same vector.
        EXPECT_TRUE( IniUtil::getIniValues( *store, "SETTINGS", "Bad", values, s_provider() ) );
        EXPECT_TRUE( IniUtil::getIniValues( *store, "SETTINGS", "Name", values, s_provider() ) );
        EXPECT_EQ( values, (TVectorWString{u"", u"Zoë €", u"second"}) );

        tessel::map<tessel::const_string, WString> settings;
        // Both Account lines share one key, so the map holds a single entry with the first value.
        EXPECT_TRUE( IniUtil::getIniAllSettings( *store, "ACCOUNTS", settings, s_provider() ) );
        EXPECT_EQ( settings.size(), 1u );
        EXPECT_EQ( settings.begin()->second, u"Player_1" );

        // A value that does not convert stops the walk; what came before it stays.
        settings.clear();
        EXPECT_FALSE( IniUtil::getIniAllSettings( *store, "SETTINGS", settings, s_provider() ) );
        // The two kept are Name and Empty, the settings before Bad.
        EXPECT_EQ( settings.size(), 2u );
    }

    TEST( IniUtilWrite, SectionsAndSettingsReadBackUnchanged )
    {
        struct Case
        {
            const char16_t * value;
            const char * line;
        };

        // Values with spaces inside or an equals sign are written bare; a semicolon, a leading
        // '#', a leading quote or leading spaces make the value quoted, with whichever quote kind
        // it does not contain.
        const Case cases[] = {
            {u"Player_1", "Key = Player_1\n"},
            {u"", "Key = \n"},
            {u"1024 768", "Key = 1024 768\n"},
            {u"a;b", "Key = \"a;b\"\n"},
            {u"#1 \"fan\"", "Key = '#1 \"fan\"'\n"},
            {u"'quoted'", "Key = \"'quoted'\"\n"},
            {u"\"x\"", "Key = '\"x\"'\n"},
            {u"  padded", "Key = \"  padded\"\n"},
            {u"Zoë €", "Key = Zoë €\n"},
            {u"a=b", "Key = a=b\n"},
        };

        for( const Case & c : cases )
        {
            StringOutputPtr output = makeStringOutput();
            ASSERT_TRUE( IniUtil::writeIniSection( s_provider(), output, "[SETTINGS]", 10 ) );
            ASSERT_TRUE( IniUtil::writeIniSetting( s_provider(), output, "Key", c.value ) );
            ASSERT_TRUE( IniUtil::writeIniSetting( s_provider(), output, "Next", u"2" ) );
            // The Next line shows that a quoted value does not swallow the line after it.
            EXPECT_EQ( output->data, std::string( "[SETTINGS]\n" ) + c.line + "Next = 2\n" );

            std::unique_ptr<IniUtil::IniStore> store( new IniUtil::IniStore );
            // Loading what was written and reading Key back must give the original value.
            ASSERT_TRUE( IniUtil::loadIni( *store, s_input( output->data ), s_provider() ) );

            WString value;
            EXPECT_TRUE( IniUtil::getIniValue( *store, "SETTINGS", "Key", value, s_provider() ) );
            EXPECT_EQ( value, c.value ) << c.line;

            int32_t next = 0;
            EXPECT_TRUE( IniUtil::getIniValue( *store, "SETTINGS", "Next", next ) );
            EXPECT_EQ( next, 2 );
        }
    }

    TEST( IniUtilWrite, ValuesThatCannotReadBackWriteNothing )
    {
        struct Case
        {
            WString value;
            const char * message;
        };

        // Refused values: a CR, LF or zero can't sit on one line, and a value that needs quotes
        // but holds both kinds can't be quoted. The converted value may take at most 511 bytes,
        // and 256 é take 512 bytes of UTF-8 though only 256 units.
        const Case cases[] = {
            {u"two\nlines", "IniUtil::writeIniSetting key 'Key' value holds a line break or a zero and would not read back\n"},
            {u"cr\r", "IniUtil::writeIniSetting key 'Key' value holds a line break or a zero and would not read back\n"},
            {WString( u"nul" ) + u'\0' + u"x", "IniUtil::writeIniSetting key 'Key' value holds a line break or a zero and would not read back\n"},
            {u"\"a\";'b'", "IniUtil::writeIniSetting key 'Key' value '\"a\";'b'' needs quotes but holds both kinds\n"},
            {WString( 512, u'x' ), "IniUtil::writeIniSetting key 'Key' invalid convert value (512 units, at most 511 bytes)\n"},
            {WString( 256, u'\u00E9' ), "IniUtil::writeIniSetting key 'Key' invalid convert value (256 units, at most 511 bytes)\n"},
        };

        for( const Case & c : cases )
        {
            StringOutputPtr output = makeStringOutput();

            TestLogger & capture = TestServices::get().logger();
            capture.clear();
            EXPECT_FALSE( IniUtil::writeIniSetting( s_provider(), output, "Key", c.value ) );
            // Nothing of a refused setting is written.
            EXPECT_EQ( output->data, "" ) << c.message;
            ASSERT_EQ( capture.entries().size(), 1u );
            EXPECT_EQ( capture.entries()[0].text, c.message );
        }

        // The longest value that fits still goes.
        StringOutputPtr output = makeStringOutput();
        // 511 one-byte characters is exactly the limit.
        EXPECT_TRUE( IniUtil::writeIniSetting( s_provider(), output, "Key", WString( 511, u'x' ) ) );
        EXPECT_EQ( output->data, "Key = " + std::string( 511, 'x' ) + "\n" );
        // Checks the two-byte UTF-8 form of é that the 256-unit case relies on.
        EXPECT_EQ( s_utf8( WString( 3, u'\u00E9' ) ), "\xC3\xA9\xC3\xA9\xC3\xA9" );
    }

    TEST( IniUtilWrite, FailedWritesAreReported )
    {
        TestLogger & capture = TestServices::get().logger();
        capture.clear();

        StringOutputPtr full = makeStringOutput( 5 );
        // The write to this output fails, and the message names the section text.
        EXPECT_FALSE( IniUtil::writeIniSection( s_provider(), full, "[SETTINGS]", 10 ) );
        EXPECT_EQ( capture.count( "IniUtil::writeIniSection invalid write section '[SETTINGS]'\n" ), 1u );

        StringOutputPtr nearlyFull = makeStringOutput( 8 );
        EXPECT_FALSE( IniUtil::writeIniSetting( s_provider(), nearlyFull, "Key", u"value" ) );
        EXPECT_EQ( capture.count( "IniUtil::writeIniSetting key 'Key' invalid write\n" ), 1u );
    }
}
