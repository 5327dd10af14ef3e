// Cursor resources: the bytes of a cursor file, or only a path.

#include "Support/Resources/ImageResourcesEnvironment.h"

#include "Resources/ResourceCursorICO/ResourceCursorICO.h"
#include "Resources/ResourceCursorSystem/ResourceCursorSystem.h"
#include "Resources/ResourceManager/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

using DovalineTest::ImageResourcesEnvironment;
using namespace Tavik;

namespace
{
    // The fixture is parameterised by pak kind, so every test runs once over a folder pak and once
    // over a zip pak.
    class ResourceCursorTest
        : public DovalineTest::ImageResourcesFixture<::testing::TestWithParam<ImageResourcesEnvironment::PakKind>>
    {
    };
}

TEST_P( ResourceCursorTest, TheFileBytesAreHeldWhileCompiled )
{
    // Puts a real file at folder()/outside.ico, which Escape names through "..". Escape's failure
    // below therefore does not come from a missing file.
    std::ofstream( ImageResourcesEnvironment::folder() / "outside.ico", std::ios::binary ) << "a cursor outside the pak";

    // 766 bytes of a varying pattern, so the memcmp catches any shift or truncation of the copy.
    std::string bytes( 766, '\0' );
    for( std::size_t index = 0; index != bytes.size(); ++index )
    {
        bytes[index] = static_cast<char>(index * 7 + 1);
    }

    ImageResourcesEnvironment::load( GetParam(), {
            {"cursors/hand.ico", bytes},
            {"cursors/empty.ico", ""},
        },
        "<DataBlock Name=\"Cursors\">"
        "<ResourceCursorICO Name=\"Hand\" Type=\"ResourceCursorICO\" Path=\"cursors/hand.ico\"/>"
        "<ResourceCursorICO Name=\"Empty\" Type=\"ResourceCursorICO\" Path=\"cursors/empty.ico\"/>"
        "<ResourceCursorICO Name=\"Lost\" Type=\"ResourceCursorICO\" Path=\"cursors/lost.ico\"/>"
        "<ResourceCursorICO Name=\"Escape\" Type=\"ResourceCursorICO\" Path=\"../outside.ico\"/>"
        "<ResourceCursorSystem Name=\"Arrow\" Type=\"ResourceCursorSystem\" Path=\"IDC_ARROW\"/>"
        "</DataBlock>" );

    // size starts at 1, so the check that getBuffer sets it to 0 actually proves something.
    std::uint32_t size = 1;

    auto * hand = static_cast<ResourceCursor *>(resources()->getResourceReference( cs( "Hand" ) ));
    ASSERT_NE( nullptr, hand );
    EXPECT_STREQ( "cursors/hand.ico", hand->getPath().c_str() );
    // Before any compile there is no buffer, and the size comes back as 0.
    EXPECT_EQ( nullptr, hand->getBuffer( size ) );
    EXPECT_EQ( 0u, size );
    EXPECT_TRUE( resources()->validResource( cs( "Hand" ) ) );

    // getResource compiles Hand and takes its first reference. Only now does the buffer hold the
    // whole file.
    ASSERT_EQ( hand, resources()->getResource( cs( "Hand" ) ) );
    EXPECT_EQ( 1u, hand->countReference() );
    const void * buffer = hand->getBuffer( size );
    ASSERT_EQ( 766u, size );
    EXPECT_EQ( 0, std::memcmp( bytes.data(), buffer, size ) );

    // The last release frees the bytes, and getBuffer again reports nothing.
    EXPECT_TRUE( hand->decrementReference() );
    EXPECT_EQ( nullptr, hand->getBuffer( size ) );
    EXPECT_EQ( 0u, size );

    // An empty file is a cursor of no bytes.
    ResourceReference * empty = resources()->getResource( cs( "Empty" ) );
    ASSERT_NE( nullptr, empty );
    // The empty file still compiles; it simply yields no buffer.
    EXPECT_EQ( nullptr, static_cast<ResourceCursor *>(empty)->getBuffer( size ) );
    EXPECT_EQ( 0u, size );
    // getResource took a reference, so it is given back here.
    EXPECT_TRUE( empty->decrementReference() );

    // Neither a missing file nor one outside the pak makes a cursor.
    for( const char * name : {"Lost", "Escape"} )
    {
        EXPECT_EQ( nullptr, resources()->getResource( cs( name ) ) ) << name;
        // A failed compile leaves the count at 0.
        EXPECT_EQ( 0u, reference<ResourceCursor>( name )->countReference() ) << name;
    }

    // A system cursor never has bytes.
    auto * arrow = static_cast<ResourceCursor *>(resources()->getResourceReference( cs( "Arrow" ) ));
    // Each of the two getResource calls takes a reference, which gives the count of 2 and the two
    // releases below.
    for( int round = 0; round != 2; ++round )
    {
        size = 1;
        EXPECT_EQ( nullptr, arrow->getBuffer( size ) );
        EXPECT_EQ( 0u, size );
        EXPECT_STREQ( "IDC_ARROW", arrow->getPath().c_str() );
        ASSERT_EQ( arrow, resources()->getResource( cs( "Arrow" ) ) );
    }

    EXPECT_EQ( 2u, arrow->countReference() );
    EXPECT_TRUE( arrow->decrementReference() );
    EXPECT_TRUE( arrow->decrementReference() );
}

TEST_P( ResourceCursorTest, ShuttingDownWhileCompiledFreesTheBytes )
{
    ImageResourcesEnvironment::load( GetParam(), {
            {"hand.ico", std::string( 100, 'x' )},
        },
        "<DataBlock Name=\"Cursors\">"
        "<ResourceCursorICO Name=\"Held\" Type=\"ResourceCursorICO\" Path=\"hand.ico\"/>"
        "</DataBlock>" );

    // Held is compiled and still referenced when finalize runs.
    ASSERT_NE( nullptr, resources()->getResource( cs( "Held" ) ) );

    // The leak checker would report the block if finalising skipped it.
    resources()->finalize();
}

// The runs are named Folder and Zip instead of numeric indices.
INSTANTIATE_TEST_SUITE_P( Paks, ResourceCursorTest
    , ::testing::Values( ImageResourcesEnvironment::PK_FOLDER, ImageResourcesEnvironment::PK_ZIP )
    , []( const ::testing::TestParamInfo<ImageResourcesEnvironment::PakKind> & _info ) { return std::string( _info.param == ImageResourcesEnvironment::PK_FOLDER ? "Folder" : "Zip" ); } );
