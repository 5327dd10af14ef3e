// The image kinds beside the plain file: a solid colour, colour and alpha from two files, and a
// rectangle of another image; the visits each kind takes.

#include "Support/Resources/ImageResourcesEnvironment.h"

#include "Resources/ResourceAnimation/ResourceAnimation.h"
#include "Resources/ResourceCursorSystem/ResourceCursorSystem.h"
#include "Resources/ResourceImageDefault/ResourceImageDefault.h"
#include "Resources/ResourceImageMultiplyRGBAndAlpha/ResourceImageMultiplyRGBAndAlpha.h"
#include "Resources/ResourceImageSolid/ResourceImageSolid.h"
#include "Resources/ResourceImageSubstract/ResourceImageSubstract.h"
#include "Resources/ResourceManager/ResourceManager.h"
#include "Resources/ResourceVisitor/ResourceVisitor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using DovalineTest::ImageResourcesEnvironment;
using namespace Tavik;

namespace
{
    // Adds nothing of its own; resources(), cs and reference<T>() come from the base fixture.
    class ResourceImageKindsTest
        : public DovalineTest::ImageResourcesFixture<>
    {
    };
}

TEST_F( ResourceImageKindsTest, SolidNeedsNoFileAndHasNoTexture )
{
    // A zip pak with no files at all: solid images need none to compile.
    ImageResourcesEnvironment::load( ImageResourcesEnvironment::PK_ZIP, {},
        "<DataBlock Name=\"Solids\">"
        "<ResourceImageSolid Name=\"Red\" Type=\"ResourceImageSolid\" Size=\"30 20\" Color=\"255 0 0 51\"/>"
        "<ResourceImageSolid Name=\"White\" Type=\"ResourceImageSolid\" Size=\"1 1\"/>"
        "</DataBlock>" );

    // getResource compiles the solid and holds one reference, checked below.
    auto * red = static_cast<ResourceImageSolid *>(resources()->getResource( cs( "Red" ) ));
    ASSERT_NE( nullptr, red );
    EXPECT_EQ( 1u, red->countReference() );
    // A solid colour has no texture behind it, yet still reports sizes and a UV over the whole
    // image.
    EXPECT_TRUE( red->getTexture() == nullptr );
    EXPECT_FLOAT_EQ( 30.f, red->getMaxSize().x );
    EXPECT_FLOAT_EQ( 20.f, red->getSize().y );
    EXPECT_FLOAT_EQ( 1.f, red->getUV().z );
    EXPECT_FLOAT_EQ( 1.f, red->getColor().getR() );
    EXPECT_FLOAT_EQ( 0.f, red->getColor().getG() );
    // Colour channels are given from 0 to 255 and read back divided by 255: 255 gives 1, 0 gives
    // 0, and 51 gives 0.2.
    EXPECT_FLOAT_EQ( 0.2f, red->getColor().getA() );
    // A solid is never alpha and wraps in both U and V.
    EXPECT_FALSE( red->isAlpha() );
    EXPECT_TRUE( red->isWrapU() );
    EXPECT_TRUE( red->isWrapV() );
    EXPECT_TRUE( resources()->validResource( cs( "Red" ) ) );
    // The only reference is given back, so the solid is no longer compiled.
    EXPECT_TRUE( red->decrementReference() );
    EXPECT_FALSE( red->isCompile() );

    // "White" has no Color attribute, and its alpha reads as 1.
    EXPECT_FLOAT_EQ( 1.f, reference<ResourceImageSolid>( "White" )->getColor().getA() );
}

TEST_F( ResourceImageKindsTest, ColourAndAlphaComeFromTwoFiles )
{
    // A folder pak, unlike a zip, lets a file be written to disk later in the test and then found.
    // The returned pak name is kept but unused.
    tessel::const_string pak = ImageResourcesEnvironment::load( ImageResourcesEnvironment::PK_FOLDER, {
            {"rgb.png", ImageResourcesEnvironment::png( 64, 32, 3 )},
            {"alpha.png", ImageResourcesEnvironment::png( 64, 32, 3 )},
        },
        "<DataBlock Name=\"Pairs\">"
        "<ResourceImageMultiplyRGBAndAlpha Name=\"Pair\" Type=\"ResourceImageMultiplyRGBAndAlpha\" PathRGB=\"rgb.png\" PathAlpha=\"alpha.png\" UVAlpha=\"0 0 0.5 1\" MaxSize=\"0 0\"/>"
        "<ResourceImageMultiplyRGBAndAlpha Name=\"Half\" Type=\"ResourceImageMultiplyRGBAndAlpha\" PathRGB=\"rgb.png\" PathAlpha=\"late.png\" UVRGB=\"0 0 0.5 0.5\" MaxSize=\"0 0\" WrapV=\"true\"/>"
        "</DataBlock>" );

    // Neither path names a codec, yet both report pngImage for their .png files.
    auto * pair = static_cast<ResourceImageMultiplyRGBAndAlpha *>(resources()->getResource( cs( "Pair" ) ));
    ASSERT_NE( nullptr, pair );
    EXPECT_STREQ( "pngImage", pair->getCodecRGBType().c_str() );
    EXPECT_STREQ( "pngImage", pair->getCodecAlphaType().c_str() );
    ASSERT_TRUE( pair->getTexture() != nullptr );
    ASSERT_TRUE( pair->getTextureAlpha() != nullptr );
    EXPECT_STREQ( "alpha.png", pair->getTextureAlpha()->getFileName().c_str() );
    EXPECT_FLOAT_EQ( 0.5f, pair->getUVAlpha().z );
    // With MaxSize 0 0 the size comes from the colour image: 64 wide over the full UVRGB.
    // UVAlpha's half width changes only the alpha UV.
    EXPECT_FLOAT_EQ( 64.f, pair->getSize().x );
    // Releasing the last reference drops both textures and logs the alpha texture's release by
    // file name.
    EXPECT_TRUE( pair->decrementReference() );
    EXPECT_TRUE( pair->getTexture() == nullptr );
    EXPECT_TRUE( pair->getTextureAlpha() == nullptr );
    EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_INFO, "ResourceImage::_release Pair release texture alpha alpha.png" ) );

    // Without its alpha file it neither validates nor compiles, and keeps no colour texture.
    auto * half = reference<ResourceImageMultiplyRGBAndAlpha>( "Half" );
    // late.png does not exist yet, so validation fails before any compile is tried.
    EXPECT_FALSE( resources()->validResource( cs( "Half" ) ) );
    ImageResourcesEnvironment::logger().clear();
    // The compile fails on the alpha file, and although rgb.png would load, no colour texture and
    // no reference are kept.
    EXPECT_EQ( nullptr, resources()->getResource( cs( "Half" ) ) );
    EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_ERROR, "ResourceImageMultiplyRGBAndAlpha::_compile: 'Half' can't load alpha image file 'late.png' codec 'pngImage'" ) );
    EXPECT_EQ( 0u, half->countReference() );
    EXPECT_FALSE( half->isCompile() );
    EXPECT_TRUE( half->getTexture() == nullptr );

    // Once the file is there, the next reference compiles it whole.
    std::ofstream( ImageResourcesEnvironment::folder() / "pak" / "late.png", std::ios::binary ) << ImageResourcesEnvironment::png( 64, 32, 3 );
    EXPECT_TRUE( resources()->validResource( cs( "Half" ) ) );
    // The same object comes back, now compiled, rather than a new one.
    ASSERT_EQ( half, resources()->getResource( cs( "Half" ) ) );
    EXPECT_TRUE( half->getTextureAlpha() != nullptr );
    // UVRGB 0 0 0.5 0.5 over the 64 x 32 colour image gives 0.5 * 64 = 32 by 0.5 * 32 = 16.
    EXPECT_FLOAT_EQ( 32.f, half->getSize().x );
    EXPECT_FLOAT_EQ( 16.f, half->getSize().y );
    // WrapV="true" in the block is kept through the failed compile and the later one.
    EXPECT_TRUE( half->isWrapV() );
    EXPECT_TRUE( half->decrementReference() );
    (void)pak;
}

TEST_F( ResourceImageKindsTest, SubstractHoldsItsSourceWhileCompiled )
{
    // The sheet is 512 x 256; every part below is cut from it except those meant to fail.
    ImageResourcesEnvironment::load( ImageResourcesEnvironment::PK_ZIP, {
            {"sheet.png", ImageResourcesEnvironment::png( 512, 256, 4 )},
        },
        "<DataBlock Name=\"Sheets\">"
        "<ResourceImageDefault Name=\"Sheet\" Type=\"ResourceImageDefault\" Path=\"sheet.png\"/>"
        "<ResourceImageSubstract Name=\"Part\" Type=\"ResourceImageSubstract\" Image=\"Sheet\" UV=\"0 0 0.5 0.25\" MaxSize=\"0 0\"/>"
        "<ResourceImageSubstract Name=\"Turned\" Type=\"ResourceImageSubstract\" Image=\"Sheet\" UV=\"0 0 0.5 0.25\" MaxSize=\"0 0\" UVRotate=\"true\" Alpha=\"false\"/>"
        "<ResourceImageSubstract Name=\"Sized\" Type=\"ResourceImageSubstract\" Image=\"Sheet\" UV=\"0 0 1 1\" MaxSize=\"10 20\" Size=\"5 6\" Offset=\"1 2\"/>"
        "<ResourceImageSubstract Name=\"Orphan\" Type=\"ResourceImageSubstract\" Image=\"Nothing\" UV=\"0 0 1 1\" MaxSize=\"0 0\"/>"
        "<ResourceImageSubstract Name=\"Unnamed\" Type=\"ResourceImageSubstract\" Image=\"\" UV=\"0 0 1 1\" MaxSize=\"0 0\"/>"
        "<ResourceImageSubstract Name=\"OfCursor\" Type=\"ResourceImageSubstract\" Image=\"Arrow\" UV=\"0 0 1 1\" MaxSize=\"0 0\"/>"
        "<ResourceCursorSystem Name=\"Arrow\" Type=\"ResourceCursorSystem\" Path=\"arrow.cur\"/>"
        "</DataBlock>" );

    // Kept to watch the sheet's reference count and compile state while parts come and go.
    auto * sheet = reference<ResourceImageDefault>( "Sheet" );

    struct Case
    {
        const char * name;
        mt::vec2f maxSize;
        mt::vec2f size;
        bool alpha;
    };

    // Part: UV 0.5 x 0.25 of 512 x 256 gives 256 x 64. Turned: the same rectangle with UVRotate
    // swaps to 64 x 256 and Alpha false clears alpha. Sized: explicit MaxSize and Size win over
    // the UV.
    const Case cases[] = {
        {"Part", {256.f, 64.f}, {256.f, 64.f}, true},
        {"Turned", {64.f, 256.f}, {64.f, 256.f}, false},
        {"Sized", {10.f, 20.f}, {5.f, 6.f}, true},
    };

    for( const Case & c : cases )
    {
        // Compiling a part compiles its source as well and holds exactly one reference on it, as
        // the next checks show.
        auto * part = static_cast<ResourceImageSubstract *>(resources()->getResource( cs( c.name ) ));
        ASSERT_NE( nullptr, part ) << c.name;
        EXPECT_EQ( 1u, part->countReference() ) << c.name;
        EXPECT_EQ( 1u, sheet->countReference() ) << c.name;
        EXPECT_EQ( sheet, part->getResourceImage() ) << c.name;
        // A part has no texture of its own; it shares the sheet's.
        EXPECT_EQ( sheet->getTexture(), part->getTexture() ) << c.name;
        EXPECT_FLOAT_EQ( c.maxSize.x, part->getMaxSize().x ) << c.name;
        EXPECT_FLOAT_EQ( c.maxSize.y, part->getMaxSize().y ) << c.name;
        EXPECT_FLOAT_EQ( c.size.x, part->getSize().x ) << c.name;
        EXPECT_FLOAT_EQ( c.size.y, part->getSize().y ) << c.name;
        // A part's UV and UVImage agree in z and its UV and UVAlpha in w, while its UVScale
        // follows the sheet's.
        EXPECT_FLOAT_EQ( part->getUV().z, part->getUVImage().z ) << c.name;
        EXPECT_FLOAT_EQ( part->getUV().w, part->getUVAlpha().w ) << c.name;
        EXPECT_FLOAT_EQ( sheet->getUVScale().z, part->getUVScale().z ) << c.name;
        EXPECT_EQ( c.alpha, part->isAlpha() ) << c.name;

        // Giving back the part's only reference also gives back its reference on the sheet, which
        // uncompiles it and clears the part's source and texture.
        EXPECT_TRUE( part->decrementReference() ) << c.name;
        EXPECT_EQ( 0u, sheet->countReference() ) << c.name;
        EXPECT_FALSE( sheet->isCompile() ) << c.name;
        EXPECT_EQ( nullptr, part->getResourceImage() ) << c.name;
        EXPECT_TRUE( part->getTexture() == nullptr ) << c.name;
    }

    struct Failure
    {
        const char * name;
        const char * error;
    };

    // One case for each way a source is refused: a name no resource has, an empty name, and a
    // resource that is not an image.
    const Failure failures[] = {
        {"Orphan", "ResourceImageSubstract::_compile 'Orphan' invalid get image resource 'Nothing'"},
        {"Unnamed", "ResourceImageSubstract::_compile 'Unnamed' not setup image resource"},
        {"OfCursor", "ResourceImageSubstract::_compile 'OfCursor' resource 'Arrow' not ResourceImage 'ResourceCursorSystem'"},
    };

    for( const Failure & f : failures )
    {
        ImageResourcesEnvironment::logger().clear();
        EXPECT_EQ( nullptr, resources()->getResource( cs( f.name ) ) ) << f.name;
        EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_ERROR, f.error ) ) << f.name;
        EXPECT_FALSE( reference<ResourceImageSubstract>( f.name )->isCompile() ) << f.name;
    }

    // The cursor a refused source was got as is given back.
    EXPECT_EQ( 0u, reference<ResourceCursorSystem>( "Arrow" )->countReference() );
}

TEST_F( ResourceImageKindsTest, ShuttingDownReleasesCompiledPartsAndTheirSources )
{
    // The source is made first: a one-pass shut-down would destroy it before the part that
    // holds it gives its reference back.
    ImageResourcesEnvironment::load( ImageResourcesEnvironment::PK_FOLDER, {
            {"sheet.png", ImageResourcesEnvironment::png( 32, 32, 4 )},
        },
        "<DataBlock Name=\"Sheets\">"
        "<ResourceImageDefault Name=\"Sheet\" Type=\"ResourceImageDefault\" Path=\"sheet.png\"/>"
        "<ResourceImageSubstract Name=\"Part\" Type=\"ResourceImageSubstract\" Image=\"Sheet\" UV=\"0 0 0.5 0.5\" MaxSize=\"0 0\"/>"
        "</DataBlock>" );

    // Compiling Part leaves Sheet with one reference, held by Part.
    ASSERT_NE( nullptr, resources()->getResource( cs( "Part" ) ) );
    EXPECT_EQ( 1u, reference<ResourceImageDefault>( "Sheet" )->countReference() );

    ImageResourcesEnvironment::logger().clear();
    // finalize runs while Part is still compiled; both Part and Sheet must still log releasing
    // their texture.
    resources()->finalize();
    // After finalize, names no longer resolve to resources.
    EXPECT_EQ( nullptr, resources()->getResourceReference( cs( "Part" ) ) );
    EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_INFO, "ResourceImage::_release Part release texture sheet.png" ) );
    EXPECT_TRUE( ImageResourcesEnvironment::logger().contains( LM_INFO, "ResourceImage::_release Sheet release texture sheet.png" ) );
}

namespace
{
    // Writes what each visit saw, typed visits under their own tag.
    class KindVisitor
        : public ResourceVisitor
    {
    public:
        // Taken by every kind without a visit of its own.
        void visit( ResourceReference * _resource ) override
        {
            seen.push_back( std::string( "any " ) + _resource->getName().c_str() );
        }

        // Animations, default images and colour-alpha pairs each have their own visit, logged
        // under their own tag.
        void visitAnimation( ResourceAnimation * _resource ) override
        {
            seen.push_back( std::string( "animation " ) + _resource->getName().c_str() );
        }

        void visitImageDefault( ResourceImageDefault * _resource ) override
        {
            seen.push_back( std::string( "image " ) + _resource->getName().c_str() );
        }

        void visitImageMultiplyRGBAndAlpha( ResourceImageMultiplyRGBAndAlpha * _resource ) override
        {
            seen.push_back( std::string( "pair " ) + _resource->getName().c_str() );
        }

        // Entries are added in the order the visits happen.
        std::vector<std::string> seen;
    };
}

TEST_F( ResourceImageKindsTest, DefaultPairAndAnimationHaveTheirOwnVisitsTheRestTheGenericOne )
{
    // No files are put into the pak: visiting needs none of them.
    ImageResourcesEnvironment::load( ImageResourcesEnvironment::PK_ZIP, {},
        "<DataBlock Name=\"Kinds\">"
        "<ResourceImageDefault Name=\"Plain\" Type=\"ResourceImageDefault\" Path=\"plain.png\"/>"
        "<ResourceImageMultiplyRGBAndAlpha Name=\"Pair\" Type=\"ResourceImageMultiplyRGBAndAlpha\" PathRGB=\"rgb.png\" PathAlpha=\"alpha.png\" MaxSize=\"0 0\"/>"
        "<ResourceImageSolid Name=\"Red\" Type=\"ResourceImageSolid\" Size=\"1 1\"/>"
        "<ResourceAnimation Name=\"Walk\" Type=\"ResourceAnimation\">"
        "<Sequence ResourceImageName=\"Plain\" Delay=\"100\"/>"
        "</ResourceAnimation>"
        "</DataBlock>" );

    KindVisitor visitor;
    resources()->visitResources( &visitor );

    // Expected in the order the block declares them; the solid "Red" has no visit of its own and
    // goes through the generic one.
    EXPECT_EQ( (std::vector<std::string>{"image Plain", "pair Pair", "any Red", "animation Walk"}), visitor.seen );
}
