// Names compared on worker threads while the main thread compares, copies and merges the same
// names, as a prefetch task looks its path up in a pak's file table while the game goes on
// naming things. The test command runs it under ThreadSanitizer too.

#include "Kernel/Stringize/ConstStringTable.h"
#include "Kernel/Stringize/StringizeService.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/keyed_vector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
    std::string s_name( int _index )
    {
        return "Images/Sprite_" + std::to_string( _index ) + ".png";
    }
}

TEST( ConstStringThreadTest, WorkersLookUpNamesThatTheMainThreadMergesMeanwhile )
{
    // Made first, so that it outlives every string below.
    Tavik::StringizeService stringize;

    auto make = [&stringize]( const std::string & _text ) {
        tessel::const_string cstr;
        stringize.stringize( _text.c_str(), _text.size(), false, cstr );
        return cstr;
    };

    const int names = 48;
    const int workers = 2;

    // The file table, made on the main thread before any worker runs, as at mount. Each value
    // is the key itself, so a worker also reads the text of what it found.
    tessel::keyed_vector<tessel::const_string, tessel::const_string> table;
    std::vector<tessel::const_string> keys;
    for( int i = 0; i != names; ++i )
    {
        keys.push_back( make( s_name( i ) ) );
        ASSERT_TRUE( table.insert( keys.back(), keys.back() ) );
    }

    // Each worker's names are its own, made before it starts, as a task's are.
    std::vector<std::vector<tessel::const_string>> probes( workers );
    for( std::vector<tessel::const_string> & own : probes )
    {
        for( int i = 0; i != names; ++i )
        {
            own.push_back( make( s_name( i ) ) );
        }
    }

    std::atomic<bool> stop( false );
    std::atomic<int> started( 0 );
    std::atomic<int> wrong( 0 );

    std::vector<std::thread> threads;
    for( int w = 0; w != workers; ++w )
    {
        threads.emplace_back( [&, w] {
            const std::vector<tessel::const_string> & own = probes[w];
            started.fetch_add( 1 );

            while( stop.load() == false )
            {
                for( int i = 0; i != names; ++i )
                {
                    const tessel::const_string * found = table.find( own[i] );

                    if( found == nullptr || (*found == own[i]) == false || std::strcmp( found->c_str(), own[i].c_str() ) != 0 )
                    {
                        wrong.fetch_add( 1 );
                    }
                }
            }
        } );
    }

    while( started.load() != workers )
    {
        std::this_thread::yield();
    }

    // Meanwhile the main thread names the same files again and again. A new name with more
    // references than the key's group takes that group over, so the keys the workers compare
    // are re-pointed, and the owners they had end.
    for( int round = 0; round != 60; ++round )
    {
        for( int i = 0; i != names; ++i )
        {
            tessel::const_string fresh = make( s_name( i ) );
            std::vector<tessel::const_string> held( 2 + round % 8, fresh );

            const tessel::const_string * found = table.find( fresh );
            if( found == nullptr )
            {
                ADD_FAILURE() << s_name( i );
                continue;
            }

            EXPECT_TRUE( *found == keys[i] );
            EXPECT_STREQ( s_name( i ).c_str(), found->c_str() );

            if( round % 2 == 0 )
            {
                EXPECT_TRUE( held.back() == keys[i] );
            }
        }
    }

    stop.store( true );
    for( std::thread & thread : threads )
    {
        thread.join();
    }

    EXPECT_EQ( 0, wrong.load() );

    // The workers merged nothing of their own; the main thread merges them on its next look.
    for( const std::vector<tessel::const_string> & own : probes )
    {
        EXPECT_EQ( own[0].holder()->owner(), own[0].holder() );
        EXPECT_TRUE( own[0] == keys[0] );
        EXPECT_EQ( own[0].holder()->owner(), keys[0].holder()->owner() );
    }
}

TEST( ConstStringThreadTest, ATableStringsHashIsMadeOnceAskedOnAnyThreadToOneValue )
{
    Tavik::StringizeService stringize;

    const int names = 64;
    const int workers = 3;

    std::vector<std::string> texts;
    std::size_t textBytes = 0;
    for( int i = 0; i != names; ++i )
    {
        texts.push_back( s_name( i ) );
        textBytes += texts.back().size();
    }

    // A block's strings, their hashes not made yet, as a loaded block hands them out.
    Tavik::ConstStringTable * block = Tavik::ConstStringTable::create( names, textBytes );
    ASSERT_NE( block, nullptr );

    std::vector<tessel::const_string> strings( names );
    for( int i = 0; i != names; ++i )
    {
        ASSERT_TRUE( block->make( texts[i].data(), texts[i].size(), strings[i] ) );
    }
    block->release();

    // The workers' own names, made before they start.
    std::vector<std::vector<tessel::const_string>> probes( workers );
    for( std::vector<tessel::const_string> & own : probes )
    {
        for( int i = 0; i != names; ++i )
        {
            tessel::const_string cstr;
            stringize.stringize( texts[i].c_str(), texts[i].size(), false, cstr );
            own.push_back( cstr );
        }
    }

    std::atomic<int> started( 0 );
    std::atomic<int> wrong( 0 );

    // Every thread asks for the hashes at once, orders by them and compares, the main thread
    // merging meanwhile.
    std::vector<std::thread> threads;
    for( int w = 0; w != workers; ++w )
    {
        threads.emplace_back( [&, w] {
            started.fetch_add( 1 );
            while( started.load() != workers + 1 )
            {
                std::this_thread::yield();
            }

            for( int i = 0; i != names; ++i )
            {
                const tessel::const_string & probe = probes[w][i];

                if( strings[i].hash() != tessel::const_string_holder::make_hash( texts[i].data(), texts[i].size() )
                    || (strings[i] < probe) == true || (probe < strings[i]) == true || (strings[i] == probe) == false )
                {
                    wrong.fetch_add( 1 );
                }
            }
        } );
    }

    started.fetch_add( 1 );
    for( int i = names; i-- != 0; )
    {
        tessel::const_string cstr;
        stringize.stringize( texts[i].c_str(), texts[i].size(), false, cstr );

        EXPECT_EQ( strings[i].hash(), cstr.hash() ) << i;
        EXPECT_TRUE( strings[i] == cstr ) << i;
    }

    for( std::thread & thread : threads )
    {
        thread.join();
    }

    EXPECT_EQ( 0, wrong.load() );
}
