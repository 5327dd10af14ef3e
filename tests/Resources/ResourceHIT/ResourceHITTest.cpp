// Hit masks: point and radius tests over hand-made masks, their mip levels and edges, masks
// whose header promises more than they hold, and compile, release and validation.

#include "Support/Resources/ResourceTypesEnvironment.h"

#include "Support/Codecs/ArchiveBlockWriter.h"
#include "Support/Codecs/MemoryFileGroup.h"

#include "Resources/ResourceHIT/ResourceHIT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    // Level 0 of the 4 x 2 mask: 60, 10, 200, 255 / 0, 0, 0, 0; level 1 (2 x 1): 7, 99.
    const std::string s_smallMips = std::string( "\x3C\x0A\xC8\xFF\x00\x00\x00\x00", 8 ) + std::string( "\x07\x63", 2 );

    // 8 x 8 with three levels, each of one value: 50, 150, 250.
    std::string s_levelMips()
    {
        return std::string( 64, static_cast<char>(50) ) + std::string( 16, static_cast<char>(150) ) + std::string( 4, static_cast<char>(250) );
    }

    class ResourceHITTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ResourcesEnvironment::putFile( "masks/small.hit", ResourceTypesEnvironment::hitFile( 4, 2, 2, s_smallMips ) );
            ResourcesEnvironment::putFile( "masks/levels.hit", ResourceTypesEnvironment::hitFile( 8, 8, 3, s_levelMips() ) );
            // 2 x 2 declaring forty levels, where halving gives two.
            ResourcesEnvironment::putFile( "masks/deep.hit", ResourceTypesEnvironment::hitFile( 2, 2, 40, std::string( "\x01\x01\x01\x01\xF0", 5 ) ) );
            // As wide as a width can be, over four bytes.
            ResourcesEnvironment::putFile( "masks/wide.hit", ResourceTypesEnvironment::hitFile( 0xFFFFFFFFu, 1, 1, std::string( 4, '\xFF' ) ) );
            // 4 x 4 whose bytes cover only the first row.
            ResourcesEnvironment::putFile( "masks/short.hit", ResourceTypesEnvironment::hitFile( 4, 4, 1, std::string( 4, '\xFF' ) ) );
            // Sizes that agree, over bytes that are no lz4 block.
            std::string bad = ArchiveBlockWriter::magicHeader( 0x31544948, 5 );
            const char header[] = {4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0};
            bad.append( header, sizeof( header ) );
            bad += ArchiveBlockWriter::rawBlock( 0, 4, std::string( "\xFF\xFF\xFF\xFF\xFF\xFF", 6 ) );
            ResourcesEnvironment::putFile( "masks/bad.hit", bad );
            // A block header claiming 3,000,000 bytes of mask over a handful.
            std::string huge = ArchiveBlockWriter::magicHeader( 0x31544948, 5 );
            const char hugeHeader[] = {'\x00', '\x04', 0, 0, '\xB8', '\x0B', 0, 0, 1, 0, 0, 0, '\xC0', '\xC6', '\x2D', 0};
            huge.append( hugeHeader, sizeof( hugeHeader ) );
            huge += ArchiveBlockWriter::rawBlock( 0, 3000000, std::string( "\x1F\x00\x01\x00", 4 ) );
            ResourcesEnvironment::putFile( "masks/huge.hit", huge );
            ResourcesEnvironment::putFile( "masks/text.hit", "not a mask" );
            // Beside the pak, where a path that climbs out of it would land.
            MemoryFileGroup::files()["outside.hit"] = ResourceTypesEnvironment::hitFile( 4, 2, 2, s_smallMips );

            ASSERT_TRUE( ResourceTypesEnvironment::loadBlock( "masks.bin",
                "<DataBlock Name=\"Masks\">"
                "<ResourceHIT Name=\"Small\" Type=\"ResourceHIT\" Path=\"masks/small.hit\" Codec=\"hitPick\"/>"
                "<ResourceHIT Name=\"Levels\" Type=\"ResourceHIT\" Path=\"masks/levels.hit\" Codec=\"hitPick\"/>"
                "<ResourceHIT Name=\"Deep\" Type=\"ResourceHIT\" Path=\"masks/deep.hit\" Codec=\"hitPick\"/>"
                "<ResourceHIT Name=\"Wide\" Type=\"ResourceHIT\" Path=\"masks/wide.hit\" Codec=\"hitPick\"/>"
                "<ResourceHIT Name=\"Short\" Type=\"ResourceHIT\" Path=\"masks/short.hit\" Codec=\"hitPick\"/>"
                "<ResourceHIT Name=\"Bad\" Type=\"ResourceHIT\" Path=\"masks/bad.hit\" Codec=\"hitPick\"/>"
                "<ResourceHIT Name=\"Huge\" Type=\"ResourceHIT\" Path=\"masks/huge.hit\" Codec=\"hitPick\"/>"
                "<ResourceHIT Name=\"Text\" Type=\"ResourceHIT\" Path=\"masks/text.hit\" Codec=\"hitPick\"/>"
                "<ResourceHIT Name=\"NoCodec\" Type=\"ResourceHIT\" Path=\"masks/small.hit\"/>"
                "<ResourceHIT Name=\"NotPick\" Type=\"ResourceHIT\" Path=\"masks/small.hit\" Codec=\"testSound\"/>"
                "<ResourceHIT Name=\"Missing\" Type=\"ResourceHIT\" Path=\"masks/missing.hit\" Codec=\"hitPick\"/>"
                "<ResourceHIT Name=\"Outside\" Type=\"ResourceHIT\" Path=\"../outside.hit\" Codec=\"hitPick\"/>"
                "</DataBlock>" ) );

            ResourcesEnvironment::logger().clear();
        }

        void TearDown() override
        {
            ResourceTypesEnvironment::reset();
        }

        static ResourceHIT * compiled( const char * _name )
        {
            ResourceReference * resource = ResourceTypesEnvironment::service()->getResource( ResourcesEnvironment::cs( _name ) );

            return static_cast<ResourceHIT *>(resource);
        }
    };
}

TEST_F( ResourceHITTest, PointTests )
{
    ResourceHIT * mask = compiled( "Small" );
    ASSERT_NE( nullptr, mask );
    EXPECT_EQ( 4u, mask->getWidth() );
    EXPECT_EQ( 2u, mask->getHeight() );
    EXPECT_EQ( 2u, mask->getMipmapLevelCount() );

    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float x;
        float y;
        float alpha;
        bool hit;
    };

    const Case cases[] = {
        {2.9f, 0.5f, 0.5f, true},     // 200 over 127
        {1.f, 0.f, 0.5f, false},      // 10
        {3.f, 0.f, 1.f, false},       // 255 is not over 255
        {3.f, 0.f, 0.99f, true},      // over 252
        {0.f, 0.f, 0.f, true},        // 60 over 0
        {0.f, 1.f, 0.f, false},       // 0 is not over 0
        {-0.1f, 0.f, 0.f, false},
        {4.f, 0.f, 0.f, false},
        {0.f, 2.f, 0.f, false},
        {1e30f, 0.f, 0.f, false},
        {nan, 0.f, 0.f, false},
        {0.f, nan, 0.f, false},
        {2.f, 0.f, 1.5f, true},       // alpha wraps: 382 keeps 126, under 200
        {2.f, 0.f, nan, true},        // no threshold at all: anything visible
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( testing::Message() << c.x << ", " << c.y << " alpha " << c.alpha );
        EXPECT_EQ( c.hit, mask->testPoint( mt::vec2f( c.x, c.y ), c.alpha ) );
    }

    EXPECT_EQ( "", ResourcesEnvironment::logger().text() );
    EXPECT_EQ( 60, mask->getHitBuffer()[0] );
    EXPECT_EQ( 255, mask->getHitBuffer()[3] );
}

TEST_F( ResourceHITTest, RadiusPicksTheLevelByTheRadius )
{
    ResourceHIT * mask = compiled( "Levels" );
    ASSERT_NE( nullptr, mask );

    // Levels hold 50, 150 and 250: alpha 0.5 hits from level 1 on, alpha 0.9 only level 2.
    struct Case
    {
        float radius;
        std::uint32_t level;
    };

    const Case cases[] = {
        {0.25f, 0}, {1.f, 0}, {2.f, 0}, {2.5f, 1}, {4.f, 1}, {4.5f, 2}, {8.f, 2}, {16.f, 2}, {1e30f, 2},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.radius );
        const mt::vec2f point( 3.f, 3.f );
        EXPECT_EQ( c.level >= 1, mask->testRadius( point, c.radius, 0.5f ) );
        EXPECT_EQ( c.level == 2, mask->testRadius( point, c.radius, 0.9f ) );
    }

    EXPECT_EQ( "", ResourcesEnvironment::logger().text() );
}

TEST_F( ResourceHITTest, RadiusEdges )
{
    ResourceHIT * mask = compiled( "Small" );
    ASSERT_NE( nullptr, mask );

    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float x;
        float y;
        float radius;
        float alpha;
        bool hit;
    };

    const Case cases[] = {
        {-0.5f, 0.f, 1.f, 0.f, true},    // clamped into column 0: 60
        {-1.5f, 0.f, 1.f, 0.f, false},   // farther out than the radius
        {4.f, 0.f, 0.5f, 0.9f, true},    // the right edge reads the last column: 255
        {5.5f, 0.f, 1.f, 0.f, false},
        {0.f, 2.f, 1.f, 0.f, false},     // the bottom edge reads the last row: 0
        {3.f, 0.f, 3.f, 0.3f, true},     // level 1, column 1: 99 over 76
        {0.f, 0.f, 3.f, 0.3f, false},    // level 1, column 0: 7
        {nan, 0.f, 1.f, 0.f, false},
        {0.f, 0.f, nan, 0.f, false},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( testing::Message() << c.x << ", " << c.y << " radius " << c.radius );
        EXPECT_EQ( c.hit, mask->testRadius( mt::vec2f( c.x, c.y ), c.radius, c.alpha ) );
    }
}

TEST_F( ResourceHITTest, MasksThatPromiseMoreThanTheyHold )
{
    // A level that halving cannot give (0 x 0) is never read: the coarsest real level answers,
    // level 1 with 240 where level 0 holds 1, however large the radius.
    ResourceHIT * deep = compiled( "Deep" );
    ASSERT_NE( nullptr, deep );
    EXPECT_EQ( 40u, deep->getMipmapLevelCount() );

    for( float radius : {8.f, 1e12f, 1e30f} )
    {
        SCOPED_TRACE( radius );
        EXPECT_TRUE( deep->testRadius( mt::vec2f( 1.f, 1.f ), radius, 0.5f ) );
        EXPECT_FALSE( deep->testRadius( mt::vec2f( 1.f, 1.f ), radius, 0.95f ) );
    }

    EXPECT_FALSE( deep->testRadius( mt::vec2f( 1.f, 1.f ), 1.f, 0.5f ) );

    // Rows past the bytes the file holds are not read.
    ResourceHIT * shortMask = compiled( "Short" );
    ASSERT_NE( nullptr, shortMask );
    ResourcesEnvironment::logger().clear();
    EXPECT_FALSE( shortMask->testPoint( mt::vec2f( 0.f, 0.f ), 0.f ) );
    EXPECT_FALSE( shortMask->testPoint( mt::vec2f( 3.f, 3.f ), 0.f ) );
    EXPECT_FALSE( shortMask->testRadius( mt::vec2f( 3.f, 3.f ), 1.f, 0.f ) );
    EXPECT_EQ( nullptr, shortMask->getHitBuffer() );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceHIT::getHitBuffer_ Short hit file masks/short.hit invalid get level buffer 0:1" ) );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceHIT::testRadius Short hit file masks/short.hit invalid get level buffer 0:1" ) );

    // Coordinates out at the largest width stay within what they can be converted to.
    ResourceHIT * wide = compiled( "Wide" );
    ASSERT_NE( nullptr, wide );
    EXPECT_FALSE( wide->testRadius( mt::vec2f( 4294967295.f, 0.f ), 1.f, 0.f ) );
    EXPECT_FALSE( wide->testPoint( mt::vec2f( 4294967040.f, 0.f ), 0.f ) );
}

TEST_F( ResourceHITTest, ReleasedAndNeverCompiledMasksAnswerFalse )
{
    ResourceHIT * mask = ResourceTypesEnvironment::find<ResourceHIT>( "Small" );
    EXPECT_EQ( 0u, mask->getWidth() );
    EXPECT_EQ( 0u, mask->getHeight() );
    EXPECT_FALSE( mask->testPoint( mt::vec2f( 0.f, 0.f ), 0.f ) );

    ASSERT_TRUE( mask->incrementReference() );
    EXPECT_TRUE( mask->testPoint( mt::vec2f( 0.f, 0.f ), 0.f ) );
    EXPECT_TRUE( mask->decrementReference() );
    EXPECT_FALSE( mask->isCompile() );

    // Sizes stay; the mask is gone.
    ResourcesEnvironment::logger().clear();
    EXPECT_EQ( 4u, mask->getWidth() );
    EXPECT_FALSE( mask->testPoint( mt::vec2f( 0.f, 0.f ), 0.f ) );
    EXPECT_EQ( 1u, ResourcesEnvironment::logger().count( "invalid get level buffer" ) );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceHIT::getHitBuffer_ Small hit file masks/small.hit invalid get level buffer 0:2" ) );

    ResourcesEnvironment::logger().clear();
    EXPECT_FALSE( mask->testRadius( mt::vec2f( 0.f, 0.f ), 1.f, 0.f ) );
    EXPECT_EQ( 2u, ResourcesEnvironment::logger().count( "invalid get level buffer 0:2" ) );
    EXPECT_EQ( nullptr, mask->getHitBuffer() );
}

TEST_F( ResourceHITTest, CompileFailuresAndValidation )
{
    struct Case
    {
        const char * name;
        const char * compileMessage;
        bool valid;
        const char * validMessage;
    };

    const Case cases[] = {
        {"Missing", "ResourceHIT::_compile: 'Missing' - hit file 'masks/missing.hit' not found", false, nullptr},
        // A path that climbs out of the pak is not found in it.
        {"Outside", "ResourceHIT::_compile: 'Outside' - hit file '../outside.hit' not found", false, nullptr},
        {"NoCodec", "ResourceHIT::_compile: 'NoCodec' - hit file 'masks/small.hit' invalid create decoder ''", false, "ResourceHIT::_isValid NoCodec file Pak:masks/small.hit invalid decoder "},
        {"NotPick", "ResourceHIT::_compile: 'NotPick' - hit file 'masks/small.hit' invalid create decoder 'testSound'", false, "ResourceHIT::_isValid NotPick file Pak:masks/small.hit invalid decoder testSound"},
        {"Text", "ResourceHIT::_compile: 'Text' - hit file 'masks/text.hit' invalid initialize decoder 'hitPick'", false, "ResourceHIT::_isValid Text file Pak:masks/text.hit decoder initialize failed hitPick"},
        // The header is sound, so validation passes; only the decode finds the bytes broken.
        {"Bad", "ResourceHIT::_compile Bad invalid decode hit masks/bad.hit size 0 (4)", true, nullptr},
        // A mask larger than its file can hold is refused by the decoder before any buffer is made.
        {"Huge", "ResourceHIT::_compile: 'Huge' - hit file 'masks/huge.hit' invalid initialize decoder 'hitPick'", false, "ResourceHIT::_isValid Huge file Pak:masks/huge.hit decoder initialize failed hitPick"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        ResourcesEnvironment::logger().clear();

        EXPECT_EQ( nullptr, compiled( c.name ) );
        EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, c.compileMessage ) ) << ResourcesEnvironment::logger().text();

        ResourceHIT * mask = ResourceTypesEnvironment::find<ResourceHIT>( c.name );
        EXPECT_FALSE( mask->isCompile() );
        EXPECT_EQ( 0u, mask->countReference() );
        EXPECT_EQ( nullptr, mask->getHitBuffer() );

        ResourcesEnvironment::logger().clear();
        EXPECT_EQ( c.valid, mask->isValid() );

        if( c.validMessage != nullptr )
        {
            EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, c.validMessage ) ) << ResourcesEnvironment::logger().text();
        }
    }

    // A missing file fails validation without a message of its own.
    ResourcesEnvironment::logger().clear();
    EXPECT_FALSE( ResourceTypesEnvironment::find<ResourceHIT>( "Missing" )->isValid() );
    EXPECT_EQ( "", ResourcesEnvironment::logger().text() );
    EXPECT_TRUE( ResourceTypesEnvironment::find<ResourceHIT>( "Small" )->isValid() );
}
