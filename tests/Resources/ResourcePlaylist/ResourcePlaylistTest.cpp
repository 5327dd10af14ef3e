// Playlist resources read from a pak's data block.

#include "Support/Services/MusicWorld.h"

#include "Resources/ResourcePlaylist/ResourcePlaylist.h"
#include "Resources/ResourceVisitor/ResourceVisitor.h"

#include "Support/TestServices.h"

#include <gtest/gtest.h>

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    // Fixture shared by the playlist tests: SetUp stops each test unless the shared MusicWorld
    // reports ready, then keeps its resource service for lookups by name.
    class ResourcePlaylistTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE( MusicWorld::get().ready );

            resources = MusicWorld::get().resources;
        }

        ResourcePlaylist * playlist( const char * _name ) const
        {
            // Gives null both for an unknown name and for a resource that is not a
            // ResourcePlaylist, since dynamic_cast turns either into nullptr.
            return dynamic_cast<ResourcePlaylist *>(resources->getResourceReference( MusicWorld::get().cs( _name ) ));
        }

    protected:
        ResourceServiceInterface * resources = nullptr;
    };

    TEST_F( ResourcePlaylistTest, TracksWhoseFilesAreMissingAreLeftOutWithTheirNames )
    {
        const ResourcePlaylist * mixed = this->playlist( "Mixed" );
        ASSERT_NE( mixed, nullptr );

        // Only two tracks are kept; getTrack past the end, index 2 here, gives nullptr instead of
        // failing.
        ASSERT_EQ( mixed->getTracks().size(), 2u );
        EXPECT_STREQ( mixed->getTrack( 0 )->file.c_str(), "music/a.wav" );
        EXPECT_STREQ( mixed->getTrack( 1 )->file.c_str(), "music/c.wav" );
        EXPECT_EQ( mixed->getTrack( 2 ), nullptr );

        // The record's codec wins over the one the file's extension gives.
        EXPECT_STREQ( mixed->getTrack( 0 )->codecType.c_str(), "wavSound" );
        EXPECT_STREQ( mixed->getTrack( 1 )->codecType.c_str(), "oggSound" );
        EXPECT_FLOAT_EQ( mixed->getTrack( 1 )->volume, 1.f );

        // The "Missing" playlist is still found, but it ends with an empty track list.
        EXPECT_TRUE( this->playlist( "Missing" )->getTracks().empty() );

        // The file group is the pak's.
        EXPECT_STREQ( mixed->getFileGroup().c_str(), "Pak" );
    }

    TEST_F( ResourcePlaylistTest, LoopDefaultsToOnAndShuffleToOff )
    {
        // Abc shows the defaults, loop on and shuffle off; Once and Shuffled each show one flag
        // turned the other way.
        EXPECT_TRUE( this->playlist( "Abc" )->getLoop() );
        EXPECT_FALSE( this->playlist( "Abc" )->getShuffle() );
        EXPECT_FALSE( this->playlist( "Once" )->getLoop() );
        EXPECT_TRUE( this->playlist( "Shuffled" )->getShuffle() );

        // Tracks of every tracks group, in order.
        EXPECT_EQ( this->playlist( "Abc" )->getTracks().size(), 3u );
    }

    TEST_F( ResourcePlaylistTest, ThePlayerFindsOnlyPlaylistsAndGivesBackTheirReference )
    {
        ResourcePlaylist * abc = this->playlist( "Abc" );
        // The count is read first so the check holds however many references other code already
        // has.
        const std::uint32_t before = abc->countReference();

        ResourcePlaylistInterface * found = resources->getResourcePlaylist( MusicWorld::get().cs( "Abc" ) );
        // The cast lets the pointers compare as the same interface type; getResourcePlaylist hands
        // out the same object and takes one reference on it.
        ASSERT_EQ( found, static_cast<ResourcePlaylistInterface *>(abc) );
        EXPECT_EQ( abc->countReference(), before + 1 );
        // releasePlaylist gives that reference back, restoring the count.
        found->releasePlaylist();
        EXPECT_EQ( abc->countReference(), before );

        // A resource of another kind is no playlist, and keeps no reference.
        ResourceReference * notes = resources->getResourceReference( MusicWorld::get().cs( "Notes" ) );
        ASSERT_NE( notes, nullptr );
        EXPECT_EQ( resources->getResourcePlaylist( MusicWorld::get().cs( "Notes" ) ), nullptr );
        // Neither getResourceReference nor the failed playlist lookup left a reference on Notes.
        EXPECT_EQ( notes->countReference(), 0u );
        EXPECT_EQ( resources->getResourcePlaylist( MusicWorld::get().cs( "Nothing" ) ), nullptr );

        // Visitors see it through their playlist visit.
        struct Visitor
            : public ResourceVisitor
        {
            // Every non-playlist visit lands here; the playlist's own visit replaces it, so Abc
            // never counts as other.
            void visit( ResourceReference * ) override
            {
                ++others;
            }

            void visitPlaylist( ResourcePlaylist * _playlist ) override
            {
                names.push_back( _playlist->getName().c_str() );
            }

            std::vector<std::string> names;
            int others = 0;
        } visitor;

        // accept dispatches by the resource's kind: Abc reaches visitPlaylist, Notes the generic
        // visit.
        abc->accept( &visitor );
        notes->accept( &visitor );
        EXPECT_EQ( visitor.names, std::vector<std::string>{"Abc"} );
        EXPECT_EQ( visitor.others, 1 );
    }
}
