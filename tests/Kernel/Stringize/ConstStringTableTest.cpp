/*
 * Checks ConstStringTable, which reserves one block sized for a given count of strings and total
 * text bytes. It makes const_strings in that block one by one, in place into caller storage, or
 * over a copy of a block of texts. Its strings must hash, compare and order exactly like
 * const_strings made elsewhere, even before their hash is computed, and they can join the group of
 * an equal name made elsewhere. The block is freed only when the table has been released and its
 * last string has ended; tessel_allocator_memoryuse tracks this. BatchedEnds holds those frees
 * back until the batch ends. Requests beyond the reserved room are refused.
 */
#include "Support/Foundation/ConstStringTestHolder.h"

#include "Kernel/Stringize/ConstStringTable.h"
#include "Foundation/tessel/allocator.h"
#include "Foundation/tessel/const_string_holder_local.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using Tavik::ConstStringTable;
    using tessel::const_string;

    // Makes one string per text, in order; a refused make fails the test and leaves that string as
    // default-constructed.
    std::vector<const_string> s_makeAll( ConstStringTable * _table, const std::vector<std::string> & _texts )
    {
        std::vector<const_string> strings( _texts.size() );

        for( std::size_t index = 0; index != _texts.size(); ++index )
        {
            EXPECT_TRUE( _table->make( _texts[index].data(), _texts[index].size(), strings[index] ) ) << index;
        }

        return strings;
    }
}

TEST( ConstStringTableTest, StringsAreCopiesThatHashAndMergeAsAnyOther )
{
    const std::vector<std::string> texts = {"image0", "", "images/i0.png", std::string( "a\0b", 3 ), std::string( 300, 'L' )};

    // The room is exact: five strings and 6 + 0 + 13 + 3 + 300 = 322 text bytes, so the NUL after
    // each string is not counted in textBytes.
    ConstStringTable * table = ConstStringTable::create( 5, 6 + 0 + 13 + 3 + 300 );
    ASSERT_NE( table, nullptr );

    std::vector<const_string> strings = s_makeAll( table, texts );
    // Releasing the table right after making the strings keeps them valid, since they hold the
    // block themselves.
    table->release();

    for( std::size_t index = 0; index != texts.size(); ++index )
    {
        const const_string & value = strings[index];

        EXPECT_EQ( value.size(), texts[index].size() ) << index;
        EXPECT_EQ( std::memcmp( value.c_str(), texts[index].data(), texts[index].size() ), 0 ) << index;
        // Each copy ends with a NUL, even "a\0b" after its third byte.
        EXPECT_EQ( value.c_str()[value.size()], '\0' ) << index;
        // The string's text lives in the table's block, not in the caller's std::string.
        EXPECT_NE( static_cast<const void *>(value.c_str()), static_cast<const void *>(texts[index].data()) ) << index;
        EXPECT_EQ( value.hash(), tessel::const_string_holder::make_hash( texts[index].data(), texts[index].size() ) ) << index;
    }

    // The empty text compares equal to none().
    EXPECT_TRUE( strings[1] == const_string::none() );

    // An equal name made elsewhere merges with a table's string when the two are compared.
    tessel::const_string_holder_local local;
    local.setup( "image0", 6, tessel::const_string_holder::make_hash( "image0", 6 ) );
    const_string key( &local );
    // Equal text under different holders compares equal; a different text does not.
    EXPECT_TRUE( key == strings[0] );
    EXPECT_FALSE( key == strings[2] );
}

TEST( ConstStringTableTest, StringsCompareAndOrderAsHashedOnesBeforeTheirHashIsMade )
{
    // Each table string against a name made elsewhere (hashed at once) or another table string
    // (its hash not made either), compared before any hash of the table is asked for.
    struct Case
    {
        const char * table;
        const char * other;
        bool otherInTable;
    };

    const Case cases[] = {
        {"image0", "image0", false},
        {"image1", "image2", false},
        {"image1", "image2", true},
        {"image3", "image3", true},
        {"images/i0.png", "image0", false},
        {"", "x", true},
    };

    for( const Case & c : cases )
    {
        const std::string text = c.table;
        const std::string other = c.other;

        // Room for exactly two strings, so a case with both strings in the table fills it.
        ConstStringTable * table = ConstStringTable::create( 2, text.size() + other.size() );
        ASSERT_NE( table, nullptr );

        // Ends after the strings that may refer to it.
        tessel::const_string_holder_local local;

        const_string left;
        const_string right;
        ASSERT_TRUE( table->make( text.data(), text.size(), left ) );

        if( c.otherInTable == true )
        {
            ASSERT_TRUE( table->make( other.data(), other.size(), right ) );
        }
        else
        {
            local.setup( other.data(), other.size(), tessel::const_string_holder::make_hash( other.data(), other.size() ) );
            right = const_string( &local );
        }

        table->release();

        // The expected order uses only the low 32 bits of each hash, cast as here.
        const std::uint32_t leftHash = static_cast<std::uint32_t>(tessel::const_string_holder::make_hash( text.data(), text.size() ));
        const std::uint32_t rightHash = static_cast<std::uint32_t>(tessel::const_string_holder::make_hash( other.data(), other.size() ));
        const bool same = text == other;

        // Both operand orders must agree, because either side may be the one whose hash is not
        // made yet.
        EXPECT_EQ( left == right, same ) << text << " " << other;
        EXPECT_EQ( right == left, same ) << text << " " << other;

        // The 32-bit hash decides first, and the texts only break a tie; so "image1" and "image2"
        // are ordered by their hashes, not alphabetically.
        const bool less = leftHash != rightHash ? leftHash < rightHash : text < other;
        EXPECT_EQ( left < right, same == false && less == true ) << text << " " << other;
        EXPECT_EQ( right < left, same == false && less == false ) << text << " " << other;

        // Asking for the hash after the comparisons must still give make_hash's value.
        EXPECT_EQ( left.hash(), tessel::const_string_holder::make_hash( text.data(), text.size() ) ) << text;
        EXPECT_EQ( right.hash(), tessel::const_string_holder::make_hash( other.data(), other.size() ) ) << other;
    }
}

TEST( ConstStringTableTest, StringsMadeInPlaceTogetherAreTheStringsMadeOneByOne )
{
    const std::vector<std::string> texts = {"image0", "", "ResourceImageDefault", "images/i0.png", "pngImage", std::string( "a\0b", 3 ), "x"};

    std::vector<const char *> pointers;
    std::vector<std::size_t> lengths;
    std::size_t textBytes = 0;
    for( const std::string & text : texts )
    {
        pointers.push_back( text.data() );
        lengths.push_back( text.size() );
        textBytes += text.size();
    }

    const std::uint32_t count = static_cast<std::uint32_t>(texts.size());

    ConstStringTable * table = ConstStringTable::create( count, textBytes );
    ASSERT_NE( table, nullptr );

    // Raw aligned room for eight strings, one more than are made; makeAt constructs strings into
    // it, so nothing there is a string until it is made.
    alignas( const_string ) unsigned char room[sizeof( const_string ) * 8];
    const_string * places = reinterpret_cast<const_string *>(room);

    // More than the room asked for makes nothing: neither more strings nor more text.
    EXPECT_FALSE( table->makeAt( pointers.data(), lengths.data(), count + 1, places ) );
    const std::size_t longer[] = {6, 0, 20, 13, 8, 3, 2};
    // These lengths add to 52 against the 51 reserved, with the last text claiming 2 bytes instead
    // of 1, and the whole run is refused: the runs that follow still fill the table.
    EXPECT_FALSE( table->makeAt( pointers.data(), longer, count, places ) );

    // Runs of 2 and 5 strings together fill the table's room exactly.
    ASSERT_TRUE( table->makeAt( pointers.data(), lengths.data(), 2, places ) );
    ASSERT_TRUE( table->makeAt( pointers.data() + 2, lengths.data() + 2, count - 2, places + 2 ) );
    // An eighth string is refused once all seven are made.
    EXPECT_FALSE( table->makeAt( pointers.data(), lengths.data(), 1, places + count ) );

    for( std::uint32_t index = 0; index != count; ++index )
    {
        EXPECT_EQ( std::string( places[index].c_str(), places[index].size() ), texts[index] ) << index;
        EXPECT_EQ( places[index].c_str()[places[index].size()], '\0' ) << index;
        EXPECT_EQ( places[index].hash(), tessel::const_string_holder::make_hash( texts[index].data(), texts[index].size() ) ) << index;
    }

    // This overload also ends the count strings made into places, which the raw storage would
    // never destroy.
    table->release( places, count );
}

TEST( ConstStringTableTest, StringsMadeOverOneCopyOfATableAreItsTextsEachEndedByANul )
{
    // Texts each with its length in front, the last one empty; the one-byte heads are what the
    // NULs of the copy overwrite.
    const std::string block = std::string( "\x06image0\x0dimages/i0.png\x03" ) + std::string( "a\0b", 3 ) + std::string( "\x00", 1 );
    // begin and end are offsets into the 26-byte block, with each end exclusive. The one-byte
    // heads sit at 0, 7, 21 and 25; the empty last text begins and ends at 26, so its NUL falls
    // one byte past the block.
    const std::uint32_t begins[] = {1, 8, 22, 26};
    const std::uint32_t ends[] = {7, 21, 25, 26};
    const std::vector<std::string> texts = {"image0", "images/i0.png", std::string( "a\0b", 3 ), ""};
    const std::uint32_t count = 4;

    alignas( const_string ) unsigned char room[sizeof( const_string ) * 4];
    const_string * places = reinterpret_cast<const_string *>(room);

    struct Refused
    {
        const char * what;
        std::size_t blockBytes;
        std::uint32_t begins[4];
        std::uint32_t ends[4];
        std::size_t textRoom;
    };

    // The room a table's copy takes: the block and one byte, less the NULs the table counts.
    const std::size_t textRoom = block.size() + 1 - count;

    // With 26 bytes in the block and four strings, textRoom is 26 + 1 - 4 = 23. In the first case
    // the second text begins at 7, where the NUL after "image0" goes. In "beyond the block" only
    // 25 bytes are claimed, so the last text at 26 lies outside.
    const Refused refused[] = {
        {"a NUL over the next text", block.size(), {1, 7, 22, 26}, {7, 21, 25, 26}, textRoom},
        {"out of order", block.size(), {8, 1, 22, 26}, {21, 7, 25, 26}, textRoom},
        {"ending before it begins", block.size(), {1, 8, 22, 26}, {7, 7, 25, 26}, textRoom},
        {"beyond the block", block.size() - 1, {1, 8, 22, 26}, {7, 21, 25, 26}, textRoom},
        {"no room for the last NUL", block.size(), {1, 8, 22, 26}, {7, 21, 25, 26}, textRoom - 1},
    };

    for( const Refused & error : refused )
    {
        ConstStringTable * table = ConstStringTable::create( count, error.textRoom );
        ASSERT_NE( table, nullptr );

        EXPECT_FALSE( table->makeAt( block.data(), error.blockBytes, error.begins, error.ends, count, places ) ) << error.what;

        // A run refused part way through took nothing: the whole run still fits after it.
        if( error.textRoom < textRoom )
        {
            table->release();

            continue;
        }

        // After a refusal the table still takes the full run, so the refused call reserved
        // nothing.
        ASSERT_TRUE( table->makeAt( block.data(), block.size(), begins, ends, count, places ) ) << error.what;

        for( std::uint32_t index = 0; index != count; ++index )
        {
            EXPECT_EQ( std::string( places[index].c_str(), places[index].size() ), texts[index] ) << error.what << index;
        }

        table->release( places, count );
    }

    ConstStringTable * table = ConstStringTable::create( count, textRoom );
    ASSERT_NE( table, nullptr );

    // Five strings for a table made for four.
    EXPECT_FALSE( table->makeAt( block.data(), block.size(), begins, ends, count + 1, places ) );

    ASSERT_TRUE( table->makeAt( block.data(), block.size(), begins, ends, count, places ) );

    // Nothing more fits, neither strings nor text.
    EXPECT_FALSE( table->makeAt( block.data(), 0, begins, ends, 0, places ) );

    for( std::uint32_t index = 0; index != count; ++index )
    {
        EXPECT_EQ( std::string( places[index].c_str(), places[index].size() ), texts[index] ) << index;
        EXPECT_EQ( places[index].c_str()[places[index].size()], '\0' ) << index;
        EXPECT_EQ( places[index].hash(), tessel::const_string_holder::make_hash( texts[index].data(), texts[index].size() ) ) << index;
    }

    // The block itself is left as it was.
    EXPECT_EQ( block[7], '\x0d' );

    table->release( places, count );
}

TEST( ConstStringTableTest, TheBlockEndsWithTheLastOfItsStringsAndItsMaker )
{
    // 6 + 5 + 6 = 17 bytes, exactly the room asked for.
    const std::vector<std::string> texts = {"sound0", "anim1", "movie2"};

    enum class Order { MakerFirst, StringsFirst, OnAnotherThread, NothingMade, SomeMade };

    for( Order order : {Order::MakerFirst, Order::StringsFirst, Order::OnAnotherThread, Order::NothingMade, Order::SomeMade} )
    {
        // Taken before the table exists; every order must come back to it.
        const std::size_t before = tessel_allocator_memoryuse();

        ConstStringTable * table = ConstStringTable::create( 3, 17 );
        ASSERT_NE( table, nullptr );
        EXPECT_GT( tessel_allocator_memoryuse(), before );

        std::vector<const_string> strings;

        switch( order )
        {
        case Order::MakerFirst:
            // The strings outlive the release, and the block stays until the last of them ends.
            strings = s_makeAll( table, texts );
            table->release();
            EXPECT_GT( tessel_allocator_memoryuse(), before );
            strings.pop_back();
            EXPECT_GT( tessel_allocator_memoryuse(), before );
            strings.clear();
            break;
        case Order::StringsFirst:
            strings = s_makeAll( table, texts );
            strings.clear();
            EXPECT_GT( tessel_allocator_memoryuse(), before );
            table->release();
            break;
        case Order::OnAnotherThread:
            strings = s_makeAll( table, texts );
            table->release();
            // The last strings end on another thread, and the block is still given back.
            std::thread( [&strings]() { strings.clear(); } ).join();
            break;
        case Order::NothingMade:
            // A table that made nothing frees its block as soon as it is released.
            table->release();
            break;
        case Order::SomeMade:
            strings.resize( 1 );
            // Only one of the three reserved strings is made; its end alone frees the block.
            EXPECT_TRUE( table->make( "sound0", 6, strings[0] ) );
            table->release();
            EXPECT_GT( tessel_allocator_memoryuse(), before );
            strings.clear();
            break;
        }

        // In every order, memory returns to the baseline.
        EXPECT_EQ( tessel_allocator_memoryuse(), before ) << static_cast<int>(order);
    }
}

TEST( ConstStringTableTest, StringsMadeInPlaceEndWithTheMakerUnlessHeldElsewhere )
{
    const std::vector<std::string> texts = {"image0", "", "images/i0.png"};

    // What else holds a made string when the maker lets go of them all.
    enum class Held { Nothing, ACopy, ACopyOnAnotherThread, AMergedEqualName, SomeMade };

    for( Held held : {Held::Nothing, Held::ACopy, Held::ACopyOnAnotherThread, Held::AMergedEqualName, Held::SomeMade} )
    {
        const std::size_t before = tessel_allocator_memoryuse();

        ConstStringTable * table = ConstStringTable::create( 3, 6 + 0 + 13 );
        ASSERT_NE( table, nullptr );

        // Room for the strings, which the table makes in place.
        alignas( const_string ) unsigned char room[3 * sizeof( const_string )];
        const_string * strings = reinterpret_cast<const_string *>(room);

        // SomeMade makes only the first of the three strings the room was reserved for.
        const std::uint32_t count = held == Held::SomeMade ? 1 : 3;

        for( std::uint32_t index = 0; index != count; ++index )
        {
            ASSERT_TRUE( table->makeAt( texts[index].data(), texts[index].size(), strings + index ) ) << index;
        }

        EXPECT_STREQ( strings[0].c_str(), "image0" );
        EXPECT_EQ( strings[0].hash(), tessel::const_string_holder::make_hash( "image0", 6 ) );

        std::vector<const_string> kept;
        tessel::const_string_holder_local local;
        std::vector<const_string> names;

        switch( held )
        {
        case Held::Nothing:
        case Held::SomeMade:
            break;
        case Held::ACopy:
        case Held::ACopyOnAnotherThread:
            // A copy of the third string made in place, held outside the table's room.
            kept.push_back( strings[2] );
            break;
        case Held::AMergedEqualName:
            local.setup( "image0", 6, tessel::const_string_holder::make_hash( "image0", 6 ) );
            names.emplace_back( &local );
            EXPECT_TRUE( names[0] == strings[0] );
            break;
        }

        // Ends every string made into the room; only the copy or the merged name may still hold
        // anything.
        table->release( strings, count );

        if( kept.empty() == false )
        {
            // The copy alone keeps the block and its text alive.
            EXPECT_GT( tessel_allocator_memoryuse(), before );
            EXPECT_STREQ( kept[0].c_str(), "images/i0.png" );
            EXPECT_EQ( kept[0].size(), 13u );
        }

        if( held == Held::ACopyOnAnotherThread )
        {
            // The copy's last reference ends on another thread.
            std::thread( [&kept]() { kept.clear(); } ).join();
        }

        kept.clear();

        if( names.empty() == false )
        {
            EXPECT_STREQ( names[0].c_str(), "image0" );
            names.clear();
        }

        EXPECT_EQ( tessel_allocator_memoryuse(), before ) << static_cast<int>(held);
    }
}

TEST( ConstStringTableTest, AnEqualNameMadeElsewhereNeverKeepsTheBlock )
{
    // The table's string is held far more often than the name made elsewhere, which would
    // otherwise be the group that moves; compared either way round.
    for( bool tableFirst : {true, false} )
    {
        ConstStringTestHolder::reset();

        // Made through the test holder, whose counters are checked at the end of each round.
        const_string name = ConstStringTestHolder::make( "image0" );
        tessel::const_string_holder * holder = name.holder();

        const std::size_t before = tessel_allocator_memoryuse();

        ConstStringTable * table = ConstStringTable::create( 1, 6 );
        ASSERT_NE( table, nullptr );

        std::vector<const_string> strings( 1 );
        ASSERT_TRUE( table->make( "image0", 6, strings[0] ) );
        table->release();

        // Nine holders of the table's string against one of the name.
        for( int copy = 0; copy != 8; ++copy )
        {
            strings.push_back( strings[0] );
        }

        EXPECT_TRUE( tableFirst == true ? strings[0] == name : name == strings[0] );

        // The table's string joined the name's group; copies made now refer to the name's.
        EXPECT_EQ( strings[0].holder()->owner(), holder );
        EXPECT_EQ( holder->owner(), holder );
        strings.push_back( strings[0] );
        EXPECT_EQ( strings.back().holder(), holder );

        // Clearing every table string gives the block back, even though they joined the name's
        // group.
        strings.clear();

        EXPECT_EQ( tessel_allocator_memoryuse(), before ) << tableFirst;
        EXPECT_FALSE( holder->linked() );
        EXPECT_EQ( holder->count(), 2u );
        EXPECT_STREQ( name.c_str(), "image0" );

        // Ending the name leaves the test holder's counters at zero.
        name = const_string::none();

        EXPECT_EQ( ConstStringTestHolder::s_holders, 0u );
        EXPECT_TRUE( ConstStringTestHolder::s_copies.empty() );
    }
}

TEST( ConstStringTableTest, BatchedEndsGiveTheBlocksBackWhenTheRunEnds )
{
    const std::size_t before = tessel_allocator_memoryuse();

    // Two tables whose strings end in turns, one string of the first on another thread while
    // the batch is open, and a batch opened inside the batch.
    ConstStringTable * first = ConstStringTable::create( 3, 18 );
    ConstStringTable * second = ConstStringTable::create( 2, 12 );
    ASSERT_NE( first, nullptr );
    ASSERT_NE( second, nullptr );

    // Rooms of 18 and 12 bytes fit the three sound names and the two image names exactly.
    std::vector<const_string> firsts = s_makeAll( first, {"sound0", "sound1", "sound2"} );
    std::vector<const_string> seconds = s_makeAll( second, {"image0", "image1"} );
    first->release();
    second->release();

    // Memory with both blocks alive, before any string ends.
    const std::size_t made = tessel_allocator_memoryuse();

    {
        ConstStringTable::BatchedEnds batch;

        firsts[0] = const_string::none();
        seconds[0] = const_string::none();
        firsts[1] = const_string::none();

        {
            ConstStringTable::BatchedEnds inner;

            // The second table's last string ends here, inside the inner batch.
            seconds[1] = const_string::none();
        }

        // The second table's last string ended in the inner batch, which gave it back.
        EXPECT_LT( tessel_allocator_memoryuse(), made );
        const std::size_t firstOnly = tessel_allocator_memoryuse();

        // The first table's last string ends on another thread while the outer batch is still
        // open.
        std::thread( [&firsts]() { firsts[2] = const_string::none(); } ).join();

        // Nothing of the first is freed until the batch gives back what it counted.
        EXPECT_EQ( tessel_allocator_memoryuse(), firstOnly );
    }

    // Closing the outer batch frees the first block, bringing memory back to the start.
    EXPECT_EQ( tessel_allocator_memoryuse(), before );

    // Without a batch a block ends with its last string, as always.
    ConstStringTable * alone = ConstStringTable::create( 1, 6 );
    ASSERT_NE( alone, nullptr );
    std::vector<const_string> strings = s_makeAll( alone, {"movie0"} );
    alone->release();
    strings.clear();

    EXPECT_EQ( tessel_allocator_memoryuse(), before );
}

TEST( ConstStringTableTest, NothingIsMadeBeyondTheRoomAskedFor )
{
    const std::size_t before = tessel_allocator_memoryuse();

    struct Case
    {
        std::uint32_t count;
        std::size_t textBytes;
        std::vector<std::string> texts;
        std::vector<bool> made;
    };

    const Case cases[] = {
        {2, 10, {"abc", "def", "g"}, {true, true, false}},  // more strings than asked for
        {3, 5, {"abc", "defgh"}, {true, false}},            // more text than asked for
        {2, 6, {"abc", "defg"}, {true, false}},             // the last string one byte too long
        {0, 0, {""}, {false}},                              // an empty table
    };

    for( const Case & c : cases )
    {
        // Even a count and room of zero gives a table, one that can make nothing.
        ConstStringTable * table = ConstStringTable::create( c.count, c.textBytes );
        ASSERT_NE( table, nullptr );

        std::vector<const_string> strings( c.texts.size() );

        for( std::size_t index = 0; index != c.texts.size(); ++index )
        {
            bool made = table->make( c.texts[index].data(), c.texts[index].size(), strings[index] );

            EXPECT_EQ( made, c.made[index] ) << c.count << " " << index;

            if( made == false )
            {
                // A refused make leaves its string as none().
                EXPECT_TRUE( strings[index] == const_string::none() );
            }
        }

        table->release();
    }

    EXPECT_EQ( tessel_allocator_memoryuse(), before );

    // A block that cannot be had is refused, not wrapped around.
    EXPECT_EQ( ConstStringTable::create( 0xFFFFFFFFu, 0 ), nullptr );
    // Neither 0xFFFFFFFF strings nor the largest size_t of text can be allocated, so create
    // returns null.
    EXPECT_EQ( ConstStringTable::create( 1, static_cast<std::size_t>(-1) ), nullptr );
}

TEST( ConstStringTableTest, HashesMadeForManyStringsAtOnceAreTheirOwn )
{
    // Runs longer than one batch, of one length and of mixed ones (empty, one byte, longer than
    // their neighbours), a text that hashes to the reserved -1, and strings hashed already.
    std::vector<std::string> texts;
    // 150 names of the same 13-character length, "resource00000" to "resource00149".
    for( int index = 0; index != 150; ++index )
    {
        char name[32];
        std::snprintf( name, sizeof( name ), "resource%05d", index );
        texts.emplace_back( name );
    }

    const std::vector<std::string> mixed = {"", "a", "UuO\"I", std::string( 90, 'q' ), "ab", std::string( "x\0y", 3 ), "", "images/sprite.png"};
    for( int round = 0; round != 3; ++round )
    {
        // The mixed texts go in at positions 3, 43 and 83 of the growing vector, 24 more texts and
        // 174 in all.
        texts.insert( texts.begin() + 40 * round + 3, mixed.begin(), mixed.end() );
    }

    std::size_t bytes = 0;
    for( const std::string & text : texts )
    {
        bytes += text.size();
    }

    ConstStringTable * table = ConstStringTable::create( static_cast<std::uint32_t>(texts.size()), bytes );
    ASSERT_NE( table, nullptr );

    std::vector<const_string> strings( texts.size() );
    for( std::size_t index = 0; index != texts.size(); ++index )
    {
        ASSERT_TRUE( table->makeAt( texts[index].data(), texts[index].size(), &strings[index] ) );
    }

    table->release();

    // strings[5], one of the first mixed texts inserted, is hashed before the batch, so
    // make_hashes meets a string already hashed.
    const tessel::const_string_holder::hash_type early = strings[5].hash();

    std::vector<tessel::const_string_holder *> holders;
    for( const const_string & string : strings )
    {
        holders.push_back( string.holder() );
    }

    // Hashes every holder in one call; each result must equal make_hash for that text alone, and
    // the hash made earlier is kept.
    tessel::const_string_holder::make_hashes( holders.data(), holders.size() );

    EXPECT_EQ( strings[5].hash(), early );

    for( std::size_t index = 0; index != texts.size(); ++index )
    {
        EXPECT_EQ( strings[index].hash(), tessel::const_string_holder::make_hash( texts[index].data(), texts[index].size() ) ) << index;
    }
}
