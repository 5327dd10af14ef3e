// Frame animations: the images they hold while compiled, and what validation allows.

#include "Support/Resources/ImageResourcesEnvironment.h"

#include "Resources/ResourceAnimation/ResourceAnimation.h"
#include "Resources/ResourceImageDefault/ResourceImageDefault.h"
#include "Resources/ResourceManager/ResourceManager.h"

#include "Support/Services/RenderTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

using DovalineTest::ImageResourcesEnvironment;
using namespace Tavik;

namespace
{
    // TearDown puts AnimationMemoryLimit back to 4194304 before the base teardown.
    // TextureMemoryIsBoundedByTheLimit changes it during the test, and this keeps that value from
    // carrying into later tests through the shared config.
    class ResourceAnimationTest
        : public DovalineTest::ImageResourcesFixture<>
    {
    protected:
        void TearDown() override
        {
            ImageResourcesEnvironment::config()->setValue( "Limit", "AnimationMemoryLimit", "4194304" );
            ImageResourcesFixture::TearDown();
        }

        // Looks up the named animation without compiling it. Right after this lookup, Walk has no
        // frame images and a duration of 0.
        static ResourceAnimation * animation( const char * _name )
        {
            return reference<ResourceAnimation>( _name );
        }

        // Reads the count through the ResourceReference base, so the same helper works for images
        // and animations.
        static std::uint32_t count( const char * _name )
        {
            return reference<ResourceReference>( _name )->countReference();
        }
    };
}

TEST_F( ResourceAnimationTest, EachFrameHoldsItsImageWhileCompiled )
{
    // Three frames: Walk1 with delay 100, Walk2 with delay 50, then Walk1 again with delay 0.
    // Walk1 is therefore shown by two frames.
    ImageResourcesEnvironment::load( ImageResourcesEnvironment::PK_ZIP, {
            {"walk1.png", ImageResourcesEnvironment::png( 8, 8, 4 )},
            {"walk2.png", ImageResourcesEnvironment::png( 8, 8, 4 )},
        },
        "<DataBlock Name=\"Anims\">"
        "<ResourceImageDefault Name=\"Walk1\" Type=\"ResourceImageDefault\" Path=\"walk1.png\"/>"
        "<ResourceImageDefault Name=\"Walk2\" Type=\"ResourceImageDefault\" Path=\"walk2.png\"/>"
        "<ResourceAnimation Name=\"Walk\" Type=\"ResourceAnimation\">"
        "<Sequence ResourceImageName=\"Walk1\" Delay=\"100\"/>"
        "<Sequence ResourceImageName=\"Walk2\" Delay=\"50\"/>"
        "<Sequence ResourceImageName=\"Walk1\" Delay=\"0\"/>"
        "</ResourceAnimation>"
        "</DataBlock>" );

    ResourceAnimation * walk = animation( "Walk" );
    ASSERT_NE( nullptr, walk );
    ASSERT_EQ( 3u, walk->getSequenceCount() );
    EXPECT_FLOAT_EQ( 50.f, walk->getSequenceDelay( 1 ) );
    // The duration is 0 before the first compile. After the compile it is 100 + 50 + 0 = 150, and
    // it stays 150 after the release at the end of each round.
    EXPECT_FLOAT_EQ( 0.f, walk->getDuration() );
    EXPECT_EQ( nullptr, walk->getSequenceResource( 0 ) );
    EXPECT_TRUE( resources()->validResource( cs( "Walk" ) ) );

    // Two rounds check that compiling again after a full release rebuilds the same frames and the
    // same counts.
    for( int round = 0; round != 2; ++round )
    {
        // getResource compiles Walk and takes a reference. It returns the same object that the
        // lookup found.
        ASSERT_EQ( walk, resources()->getResource( cs( "Walk" ) ) );
        EXPECT_FLOAT_EQ( 150.f, walk->getDuration() );
        EXPECT_EQ( resources()->getResourceReference( cs( "Walk1" ) ), walk->getSequenceResource( 0 ) );
        EXPECT_EQ( resources()->getResourceReference( cs( "Walk2" ) ), walk->getSequenceResource( 1 ) );
        ASSERT_NE( nullptr, walk->getSequenceResource( 2 ) );
        EXPECT_TRUE( walk->getSequenceResource( 2 )->getTexture() != nullptr );
        // An image shown by two frames is held twice.
        EXPECT_EQ( 2u, count( "Walk1" ) );
        EXPECT_EQ( 1u, count( "Walk2" ) );

        // Releasing Walk's only reference drops both images to 0 and clears every frame pointer.
        EXPECT_TRUE( walk->decrementReference() );
        EXPECT_EQ( 0u, count( "Walk1" ) );
        EXPECT_EQ( 0u, count( "Walk2" ) );
        EXPECT_EQ( nullptr, walk->getSequenceResource( 0 ) );
        EXPECT_FLOAT_EQ( 150.f, walk->getDuration() );
    }
}

// Gap fails at its third frame, after taking Dot twice. Pointer fails at its second frame, because
// Arrow is a cursor and not an image. Empty has no frames at all.
TEST_F( ResourceAnimationTest, AFailedCompileGivesBackTheImagesItTook )
{
    ImageResourcesEnvironment::load( ImageResourcesEnvironment::PK_FOLDER, {},
        "<DataBlock Name=\"Anims\">"
        "<ResourceImageSolid Name=\"Dot\" Type=\"ResourceImageSolid\" Size=\"2 2\"/>"
        "<ResourceCursorSystem Name=\"Arrow\" Type=\"ResourceCursorSystem\" Path=\"arrow.cur\"/>"
        "<ResourceAnimation Name=\"Gap\" Type=\"ResourceAnimation\">"
        "<Sequence ResourceImageName=\"Dot\" Delay=\"10\"/>"
        "<Sequence ResourceImageName=\"Dot\" Delay=\"10\"/>"
        "<Sequence ResourceImageName=\"Lost\" Delay=\"10\"/>"
        "</ResourceAnimation>"
        "<ResourceAnimation Name=\"Pointer\" Type=\"ResourceAnimation\">"
        "<Sequence ResourceImageName=\"Dot\" Delay=\"10\"/>"
        "<Sequence ResourceImageName=\"Arrow\" Delay=\"10\"/>"
        "</ResourceAnimation>"
        "<ResourceAnimation Name=\"Empty\" Type=\"ResourceAnimation\"/>"
        "</DataBlock>" );

    struct Case
    {
        const char * name;
        const char * error;
    };

    // After each failure, Dot and Arrow must both be back at 0. So every image taken before the
    // failing frame has been given back.
    const Case cases[] = {
        {"Gap", "ResourceAnimation::_compile: 'Gap' Image resource not found resource 'Lost'"},
        {"Pointer", "ResourceAnimation::_compile: 'Pointer' Image resource not found resource 'Arrow'"},
        {"Empty", "ResourceAnimation::_compile: 'Empty' sequence count is empty"},
    };

    for( const Case & c : cases )
    {
        ImageResourcesEnvironment::logger().clear();
        EXPECT_EQ( nullptr, resources()->getResource( cs( c.name ) ) ) << c.name;
        EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_ERROR, c.error ) ) << c.name;
        // The animation is not compiled and every frame pointer is null, the same state as one
        // that was never compiled.
        EXPECT_FALSE( animation( c.name )->isCompile() ) << c.name;

        for( std::uint32_t index = 0; index != animation( c.name )->getSequenceCount(); ++index )
        {
            EXPECT_EQ( nullptr, animation( c.name )->getSequenceResource( index ) ) << c.name;
        }

        EXPECT_EQ( 0u, count( "Dot" ) ) << c.name;
        EXPECT_EQ( 0u, count( "Arrow" ) ) << c.name;
    }

    // An animation without frames has nothing to check.
    EXPECT_TRUE( resources()->validResource( cs( "Empty" ) ) );
}

// Each animation fails in one way: an unknown name, a non-image resource, a missing file, an
// undecodable file, or an unknown codec. Solid mixes a solid image with a file image and passes.
TEST_F( ResourceAnimationTest, ValidationNamesTheFrameThatFails )
{
    // load returns the pak's path. File errors name a file as pak:path, so the expected messages
    // are built from it.
    tessel::const_string pak = ImageResourcesEnvironment::load( ImageResourcesEnvironment::PK_FOLDER, {
            {"frame.png", ImageResourcesEnvironment::png( 8, 8, 4 )},
            {"broken.png", "not a png"},
        },
        "<DataBlock Name=\"Anims\">"
        "<ResourceImageDefault Name=\"Frame\" Type=\"ResourceImageDefault\" Path=\"frame.png\"/>"
        "<ResourceImageDefault Name=\"Gone\" Type=\"ResourceImageDefault\" Path=\"gone.png\" NoExist=\"true\"/>"
        "<ResourceImageDefault Name=\"Broken\" Type=\"ResourceImageDefault\" Path=\"broken.png\"/>"
        "<ResourceImageDefault Name=\"Odd\" Type=\"ResourceImageDefault\" Path=\"frame.png\" Codec=\"oddImage\"/>"
        "<ResourceImageSolid Name=\"Dot\" Type=\"ResourceImageSolid\" Size=\"2 2\"/>"
        "<ResourceCursorSystem Name=\"Arrow\" Type=\"ResourceCursorSystem\" Path=\"arrow.cur\"/>"
        "<ResourceAnimation Name=\"Lost\" Type=\"ResourceAnimation\"><Sequence ResourceImageName=\"Frame\" Delay=\"1\"/><Sequence ResourceImageName=\"Nowhere\" Delay=\"1\"/></ResourceAnimation>"
        "<ResourceAnimation Name=\"Pointer\" Type=\"ResourceAnimation\"><Sequence ResourceImageName=\"Arrow\" Delay=\"1\"/></ResourceAnimation>"
        "<ResourceAnimation Name=\"Missing\" Type=\"ResourceAnimation\"><Sequence ResourceImageName=\"Gone\" Delay=\"1\"/></ResourceAnimation>"
        "<ResourceAnimation Name=\"Unreadable\" Type=\"ResourceAnimation\"><Sequence ResourceImageName=\"Broken\" Delay=\"1\"/></ResourceAnimation>"
        "<ResourceAnimation Name=\"NoDecoder\" Type=\"ResourceAnimation\"><Sequence ResourceImageName=\"Odd\" Delay=\"1\"/></ResourceAnimation>"
        "<ResourceAnimation Name=\"Solid\" Type=\"ResourceAnimation\"><Sequence ResourceImageName=\"Dot\" Delay=\"1\"/><Sequence ResourceImageName=\"Frame\" Delay=\"1\"/></ResourceAnimation>"
        "</DataBlock>" );

    std::string p = pak.c_str();

    struct Case
    {
        const char * name;
        std::string error;
    };

    const Case cases[] = {
        {"Lost", "ResourceAnimation::_isValid: 'Lost' not found image resource 'Nowhere'"},
        {"Pointer", "ResourceAnimation::_isValid: 'Pointer' resource 'Arrow' not ResourceImage 'ResourceCursorSystem'"},
        // The image's own leave to be missing does not count for an animation.
        {"Missing", "ResourceAnimation::_isValid Missing not exist file " + p + ":gone.png"},
        {"Unreadable", "ResourceAnimation::_isValid Unreadable file " + p + ":broken.png decoder initialize failed pngImage"},
        {"NoDecoder", "ResourceAnimation::_isValid NoDecoder file " + p + ":frame.png invalid decoder oddImage"},
        {"Solid", ""},
    };

    for( const Case & c : cases )
    {
        ImageResourcesEnvironment::logger().clear();
        // Validation is expected to pass exactly when no error is given, which holds only for
        // Solid.
        EXPECT_EQ( c.error.empty(), resources()->validResource( cs( c.name ) ) ) << c.name;

        if( c.error.empty() == false )
        {
            EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_ERROR, c.error ) ) << c.name << ": " << ImageResourcesEnvironment::logger().text();
        }
    }
}

TEST_F( ResourceAnimationTest, TextureMemoryIsBoundedByTheLimit )
{
    // 256 frames of a 2048 x 2048 image take 4 GB: summed in 32 bits they would come to 0.
    std::string xml = "<DataBlock Name=\"Anims\">"
        "<ResourceImageDefault Name=\"Frame\" Type=\"ResourceImageDefault\" Path=\"frame.png\"/>"
        "<ResourceImageDefault Name=\"Huge\" Type=\"ResourceImageDefault\" Path=\"huge.png\"/>"
        "<ResourceAnimation Name=\"Four\" Type=\"ResourceAnimation\">";

    // Four shows the 60 x 30 image four times. Wrap shows the 2048 x 2048 image 256 times.
    for( int frame = 0; frame != 4; ++frame )
    {
        xml += "<Sequence ResourceImageName=\"Frame\" Delay=\"1\"/>";
    }

    xml += "</ResourceAnimation><ResourceAnimation Name=\"Wrap\" Type=\"ResourceAnimation\">";

    for( int frame = 0; frame != 256; ++frame )
    {
        xml += "<Sequence ResourceImageName=\"Huge\" Delay=\"1\"/>";
    }

    xml += "</ResourceAnimation></DataBlock>";

    ImageResourcesEnvironment::load( ImageResourcesEnvironment::PK_ZIP, {
            {"frame.png", ImageResourcesEnvironment::png( 60, 30, 4 )},
            {"huge.png", ImageResourcesEnvironment::png( 2048, 2048, 4 )},
        }, xml );

    // Each frame counts, rounded up to powers of two as the texture manager lays it out.
    std::uint32_t frame = RenderTestEnvironment::get().textureManager()->getImageMemoryUse( 60, 30, 4, 1, PF_UNKNOWN );
    // frame must be above 0, or 4 * frame - 1 would wrap to the largest uint32 value.
    ASSERT_GT( frame, 0u );
    // A limit equal to the four frames' total passes, and one byte less fails. So use equal to the
    // limit is allowed.
    std::string exact = std::to_string( 4 * frame );
    std::string below = std::to_string( 4 * frame - 1 );

    ImageResourcesEnvironment::config()->setValue( "Limit", "AnimationMemoryLimit", exact.c_str() );
    EXPECT_TRUE( resources()->validResource( cs( "Four" ) ) );

    ImageResourcesEnvironment::config()->setValue( "Limit", "AnimationMemoryLimit", below.c_str() );
    ImageResourcesEnvironment::logger().clear();
    EXPECT_FALSE( resources()->validResource( cs( "Four" ) ) );
    EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_ERROR, "ResourceAnimation::_isValid: 'Four' overflow" ) );
    // The ratio here is 4 * frame over 4 * frame - 1, just above 1. Only its leading digits are
    // matched.
    EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_ERROR, "(coeff 1.0000" ) );

    // 4194304 bytes is the 4.00mb in the message below.
    ImageResourcesEnvironment::config()->setValue( "Limit", "AnimationMemoryLimit", "4194304" );
    ImageResourcesEnvironment::logger().clear();
    // 256 frames of 2048 * 2048 * 4 = 16 MB each come to 4096 MB, against a 4 MB limit, so coeff
    // is 4096 / 4 = 1024. The message shows 4096.00mb, not 0, so the sum did not wrap.
    EXPECT_FALSE( resources()->validResource( cs( "Wrap" ) ) );
    EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_ERROR, "ResourceAnimation::_isValid: 'Wrap' overflow 4096.00mb max video memory 4.00mb (coeff 1024.000000)" ) ) << ImageResourcesEnvironment::logger().text();
}
