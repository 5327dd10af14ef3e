// The play state of one playlist: how its index moves, and its shuffle.

#include "Support/Services/MusicWorld.h"

#include "Services/Playlist/Playlist.h"

#include "Support/TestServices.h"

#include "Host/System/RuntimeApi.h"

#include <gtest/gtest.h>

#include <string>

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    std::string s_order( const Playlist & _playlist )
    {
        std::string order;

        for( std::uint32_t index = 0; index != _playlist.getNumTracks(); ++index )
        {
            const std::string file = _playlist.getTrackByIndex( index )->file.c_str();
            order += file.substr( file.size() - 5, 1 );
        }

        return order;
    }

    class PlaylistTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE( MusicWorld::get().ready );
        }
    };

    TEST_F( PlaylistTest, TheIndexMovesOnWrapsWithLoopAndStaysOnOneChosenTrack )
    {
        Playlist playlist( TestServices::get().provider() );
        ASSERT_TRUE( playlist.setPlaylistResource( MusicWorld::get().cs( "Abc" ) ) );

        EXPECT_EQ( playlist.getNumTracks(), 3u );
        EXPECT_STREQ( playlist.getFileGroup().c_str(), "Pak" );
        EXPECT_EQ( s_order( playlist ), "abc" );
        EXPECT_STREQ( playlist.getTrack()->codecType.c_str(), "wavSound" );
        EXPECT_FLOAT_EQ( playlist.getTrack()->volume, 1.f );

        // List mode: on, round and back to the first.
        playlist.next();
        playlist.next();
        EXPECT_EQ( playlist.getCurrentTrackIndex(), 2u );
        playlist.next();
        EXPECT_EQ( playlist.getCurrentTrackIndex(), 0u );
        EXPECT_TRUE( playlist.getLoop() );

        EXPECT_EQ( playlist.previous(), 2u );
        EXPECT_EQ( playlist.previous(), 1u );
        playlist.last();
        EXPECT_EQ( playlist.getCurrentTrackIndex(), 2u );

        // One chosen track: next stays, and the track loop flag answers.
        playlist.setTrackLoop( false );
        playlist.setTrack( 1 );
        playlist.next();
        EXPECT_EQ( playlist.getCurrentTrackIndex(), 1u );
        EXPECT_FALSE( playlist.getLoop() );

        // Any index past the tracks starts the list.
        playlist.setTrack( 3 );
        EXPECT_EQ( playlist.getCurrentTrackIndex(), 0u );
        EXPECT_TRUE( playlist.getLoop() );

        // Without loop the index runs past the end, where there is no track.
        playlist.setLoop( false );
        playlist.last();
        EXPECT_FALSE( playlist.isEnd() );
        playlist.next();
        EXPECT_TRUE( playlist.isEnd() );
        EXPECT_EQ( playlist.getTrack(), nullptr );
        EXPECT_EQ( playlist.getTrackByIndex( 3 ), nullptr );

        playlist.reset();
        EXPECT_EQ( playlist.getCurrentTrackIndex(), 0u );
    }

    TEST_F( PlaylistTest, AShuffleTakesOneRandomNumberForEachTrackAfterTheFirst )
    {
        Playlist single( TestServices::get().provider() );
        ASSERT_TRUE( single.setPlaylistResource( MusicWorld::get().cs( "Single" ) ) );

        runtime_srand( 7 );
        const int first = runtime_rand();

        runtime_srand( 7 );
        single.shuffle();
        EXPECT_EQ( s_order( single ), "b" );
        EXPECT_EQ( runtime_rand(), first );

        Playlist playlist( TestServices::get().provider() );
        ASSERT_TRUE( playlist.setPlaylistResource( MusicWorld::get().cs( "Abc" ) ) );
        playlist.setTrack( 2 );

        runtime_srand( 7 );
        for( int skip = 0; skip != 2; ++skip )
        {
            runtime_rand();
        }
        const int third = runtime_rand();

        runtime_srand( 7 );
        playlist.shuffle();
        EXPECT_EQ( runtime_rand(), third );

        // The same seed, the same order; and the shuffle starts the list again.
        Playlist again( TestServices::get().provider() );
        ASSERT_TRUE( again.setPlaylistResource( MusicWorld::get().cs( "Abc" ) ) );
        runtime_srand( 7 );
        again.shuffle();
        EXPECT_EQ( s_order( again ), s_order( playlist ) );
        EXPECT_EQ( playlist.getCurrentTrackIndex(), 0u );
        playlist.next();
        EXPECT_EQ( playlist.getCurrentTrackIndex(), 1u );

        // The run time's first numbers after a seed of 1, as every game knows them.
        runtime_srand( 1 );
        EXPECT_EQ( runtime_rand(), 41 );
        EXPECT_EQ( runtime_rand(), 18467 );
        EXPECT_EQ( runtime_rand(), 6334 );
    }
}
