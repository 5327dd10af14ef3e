/*
 * Tests the tessel::ini parser: each case builds a text, loads it into a table, then reads
 * sections, keys, values, the error text and the setting count back through the table's getters.
 * Section and key lookups are case-sensitive, and a section name keeps the spaces inside its
 * brackets. A key that repeats within a section forms a list in file order. A failed load reports
 * its reason through getError and keeps the settings read before the failing line.
 */
#include "Foundation/tessel/ini.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    // The parser keeps pointers into its text: the fixture owns both.
    struct Loaded
    {
        std::vector<char> text;
        std::unique_ptr<tessel::ini> table;
        bool ok;

        explicit Loaded( const std::string & _text )
            : text( _text.begin(), _text.end() )
            , table( new tessel::ini )
        {
            // load takes a writable char pointer and reads up to a NUL, so the string is copied
            // into a vector and terminated by hand.
            text.push_back( '\0' );
            ok = table->load( text.data() );
        }
    };
}

TEST( Ini, SettingLineForms )
{
    struct Case
    {
        const char * line;
        const char * key;
        const char * value;
    };

    // Worked forms: a quoted value keeps ; and # and drops what follows its closing quote. An
    // unquoted value ends at ; or #. A quoted value keeps leading spaces but loses trailing ones,
    // so "  padded  " gives "  padded", and an all-space quote gives "". A line without = is a key
    // with an empty value, and the key and value split at the first =.
    const Case cases[] = {
        {"Name = \"a;b\"", "Name", "a;b"},
        {"Name = a;b", "Name", "a"},
        {"Name = a # note", "Name", "a"},
        {"Name = \"\"", "Name", "\"\""},            // the quoted forms need a non-empty value
        {"Name = ''", "Name", "''"},
        {"Name = 'Q Co'", "Name", "Q Co"},
        {"Name = \"x = #1\" tail", "Name", "x = #1"},
        {"Name = \"  padded  \"", "Name", "  padded"},
        {"Name = \"   \"", "Name", ""},
        {"Name = \"unclosed", "Name", "unclosed"},
        {"Name = \"", "Name", "\""},
        {"Name=value", "Name", "value"},
        {"Name \t=\t value \t", "Name", "value"},
        {"Two Words = x", "Two Words", "x"},
        {"Name =", "Name", ""},
        {"Name = ; comment", "Name", ""},
        {"Fullscreen", "Fullscreen", ""},
        {"[Game] ; note", "[Game] ; note", ""},
        {"a = b = c", "a", "b = c"},
        {"Path = C:/x y/z.pak", "Path", "C:/x y/z.pak"},
    };

    for( const Case & c : cases )
    {
        // Every line goes under section S, because a setting before any section fails the load.
        Loaded ini( std::string( "[S]\n" ) + c.line + "\n" );
        ASSERT_TRUE( ini.ok ) << c.line << ": " << ini.table->getError();
        ASSERT_EQ( ini.table->countSettings( "S" ), 1u ) << c.line;

        const char * key;
        const char * value;
        ASSERT_TRUE( ini.table->getSettings( "S", 0, key, value ) );
        EXPECT_STREQ( key, c.key ) << c.line;
        EXPECT_STREQ( value, c.value ) << c.line;
    }
}

TEST( Ini, SectionsCommentsAndLineEnds )
{
    // Mixes \r\n, a lone \r and \n line ends with indented comments. " Game " and "Game" are
    // separate sections, so getCount is 3: A, Size and B.
    Loaded ini( "  ; top comment\r\n# another\r\n\r\n[ Game ]\r\nA = 1\r[Window]\n\tSize = 800 600 \n\n[Game]\nB = 2" );
    ASSERT_TRUE( ini.ok ) << ini.table->getError();

    EXPECT_TRUE( ini.table->hasSection( " Game " ) );
    EXPECT_FALSE( ini.table->hasSection( "game" ) );
    EXPECT_TRUE( ini.table->hasSection( "Window" ) );
    EXPECT_STREQ( ini.table->getSettingValue( " Game ", "A" ), "1" );
    EXPECT_STREQ( ini.table->getSettingValue( "Window", "Size" ), "800 600" );
    EXPECT_STREQ( ini.table->getSettingValue( "Game", "B" ), "2" );
    EXPECT_EQ( ini.table->getSettingValue( "Game", "A" ), nullptr );
    EXPECT_EQ( ini.table->getSettingValue( "Window", "size" ), nullptr );
    EXPECT_EQ( ini.table->getCount(), 3u );
}

TEST( Ini, RepeatedKeysAreListsInFileOrder )
{
    Loaded ini( "[Plugins]\nName = one\nOther = x\nName = two\nName = three\n" );
    ASSERT_TRUE( ini.ok );

    // countSettingValues counts only the lines with this key, and getSettingValue returns the
    // first of them. countSettings and getSettings index every line of the section in file order,
    // so index 1 is Other.
    EXPECT_EQ( ini.table->countSettingValues( "Plugins", "Name" ), 3u );
    EXPECT_STREQ( ini.table->getSettingValues( "Plugins", "Name", 0 ), "one" );
    EXPECT_STREQ( ini.table->getSettingValues( "Plugins", "Name", 2 ), "three" );
    EXPECT_EQ( ini.table->getSettingValues( "Plugins", "Name", 3 ), nullptr );
    EXPECT_STREQ( ini.table->getSettingValue( "Plugins", "Name" ), "one" );

    EXPECT_EQ( ini.table->countSettings( "Plugins" ), 4u );
    const char * key;
    const char * value;
    ASSERT_TRUE( ini.table->getSettings( "Plugins", 1, key, value ) );
    EXPECT_STREQ( key, "Other" );
    EXPECT_FALSE( ini.table->getSettings( "Plugins", 4, key, value ) );
    EXPECT_FALSE( ini.table->getSettings( "None", 0, key, value ) );
}

TEST( Ini, LinesThatFailTheLoad )
{
    struct Case
    {
        const char * text;
        const char * error;
        uint32_t kept;
    };

    // kept is the number of settings stored before the failing line. In the last case, a fresh
    // table has no earlier error, so the text stays "".
    const Case cases[] = {
        {"A = 1\n[S]\n", "first element is not section", 0},
        {"[S]\nA = 1\n[]\nB = 2\n", "invalidate parse section: []", 1},
        {"[S]\nA = 1\n= 2\n", "", 1},    // no key: the error text is left as it was
    };

    for( const Case & c : cases )
    {
        Loaded ini( c.text );
        EXPECT_FALSE( ini.ok ) << c.text;
        EXPECT_STREQ( ini.table->getError(), c.error ) << c.text;
        EXPECT_EQ( ini.table->getCount(), c.kept ) << c.text;
    }
}

TEST( Ini, ALineWithoutKeyKeepsTheEarlierError )
{
    tessel::ini table;
    char first[] = "A = 1\n";
    EXPECT_FALSE( table.load( first ) );
    EXPECT_STREQ( table.getError(), "first element is not section" );

    char second[] = "[S]\n=\n";
    // A line with no key fails without writing an error, so the text from the first load is still
    // there.
    EXPECT_FALSE( table.load( second ) );
    EXPECT_STREQ( table.getError(), "first element is not section" );
    EXPECT_EQ( table.getCount(), 0u );
}

TEST( Ini, ErrorTextOfAHugeLineIsCut )
{
    // The 5002-character bracket line fails as a section, and its error text is cut to error_size
    // - 1 characters plus the terminator.
    std::string header = "[]" + std::string( 5000, ']' );
    Loaded ini( "[S]\n" + header + "\n" );
    EXPECT_FALSE( ini.ok );
    EXPECT_EQ( std::string( ini.table->getError() ).size(), tessel::ini::error_size - 1 );
}

TEST( Ini, LongKeysAndValuesLoadWhole )
{
    // Player files may hold long values; nothing is copied into fixed fields.
    std::string key( 300, 'k' );
    std::string value( 4000, 'v' );
    Loaded ini( "[" + std::string( 300, 's' ) + "]\n" + key + " = " + value + "\n" );
    ASSERT_TRUE( ini.ok );
    EXPECT_EQ( std::string( ini.table->getSettingValue( std::string( 300, 's' ).c_str(), key.c_str() ) ), value );
}

TEST( Ini, TheTableHoldsAtMost1023LoadedSettings )
{
    auto build = []( uint32_t _settings )
    {
        std::string text = "[S]\n";
        for( uint32_t i = 0; i != _settings; ++i )
        {
            text += "K" + std::to_string( i ) + " = " + std::to_string( i ) + "\n";
        }
        return text;
    };

    // With 1023 settings the load succeeds. With 1024, the 1024th setting is stored but the load
    // fails as full, and 5000 settings also stop at 1024.
    Loaded fits( build( 1023 ) );
    EXPECT_TRUE( fits.ok );
    EXPECT_EQ( fits.table->getCount(), 1023u );
    EXPECT_STREQ( fits.table->getSettingValue( "S", "K1022" ), "1022" );

    Loaded full( build( 1024 ) );
    EXPECT_FALSE( full.ok );
    EXPECT_STREQ( full.table->getError(), "elements is MAX 1024" );
    EXPECT_EQ( full.table->getCount(), 1024u );

    Loaded over( build( 5000 ) );
    EXPECT_FALSE( over.ok );
    EXPECT_EQ( over.table->getCount(), 1024u );
}

TEST( Ini, SetSettingValueReplacesOrAppends )
{
    Loaded ini( "[S]\nA = 1\nA = 2\n" );
    ASSERT_TRUE( ini.ok );

    // Only the first A of the repeated key is replaced. Setting a key in the unknown section T
    // creates that section, giving 3 settings: the two A lines and B.
    EXPECT_TRUE( ini.table->setSettingValue( "S", "A", "9" ) );
    EXPECT_STREQ( ini.table->getSettingValues( "S", "A", 0 ), "9" );
    EXPECT_STREQ( ini.table->getSettingValues( "S", "A", 1 ), "2" );

    EXPECT_TRUE( ini.table->setSettingValue( "T", "B", "3" ) );
    EXPECT_TRUE( ini.table->hasSection( "T" ) );
    EXPECT_EQ( ini.table->getCount(), 3u );

    tessel::ini table;
    static const std::vector<std::string> keys = []()
    {
        std::vector<std::string> k;
        for( int i = 0; i != 1025; ++i ) k.push_back( "K" + std::to_string( i ) );
        return k;
    }();

    // Settings 1022 and 1023 both fit. The 1024th is stored but returns false, the 1025th is
    // refused, and replacing an existing key still succeeds while the table is full.
    for( uint32_t i = 0; i != 1022; ++i )
    {
        ASSERT_TRUE( table.setSettingValue( "S", keys[i].c_str(), "v" ) );
    }

    EXPECT_TRUE( table.setSettingValue( "S", keys[1022].c_str(), "v" ) );
    EXPECT_FALSE( table.setSettingValue( "S", keys[1023].c_str(), "v" ) ); // stored, but the table is now full
    EXPECT_EQ( table.getCount(), 1024u );
    EXPECT_FALSE( table.setSettingValue( "S", keys[1024].c_str(), "v" ) );
    EXPECT_EQ( table.getCount(), 1024u );
    EXPECT_TRUE( table.setSettingValue( "S", keys[5].c_str(), "w" ) );     // replacing still works
}

TEST( Ini, LoadingAgainDiscardsEarlierEntries )
{
    tessel::ini table;
    char first[] = "[S]\nA = 1\nB = 2\n";
    ASSERT_TRUE( table.load( first ) );
    char second[] = "[T]\nC = 3\n";
    ASSERT_TRUE( table.load( second ) );
    EXPECT_EQ( table.getCount(), 1u );
    EXPECT_FALSE( table.hasSection( "S" ) );
    // A successful load leaves the error text empty.
    EXPECT_STREQ( table.getError(), "" );
}
