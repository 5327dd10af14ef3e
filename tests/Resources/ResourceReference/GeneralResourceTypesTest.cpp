// The general group's registration, every type of it loaded from a zip pak and compiled and
// released with exact counts, and the typed visits.

#include "Support/Resources/ResourceTypesEnvironment.h"

#include "Support/Codecs/ZipPakWriter.h"

#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"
#include "Resources/ResourceHIT/ResourceHIT.h"
#include "Resources/ResourceSound/ResourceSound.h"
#include "Resources/ResourceVideo/ResourceVideo.h"
#include "Resources/ResourceVisitor/ResourceVisitor.h"
#include "Resources/ResourceWindow/ResourceWindow.h"

#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <map>

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    tessel::const_string cs( const char * _text )
    {
        // Forwards to the environment's helper so names can be written as plain text.
        return ResourcesEnvironment::cs( _text );
    }

    // One resource of every type of the group, with the files each needs, in a zip pak.
    const char * const s_block =
        "<DataBlock Name=\"All\">"
        "<ResourceImageDefault Name=\"Part\" Type=\"CountedImage\" Path=\"ui/part.png\"/>"
        "<ResourceEmitterContainer Name=\"Fire\" Type=\"ResourceEmitterContainer\" Path=\"fx/fire.ptc\" Folder=\"fx\"/>"
        "<ResourceEmitter Name=\"Flame\" Type=\"ResourceEmitter\" Container=\"Fire\" Emitter=\"flame\" EmitterTranslateWithParticle=\"true\"/>"
        "<ResourceParticle Name=\"Sparks\" Type=\"ResourceParticle\" Path=\"fx/fire.ptc\" AtlasCount=\"1\"><Atlas Index=\"0\" ResourceName=\"Part\"/></ResourceParticle>"
        "<ResourceShape Name=\"Zone\" Type=\"ResourceShape\" Polygon=\"0 0, 1 0, 1 1\"/>"
        "<ResourceModel3D Name=\"Hero\" Type=\"ResourceModel3D\" Path=\"models/hero.mdl\" Codec=\"testModel\" Image=\"Part\"/>"
        "<ResourceSound Name=\"Click\" Type=\"ResourceSound\" Path=\"sounds/click.snd\" Codec=\"testSound\"/>"
        "<ResourceVideo Name=\"Intro\" Type=\"ResourceVideo\" Path=\"videos/intro.vid\" Codec=\"testVideo\"/>"
        "<ResourceHIT Name=\"Mask\" Type=\"ResourceHIT\" Path=\"masks/mask.hit\" Codec=\"hitPick\"/>"
        "<ResourceWindow Name=\"Frame\" Type=\"ResourceWindow\" LeftTop=\"Part\" Top=\"Part\" RightTop=\"Part\" Right=\"Part\" RightBottom=\"Part\" Bottom=\"Part\" LeftBottom=\"Part\" Left=\"Part\""
        " LeftTopOffset=\"0 0\" TopOffset=\"0 0\" RightTopOffset=\"0 0\" RightOffset=\"0 0\" RightBottomOffset=\"0 0\" BottomOffset=\"0 0\" LeftBottomOffset=\"0 0\" LeftOffset=\"0 0\"/>"
        "<ResourceFile Name=\"Notes\" Type=\"ResourceFile\" Path=\"texts/notes.txt\"/>"
        "<ResourceInternalObject Name=\"Hook\" Type=\"ResourceInternalObject\" InternalName=\"hook\" InternalGroup=\"Scripts\"/>"
        "</DataBlock>";

    // Each entry pairs a resource name in s_block with its expected type; Part, the CountedImage
    // the others use, is left out, so the loops check eleven of the block's twelve resources.
    const char * const s_types[][2] = {
        {"Fire", "ResourceEmitterContainer"}, {"Flame", "ResourceEmitter"}, {"Sparks", "ResourceParticle"},
        {"Zone", "ResourceShape"}, {"Hero", "ResourceModel3D"}, {"Click", "ResourceSound"}, {"Intro", "ResourceVideo"},
        {"Mask", "ResourceHIT"}, {"Frame", "ResourceWindow"}, {"Notes", "ResourceFile"}, {"Hook", "ResourceInternalObject"},
    };

    // Fixture that builds the zip pak from s_block and its files, loads the data block from it
    // before each test, and resets the resource types after.
    class GeneralResourceTypesTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            std::string block;
            // The XML description is compiled into the binary block the pak stores as
            // data/all.bin.
            ASSERT_TRUE( ResourcesEnvironment::compileDescription( s_block, block ) );

            ZipPakWriter writer;
            // Each file a record in s_block names is added under that path, plus fx/a.tim, which
            // the effect file lists.
            writer.add( "data/all.bin", block, 8 );
            writer.add( "ui/part.png", "IMAGE", 0 );
            writer.add( "fx/fire.ptc", ResourceTypesEnvironment::effectFile( {"a.tim"}, true ), 8 );
            writer.add( "fx/a.tim", "IMAGE", 0 );
            writer.add( "models/hero.mdl", "MODEL", 0 );
            writer.add( "sounds/click.snd", "SOUND 100", 0 );
            writer.add( "videos/intro.vid", "VIDEO 25", 0 );
            writer.add( "masks/mask.hit", ResourceTypesEnvironment::hitFile( 2, 1, 1, std::string( "\x00\xFF", 2 ) ), 8 );
            writer.add( "texts/notes.txt", "notes", 0 );

            // The zip is mounted under "Zipped" only by the first test to run; later tests reuse
            // that mount and only load the data block again.
            static bool mounted = false;
            if( mounted == false )
            {
                mounted = true;
                ASSERT_TRUE( ResourcesEnvironment::mountZip( "Zipped", writer.build() ) );
            }

            // Loading the block from the mounted pak registers its twelve resources, all in group
            // All under category Zipped, as the first test checks.
            ASSERT_TRUE( ResourceTypesEnvironment::service()->loadResource( cs( "Zipped" ), cs( "data/all.bin" ) ) );

            // Calls and log lines made while loading are cleared, so each test sees only what it
            // causes.
            ResourceTypesEnvironment::calls().clear();
            ResourcesEnvironment::logger().clear();
        }

        void TearDown() override
        {
            ResourceTypesEnvironment::reset();
        }
    };

    // Counts generic visits by resource name; a resource visited twice would show 2.
    class NameVisitor
        : public ResourceVisitor
    {
    public:
        void visit( ResourceReference * _resource ) override
        {
            ++seen[_resource->getName().c_str()];
        }

        std::map<std::string, int> seen;
    };

    // Overrides four typed visits, each recording one detail; any other type falls back to
    // NameVisitor's generic visit, which these four never reach.
    class TypedVisitor
        : public NameVisitor
    {
    public:
        void visitEmitterContainer( ResourceEmitterContainer * _resource ) override
        {
            typed.push_back( std::string( "container " ) + _resource->getFilePath().c_str() );
        }

        void visitSound( ResourceSound * _resource ) override
        {
            typed.push_back( std::string( "sound " ) + _resource->getCodecType().c_str() );
        }

        void visitWindow( ResourceWindow * _resource ) override
        {
            typed.push_back( std::string( "window " ) + _resource->getElementImageName( ResourceWindow_Left ).c_str() );
        }

        void visitVideo( ResourceVideo * _resource ) override
        {
            typed.push_back( std::string( "video " ) + _resource->getFilePath().c_str() );
        }

        std::vector<std::string> typed;
    };
}

// For each listed type, the prototype is registered under the resource category and the loaded
// resource carries that type, the pak and the group.
TEST_F( GeneralResourceTypesTest, EveryTypeIsRegisteredWithItsOwnGenerator )
{
    PrototypeServiceInterface * prototypes = ResourcesEnvironment::prototypes();
    // The category is taken from the kernel's Consts service rather than spelled out.
    const tessel::const_string & category = Helper::getService<Consts>( ResourcesEnvironment::provider() )->c_Resource;

    for( const auto & type : s_types )
    {
        SCOPED_TRACE( type[1] );
        PrototypeGeneratorInterfacePtr generator;
        EXPECT_TRUE( prototypes->hasPrototype( category, cs( type[1] ), generator ) );

        ResourceReference * resource = ResourceTypesEnvironment::service()->getResourceReference( cs( type[0] ) );
        ASSERT_NE( nullptr, resource );
        EXPECT_STREQ( type[1], resource->getType().c_str() );
        EXPECT_STREQ( "Zipped", resource->getCategory().c_str() );
        EXPECT_STREQ( "All", resource->getGroup().c_str() );
        ASSERT_TRUE( generator != nullptr );
        // Each listed type has exactly one resource in the block, so its generator has one live
        // object.
        EXPECT_EQ( 1u, generator->count() );
    }
}

TEST_F( GeneralResourceTypesTest, EveryTypeCompilesFromAZipPakAndReleases )
{
    ResourceServiceInterface * service = ResourceTypesEnvironment::service();
    // Part is tracked through the loop to see which resources take and give back references on the
    // image.
    CountedImage * part = ResourceTypesEnvironment::find<CountedImage>( "Part" );

    for( const auto & type : s_types )
    {
        SCOPED_TRACE( type[0] );

        ResourceReference * resource = service->getResource( cs( type[0] ) );
        ASSERT_NE( nullptr, resource ) << ResourcesEnvironment::logger().text();
        EXPECT_TRUE( resource->isCompile() );
        EXPECT_EQ( 1u, resource->countReference() );
        // Expected image count: Frame names Part in all eight element slots, so 8; otherwise 1 if
        // the resource compiled the image, as Sparks through its atlas and Hero through its Image
        // do, else 0.
        EXPECT_EQ( std::string( type[0] ) == "Frame" ? 8u : (part->isCompile() == true ? 1u : 0u), part->countReference() );
        EXPECT_TRUE( service->validResource( cs( type[0] ) ) ) << ResourcesEnvironment::logger().text();

        // Giving the only reference back uncompiles the resource and returns true; a further
        // decrement at zero returns false.
        EXPECT_TRUE( resource->decrementReference() );
        EXPECT_FALSE( resource->isCompile() );
        EXPECT_EQ( 0u, resource->countReference() );
        EXPECT_FALSE( resource->decrementReference() );

        // Whatever held the image gave it back.
        EXPECT_EQ( 0u, part->countReference() );
    }

    // The particle, the model and the window (eight parts, one image) each compiled the image
    // with their first reference and released it with their last.
    EXPECT_EQ( 3u, part->compiles );
    EXPECT_EQ( 3u, part->releases );

    // Every file was read from the pak's own group: the particle's container by its compile and
    // its validation; the sound by its validation, once, its buffer made from that decoder.
    EXPECT_EQ( (std::vector<std::string>{"Zipped:fx/a.tim:testImage"}), ResourceTypesEnvironment::calls().textures );
    EXPECT_EQ( (std::vector<std::string>{"Zipped:fx/fire.ptc", "Zipped:fx/fire.ptc"}), ResourceTypesEnvironment::calls().containers2 );
    EXPECT_TRUE( ResourceTypesEnvironment::calls().soundBuffers.empty() );
    // The sound's validation made one non-stream buffer, reading 100 from its file.
    EXPECT_EQ( (std::vector<std::string>{"100:static"}), ResourceTypesEnvironment::calls().systemBuffers );

    // getResource compiles Mask again and adds a reference, which the decrement below gives back.
    ResourceHIT * mask = static_cast<ResourceHIT *>(service->getResource( cs( "Mask" ) ));
    // Of the two points at height 0.5, the one at x 0.5 misses and the one at x 1.5 hits.
    EXPECT_FALSE( mask->testPoint( mt::vec2f( 0.5f, 0.5f ), 0.f ) );
    EXPECT_TRUE( mask->testPoint( mt::vec2f( 1.5f, 0.5f ), 0.f ) );
    EXPECT_TRUE( mask->decrementReference() );

    // Nothing was logged by any compile, release or validation, and a full validation of all
    // resources still passes.
    EXPECT_EQ( "", ResourcesEnvironment::logger().text() );
    EXPECT_TRUE( service->validationResources() );
}

TEST_F( GeneralResourceTypesTest, TypedVisitsDefaultToTheGenericVisit )
{
    // A visitor of the generic visit alone sees every resource once, whatever its type.
    NameVisitor names;
    // Twelve names, Part included, each seen exactly once.
    ResourceTypesEnvironment::service()->visitResources( &names );
    EXPECT_EQ( 12u, names.seen.size() );
    for( const auto & seen : names.seen )
    {
        EXPECT_EQ( 1, seen.second ) << seen.first;
    }

    // The sound, video, window and emitter container come through their own visits, once each.
    TypedVisitor typed;
    // Only group All of pak Zipped is visited; the typed visits arrive in the block's order.
    ResourceTypesEnvironment::service()->visitGroupResources( cs( "Zipped" ), cs( "All" ), &typed );
    EXPECT_EQ( (std::vector<std::string>{"container fx/fire.ptc", "sound testSound", "video videos/intro.vid", "window Part"}), typed.typed );
    // The four typed resources skip the generic visit, leaving twelve minus four, eight, names
    // counted; Click is one of those missing.
    EXPECT_EQ( 8u, typed.seen.size() );
    EXPECT_EQ( 0u, typed.seen.count( "Click" ) );
    // Mask, whose type has no typed override here, still lands in the generic visit once.
    EXPECT_EQ( 1, typed.seen["Mask"] );
}
