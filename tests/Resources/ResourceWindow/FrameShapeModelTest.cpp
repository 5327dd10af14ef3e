// Resources that hold other resources or only their record: window frames, shapes and 3D models.

#include "Support/Resources/ResourceTypesEnvironment.h"

#include "Resources/ResourceModel3D/ResourceModel3D.h"
#include "Resources/ResourceShape/ResourceShape.h"
#include "Resources/ResourceWindow/ResourceWindow.h"

#include <gtest/gtest.h>

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    // Nine part names in element order. The tests index this array with element indexes 0 to
    // ResourceWindow_Count - 1, so entry 0 is the background and entry 4 is the right edge, the
    // one s_window lets a case redirect.
    const char * const s_parts[] = {"Back", "LeftTop", "Top", "RightTop", "Right", "RightBottom", "Bottom", "LeftBottom", "Left"};

    // Builds one ResourceWindow record whose frame elements name the images of the same name. The
    // right edge instead names _right, so a case can point it at an image that fails, at a name
    // with no resource, or at a resource that is not an image.
    std::string s_window( const char * _name, bool _background, const char * _right )
    {
        std::string xml = std::string( "<ResourceWindow Name=\"" ) + _name + "\" Type=\"ResourceWindow\"";

        // Without this attribute the window's background element stays empty, which the Bare
        // window relies on.
        if( _background == true )
        {
            xml += " Background=\"Back\"";
        }

        // Element k gets the offset "k -k", from LeftTop "1 -1" up to Left "8 -8", so every offset
        // can be checked against its index. The background has no offset attribute.
        xml += std::string( " LeftTop=\"LeftTop\" Top=\"Top\" RightTop=\"RightTop\" Right=\"" ) + _right + "\" RightBottom=\"RightBottom\" Bottom=\"Bottom\" LeftBottom=\"LeftBottom\" Left=\"Left\""
            " LeftTopOffset=\"1 -1\" TopOffset=\"2 -2\" RightTopOffset=\"3 -3\" RightOffset=\"4 -4\" RightBottomOffset=\"5 -5\" BottomOffset=\"6 -6\" LeftBottomOffset=\"7 -7\" LeftOffset=\"8 -8\"/>";

        return xml;
    }

    // SetUp writes the image files and loads the whole description for each test, and TearDown
    // drops it. Reference counts and the counters of CountedImage therefore start at zero in every
    // test.
    class FrameShapeModelTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            std::string xml = "<DataBlock Name=\"Frames\">";

            for( const char * part : s_parts )
            {
                // Every part's image file exists, so all nine part images can compile.
                ResourcesEnvironment::putFile( std::string( "ui/" ) + part + ".png", "IMAGE" );
                xml += std::string( "<ResourceImageDefault Name=\"" ) + part + "\" Type=\"CountedImage\" Path=\"ui/" + part + ".png\"/>";
            }

            // Nothing is put at ui/gone.png, so "Gone" exists as a resource but cannot compile.
            xml += "<ResourceImageDefault Name=\"Gone\" Type=\"CountedImage\" Path=\"ui/gone.png\"/>";
            xml += s_window( "Frame", true, "Right" );
            xml += s_window( "Bare", false, "Right" );
            // Broken, Unnamed and Filed differ only in their right edge. It is an image that
            // fails, a name with no resource, and the ResourceFile declared on the next line but
            // one.
            xml += s_window( "Broken", true, "Gone" );
            xml += s_window( "Unnamed", true, "Nowhere" );
            xml += "<ResourceFile Name=\"Notes\" Type=\"ResourceFile\" Path=\"texts/notes.txt\"/>";
            xml += s_window( "Filed", true, "Notes" );
            // A three-point polygon, checked before and after a compile.
            xml += "<ResourceShape Name=\"Zone\" Type=\"ResourceShape\" Polygon=\"0 0, 10 0, 10 10\"/>";

            ResourcesEnvironment::putFile( "models/hero.mdl", "MODEL" );
            // Junk's file holds other bytes than Hero's, and its compile is expected to fail;
            // models/absent.mdl is never put.
            ResourcesEnvironment::putFile( "models/junk.mdl", "JUNK" );
            // Hero is the only model expected to compile. Each model after it changes one thing:
            // an unknown image name, a non-image as image, a bad file, a missing file, or no
            // Codec.
            xml += "<ResourceModel3D Name=\"Hero\" Type=\"ResourceModel3D\" Path=\"models/hero.mdl\" Codec=\"testModel\" Image=\"Back\"/>";
            xml += "<ResourceModel3D Name=\"Blind\" Type=\"ResourceModel3D\" Path=\"models/hero.mdl\" Codec=\"testModel\" Image=\"Nowhere\"/>";
            xml += "<ResourceModel3D Name=\"Misdrawn\" Type=\"ResourceModel3D\" Path=\"models/hero.mdl\" Codec=\"testModel\" Image=\"Notes\"/>";
            xml += "<ResourceModel3D Name=\"Junk\" Type=\"ResourceModel3D\" Path=\"models/junk.mdl\" Codec=\"testModel\" Image=\"Back\"/>";
            xml += "<ResourceModel3D Name=\"Absent\" Type=\"ResourceModel3D\" Path=\"models/absent.mdl\" Codec=\"testModel\" Image=\"Back\"/>";
            xml += "<ResourceModel3D Name=\"Uncoded\" Type=\"ResourceModel3D\" Path=\"models/hero.mdl\" Image=\"Back\"/>";
            xml += "</DataBlock>";

            // An ASSERT in SetUp stops the test before its body when the block does not load.
            ASSERT_TRUE( ResourceTypesEnvironment::loadBlock( "frames.bin", xml ) );

            // Loading may log, so the logger is cleared to leave only each test's own messages for
            // logger().contains().
            ResourcesEnvironment::logger().clear();
        }

        void TearDown() override
        {
            ResourceTypesEnvironment::reset();
        }

        // Looks up a part image as CountedImage, whose compiles and releases counters the tests
        // read and reset.
        static CountedImage * image( const char * _name )
        {
            return ResourceTypesEnvironment::find<CountedImage>( _name );
        }
    };
}

TEST_F( FrameShapeModelTest, WindowHoldsItsNineParts )
{
    // Found without compiling, so names and offsets come from the record alone and no part is held
    // yet.
    ResourceWindow * frame = ResourceTypesEnvironment::find<ResourceWindow>( "Frame" );

    for( std::uint32_t index = 0; index != ResourceWindow_Count; ++index )
    {
        SCOPED_TRACE( index );
        EXPECT_STREQ( s_parts[index], frame->getElementImageName( index ).c_str() );
        // Trace: index 3 is RightTop with offset "3 -3", giving x 3 and y -3. Index 0, the
        // background, has no offset and compares equal with 0 and -0.
        EXPECT_EQ( static_cast<float>(index), frame->getElementOffset( index ).x );
        EXPECT_EQ( -static_cast<float>(index), frame->getElementOffset( index ).y );
        EXPECT_EQ( nullptr, frame->getElementResource( index ) );
    }

    // Compiling the window takes one reference on each of its nine parts.
    ASSERT_TRUE( frame->incrementReference() );

    for( std::uint32_t index = 0; index != ResourceWindow_Count; ++index )
    {
        SCOPED_TRACE( index );
        EXPECT_EQ( image( s_parts[index] ), frame->getElementResource( index ) );
        EXPECT_EQ( 1u, image( s_parts[index] )->countReference() );
    }

    // Dropping the window's only reference gives every part back. Each count falls from 1 to 0,
    // and each image is released exactly once.
    EXPECT_TRUE( frame->decrementReference() );

    for( std::uint32_t index = 0; index != ResourceWindow_Count; ++index )
    {
        SCOPED_TRACE( index );
        EXPECT_EQ( nullptr, frame->getElementResource( index ) );
        EXPECT_EQ( 0u, image( s_parts[index] )->countReference() );
        EXPECT_EQ( 1u, image( s_parts[index] )->releases );
    }

    // Without a background its element stays empty and the frame compiles.
    ResourceWindow * bare = ResourceTypesEnvironment::find<ResourceWindow>( "Bare" );
    ASSERT_TRUE( bare->incrementReference() );
    EXPECT_EQ( nullptr, bare->getElementResource( ResourceWindow_Background ) );
    EXPECT_EQ( 0u, image( "Back" )->countReference() );
    EXPECT_EQ( image( "Left" ), bare->getElementResource( ResourceWindow_Left ) );
    EXPECT_TRUE( bare->decrementReference() );
}

// Each case fails its compile at the right edge. The test checks that the error names the window
// and the part, and that only the parts taken before that edge were held and then given back.
TEST_F( FrameShapeModelTest, AWindowThatFailsPartWayGivesBackWhatItHad )
{
    struct Case
    {
        const char * name;
        const char * missing;
    };

    // The right edge's image cannot compile, does not exist, or is not an image.
    const Case cases[] = {{"Broken", "Gone"}, {"Unnamed", "Nowhere"}, {"Filed", "Notes"}};

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        // Cleared per case, so the error looked for below cannot come from an earlier case.
        ResourcesEnvironment::logger().clear();

        ResourceWindow * window = ResourceTypesEnvironment::find<ResourceWindow>( c.name );
        // The service returns null for a window whose compile failed.
        EXPECT_EQ( nullptr, ResourceTypesEnvironment::service()->getResource( ResourcesEnvironment::cs( c.name ) ) );
        EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, std::string( "ResourceWindow: '" ) + c.name + "' Image resource not found resource '" + c.missing + "'" ) );

        // The background and the first three frame elements were obtained and are back; nothing
        // after the right edge was asked for.
        for( std::uint32_t index = 0; index != ResourceWindow_Count; ++index )
        {
            SCOPED_TRACE( index );
            EXPECT_EQ( nullptr, window->getElementResource( index ) );
            EXPECT_EQ( 0u, image( s_parts[index] )->countReference() );
            // Trace: index 3 (RightTop) is below ResourceWindow_Right and shows 1 release. Index 4
            // (the right edge) and every index after it show 0.
            EXPECT_EQ( index < ResourceWindow_Right ? 1u : 0u, image( s_parts[index] )->releases );
        }

        // The resource that is not an image was compiled for the ask and given back.
        EXPECT_EQ( 0u, ResourceTypesEnvironment::find<ResourceReference>( "Notes" )->countReference() );

        // Validation does not look at the parts.
        EXPECT_TRUE( window->isValid() );

        // The fixture loads once per test, not once per case, so the counters are zeroed by hand.
        // Without this, the second case would see two releases on the first four parts.
        for( const char * part : s_parts )
        {
            image( part )->compiles = 0;
            image( part )->releases = 0;
        }
    }
}

// The polygon is read when the block loads, so it can be read while the shape is not compiled, and
// releasing the shape does not clear it.
TEST_F( FrameShapeModelTest, ShapePolygonIsThereBeforeAnyCompile )
{
    ResourceShape * zone = ResourceTypesEnvironment::find<ResourceShape>( "Zone" );
    EXPECT_FALSE( zone->isCompile() );

    const auto & outer = zone->getPolygon().outer();
    ASSERT_GE( outer.size(), 3u );
    EXPECT_EQ( 0.f, outer[0].x );
    EXPECT_EQ( 10.f, outer[1].x );
    EXPECT_EQ( 0.f, outer[1].y );
    EXPECT_EQ( 10.f, outer[2].y );

    ASSERT_TRUE( zone->incrementReference() );
    EXPECT_TRUE( zone->decrementReference() );
    // Compiling and releasing the shape leaves the same number of points.
    EXPECT_EQ( outer.size(), zone->getPolygon().outer().size() );
}

TEST_F( FrameShapeModelTest, ModelHoldsItsImageWhileCompiled )
{
    ResourceModel3D * hero = ResourceTypesEnvironment::find<ResourceModel3D>( "Hero" );
    // The codec name comes from the record, with no compile.
    EXPECT_STREQ( "testModel", hero->getCodecType().c_str() );

    ASSERT_TRUE( hero->incrementReference() );
    EXPECT_TRUE( hero->getModel() != nullptr );
    EXPECT_EQ( image( "Back" ), hero->getImageResource() );
    // While compiled, the model holds the single reference on its image.
    EXPECT_EQ( 1u, image( "Back" )->countReference() );

    // The model's was the image's last reference: the image is released with it.
    EXPECT_TRUE( hero->decrementReference() );
    EXPECT_TRUE( hero->getModel() == nullptr );
    EXPECT_EQ( nullptr, hero->getImageResource() );
    EXPECT_EQ( 0u, image( "Back" )->countReference() );
    EXPECT_FALSE( image( "Back" )->isCompile() );
    EXPECT_EQ( 1u, image( "Back" )->releases );

    // A missing image fails the compile, and the model loaded for it is not kept.
    ResourceModel3D * blind = ResourceTypesEnvironment::find<ResourceModel3D>( "Blind" );
    EXPECT_FALSE( blind->incrementReference() );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceModel3D::_compile: 'Blind' not found image resource 'Nowhere'" ) );
    EXPECT_TRUE( blind->getModel() == nullptr );
    EXPECT_EQ( nullptr, blind->getImageResource() );

    // So does a resource that is not an image; it goes back at once.
    ResourceModel3D * misdrawn = ResourceTypesEnvironment::find<ResourceModel3D>( "Misdrawn" );
    EXPECT_FALSE( misdrawn->incrementReference() );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceModel3D::_compile: 'Misdrawn' not found image resource 'Notes'" ) );
    EXPECT_TRUE( misdrawn->getModel() == nullptr );
    EXPECT_EQ( nullptr, misdrawn->getImageResource() );
    EXPECT_EQ( 0u, ResourceTypesEnvironment::find<ResourceReference>( "Notes" )->countReference() );

    // Junk has a file its compile refuses, Absent has no file, and Uncoded has no Codec. Each
    // fails to compile and also fails validation, unlike the windows, whose validation ignores
    // their parts.
    for( const char * name : {"Junk", "Absent", "Uncoded"} )
    {
        SCOPED_TRACE( name );
        EXPECT_FALSE( ResourceTypesEnvironment::find<ResourceModel3D>( name )->incrementReference() );
        EXPECT_FALSE( ResourceTypesEnvironment::find<ResourceModel3D>( name )->isValid() );
    }

    EXPECT_TRUE( hero->isValid() );
    // None of the failed models leaves a reference on Back.
    EXPECT_EQ( 0u, image( "Back" )->countReference() );
}
