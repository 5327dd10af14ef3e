#include "Support/Foundation/ConstStringTestHolder.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/const_string_holder_local.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using tessel::const_string;
    using tessel::const_string_holder;

    typedef ConstStringTestHolder TestHolder;

    // Made while the program's statics are made, before or after the empty string's own.
    const const_string s_earlyEmpty = const_string::none();

    class ConstStringTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestHolder::reset();
        }

        void TearDown() override
        {
            // Every test lets go of its strings: no holder and no copy may be left, and no
            // copy may have been freed twice.
            EXPECT_EQ( TestHolder::s_holders, 0u );
            EXPECT_TRUE( TestHolder::s_copies.empty() );
            EXPECT_EQ( TestHolder::s_badFrees, 0u );
        }
    };

    // The holders of a group, in list order.
    std::vector<const_string_holder *> s_group( const_string_holder * _h )
    {
        const_string_holder * leftmost = _h;
        while( leftmost->left() != nullptr )
        {
            leftmost = leftmost->left();
        }

        std::vector<const_string_holder *> group;
        for( const_string_holder * g = leftmost; g != nullptr; g = g->right() )
        {
            group.push_back( g );
        }

        return group;
    }

    // The links are mutual, every holder shares the owner, the owner is in the list, and the
    // owner counts two per own reference plus every other holder's count.
    void s_checkGroup( const_string_holder * _h )
    {
        std::vector<const_string_holder *> group = s_group( _h );
        const_string_holder * owner = _h->owner();

        bool ownerSeen = false;
        std::uint32_t others = 0;
        for( const_string_holder * g : group )
        {
            ASSERT_EQ( g->owner(), owner );
            if( g->right() != nullptr )
            {
                ASSERT_EQ( g->right()->left(), g );
            }

            if( g == owner )
            {
                ownerSeen = true;
                continue;
            }

            ASSERT_GT( g->count(), 0u );
            ASSERT_EQ( std::string( g->text(), g->size() ), std::string( owner->text(), owner->size() ) );
            others += g->count();
        }

        ASSERT_TRUE( ownerSeen );
        ASSERT_GE( owner->count(), others );
        ASSERT_EQ( (owner->count() - others) % 2, 0u );
    }
}

TEST( ConstStringHash, MatchesTheInterpreterStringHash )
{
    struct Case
    {
        const char * text;
        std::int32_t hash;
    };

    const Case cases[] = {
        {"", 0},
        {"a", -468864544},
        {"Sprite", -1223251035},
        {"Node", 1391380768},
    };

    for( const Case & c : cases )
    {
        EXPECT_EQ( const_string_holder::make_hash( c.text, std::strlen( c.text ) ), c.hash ) << c.text;
    }
}

TEST( ConstStringHash, NoTextHashesToMinusOne )
{
    // Both run the plain formula to all bits set; the interpreter reserves -1 for errors.
    for( const char * text : {"UuO\"I", "{>Q0v"} )
    {
        EXPECT_EQ( const_string_holder::make_hash( text, 5 ), -2 ) << text;
    }
}

TEST( ConstStringHash, HashesMadeTogetherAreTheHashesMadeOneByOne )
{
    // Runs of every small size and across the chunks they are put in order by, texts of equal
    // and of many lengths, empty and long ones among them, and texts that hash to the
    // reserved -1.
    std::mt19937 random( 28 );
    std::uniform_int_distribution<int> lengthOf( 0, 90 );
    std::uniform_int_distribution<int> byteOf( 0, 255 );

    std::vector<std::size_t> counts;
    for( std::size_t count = 0; count != 24; ++count )
    {
        counts.push_back( count );
    }
    counts.insert( counts.end(), {255, 256, 257, 700} );

    for( std::size_t count : counts )
    {
        for( int round = 0; round != 20; ++round )
        {
            std::vector<std::string> texts;
            for( std::size_t index = 0; index != count; ++index )
            {
                // Runs of one length, some of them empty, as names written in sequence come, straddling
                // and filling the fours hashed together.
                const std::size_t length = round % 4 == 0 ? 7 : round % 4 == 2 ? index / 6 % 5 : static_cast<std::size_t>(lengthOf( random ));
                std::string text( length, '\0' );
                for( char & c : text )
                {
                    c = static_cast<char>(byteOf( random ));
                }

                texts.push_back( round % 5 == 1 && index % 3 == 0 ? std::string( "UuO\"I" ) : text );
            }

            std::vector<const char *> pointers;
            std::vector<std::size_t> lengths;
            for( const std::string & text : texts )
            {
                pointers.push_back( text.data() );
                lengths.push_back( text.size() );
            }

            std::vector<const_string_holder::hash_type> hashes( count, 12345 );
            const_string_holder::make_hashes( pointers.data(), lengths.data(), hashes.data(), count );

            for( std::size_t index = 0; index != count; ++index )
            {
                ASSERT_EQ( hashes[index], const_string_holder::make_hash( texts[index].data(), texts[index].size() ) ) << count << " " << round << " " << index;
            }
        }
    }
}

TEST_F( ConstStringTest, DefaultIsTheEmptyString )
{
    const_string empty;

    EXPECT_TRUE( empty == const_string::none() );
    EXPECT_STREQ( empty.c_str(), "" );
    EXPECT_EQ( empty.size(), 0u );
    EXPECT_EQ( empty.hash(), 0 );
    EXPECT_TRUE( empty == "" );

    // A made empty text merges into the empty string's group like any other.
    const_string made = TestHolder::make( "" );
    EXPECT_TRUE( made == empty );
    EXPECT_EQ( made.holder()->owner(), empty.holder()->owner() );
}

TEST_F( ConstStringTest, EmptyStringsTouchNoCountAndMergedEmptyTextsCountOnTheirOwner )
{
    const_string_holder * none = const_string::none().holder();
    const std::uint32_t start = none->count();

    EXPECT_EQ( s_earlyEmpty.holder(), none );
    EXPECT_STREQ( s_earlyEmpty.c_str(), "" );

    {
        const_string a;
        const_string b( a );
        const_string c = const_string::none();
        c = b;
        b = TestHolder::make( "x" );
        b = a;

        EXPECT_EQ( a.holder(), none );
        EXPECT_EQ( b.holder(), none );
        EXPECT_EQ( none->owner(), none );
        EXPECT_EQ( none->count(), start );
    }

    EXPECT_EQ( none->count(), start );

    // A made empty text joins the empty string's group and counts on its owner like any
    // other holder; the copies taken from it refer to the owner itself and count nothing.
    {
        const_string made = TestHolder::make( "" );
        const_string empty;
        ASSERT_TRUE( made == empty );
        ASSERT_EQ( made.holder()->owner(), none );
        EXPECT_GT( none->count(), start );
        s_checkGroup( none );

        const_string copy( made );
        EXPECT_EQ( copy.holder(), none );
    }

    EXPECT_EQ( none->count(), start );
    EXPECT_FALSE( none->linked() );
    EXPECT_STREQ( none->text(), "" );
}

TEST_F( ConstStringTest, FirstComparisonMergesAndTheMovedHolderKeepsItsText )
{
    const_string x = TestHolder::make( "Node" );
    const_string y = TestHolder::make( "Node" );
    const_string_holder * hx = x.holder();
    const_string_holder * hy = y.holder();
    const char * textX = hx->text();

    ASSERT_NE( hx, hy );
    ASSERT_EQ( TestHolder::s_copies.size(), 2u );

    // Equal counts: the left operand's group moves.
    EXPECT_TRUE( x == y );
    EXPECT_EQ( hx->owner(), hy );
    EXPECT_EQ( hy->owner(), hy );
    EXPECT_EQ( hx->count(), 1u );
    EXPECT_EQ( hy->count(), 3u );
    s_checkGroup( hx );

    // The moved holder's text stays until the holder ends: another thread may be reading it.
    EXPECT_EQ( TestHolder::s_copies.size(), 2u );
    EXPECT_EQ( TestHolder::s_releaseCalls, 0u );
    EXPECT_EQ( x.c_str(), textX );

    // From now on one pointer test.
    EXPECT_TRUE( y == x );
    EXPECT_FALSE( x != y );

    x = const_string();
    EXPECT_EQ( TestHolder::s_copies.size(), 1u );
    EXPECT_EQ( hy->count(), 2u );
    EXPECT_EQ( TestHolder::s_releaseCalls, 0u );
}

TEST_F( ConstStringTest, TheGroupWithMoreReferencesKeepsItsOwner )
{
    const_string x = TestHolder::make( "Sprite" );
    const_string xCopy = x;
    const_string y = TestHolder::make( "Sprite" );

    EXPECT_TRUE( x == y );
    EXPECT_EQ( y.holder()->owner(), x.holder() );
    EXPECT_EQ( x.holder()->count(), 5u );
    s_checkGroup( y.holder() );

    // The right operand's group moves the same way when it is the smaller one.
    const_string z = TestHolder::make( "Sprite" );
    EXPECT_TRUE( z == x );
    EXPECT_EQ( z.holder()->owner(), x.holder() );
    EXPECT_EQ( s_group( x.holder() ).size(), 3u );
    s_checkGroup( z.holder() );
}

TEST_F( ConstStringTest, CopiesReferToTheOwner )
{
    const_string x = TestHolder::make( "Layer" );
    const_string y = TestHolder::make( "Layer" );
    ASSERT_TRUE( x == y );

    const_string copy = x;
    EXPECT_EQ( copy.holder(), y.holder() );
    EXPECT_EQ( x.holder()->count(), 1u );
    s_checkGroup( x.holder() );
}

TEST_F( ConstStringTest, AssignmentKeepsAnEqualHolder )
{
    const_string x = TestHolder::make( "Scene" );
    const_string_holder * hx = x.holder();
    const_string copy = x;

    const_string y = TestHolder::make( "Scene" );
    x = y;
    EXPECT_EQ( x.holder(), hx );
    EXPECT_EQ( y.holder()->owner(), hx );

    const_string other = TestHolder::make( "Camera2D" );
    x = other;
    EXPECT_EQ( x.holder(), other.holder() );
    EXPECT_STREQ( x.c_str(), "Camera2D" );

    const_string & self = x;
    x = self;
    EXPECT_EQ( x.holder(), other.holder() );
    EXPECT_EQ( other.holder()->count(), 4u );
}

TEST_F( ConstStringTest, ExternalTextIsEqualButNeverMerged )
{
    static const char s_text[] = "Window";

    const_string copied = TestHolder::make( "Window" );
    const_string external = TestHolder::makeExternal( s_text );

    EXPECT_TRUE( copied == external );
    EXPECT_TRUE( external == copied );
    EXPECT_FALSE( copied < external );
    EXPECT_FALSE( external < copied );

    EXPECT_EQ( copied.holder()->owner(), copied.holder() );
    EXPECT_EQ( external.holder()->owner(), external.holder() );
    EXPECT_EQ( external.c_str(), s_text );
    EXPECT_EQ( TestHolder::s_releaseCalls, 0u );
    EXPECT_EQ( TestHolder::s_copies.size(), 1u );
}

TEST_F( ConstStringTest, TextComparisonNeverMerges )
{
    const_string x = TestHolder::make( "Arrow" );
    const_string y = TestHolder::make( "Arrow" );

    EXPECT_TRUE( x == "Arrow" );
    EXPECT_TRUE( "Arrow" == y );
    EXPECT_TRUE( x != "Arrow2" );
    EXPECT_TRUE( "Arro" != y );
    EXPECT_NE( x.holder()->owner(), y.holder()->owner() );
}

TEST_F( ConstStringTest, LessIsFalseForEqualTextsAndMerges )
{
    const_string x = TestHolder::make( "HotSpot" );
    const_string y = TestHolder::make( "HotSpot" );

    EXPECT_FALSE( x < y );
    EXPECT_EQ( x.holder()->owner(), y.holder() );
    EXPECT_FALSE( y < x );
    s_checkGroup( x.holder() );
}

TEST_F( ConstStringTest, OrderIsByUnsignedHashThenText )
{
    // "Layer" sorts before "Scene" as text, and its hash is negative as a signed word, yet
    // as an unsigned hash it is the greater.
    const_string layer = TestHolder::make( "Layer" );
    const_string scene = TestHolder::make( "Scene" );
    ASSERT_LT( std::strcmp( "Layer", "Scene" ), 0 );
    ASSERT_LT( layer.hash(), 0 );
    ASSERT_GT( scene.hash(), 0 );

    EXPECT_TRUE( scene < layer );
    EXPECT_FALSE( layer < scene );

    // Equal hashes fall back to the text; a local holder can carry any hash.
    tessel::const_string_holder_local la;
    tessel::const_string_holder_local lb;
    la.setup( "Alpha", 5, 7 );
    lb.setup( "Beta", 4, 7 );
    {
        const_string a( &la );
        const_string b( &lb );
        EXPECT_TRUE( a < b );
        EXPECT_FALSE( b < a );
        EXPECT_FALSE( a == b );
    }
}

TEST_F( ConstStringTest, TextsThatAgreeUpToANulAreDifferentNames )
{
    // Pairs of equal hash (set by hand, as a collision would give them) whose texts agree up
    // to a NUL: never equal, never merged, ordered one way only, and each keeps its own size.
    struct Case
    {
        std::string left;
        std::string right;
    };

    const Case cases[] = {
        {std::string( "Node" ), std::string( "Node\0Tail", 9 )},
        {std::string( "a\0b", 3 ), std::string( "a\0c", 3 )},
        {std::string( "", 0 ), std::string( "\0", 1 )},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.right.size() );

        TestHolder * left = new TestHolder( c.left.data(), c.left.size(), true );
        TestHolder * right = new TestHolder( c.right.data(), c.right.size(), true );
        left->setup( left->copy(), c.left.size(), 99, true );
        right->setup( right->copy(), c.right.size(), 99, true );

        const_string x( left );
        const_string y( right );

        EXPECT_FALSE( x == y );
        EXPECT_TRUE( x != y );
        EXPECT_NE( x < y, y < x );
        EXPECT_NE( x.holder()->owner(), y.holder()->owner() );

        EXPECT_EQ( x.size(), c.left.size() );
        EXPECT_EQ( y.size(), c.right.size() );
        EXPECT_EQ( std::string( y.c_str(), y.size() ), c.right );
    }

    // Equal texts still merge, and the size always matches the owner's text.
    const_string a = TestHolder::make( "Sprite" );
    const_string b = TestHolder::make( "Sprite" );
    EXPECT_TRUE( a == b );
    EXPECT_EQ( a.holder()->owner(), b.holder()->owner() );
    EXPECT_EQ( a.size(), std::strlen( a.c_str() ) );
    EXPECT_EQ( b.size(), std::strlen( b.c_str() ) );
}

TEST_F( ConstStringTest, ComparisonsOnAnotherThreadOnlyRead )
{
    const_string x = TestHolder::make( "Background" );
    const_string y = TestHolder::make( "Background" );
    const_string other = TestHolder::make( "Door" );

    // A worker compares; the answers are the main thread's, and no holder changes.
    bool equal = false;
    bool differs = false;
    bool less = true;
    bool greater = true;
    bool ordered = false;
    std::thread worker( [&] {
        equal = x == y;
        differs = x != y;
        less = x < y;
        greater = y < x;
        ordered = (x < other) != (other < x);
    } );
    worker.join();

    EXPECT_TRUE( equal );
    EXPECT_FALSE( differs );
    EXPECT_FALSE( less );
    EXPECT_FALSE( greater );
    EXPECT_TRUE( ordered );
    EXPECT_EQ( x.holder()->owner(), x.holder() );
    EXPECT_EQ( y.holder()->owner(), y.holder() );
    EXPECT_EQ( x.holder()->count(), 2u );
    EXPECT_EQ( y.holder()->count(), 2u );

    // The main thread merges them as ever.
    EXPECT_TRUE( x == y );
    EXPECT_EQ( x.holder()->owner(), y.holder() );
    s_checkGroup( x.holder() );
}

TEST_F( ConstStringTest, LocalHolderIsNotCombinableAndNotCopied )
{
    char buffer[] = "Movie";
    const_string made = TestHolder::make( "Movie" );

    tessel::const_string_holder_local local;
    EXPECT_TRUE( local.combinable() );
    local.setup( buffer, 5, const_string_holder::make_hash( buffer, 5 ) );
    EXPECT_FALSE( local.combinable() );
    {
        const_string key( &local );
        EXPECT_EQ( key.c_str(), buffer );
        EXPECT_TRUE( key == made );
        EXPECT_NE( made.holder()->owner(), &local );
        EXPECT_EQ( local.owner(), &local );
    }
    EXPECT_EQ( local.count(), 0u );
}

TEST_F( ConstStringTest, MergingGroupsMovesEveryHolder )
{
    // Two groups of three and two holders, each merged by its own comparisons first.
    std::vector<const_string> left = {TestHolder::make( "Entity" ), TestHolder::make( "Entity" ), TestHolder::make( "Entity" )};
    ASSERT_TRUE( left[0] == left[1] );
    ASSERT_TRUE( left[1] == left[2] );
    std::vector<const_string> right = {TestHolder::make( "Entity" ), TestHolder::make( "Entity" )};

    // Growing the vector would copy, and copies refer to the owner: no reallocation below.
    right.reserve( 4 );
    ASSERT_TRUE( right[0] == right[1] );
    right.push_back( right[0] );
    right.push_back( right[1] );

    ASSERT_EQ( s_group( left[0].holder() ).size(), 3u );
    ASSERT_EQ( s_group( right[0].holder() ).size(), 2u );

    const_string_holder * leftOwner = left[0].holder()->owner();
    const_string_holder * rightOwner = right[0].holder()->owner();
    std::uint32_t total = leftOwner->count() + rightOwner->count();

    // The right group counts more references.
    ASSERT_GT( rightOwner->count(), leftOwner->count() );
    EXPECT_TRUE( left[2] == right[1] );

    for( const const_string & s : left )
    {
        EXPECT_EQ( s.holder()->owner(), rightOwner );
        EXPECT_STREQ( s.c_str(), "Entity" );
    }

    EXPECT_EQ( s_group( rightOwner ).size(), 5u );
    s_checkGroup( rightOwner );

    // The old owner had references of its own, so its count halved into the new owner's.
    EXPECT_EQ( rightOwner->count(), total - leftOwner->count() );
}

TEST_F( ConstStringTest, AnOwnerWithoutReferencesEndsWhenItsGroupMoves )
{
    const_string a = TestHolder::make( "Point" );
    const_string b = TestHolder::make( "Point" );
    ASSERT_TRUE( a == b );
    const_string_holder * ha = a.holder();

    // Only a merged-away holder keeps the old owner alive now.
    b = TestHolder::make( "Image" );
    ASSERT_EQ( ha->owner()->count(), 1u );
    EXPECT_EQ( TestHolder::s_holders, 3u );

    const_string c = TestHolder::make( "Point" );
    const_string cCopy = c;
    EXPECT_TRUE( a == c );

    EXPECT_EQ( TestHolder::s_holders, 3u );
    EXPECT_EQ( ha->owner(), c.holder() );
    EXPECT_EQ( s_group( ha ).size(), 2u );
    s_checkGroup( ha );
}

TEST_F( ConstStringTest, ReleaseEndsTheOwnerAfterItsLastHolder )
{
    const_string moved = TestHolder::make( "Sound" );
    const_string_holder * hm = moved.holder();
    const_string_holder * ho = nullptr;
    {
        const_string owner = TestHolder::make( "Sound" );
        const_string ownerCopy = owner;
        ASSERT_TRUE( moved == owner );
        ho = owner.holder();
        ASSERT_EQ( hm->owner(), ho );
    }

    // Only the merged-away holder keeps the owner, and with it the text, alive.
    EXPECT_EQ( TestHolder::s_holders, 2u );
    EXPECT_EQ( ho->count(), 1u );
    EXPECT_STREQ( moved.c_str(), "Sound" );

    // The last reference goes: the owner's count first, then the holder itself.
    moved = const_string();
    EXPECT_EQ( TestHolder::s_holders, 0u );
    ASSERT_EQ( TestHolder::s_destroyed.size(), 2u );
    EXPECT_EQ( TestHolder::s_destroyed[0], ho );
    EXPECT_EQ( TestHolder::s_destroyed[1], hm );
    EXPECT_EQ( TestHolder::s_releaseCalls, 0u );
}

TEST_F( ConstStringTest, RandomUseKeepsGroupsSoundAndFreesEachTextOnce )
{
    // No empty text here: the empty string's group could move into a test holder and keep
    // it for the rest of the program.
    const char * const texts[] = {"Node", "Sprite", "Layer2D", "Scene", "Sprite", "Node", "Arrow", "Node"};

    std::mt19937 random( 20240611 );
    std::vector<const_string> strings( 64 );

    for( int step = 0; step != 20000; ++step )
    {
        std::size_t i = random() % strings.size();
        std::size_t j = random() % strings.size();

        switch( random() % 6 )
        {
        case 0:
            strings[i] = TestHolder::make( texts[random() % 8], random() % 5 != 0 );
            break;
        case 1:
            strings[i] = strings[j];
            break;
        case 2:
            EXPECT_EQ( strings[i] == strings[j], std::strcmp( strings[i].c_str(), strings[j].c_str() ) == 0 );
            break;
        case 3:
            {
                bool ij = strings[i] < strings[j];
                bool ji = strings[j] < strings[i];
                EXPECT_FALSE( ij && ji );
                EXPECT_EQ( ij || ji, std::strcmp( strings[i].c_str(), strings[j].c_str() ) != 0 );
            }
            break;
        case 4:
            strings[i] = const_string();
            break;
        case 5:
            s_checkGroup( strings[i].holder() );
            break;
        }
    }

    for( const const_string & s : strings )
    {
        s_checkGroup( s.holder() );
    }

    strings.clear();
}
