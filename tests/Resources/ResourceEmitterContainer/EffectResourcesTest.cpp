// Particle effects: emitter containers with their atlas textures, particle resources of the
// second particle system with their atlas images, and emitter descriptions.

#include "Support/Resources/ResourceTypesEnvironment.h"

#include "Resources/ResourceEmitter/ResourceEmitter.h"
#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"
#include "Resources/ResourceParticle/ResourceParticle.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    // Used to compare the lists of calls that ResourceTypesEnvironment records.
    typedef std::vector<std::string> Strings;

    // SetUp writes the effect and image files, loads the block, and then clears the recorded
    // calls.
    class EffectResourcesTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // effectFile takes the atlas file names an effect lists. Passing false produces the
            // container that fails validation as Invalid.
            ResourcesEnvironment::putFile( "effects/fire.ptc", ResourceTypesEnvironment::effectFile( {"spark.tim", "smoke.tim"}, true ) );
            ResourcesEnvironment::putFile( "effects/empty.ptc", ResourceTypesEnvironment::effectFile( {}, true ) );
            ResourcesEnvironment::putFile( "effects/rooted.ptc", ResourceTypesEnvironment::effectFile( {"root.tim"}, true ) );
            ResourcesEnvironment::putFile( "effects/partial.ptc", ResourceTypesEnvironment::effectFile( {"spark.tim", "late.tim"}, true ) );
            ResourcesEnvironment::putFile( "effects/odd.ptc", ResourceTypesEnvironment::effectFile( {"spark.png"}, true ) );
            ResourcesEnvironment::putFile( "effects/noise.ptc", ResourceTypesEnvironment::effectFile( {"noise.tim"}, true ) );
            ResourcesEnvironment::putFile( "effects/invalid.ptc", ResourceTypesEnvironment::effectFile( {}, false ) );
            ResourcesEnvironment::putFile( "fx/spark.tim", "IMAGE" );
            ResourcesEnvironment::putFile( "fx/smoke.tim", "IMAGE" );
            ResourcesEnvironment::putFile( "fx/spark.png", "IMAGE" );
            // noise.tim holds different bytes from the other images. Validating Noise fails when
            // its decoder is initialised.
            ResourcesEnvironment::putFile( "fx/noise.tim", "NOISE" );
            // AContainerCompileThatStopsPartWayHoldsNothing writes fx/late.tim. Removing it here
            // makes Partial start each test failing at its second atlas, whatever an earlier test
            // wrote.
            ResourcesEnvironment::removeFile( "fx/late.tim" );

            // Spark and Smoke are CountedImage, so their compiles and releases can be counted.
            // Sparks names index 0 twice. Stray uses index 1 with a count of 1. Huge asks for
            // 4000000000 slots.
            ASSERT_TRUE( ResourceTypesEnvironment::loadBlock( "effects.bin",
                "<DataBlock Name=\"Effects\">"
                "<ResourceImageDefault Name=\"Spark\" Type=\"CountedImage\" Path=\"fx/spark.tim\"/>"
                "<ResourceImageDefault Name=\"Smoke\" Type=\"CountedImage\" Path=\"fx/smoke.tim\"/>"
                "<ResourceEmitterContainer Name=\"Fire\" Type=\"ResourceEmitterContainer\" Path=\"effects/fire.ptc\" Folder=\"fx\"/>"
                "<ResourceEmitterContainer Name=\"Empty\" Type=\"ResourceEmitterContainer\" Path=\"effects/empty.ptc\" Folder=\"fx\"/>"
                "<ResourceEmitterContainer Name=\"Rooted\" Type=\"ResourceEmitterContainer\" Path=\"effects/rooted.ptc\" Folder=\"\"/>"
                "<ResourceEmitterContainer Name=\"Partial\" Type=\"ResourceEmitterContainer\" Path=\"effects/partial.ptc\" Folder=\"fx\"/>"
                "<ResourceEmitterContainer Name=\"Odd\" Type=\"ResourceEmitterContainer\" Path=\"effects/odd.ptc\" Folder=\"fx\"/>"
                "<ResourceEmitterContainer Name=\"Noise\" Type=\"ResourceEmitterContainer\" Path=\"effects/noise.ptc\" Folder=\"fx\"/>"
                "<ResourceEmitterContainer Name=\"Invalid\" Type=\"ResourceEmitterContainer\" Path=\"effects/invalid.ptc\" Folder=\"fx\"/>"
                "<ResourceEmitterContainer Name=\"Missing\" Type=\"ResourceEmitterContainer\" Path=\"effects/missing.ptc\" Folder=\"fx\"/>"
                "<ResourceParticle Name=\"Sparks\" Type=\"ResourceParticle\" Path=\"effects/fire.ptc\" AtlasCount=\"3\">"
                "<Atlas Index=\"2\" ResourceName=\"Smoke\"/>"
                "<Atlas Index=\"0\" ResourceName=\"Smoke\"/>"
                "<Atlas Index=\"0\" ResourceName=\"Spark\"/>"
                "</ResourceParticle>"
                "<ResourceFile Name=\"Notes\" Type=\"ResourceFile\" Path=\"texts/notes.txt\"/>"
                "<ResourceParticle Name=\"Mixed\" Type=\"ResourceParticle\" Path=\"effects/fire.ptc\" AtlasCount=\"2\">"
                "<Atlas Index=\"0\" ResourceName=\"Spark\"/>"
                "<Atlas Index=\"1\" ResourceName=\"Notes\"/>"
                "</ResourceParticle>"
                "<ResourceParticle Name=\"Bare\" Type=\"ResourceParticle\" Path=\"effects/empty.ptc\" AtlasCount=\"0\"/>"
                "<ResourceParticle Name=\"Stray\" Type=\"ResourceParticle\" Path=\"effects/empty.ptc\" AtlasCount=\"1\">"
                "<Atlas Index=\"1\" ResourceName=\"Spark\"/>"
                "<Atlas Index=\"0\" ResourceName=\"Smoke\"/>"
                "</ResourceParticle>"
                "<ResourceParticle Name=\"Lost\" Type=\"ResourceParticle\" Path=\"effects/missing.ptc\" AtlasCount=\"1\">"
                "<Atlas Index=\"0\" ResourceName=\"Spark\"/>"
                "</ResourceParticle>"
                "<ResourceParticle Name=\"Unusable\" Type=\"ResourceParticle\" Path=\"effects/invalid.ptc\" AtlasCount=\"0\"/>"
                "<ResourceParticle Name=\"Huge\" Type=\"ResourceParticle\" Path=\"effects/empty.ptc\" AtlasCount=\"4000000000\"/>"
                "<ResourceEmitter Name=\"Flame\" Type=\"ResourceEmitter\" Container=\"Fire\" Emitter=\"flame\" EmitterTranslateWithParticle=\"true\" Position=\"-1.5 2\"/>"
                "<ResourceEmitter Name=\"Plain\" Type=\"ResourceEmitter\" Container=\"Fire\" Emitter=\"ash\" EmitterTranslateWithParticle=\"false\"/>"
                "</DataBlock>" ) );

            // Clears the calls made while the block loaded, so each test sees only the calls it
            // causes itself.
            ResourceTypesEnvironment::calls().clear();
        }

        void TearDown() override
        {
            ResourceTypesEnvironment::reset();
        }

        // Returns the CountedImage of that name, which carries compile and release counters.
        static CountedImage * image( const char * _name )
        {
            return ResourceTypesEnvironment::find<CountedImage>( _name );
        }
    };
}

TEST_F( EffectResourcesTest, ContainerCompilesItsAtlasesInOrderEachTime )
{
    ResourceEmitterContainer * fire = ResourceTypesEnvironment::find<ResourceEmitterContainer>( "Fire" );
    EXPECT_STREQ( "effects/fire.ptc", fire->getFilePath().c_str() );
    EXPECT_STREQ( "fx", fire->getFolderPath().c_str() );

    for( int round = 0; round != 2; ++round )
    {
        SCOPED_TRACE( round );
        ResourceTypesEnvironment::calls().clear();

        ASSERT_TRUE( fire->incrementReference() );
        ASSERT_TRUE( fire->getContainer() != nullptr );
        ASSERT_EQ( 2u, fire->getAtlasImageCount() );
        EXPECT_STREQ( "fx/spark.tim", fire->getAtlasImage( 0 )->getFileName().c_str() );
        EXPECT_STREQ( "fx/smoke.tim", fire->getAtlasImage( 1 )->getFileName().c_str() );
        // Each compile loads the container once. Each atlas is then loaded from folder plus file
        // name, in the order the effect lists them, with the testImage codec.
        EXPECT_EQ( (Strings{"Pak:effects/fire.ptc"}), ResourceTypesEnvironment::calls().containers );
        EXPECT_EQ( (Strings{"Pak:fx/spark.tim:testImage", "Pak:fx/smoke.tim:testImage"}), ResourceTypesEnvironment::calls().textures );

        EXPECT_TRUE( fire->decrementReference() );
        EXPECT_TRUE( fire->getContainer() == nullptr );
        // The release drops both the container and the atlas list.
        EXPECT_EQ( 0u, fire->getAtlasImageCount() );
    }

    // No atlases: a container with an empty list.
    ResourceEmitterContainer * empty = ResourceTypesEnvironment::find<ResourceEmitterContainer>( "Empty" );
    ASSERT_TRUE( empty->incrementReference() );
    EXPECT_EQ( 0u, empty->getAtlasImageCount() );
    EXPECT_TRUE( empty->decrementReference() );

    // No folder: the atlas path starts with '/'.
    ResourceTypesEnvironment::calls().clear();
    // Rooted has an empty Folder, so its atlas path is "/" followed by the name.
    ResourceTypesEnvironment::find<ResourceEmitterContainer>( "Rooted" )->incrementReference();
    EXPECT_EQ( (Strings{"Pak:/root.tim:testImage"}), ResourceTypesEnvironment::calls().textures );
}

TEST_F( EffectResourcesTest, AContainerCompileThatStopsPartWayHoldsNothing )
{
    ResourceEmitterContainer * partial = ResourceTypesEnvironment::find<ResourceEmitterContainer>( "Partial" );

    ResourcesEnvironment::logger().clear();
    // spark.tim loads but late.tim is missing, so the compile fails at the second atlas.
    EXPECT_FALSE( partial->incrementReference() );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceEmitterContainer::_compile Partial can't create texture 'fx/late.tim'" ) );
    // Nothing is kept after the failure, not even the spark texture that had already loaded.
    EXPECT_EQ( 0u, partial->getAtlasImageCount() );
    EXPECT_TRUE( partial->getContainer() == nullptr );

    // The next compile starts afresh rather than adding to what the failed one loaded.
    ResourcesEnvironment::putFile( "fx/late.tim", "IMAGE" );
    ASSERT_TRUE( partial->incrementReference() );
    // The count is 2 and not 3, so the spark loaded by the failed attempt was not kept.
    EXPECT_EQ( 2u, partial->getAtlasImageCount() );

    ResourcesEnvironment::logger().clear();
    // Missing logs twice: once where the container file can't be created, and again where the
    // compile gives up.
    EXPECT_EQ( nullptr, ResourceTypesEnvironment::service()->getResource( ResourcesEnvironment::cs( "Missing" ) ) );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceEmitterContainer::compileContainer_ Missing can't create container file 'effects/missing.ptc'" ) );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceEmitterContainer::_compile Missing can't compile container file 'effects/missing.ptc'" ) );
}

// From the cases, folder, "/" and name are each added only if the path stays within 259
// characters. "fx/" plus 256 characters is 259 and fits, while 257 would make 260 and the name is
// dropped. A 259-character folder leaves no room for "/". A 260-character folder is dropped,
// leaving "/a.tim".
TEST_F( EffectResourcesTest, AtlasPathsStayWithinTheirField )
{
    const std::string folder259( 259, 'f' );
    const std::string folder260( 260, 'f' );
    const std::string name256( 256, 'n' );
    const std::string name257( 257, 'n' );
    const std::string name260( 260, 'n' );

    struct Case
    {
        std::string folder;
        std::string name;
        std::string path;
    };

    const Case cases[] = {
        {"fx", "a.tim", "fx/a.tim"},
        {"", "a.tim", "/a.tim"},
        {"fx", name256, "fx/" + name256},
        {"fx", name257, "fx/"},
        // A name filling the whole field has no terminator: it is too long, not read past.
        {"fx", name260, "fx/"},
        {folder259, "a.tim", folder259},
        {folder260, "a.tim", "/a.tim"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.folder.size() );
        SCOPED_TRACE( c.name.size() );

        ParticleEmitterAtlas atlas;
        // Zeroing the field first means any name shorter than the field ends in a terminator.
        std::memset( atlas.file, 0, sizeof( atlas.file ) );
        std::memcpy( atlas.file, c.name.data(), c.name.size() );

        // makeAtlasPath is static and works only from the folder and the atlas record, without any
        // compiled container.
        const tessel::const_string path = ResourceEmitterContainer::makeAtlasPath( ResourcesEnvironment::provider(), ResourcesEnvironment::cs( c.folder.c_str() ), atlas );
        EXPECT_EQ( c.path, std::string( path.c_str(), path.size() ) );
    }
}

TEST_F( EffectResourcesTest, ContainerValidation )
{
    struct Case
    {
        const char * name;
        const char * message;
    };

    const Case cases[] = {
        {"Fire", nullptr},
        {"Missing", "ResourceEmitterContainer::_isValid 'Pak:Effects' resource Missing can't create container file 'effects/missing.ptc'"},
        {"Partial", "ResourceEmitterContainer::_isValid Partial can't create texture 'fx/late.tim'"},
        {"Odd", "ResourceEmitterContainer::_isValid Odd can't create decoder ''"},
        {"Noise", "ResourceEmitterContainer::_isValid Noise can't initialize decoder 'testImage'"},
        {"Invalid", "ResourceEmitterContainer::_isValid Invalid can't valid container 'effects/invalid.ptc'"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        ResourcesEnvironment::logger().clear();

        // Validation passes exactly when no message is expected, which holds only for Fire.
        EXPECT_EQ( c.message == nullptr, ResourceTypesEnvironment::service()->validResource( ResourcesEnvironment::cs( c.name ) ) );

        if( c.message != nullptr )
        {
            EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, c.message ) ) << ResourcesEnvironment::logger().text();
        }
    }

    // Validation compiles nothing.
    EXPECT_FALSE( ResourceTypesEnvironment::find<ResourceEmitterContainer>( "Fire" )->isCompile() );
}

TEST_F( EffectResourcesTest, ParticleHoldsItsAtlasImagesWhileCompiled )
{
    ResourceParticle * sparks = ResourceTypesEnvironment::find<ResourceParticle>( "Sparks" );

    // Three slots: a later include of one index wins, and slot 1 names nothing.
    EXPECT_EQ( (std::vector<tessel::const_string>{ResourcesEnvironment::cs( "Spark" ), ResourcesEnvironment::cs( "" ), ResourcesEnvironment::cs( "Smoke" )}), sparks->getAtlasImageNames() );

    ASSERT_TRUE( sparks->incrementReference() );
    // A particle loads its effect through the second particle system, which records in
    // containers2. The containers list used by emitter containers stays empty.
    EXPECT_EQ( (Strings{"Pak:effects/fire.ptc"}), ResourceTypesEnvironment::calls().containers2 );
    EXPECT_TRUE( ResourceTypesEnvironment::calls().containers.empty() );
    ASSERT_TRUE( sparks->getContainer() != nullptr );
    ASSERT_EQ( 3u, sparks->getAtlasImageCount() );
    EXPECT_EQ( image( "Spark" ), sparks->getAtlasImage( 0 ) );
    EXPECT_EQ( nullptr, sparks->getAtlasImage( 1 ) );
    EXPECT_EQ( image( "Smoke" ), sparks->getAtlasImage( 2 ) );
    // Smoke is named twice, but its index 0 entry was replaced by Spark. Each image is held once,
    // for one slot.
    EXPECT_EQ( 1u, image( "Spark" )->countReference() );
    EXPECT_EQ( 1u, image( "Smoke" )->countReference() );

    EXPECT_TRUE( sparks->decrementReference() );
    EXPECT_TRUE( sparks->getContainer() == nullptr );
    EXPECT_EQ( 0u, sparks->getAtlasImageCount() );
    for( const char * name : {"Spark", "Smoke"} )
    {
        SCOPED_TRACE( name );
        EXPECT_EQ( 0u, image( name )->countReference() );
        // One compile and one release per image for the whole compile and release of Sparks.
        EXPECT_EQ( 1u, image( name )->compiles );
        EXPECT_EQ( 1u, image( name )->releases );
    }

    // The empty slot fails validation, though not the compile.
    ResourcesEnvironment::logger().clear();
    EXPECT_FALSE( sparks->isValid() );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceParticle::_isValid Sparks can't get image resource ''" ) );

    // No slots and an effect that loads: compiled with no images, and valid.
    ResourceParticle * bare = ResourceTypesEnvironment::find<ResourceParticle>( "Bare" );
    // Bare has no slots but its effect loads, so it compiles with no images and is valid.
    ASSERT_TRUE( bare->incrementReference() );
    EXPECT_EQ( 0u, bare->getAtlasImageCount() );
    EXPECT_TRUE( bare->isValid() );
}

TEST_F( EffectResourcesTest, ParticleFailures )
{
    // The block's load logged these. An index past the count names no slot; the others still load.
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceParticle::_loader Stray atlas 'Spark' index 1 is not below count 1" ) );
    // Stray's index 1 entry was refused when the block loaded. The index 0 entry, Smoke, is its
    // only name.
    ResourceParticle * stray = ResourceTypesEnvironment::find<ResourceParticle>( "Stray" );
    EXPECT_EQ( (std::vector<tessel::const_string>{ResourcesEnvironment::cs( "Smoke" )}), stray->getAtlasImageNames() );

    // A count no effect has would only ask for memory: the record is refused, the resource stays.
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceParticle::_loader Huge atlas count 4000000000 is more than 4096" ) );
    // The manager logs the refused record as an invalid load. Huge stays registered, with no atlas
    // names.
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceManager::loadResource Huge type [ResourceParticle] invalid load" ) );
    EXPECT_TRUE( ResourceTypesEnvironment::find<ResourceParticle>( "Huge" )->getAtlasImageNames().empty() );

    ResourcesEnvironment::logger().clear();
    // Lost's container file is missing, so its compile fails. It has no atlases, and Spark, its
    // only slot, is left unreferenced.
    EXPECT_EQ( nullptr, ResourceTypesEnvironment::service()->getResource( ResourcesEnvironment::cs( "Lost" ) ) );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceParticle::_compile Lost can't create container file 'effects/missing.ptc'" ) );
    EXPECT_EQ( 0u, ResourceTypesEnvironment::find<ResourceParticle>( "Lost" )->getAtlasImageCount() );
    EXPECT_EQ( 0u, image( "Spark" )->countReference() );

    // A slot naming a resource that is not an image is left empty, as a missing one is: the
    // resource goes back at once, the other slots keep their images.
    ResourcesEnvironment::logger().clear();
    ResourceParticle * mixed = ResourceTypesEnvironment::find<ResourceParticle>( "Mixed" );
    // The compile still succeeds with one bad slot.
    ASSERT_TRUE( mixed->incrementReference() );
    EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, "ResourceParticle::_compile Mixed resource 'Notes' not ResourceImage 'ResourceFile'" ) );
    ASSERT_EQ( 2u, mixed->getAtlasImageCount() );
    EXPECT_EQ( image( "Spark" ), mixed->getAtlasImage( 0 ) );
    EXPECT_EQ( nullptr, mixed->getAtlasImage( 1 ) );
    // Notes was taken only for the type check and has already been given back.
    EXPECT_EQ( 0u, ResourceTypesEnvironment::find<ResourceReference>( "Notes" )->countReference() );
    EXPECT_TRUE( mixed->decrementReference() );
    EXPECT_EQ( 0u, image( "Spark" )->countReference() );

    struct Case
    {
        const char * name;
        const char * message;
    };

    // Validation fails for each of these, and each message names what failed.
    const Case cases[] = {
        {"Lost", "ResourceParticle::_isValid Lost can't create container file 'effects/missing.ptc'"},
        {"Unusable", "ResourceParticle::_isValid Unusable can't valid container 'effects/invalid.ptc'"},
        {"Mixed", "ResourceParticle::_isValid Mixed can't get image resource 'Notes'"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        ResourcesEnvironment::logger().clear();
        EXPECT_FALSE( ResourceTypesEnvironment::service()->validResource( ResourcesEnvironment::cs( c.name ) ) );
        EXPECT_TRUE( ResourcesEnvironment::logger().contains( LM_ERROR, c.message ) ) << ResourcesEnvironment::logger().text();
    }
}

TEST_F( EffectResourcesTest, EmitterNamesItsContainerAndEmitter )
{
    ResourceEmitter * flame = ResourceTypesEnvironment::find<ResourceEmitter>( "Flame" );
    EXPECT_STREQ( "Fire", flame->getContainerName().c_str() );
    EXPECT_STREQ( "flame", flame->getEmitterName().c_str() );
    EXPECT_TRUE( flame->getEmitterTranslateWithParticle() );
    // "-1.5 2" is read as x then y. Plain has no Position, so it gets 0, 0.
    EXPECT_EQ( -1.5f, flame->getEmitterPosition().x );
    EXPECT_EQ( 2.f, flame->getEmitterPosition().y );

    ResourceEmitter * plain = ResourceTypesEnvironment::find<ResourceEmitter>( "Plain" );
    EXPECT_FALSE( plain->getEmitterTranslateWithParticle() );
    EXPECT_EQ( 0.f, plain->getEmitterPosition().x );
    EXPECT_EQ( 0.f, plain->getEmitterPosition().y );

    // It loads nothing of its own.
    ASSERT_TRUE( plain->incrementReference() );
    EXPECT_TRUE( plain->isValid() );
    // Compiling Plain loaded no container, although it names Fire.
    EXPECT_TRUE( ResourceTypesEnvironment::calls().containers.empty() );
}
