// Image files of a pak as resources: loaded from data blocks in folders and zip paks, compiled
// and released by reference count, and validated against their files.

#include "Support/Resources/ImageResourcesEnvironment.h"

#include "Resources/ResourceImageDefault/ResourceImageDefault.h"
#include "Resources/ResourceManager/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using DovalineTest::ImageResourcesEnvironment;
using namespace Tavik;

namespace
{
    // Runs once for each pak kind. TearDown sets the texture limits back to 2048, because the
    // validation test lowers TextureWidth in the configuration that every test shares.
    class ResourceImageDefaultTest
        : public DovalineTest::ImageResourcesFixture<::testing::TestWithParam<ImageResourcesEnvironment::PakKind>>
    {
    protected:
        void TearDown() override
        {
            ImageResourcesEnvironment::config()->setValue( "Limit", "TextureWidth", "2048" );
            ImageResourcesEnvironment::config()->setValue( "Limit", "TextureHeight", "2048" );
            ImageResourcesFixture::TearDown();
        }
    };

    // Runs on a folder pak only.
    class ResourceImageDefaultPathTest
        : public DovalineTest::ImageResourcesFixture<>
    {
    };
}

TEST_P( ResourceImageDefaultTest, CompilesOnTheFirstReferenceAndReleasesOnTheLast )
{
    // One three-channel PNG inside a subfolder, with a record that sets WrapU and Offset and names
    // no codec.
    tessel::const_string pak = ImageResourcesEnvironment::load( GetParam(), {
            {"images/logo.png", ImageResourcesEnvironment::png( 100, 50, 3 )},
        },
        "<DataBlock Name=\"Images\">"
        "<ResourceImageDefault Name=\"Logo\" Type=\"ResourceImageDefault\" Path=\"images/logo.png\" WrapU=\"true\" Offset=\"3 4\"/>"
        "</DataBlock>" );

    // Read without a reference: the record's values are there, and nothing is compiled yet.
    auto * logo = static_cast<ResourceImageDefault *>(resources()->getResourceReference( cs( "Logo" ) ));
    ASSERT_NE( nullptr, logo );
    EXPECT_EQ( pak, logo->getCategory() );
    EXPECT_STREQ( "Images", logo->getGroup().c_str() );
    // The codec comes from the extension when the record names none.
    EXPECT_STREQ( "pngImage", logo->getCodecType().c_str() );
    EXPECT_TRUE( logo->isWrapU() );
    EXPECT_FALSE( logo->isWrapV() );
    EXPECT_FLOAT_EQ( 3.f, logo->getOffset().x );
    // isAlpha reads true before any texture is loaded and false once the three-channel file is;
    // the flag follows the texture.
    EXPECT_TRUE( logo->isAlpha() );
    EXPECT_FALSE( logo->isCompile() );
    EXPECT_TRUE( logo->getTexture() == nullptr );

    // The first getResource compiles; the second only adds a reference.
    ASSERT_EQ( logo, resources()->getResource( cs( "Logo" ) ) );
    ASSERT_EQ( logo, resources()->getResource( cs( "Logo" ) ) );
    EXPECT_EQ( 2u, logo->countReference() );
    EXPECT_TRUE( logo->isCompile() );
    ASSERT_TRUE( logo->getTexture() != nullptr );
    EXPECT_FALSE( logo->isAlpha() );
    EXPECT_FLOAT_EQ( 100.f, logo->getSize().x );
    EXPECT_FLOAT_EQ( 50.f, logo->getMaxSize().y );

    // One reference is left, so the resource stays compiled.
    EXPECT_TRUE( logo->decrementReference() );
    EXPECT_TRUE( logo->isCompile() );
    EXPECT_TRUE( logo->decrementReference() );
    EXPECT_EQ( 0u, logo->countReference() );
    EXPECT_FALSE( logo->isCompile() );
    EXPECT_TRUE( logo->getTexture() == nullptr );
    // With the count already at zero, a further decrement returns false and releases nothing.
    EXPECT_FALSE( logo->decrementReference() );

    // A second round loads again.
    ASSERT_EQ( logo, resources()->getResource( cs( "Logo" ) ) );
    EXPECT_TRUE( logo->getTexture() != nullptr );
    EXPECT_TRUE( logo->decrementReference() );
}

TEST_P( ResourceImageDefaultTest, ValidationChecksTheFileAgainstTheRecord )
{
    // A real file written outside the pak's own files, for the Escape record to reach through ../;
    // validation must still report it as not existing.
    std::ofstream( ImageResourcesEnvironment::folder() / "outside.png", std::ios::binary ) << ImageResourcesEnvironment::png( 8, 8, 3 );

    // Each record tests one rule: the sizes given in the record against the file's size, the 2048
    // texture limit, a missing file with and without NoExist, a path that climbs out of the pak, a
    // file that does not decode, and a codec that is not registered.
    tessel::const_string pak = ImageResourcesEnvironment::load( GetParam(), {
            {"i256.png", ImageResourcesEnvironment::png( 256, 256, 3 )},
            {"i6.png", ImageResourcesEnvironment::png( 6, 6, 3 )},
            {"wide2048.png", ImageResourcesEnvironment::png( 2048, 1, 3 )},
            {"wide2049.png", ImageResourcesEnvironment::png( 2049, 1, 3 )},
            {"broken.png", "not a png at all"},
        },
        "<DataBlock Name=\"Images\">"
        "<ResourceImageDefault Name=\"Whole\" Type=\"ResourceImageDefault\" Path=\"i6.png\"/>"
        "<ResourceImageDefault Name=\"Exact\" Type=\"ResourceImageDefault\" Path=\"i6.png\" MaxSize=\"6 6\"/>"
        "<ResourceImageDefault Name=\"SizeOverMax\" Type=\"ResourceImageDefault\" Path=\"i6.png\" MaxSize=\"12 12\" Size=\"6 6\"/>"
        "<ResourceImageDefault Name=\"Small\" Type=\"ResourceImageDefault\" Path=\"i256.png\" MaxSize=\"4 4\"/>"
        "<ResourceImageDefault Name=\"Wrong\" Type=\"ResourceImageDefault\" Path=\"i6.png\" MaxSize=\"5 5\"/>"
        "<ResourceImageDefault Name=\"Limit\" Type=\"ResourceImageDefault\" Path=\"wide2048.png\"/>"
        "<ResourceImageDefault Name=\"OverLimit\" Type=\"ResourceImageDefault\" Path=\"wide2049.png\"/>"
        "<ResourceImageDefault Name=\"MayMiss\" Type=\"ResourceImageDefault\" Path=\"absent.png\" NoExist=\"true\"/>"
        "<ResourceImageDefault Name=\"Missing\" Type=\"ResourceImageDefault\" Path=\"absent.png\"/>"
        "<ResourceImageDefault Name=\"Escape\" Type=\"ResourceImageDefault\" Path=\"../outside.png\"/>"
        "<ResourceImageDefault Name=\"Broken\" Type=\"ResourceImageDefault\" Path=\"broken.png\"/>"
        "<ResourceImageDefault Name=\"NoCodec\" Type=\"ResourceImageDefault\" Path=\"i6.png\" Codec=\"tgaImage\"/>"
        "</DataBlock>" );

    std::string p = pak.c_str();

    struct Case
    {
        const char * name;
        bool valid;
        std::string error;
    };

    // A MaxSize larger than the file (12 on 6) or much smaller (4 on 256) is valid, while 5 on a 6
    // x 6 file is not. A width of 2048 passes and 2049 fails against the limits 2048:2048.
    const Case cases[] = {
        {"Whole", true, ""},
        {"Exact", true, ""},
        {"SizeOverMax", true, ""},
        {"Small", true, ""},
        {"Wrong", false, "ResourceImage::_isValid: 'Wrong' file '" + p + ":i6.png' incorrect size 5.000000:5.000000 texture 6.000000:6.000000"},
        {"Limit", true, ""},
        {"OverLimit", false, "ResourceImageDefault::_isValid OverLimit file " + p + ":wide2049.png invalid limit 2048:2048 texture size 2049:1 "},
        {"MayMiss", true, ""},
        {"Missing", false, "ResourceImageDefault::_isValid Missing not exist file " + p + ":absent.png"},
        {"Escape", false, "ResourceImageDefault::_isValid Escape not exist file " + p + ":../outside.png"},
        {"Broken", false, "ResourceImageDefault::_isValid Broken file " + p + ":broken.png decoder initialize failed pngImage"},
        {"NoCodec", false, "ResourceImageDefault::_isValid NoCodec file " + p + ":i6.png invalid decoder tgaImage"},
    };

    for( const Case & c : cases )
    {
        ImageResourcesEnvironment::logger().clear();

        EXPECT_EQ( c.valid, resources()->validResource( cs( c.name ) ) ) << c.name;

        // A valid resource logs no _isValid error at all.
        if( c.valid == true )
        {
            EXPECT_FALSE( ImageResourcesEnvironment::logger().contains( LM_ERROR, "_isValid" ) ) << c.name;
        }
        else
        {
            // The whole log is printed with the failure, to show which message came out instead.
            EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_ERROR, c.error ) ) << c.name << ": " << ImageResourcesEnvironment::logger().text();
        }
    }

    // The path stays inside the pak for the texture as well.
    EXPECT_EQ( nullptr, resources()->getResource( cs( "Escape" ) ) );

    // The limits come from the configuration.
    ImageResourcesEnvironment::config()->setValue( "Limit", "TextureWidth", "5" );
    ImageResourcesEnvironment::logger().clear();
    // With TextureWidth at 5, the 6 x 6 file of Exact is now over the limit; the message prints
    // the limits as width:height, here 5:2048.
    EXPECT_FALSE( resources()->validResource( cs( "Exact" ) ) );
    EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_ERROR, "invalid limit 5:2048 texture size 6:6 " ) );
}

// The test names end in Folder or Zip, after the pak kind.
INSTANTIATE_TEST_SUITE_P( Paks, ResourceImageDefaultTest
    , ::testing::Values( ImageResourcesEnvironment::PK_FOLDER, ImageResourcesEnvironment::PK_ZIP )
    , []( const ::testing::TestParamInfo<ImageResourcesEnvironment::PakKind> & _info ) { return std::string( _info.param == ImageResourcesEnvironment::PK_FOLDER ? "Folder" : "Zip" ); } );

TEST_F( ResourceImageDefaultPathTest, ANewPathDropsTheTextureAndLoadsOnTheNextCompile )
{
    // Both files are 16 x 8: a.png has three channels and b.png has four, so the alpha flag tells
    // which file is loaded.
    ImageResourcesEnvironment::load( ImageResourcesEnvironment::PK_FOLDER, {
            {"a.png", ImageResourcesEnvironment::png( 16, 8, 3 )},
            {"b.png", ImageResourcesEnvironment::png( 16, 8, 4 )},
        },
        "<DataBlock Name=\"Images\">"
        "<ResourceImageDefault Name=\"Swap\" Type=\"ResourceImageDefault\" Path=\"a.png\" Codec=\"pngImage\" WrapV=\"true\"/>"
        "</DataBlock>" );

    // getResource compiles a.png at once.
    auto * swap = static_cast<ResourceImageDefault *>(resources()->getResource( cs( "Swap" ) ));
    ASSERT_NE( nullptr, swap );
    EXPECT_FALSE( swap->isAlpha() );

    // Setting a new path drops the texture but keeps the compiled flag, and WrapV reads false
    // afterwards.
    swap->setImagePath( cs( "b.png" ) );
    EXPECT_TRUE( swap->getTexture() == nullptr );
    EXPECT_TRUE( swap->isCompile() );
    EXPECT_FALSE( swap->isWrapV() );
    EXPECT_STREQ( "b.png", swap->getFilePath().c_str() );

    // Dropping the last reference releases the resource; the next getResource compiles again and
    // loads b.png, which has four channels.
    EXPECT_TRUE( swap->decrementReference() );
    ASSERT_EQ( swap, resources()->getResource( cs( "Swap" ) ) );
    ASSERT_TRUE( swap->getTexture() != nullptr );
    EXPECT_STREQ( "b.png", swap->getTexture()->getFileName().c_str() );
    EXPECT_TRUE( swap->isAlpha() );
    EXPECT_TRUE( swap->decrementReference() );
}
