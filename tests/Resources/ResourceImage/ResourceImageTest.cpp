// The image base: sizes and coordinates derived from a loaded texture, and the textures it
// gives back.

#include "Support/Resources/ImageResourcesEnvironment.h"

#include "Resources/ResourceImage/ResourceImage.h"

#include <gtest/gtest.h>

using DovalineTest::ImageResourcesEnvironment;
using namespace Tavik;

namespace
{
    // An image whose fields a test sets as a subclass's loader would.
    class FrameImage
        : public ResourceImage
    {
    public:
        void accept( ResourceVisitor * _visitor ) override
        {
            _visitor->visit( this );
        }

        bool load( const tessel::const_string & _category, const char * _path )
        {
            // The codec is always "pngImage" and the category is the fixture's pak. The result is
            // whether the texture loaded; the failure test shows that a false result leaves the
            // earlier texture, alpha flag and UV in place.
            return this->loadImageFrame_( _category, ImageResourcesEnvironment::cs( _path ), ImageResourcesEnvironment::cs( "pngImage" ) );
        }

        void dropTextures()
        {
            // Gives the tests the protected _release: afterwards getTexture() is null and
            // memoryUse() is 0, while the sizes stay.
            this->_release();
        }

        // Writable references to the protected fields, so a case can preset them before load() the
        // way a subclass's record loader would; load() then reads them.
        mt::vec4f & uv() { return m_uv; }
        mt::vec2f & maxSize() { return m_maxSize; }
        mt::vec2f & size() { return m_size; }
        bool & rotate() { return m_isUVRotate; }
    };

    // Compares all four components with float tolerance, and tags each failure with _what so a
    // loop's case can be told apart.
    void expectVec( const mt::vec4f & _expected, const mt::vec4f & _actual, const char * _what )
    {
        EXPECT_FLOAT_EQ( _expected.x, _actual.x ) << _what;
        EXPECT_FLOAT_EQ( _expected.y, _actual.y ) << _what;
        EXPECT_FLOAT_EQ( _expected.z, _actual.z ) << _what;
        EXPECT_FLOAT_EQ( _expected.w, _actual.w ) << _what;
    }

    class ResourceImageTest
        : public DovalineTest::ImageResourcesFixture<>
    {
    protected:
        void SetUp() override
        {
            // The fixture's own setup runs first, so the environment exists before files are
            // written into it.
            ImageResourcesFixture::SetUp();

            // 100 x 50 sits at the top left of a 128 x 64 device image.
            pak = ImageResourcesEnvironment::putFolder( {
                {"rgba.png", ImageResourcesEnvironment::png( 100, 50, 4 )},
                {"rgb.png", ImageResourcesEnvironment::png( 100, 50, 3 )},
            } );

            // The name appears in the log lines that loads and releases write, e.g. "Frame load
            // texture rgb.png".
            image.setServiceProvider( ImageResourcesEnvironment::provider() );
            image.setName( ImageResourcesEnvironment::cs( "Frame" ) );
        }

        void TearDown() override
        {
            // The texture is dropped before the fixture's teardown, so the release runs while the
            // environment it was loaded through still exists.
            image.dropTextures();
            ImageResourcesFixture::TearDown();
        }

        tessel::const_string pak;
        FrameImage image;
    };
}

TEST_F( ResourceImageTest, SizesAndCoordinatesFollowTheTextureAndTheDrawnPart )
{
    struct Case
    {
        const char * what;
        mt::vec4f uv;
        mt::vec2f maxSize;
        mt::vec2f size;
        bool rotate;
        mt::vec2f expectedMaxSize;
        mt::vec2f expectedSize;
        mt::vec4f expectedUVImage;
    };

    // 100 / 128 = 50 / 64 = 0.78125: the part of the 128 x 64 device texture the 100 x 50 image
    // covers, the same on both axes.
    const float s = 0.78125f;

    // Zero sizes are filled from the texture: maxSize becomes 100 x 50, and size becomes the uv
    // span times maxSize, e.g. 0.5 x 100 = 50 and 0.5 x 50 = 25, swapped to 25 x 50 when rotated.
    // UVImage is uv times s, e.g. 0.5 x 0.78125 = 0.390625. In the last case only x is below 1,
    // yet both axes are filled: 0.5 x 200 = 100 and 0.5 x 80 = 40.
    const Case cases[] = {
        {"whole image", {0.f, 0.f, 1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}, false, {100.f, 50.f}, {100.f, 50.f}, {0.f, 0.f, s, s}},
        {"top left quarter", {0.f, 0.f, .5f, .5f}, {0.f, 0.f}, {0.f, 0.f}, false, {100.f, 50.f}, {50.f, 25.f}, {0.f, 0.f, 0.390625f, 0.390625f}},
        {"rotated quarter", {0.f, 0.f, .5f, .5f}, {0.f, 0.f}, {0.f, 0.f}, true, {100.f, 50.f}, {25.f, 50.f}, {0.f, 0.f, 0.390625f, 0.390625f}},
        {"sizes of the record stay", {0.f, 0.f, 1.f, 1.f}, {200.f, 80.f}, {20.f, 10.f}, false, {200.f, 80.f}, {20.f, 10.f}, {0.f, 0.f, s, s}},
        {"a size below 1 is filled", {.5f, .5f, 1.f, 1.f}, {200.f, 80.f}, {0.5f, 10.f}, false, {200.f, 80.f}, {100.f, 40.f}, {s / 2, s / 2, s, s}},
    };

    // One image is loaded again for each case, so the fields are set anew before every load and
    // nothing from the previous case is carried over.
    for( const Case & c : cases )
    {
        image.uv() = c.uv;
        image.maxSize() = c.maxSize;
        image.size() = c.size;
        image.rotate() = c.rotate;

        ASSERT_TRUE( image.load( pak, "rgba.png" ) ) << c.what;

        EXPECT_FLOAT_EQ( c.expectedMaxSize.x, image.getMaxSize().x ) << c.what;
        EXPECT_FLOAT_EQ( c.expectedMaxSize.y, image.getMaxSize().y ) << c.what;
        EXPECT_FLOAT_EQ( c.expectedSize.x, image.getSize().x ) << c.what;
        EXPECT_FLOAT_EQ( c.expectedSize.y, image.getSize().y ) << c.what;
        // The UV scale is (0, 0, s, s) in every case, whatever the uv, the sizes or the rotation.
        expectVec( mt::vec4f( 0.f, 0.f, s, s ), image.getUVScale(), c.what );
        expectVec( c.expectedUVImage, image.getUVImage(), c.what );
        // rgba.png has four channels, so every case reports alpha.
        EXPECT_TRUE( image.isAlpha() ) << c.what;
    }
}

TEST_F( ResourceImageTest, ThreeChannelsHaveNoAlphaAndMemoryCountsTheTexture )
{
    // With no texture loaded yet, nothing is counted.
    EXPECT_EQ( 0u, image.memoryUse() );

    ASSERT_TRUE( image.load( pak, "rgb.png" ) );
    EXPECT_FALSE( image.isAlpha() );
    ASSERT_TRUE( image.getTexture() != nullptr );
    // The image counts exactly its texture's memory and nothing more.
    EXPECT_EQ( image.getTexture()->getMemoryUse(), image.memoryUse() );
    EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_INFO, "ResourceImage::loadImageFrame_ Frame load texture rgb.png" ) );

    image.dropTextures();
    EXPECT_TRUE( image.getTexture() == nullptr );
    EXPECT_EQ( 0u, image.memoryUse() );
    EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_INFO, "ResourceImage::_release Frame release texture rgb.png" ) );
    // Released sizes stay, so the next load keeps them.
    EXPECT_FLOAT_EQ( 100.f, image.getMaxSize().x );
}

TEST_F( ResourceImageTest, AFailedLoadChangesNothing )
{
    ASSERT_TRUE( image.load( pak, "rgb.png" ) );
    // Kept so that a failed second load can be checked against them.
    RenderTextureInterfacePtr texture = image.getTexture();
    mt::vec4f uvImage = image.getUVImage();

    // Cleared so that the check below sees only what the failed load logged.
    ImageResourcesEnvironment::logger().clear();
    EXPECT_FALSE( image.load( pak, "absent.png" ) );
    EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_ERROR, "ResourceImage::loadImageFrame_: 'Frame' can't load image file 'absent.png'" ) );

    // The very same texture object stays, and isAlpha stays false from the three-channel rgb.png.
    EXPECT_EQ( texture, image.getTexture() );
    EXPECT_FALSE( image.isAlpha() );
    expectVec( uvImage, image.getUVImage(), "after the failure" );
}
