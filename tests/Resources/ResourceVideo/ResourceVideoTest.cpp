// Video resources: decoder options, the decoder cache under cache and uncache, and validation.

#include "Support/Resources/ResourceTypesEnvironment.h"

#include "Resources/ResourceVideo/ResourceVideo.h"

#include "Interface/Kernel/ConfigServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    // Fixture that writes three video files and loads six records before each test, clearing the
    // log, and resets the resource types after.
    class ResourceVideoTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Fast's file gives a frame rate of 31, as its validation message shows, one above the
            // limit of 30; "BROKEN" is a file the decoder cannot initialize.
            ResourcesEnvironment::putFile( "videos/intro.vid", "VIDEO 30" );
            ResourcesEnvironment::putFile( "videos/fast.vid", "VIDEO 31" );
            ResourcesEnvironment::putFile( "videos/broken.vid", "BROKEN" );

            ASSERT_TRUE( ResourceTypesEnvironment::loadBlock( "videos.bin",
                "<DataBlock Name=\"Videos\">"
                "<ResourceVideo Name=\"Intro\" Type=\"ResourceVideo\" Path=\"videos/intro.vid\" Codec=\"testVideo\" FrameRate=\"25\"/>"
                "<ResourceVideo Name=\"Fast\" Type=\"ResourceVideo\" Path=\"videos/fast.vid\" Codec=\"testVideo\" Alpha=\"true\" NoSeek=\"true\"/>"
                "<ResourceVideo Name=\"NoCodec\" Type=\"ResourceVideo\" Path=\"videos/intro.vid\"/>"
                "<ResourceVideo Name=\"NotVideo\" Type=\"ResourceVideo\" Path=\"videos/intro.vid\" Codec=\"testSound\"/>"
                "<ResourceVideo Name=\"Missing\" Type=\"ResourceVideo\" Path=\"videos/missing.vid\" Codec=\"testVideo\"/>"
                "<ResourceVideo Name=\"Broken\" Type=\"ResourceVideo\" Path=\"videos/broken.vid\" Codec=\"testVideo\"/>"
                "</DataBlock>" ) );

            ResourcesEnvironment::logger().clear();
        }

        void TearDown() override
        {
            ResourceTypesEnvironment::reset();
        }

        // Config service of the shared provider, used to change limits and development switches
        // during a test.
        static ConfigServiceInterface * config()
        {
            return Helper::getService<ConfigServiceInterface>( ResourcesEnvironment::provider() );
        }

        // Gives the test decoder behind the pointer, to read its options and rewind count.
        static TestVideoDecoder * test( const VideoDecoderInterfacePtr & _decoder )
        {
            return static_cast<TestVideoDecoder *>(_decoder.get());
        }
    };
}

TEST_F( ResourceVideoTest, RecordValuesReachTheDecoderOptions )
{
    ResourceVideo * intro = ResourceTypesEnvironment::find<ResourceVideo>( "Intro" );
    ResourceVideo * fast = ResourceTypesEnvironment::find<ResourceVideo>( "Fast" );

    EXPECT_EQ( 25.f, intro->getFrameRate() );
    EXPECT_FALSE( intro->isAlpha() );
    // Fast sets no FrameRate, so it reads as 0.
    EXPECT_EQ( 0.f, fast->getFrameRate() );
    EXPECT_TRUE( fast->isAlpha() );

    VideoDecoderInterfacePtr plain = intro->createVideDecoder();
    VideoDecoderInterfacePtr alpha = fast->createVideDecoder();
    ASSERT_TRUE( plain != nullptr );
    ASSERT_TRUE( alpha != nullptr );

    // Alpha picks the pixel format: PF_A8R8G8B8 with it, PF_R8G8B8 without; NoSeek passes straight
    // to the options.
    EXPECT_EQ( PF_R8G8B8, test( plain )->options().pixelFormat );
    EXPECT_FALSE( test( plain )->options().noSeek );
    EXPECT_FALSE( test( plain )->options().noVideo );
    EXPECT_EQ( PF_A8R8G8B8, test( alpha )->options().pixelFormat );
    EXPECT_TRUE( test( alpha )->options().noSeek );

    // The development switch reaches new decoders; a cached one keeps the options it was made with.
    ASSERT_TRUE( intro->cache() );
    // With the cache on, giving plain back keeps it for reuse.
    intro->destroyVideoDecoder( plain );
    config()->setValue( "Development", "NoVideo", "1" );

    // The first create takes the kept decoder with its old options; the second finds none free and
    // makes a new one that sees NoVideo.
    VideoDecoderInterfacePtr reused = intro->createVideDecoder();
    VideoDecoderInterfacePtr fresh = intro->createVideDecoder();
    EXPECT_TRUE( reused == plain );
    EXPECT_FALSE( test( reused )->options().noVideo );
    EXPECT_TRUE( test( fresh )->options().noVideo );

    // The switch is reset so later tests make decoders with video.
    config()->setValue( "Development", "NoVideo", "0" );
    EXPECT_TRUE( intro->uncache() );
}

TEST_F( ResourceVideoTest, CacheKeepsTheDecodersPresentWhenItRuns )
{
    ResourceVideo * intro = ResourceTypesEnvironment::find<ResourceVideo>( "Intro" );
    ASSERT_TRUE( intro->incrementReference() );

    // Without cache a given-back decoder goes: the next one opens the file anew.
    VideoDecoderInterfacePtr first = intro->createVideDecoder();
    // Kept to check later that this decoder is never rewound.
    TestVideoDecoder * firstDecoder = test( first );
    intro->destroyVideoDecoder( first );
    // Only the test's pointer still holds first: the resource let it go when it was given back.
    EXPECT_EQ( 1u, first->getReference() );
    VideoDecoderInterfacePtr second = intro->createVideDecoder();
    EXPECT_TRUE( second != first );

    // After cache a given-back decoder comes again, rewound; one made later is not kept.
    ASSERT_TRUE( intro->cache() );
    intro->destroyVideoDecoder( second );
    VideoDecoderInterfacePtr again = intro->createVideDecoder();
    EXPECT_TRUE( again == second );
    // A reused decoder is rewound once before it is handed out again.
    EXPECT_EQ( 1u, test( again )->rewinds );
    EXPECT_EQ( 0u, firstDecoder->rewinds );
    second = nullptr;

    VideoDecoderInterfacePtr later = intro->createVideDecoder();
    intro->destroyVideoDecoder( later );
    // later was made after cache ran, so giving it back drops the resource's hold.
    EXPECT_EQ( 1u, later->getReference() );
    EXPECT_TRUE( intro->uncache() );
    intro->destroyVideoDecoder( again );
    // After uncache, again is no longer kept either.
    EXPECT_EQ( 1u, again->getReference() );

    // Uncache keeps the entry in use, no longer kept, and drops the free ones.
    VideoDecoderInterfacePtr used = intro->createVideDecoder();
    VideoDecoderInterfacePtr freed = intro->createVideDecoder();
    ASSERT_TRUE( intro->cache() );
    intro->destroyVideoDecoder( freed );
    // freed was present when cache ran, so the cache still holds it: two references.
    EXPECT_EQ( 2u, freed->getReference() );
    EXPECT_TRUE( intro->uncache() );
    EXPECT_EQ( 1u, freed->getReference() );
    // Uncache drops the free entry, freed, while used, still handed out, keeps the cache's
    // reference until it is given back.
    EXPECT_EQ( 2u, used->getReference() );
    intro->destroyVideoDecoder( used );
    EXPECT_EQ( 1u, used->getReference() );

    // The last reference empties the cache whatever is in use.
    VideoDecoderInterfacePtr held = intro->createVideDecoder();
    // held is in use, counted by the test and the cache.
    EXPECT_EQ( 2u, held->getReference() );
    EXPECT_TRUE( intro->decrementReference() );
    // The last resource reference drops the cache's hold even while held is out; only the test's
    // remains.
    EXPECT_EQ( 1u, held->getReference() );
}

TEST_F( ResourceVideoTest, Validation )
{
    struct Case
    {
        const char * name;
        bool valid;
        const char * message;
    };

    // Each case pairs a record with its expected validity and the error it must log, if any.
    const Case cases[] = {
        {"Intro", true, nullptr},
        {"Fast", false, "ResourceVideo.isValid: 'Fast' path 'videos/fast.vid' invalid Frame rate 31 more that 30"},
        {"Missing", false, "ResourceVideo::createVideDecoder 'Missing' can't open video file 'videos/missing.vid'"},
        {"NoCodec", false, "ResourceVideo::createVideDecoder 'NoCodec' can't create video decoder for file 'videos/intro.vid'"},
        // A decoder of another family would be given a video's options and read as a video.
        {"NotVideo", false, "ResourceVideo::createVideDecoder 'NotVideo' can't create video decoder for file 'videos/intro.vid'"},
        {"Broken", false, "ResourceVideo::createVideDecoder 'Broken' can't initialize video decoder for file 'videos/broken.vid'"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        ResourcesEnvironment::logger().clear();

        EXPECT_EQ( c.valid, ResourceTypesEnvironment::service()->validResource( ResourcesEnvironment::cs( c.name ) ) );

        if( c.message == nullptr )
        {
            // A valid record logs nothing at all.
            EXPECT_EQ( "", ResourcesEnvironment::logger().text() );
            continue;
        }

        EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, c.message ) ) << ResourcesEnvironment::logger().text();

        // A decoder that can't be made also makes isValid log its own error line.
        if( std::string( c.message ).find( "createVideDecoder" ) != std::string::npos )
        {
            EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, std::string( "ResourceVideo::isValid '" ) + c.name + "' can't create decoder" ) );
        }
    }

    // The limit is the configured one; validation gives its decoder back.
    config()->setValue( "Limit", "VideoFrameRate", "31" );
    // Raising the limit to 31 lets Fast pass.
    EXPECT_TRUE( ResourceTypesEnvironment::service()->validResource( ResourcesEnvironment::cs( "Fast" ) ) );
    // The limit goes back to 30 for later tests.
    config()->setValue( "Limit", "VideoFrameRate", "30" );

    ResourceVideo * intro = ResourceTypesEnvironment::find<ResourceVideo>( "Intro" );
    VideoDecoderInterfacePtr decoder = intro->createVideDecoder();
    // No rewind shows this decoder is new, not one left in a cache by validation.
    EXPECT_EQ( 0u, test( decoder )->rewinds );
}
