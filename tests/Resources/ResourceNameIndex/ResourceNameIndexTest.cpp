/*
 * Tests ResourceNameIndex, which maps const_string names to uint32 values and answers 0 when a
 * name is absent, so every test stores values from 1 upward. Callers reserve room for a block,
 * insert the block, and may repeat this; the tests expect the load to stay at or under three
 * quarters after each block. A second insert of equal text is refused and the first value is kept.
 * Clear drops both the entries and the storage. Name vectors are built by the local helper from a
 * prefix and a running number.
 */
#include "Resources/ResourceNameIndex/ResourceNameIndex.h"

#include "Support/Foundation/ConstStringTestHolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Tavik;

namespace
{
    // Builds count names, prefix followed by 0, 1, 2 and so on, each held in its own const_string.
    std::vector<tessel::const_string> names( const char * _prefix, std::size_t _count )
    {
        std::vector<tessel::const_string> result;
        result.reserve( _count );

        for( std::size_t index = 0; index != _count; ++index )
        {
            std::string text = _prefix + std::to_string( index );
            result.push_back( ConstStringTestHolder::make( text.c_str() ) );
        }

        return result;
    }
}

TEST( ResourceNameIndexTest, EmptyFindsNothing )
{
    ResourceNameIndex index;

    // Zero is the not-found answer, which is why the tests store values from 1.
    EXPECT_EQ( 0u, index.find( ConstStringTestHolder::make( "Missing" ) ) );
    EXPECT_EQ( 0u, index.size() );
}

// Names a game's tools write in sequence, their hashes nearly sorted, in one block and in many
// small ones: each finds its own entry through every growth, and names never given find none.
TEST( ResourceNameIndexTest, FindsEveryNameThroughGrowth )
{
    struct Case
    {
        const char * what;
        std::size_t count;
        std::size_t block;
    };

    // The cases cover one name, one big block, many blocks of one and of seven, and twelve names
    // that fill exactly three quarters of sixteen slots.
    const Case cases[] = {
        {"one name", 1, 1},
        {"one block", 5000, 5000},
        {"blocks of one", 300, 1},
        {"blocks of seven", 4000, 7},
        {"exactly three quarters", 12, 12}
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.what );

        std::vector<tessel::const_string> given = names( "Resource_", c.count );

        ResourceNameIndex index;

        for( std::size_t start = 0; start < c.count; start += c.block )
        {
            const std::size_t end = std::min( c.count, start + c.block );

            // Room is reserved for each block before it is inserted.
            index.reserve( end - start );

            for( std::size_t entry = start; entry != end; ++entry )
            {
                ASSERT_TRUE( index.insert( given[entry], static_cast<std::uint32_t>(entry + 1) ) );
            }

            // After each block the load stays at or under three quarters: twelve names need
            // capacity at least 16, since 12*4 = 48 <= 16*3 = 48.
            EXPECT_LE( index.size() * 4, index.capacity() * 3 );
        }

        EXPECT_EQ( c.count, index.size() );

        for( std::size_t entry = 0; entry != c.count; ++entry )
        {
            ASSERT_EQ( entry + 1, index.find( given[entry] ) ) << given[entry].c_str();
        }

        // Equal text in another holder is the same name.
        EXPECT_EQ( 1u, index.find( ConstStringTestHolder::make( "Resource_0" ) ) );

        // Names with another prefix were never inserted and must all miss.
        for( const tessel::const_string & missing : names( "Missing_", 200 ) )
        {
            ASSERT_EQ( 0u, index.find( missing ) ) << missing.c_str();
        }
    }
}

TEST( ResourceNameIndexTest, SecondOfANameIsNotIndexed )
{
    // The index keeps the names it is given, not their text: they outlive it, as resources'
    // names do.
    const tessel::const_string twice = ConstStringTestHolder::make( "Twice" );
    const tessel::const_string other = ConstStringTestHolder::make( "Other" );
    const tessel::const_string twiceAgain = ConstStringTestHolder::make( "Twice" );

    ResourceNameIndex index;
    index.reserve( 3 );

    ASSERT_TRUE( index.insert( twice, 1 ) );
    ASSERT_TRUE( index.insert( other, 2 ) );
    // A second name of equal text is refused; the first value, 1, stays.
    EXPECT_FALSE( index.insert( twiceAgain, 3 ) );

    EXPECT_EQ( 2u, index.size() );
    EXPECT_EQ( 1u, index.find( ConstStringTestHolder::make( "Twice" ) ) );
    EXPECT_EQ( 2u, index.find( ConstStringTestHolder::make( "Other" ) ) );
}

// Two texts of one hash are two names: the probe compares the text once the hashes agree.
TEST( ResourceNameIndexTest, NamesOfOneHashStayApart )
{
    // Names of four letters and digits, until two share a hash.
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // 62 characters, the string's terminator left out.
    const std::size_t letters = sizeof( alphabet ) - 1;

    std::unordered_map<std::uint32_t, std::string> seen;
    std::string first;
    std::string second;

    // Up to 62^4 = 14,776,336 candidates are tried; the loop stops at the first hash seen twice.
    for( std::size_t number = 0; number != letters * letters * letters * letters && second.empty() == true; ++number )
    {
        std::string text = "r";

        // The number is written in base 62, lowest digit first: 63 gives "r" + 'b' + 'b' + 'a' +
        // 'a', that is "rbbaa".
        for( std::size_t rest = number, place = 0; place != 4; ++place, rest /= letters )
        {
            text += alphabet[rest % letters];
        }

        // The hash is cut to 32 bits for the map key; the full hashes are compared again below.
        const std::uint32_t hash = static_cast<std::uint32_t>(tessel::const_string_holder::make_hash( text.c_str(), text.size() ));

        auto found = seen.emplace( hash, text );

        if( found.second == false )
        {
            first = found.first->second;
            second = text;
        }
    }

    ASSERT_FALSE( second.empty() ) << "no two names of one hash";

    const tessel::const_string one = ConstStringTestHolder::make( first.c_str() );
    const tessel::const_string other = ConstStringTestHolder::make( second.c_str() );

    ASSERT_EQ( one.hash(), other.hash() );
    ASSERT_NE( first, second );

    ResourceNameIndex index;
    index.reserve( 2 );

    ASSERT_TRUE( index.insert( one, 1 ) );
    // The other name has the same hash as one, but before its own insert it must still miss.
    EXPECT_EQ( 0u, index.find( other ) );
    ASSERT_TRUE( index.insert( other, 2 ) );

    EXPECT_EQ( 1u, index.find( one ) );
    EXPECT_EQ( 2u, index.find( other ) );
}

TEST( ResourceNameIndexTest, ClearForgetsEveryName )
{
    std::vector<tessel::const_string> given = names( "Cleared_", 100 );

    ResourceNameIndex index;
    index.reserve( given.size() );

    for( std::size_t entry = 0; entry != given.size(); ++entry )
    {
        index.insert( given[entry], static_cast<std::uint32_t>(entry + 1) );
    }

    index.clear();

    EXPECT_EQ( 0u, index.size() );
    // Clear gives back the storage as well, so capacity reads 0 and a reserve comes before the
    // next insert.
    EXPECT_EQ( 0u, index.capacity() );
    EXPECT_EQ( 0u, index.find( given[0] ) );

    index.reserve( 1 );
    ASSERT_TRUE( index.insert( given[5], 9 ) );
    EXPECT_EQ( 9u, index.find( given[5] ) );
    EXPECT_EQ( 0u, index.find( given[0] ) );
}
