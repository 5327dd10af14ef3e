// Image files decoded into main memory for gameplay code.

#include "Support/Resources/ImageResourcesEnvironment.h"

#include "Resources/ResourceImageData/ResourceImageData.h"
#include "Resources/ResourceManager/ResourceManager.h"

#include <gtest/gtest.h>

using DovalineTest::ImageResourcesEnvironment;
using namespace Tavik;

namespace
{
    class ResourceImageDataTest
        : public DovalineTest::ImageResourcesFixture<>
    {
    protected:
        void SetUp() override
        {
            ImageResourcesFixture::SetUp();

            // Map decodes; MayMiss and Missing name an absent file, MayMiss with NoExist set;
            // Broken is not a PNG at all; Short keeps only the first 80 bytes of a 64 x 64 PNG.
            pak = ImageResourcesEnvironment::load( ImageResourcesEnvironment::PK_ZIP, {
                    {"map.png", ImageResourcesEnvironment::png( 5, 3, 4 )},
                    {"broken.png", "not a png at all"},
                    {"short.png", ImageResourcesEnvironment::png( 64, 64, 4 ).substr( 0, 80 )},
                },
                "<DataBlock Name=\"Data\">"
                "<ResourceImageData Name=\"Map\" Type=\"ResourceImageData\" Path=\"map.png\" MaxSize=\"5 3\"/>"
                "<ResourceImageData Name=\"MayMiss\" Type=\"ResourceImageData\" Path=\"absent.png\" NoExist=\"true\"/>"
                "<ResourceImageData Name=\"Missing\" Type=\"ResourceImageData\" Path=\"absent.png\"/>"
                "<ResourceImageData Name=\"Broken\" Type=\"ResourceImageData\" Path=\"broken.png\" Codec=\"pngImage\"/>"
                "<ResourceImageData Name=\"Short\" Type=\"ResourceImageData\" Path=\"short.png\"/>"
                "</DataBlock>" );
        }

        tessel::const_string pak;
    };
}

TEST_F( ResourceImageDataTest, DecodesThePixelsWhileCompiled )
{
    // getResourceReference takes no reference and compiles nothing, so the record's values are
    // readable while the buffer is still null.
    auto * map = static_cast<ResourceImageData *>(resources()->getResourceReference( cs( "Map" ) ));
    ASSERT_NE( nullptr, map );
    EXPECT_STREQ( "map.png", map->getImagePath().c_str() );
    EXPECT_STREQ( "pngImage", map->getCodecType().c_str() );
    // 5 comes from the record's MaxSize.
    EXPECT_FLOAT_EQ( 5.f, map->getImageMaxSize().x );
    EXPECT_EQ( nullptr, map->getImageBuffer() );
    EXPECT_TRUE( resources()->validResource( cs( "Map" ) ) );

    // Two rounds show that a release really frees the buffer and that the next getResource decodes
    // it again.
    for( int round = 0; round != 2; ++round )
    {
        ASSERT_EQ( map, resources()->getResource( cs( "Map" ) ) ) << round;
        // Each round starts from zero, so getResource leaves exactly one reference.
        EXPECT_EQ( 1u, map->countReference() );

        const unsigned char * pixels = map->getImageBuffer();
        ASSERT_NE( nullptr, pixels );

        // Rows of width x channels bytes, as the file holds them.
        for( std::size_t index = 0; index != 5 * 3 * 4; ++index )
        {
            // All 5 x 3 x 4 = 60 bytes are expected to be 0x80.
            ASSERT_EQ( 0x80, pixels[index] ) << index;
        }

        // This is the last reference: decrementReference returns true and the buffer goes with the
        // release.
        EXPECT_TRUE( map->decrementReference() );
        EXPECT_EQ( nullptr, map->getImageBuffer() );
    }

    // After the path changes, the codec still reads pngImage for the upper-case extension and the
    // max size is back to 0.
    map->setImagePath( cs( "other.PNG" ) );
    EXPECT_STREQ( "pngImage", map->getCodecType().c_str() );
    EXPECT_FLOAT_EQ( 0.f, map->getImageMaxSize().x );
}

TEST_F( ResourceImageDataTest, MissingAndBrokenFilesFailWithTheirMessages )
{
    // The pak's name is part of every file path that the messages print.
    std::string p = pak.c_str();

    struct Case
    {
        const char * name;
        bool valid;
        std::string validError;
        std::string compileError;
    };

    // Validation and compiling fail apart: MayMiss and Short pass validation yet do not compile,
    // while Missing and Broken fail both, each with its own message.
    const Case cases[] = {
        {"MayMiss", true, "", "ResourceImageData::_compile: Image file '" + p + ":absent.png' was not found"},
        {"Missing", false, "ResourceImageDefault::_isValid Missing not exist file " + p + ":absent.png", "ResourceImageData::_compile: Image file '" + p + ":absent.png' was not found"},
        // The header reads, the pixels do not: the buffer made for them goes at once.
        {"Short", true, "", "ResourceImageData::_compile: Image decoder 'pngImage' for file '" + p + ":short.png' invalid decode"},
        {"Broken", false, "ResourceImageDefault::_isValid Broken file " + p + ":broken.png decoder initialize failed pngImage", "ResourceImageData::_compile: Image decoder 'pngImage' for file '" + p + ":broken.png' was not found"},
    };

    for( const Case & c : cases )
    {
        ImageResourcesEnvironment::logger().clear();
        EXPECT_EQ( c.valid, resources()->validResource( cs( c.name ) ) ) << c.name;

        // Only the invalid cases have a validation message to look for.
        if( c.valid == false )
        {
            EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_ERROR, c.validError ) ) << c.name;
        }

        ImageResourcesEnvironment::logger().clear();
        // Every case fails to compile, so getResource returns null and logs the compile error.
        EXPECT_EQ( nullptr, resources()->getResource( cs( c.name ) ) ) << c.name;
        EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_ERROR, c.compileError ) ) << c.name;

        // Looked up without a reference: the failed getResource left no buffer and no count
        // behind.
        auto * data = static_cast<ResourceImageData *>(resources()->getResourceReference( cs( c.name ) ));
        EXPECT_EQ( nullptr, data->getImageBuffer() ) << c.name;
        EXPECT_EQ( 0u, data->countReference() ) << c.name;
    }
}
