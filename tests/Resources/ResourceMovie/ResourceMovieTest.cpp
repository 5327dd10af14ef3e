// The movie resource: its layer records from the metadata, its frame pack while compiled, its
// validation and conversion. Records and frame packs are written by the writer tool.

#include "Support/Resources/ResourceTypesEnvironment.h"

#include "Resources/ResourceMovie/ResourceMovie.h"
#include "Resources/ResourceShape/ResourceShape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    // Wraps layer elements in a FramePack description and compiles it into the bytes of a pack
    // file; a failed compile is a non-fatal test failure, and whatever was written to file is
    // still returned.
    std::string s_frames( const std::string & _layers )
    {
        std::string file;
        EXPECT_TRUE( ResourcesEnvironment::compileDescription( "<FramePack>" + _layers + "</FramePack>", file ) );

        return file;
    }

    // _attributes is pasted raw after the Type attribute, so callers pass whole attribute text;
    // _layers is pasted raw as the element body.
    std::string s_movie( const char * _name, const char * _attributes, const std::string & _layers )
    {
        return std::string( "<ResourceMovie Name=\"" ) + _name + "\" Type=\"ResourceMovie\" " + _attributes + ">" + _layers + "</ResourceMovie>";
    }

    // Source is always the layer name plus "Source", which lets the first test check each record's
    // source; In and Out default to 0..4000, the whole span of s_timing's Duration.
    std::string s_layer( const char * _name, const char * _type, std::uint32_t _index, const char * _more = "", const char * _in = "0", const char * _out = "4000" )
    {
        return std::string( "<MovieLayer2D Name=\"" ) + _name + "\" Source=\"" + _name + "Source\" Type=\"" + _type + "\" Index=\"" + std::to_string( _index ) + "\" In=\"" + _in + "\" Out=\"" + _out + "\" " + _more + "/>";
    }

    // Timing shared by most movies: FrameDuration 40 over Duration 4000, for which the loaded
    // movie reports 99 frames, plus the pack path and codec that compile and validation read.
    const char * const s_timing = "FrameDuration=\"40\" Duration=\"4000\" KeyFramesPackPath=\"movies/m.aek\" KeyFramesPackCodec=\"aekMovie\"";

    // Every file written through put or load is remembered in files so TearDown deletes it;
    // loadLog keeps the text logged during load, before the logger is cleared.
    class ResourceMovieTest
        : public ::testing::Test
    {
    protected:
        // Resets the loaded resource types first, then removes each file, so no test sees another
        // test's resources or packs.
        void TearDown() override
        {
            ResourceTypesEnvironment::reset();

            for( const std::string & path : files )
            {
                ResourcesEnvironment::removeFile( path );
            }
        }

        void put( const std::string & _path, const std::string & _bytes )
        {
            ResourcesEnvironment::putFile( _path, _bytes );
            files.push_back( _path );
        }

        // Loads one data block of these resources; the log starts empty after it.
        void load( const std::string & _resources )
        {
            // A failed ASSERT here only returns from load, and the calling test goes on with
            // whatever was loaded.
            ASSERT_TRUE( ResourceTypesEnvironment::loadBlock( "movies.bin", "<DataBlock Name=\"Movies\">" + _resources + "</DataBlock>" ) );
            // Every test uses the same block file name, so each test loads one block holding all
            // its resources.
            files.push_back( "movies.bin" );

            // Load-time errors are copied out before the clear, so they stay checkable in loadLog
            // while logged() sees only later entries.
            loadLog = ResourcesEnvironment::logger().text();
            ResourcesEnvironment::logger().clear();
        }

        // Tests use the result without a null check, so each name asked for must be in the loaded
        // block.
        static ResourceMovie * movie( const char * _name )
        {
            return ResourceTypesEnvironment::find<ResourceMovie>( _name );
        }

        // Looks only at error-level entries made since the last clear.
        static bool logged( const std::string & _text )
        {
            return ResourcesEnvironment::logger().contains( LM_ERROR, _text );
        }

        std::vector<std::string> files;
        std::string loadLog;
    };
}

// Each of the twenty types gets index 1..20 in table order, so a record's position, ordinal and
// index can be checked against the table.
TEST_F( ResourceMovieTest, LayersTakeTheirRecordsInOrderWithTheStateOfTheirType )
{
    struct Case
    {
        const char * type;
        std::uint32_t state;
    };

    // The expected state of each type is compared as a whole value; a type listed twice with
    // different states would fail one of the two.
    const Case cases[] = {
        {"MovieSlot", 0x01}, {"MovieSceneEffect", 0x401}, {"MovieText", 0x01}, {"MovieTextCenter", 0x01},
        {"MovieNullObject", 0x01}, {"Image", 0x01}, {"SolidSprite", 0x01}, {"MovieSocketImage", 0x01},
        {"MovieSocketShape", 0x01}, {"Animation", 0x03}, {"Video", 0x03}, {"Sound", 0x13},
        {"SoundId", 0x213}, {"MovieSprite", 0x01}, {"ParticleEmitter", 0x03}, {"ParticleEmitter2", 0x03},
        {"Movie", 0x07}, {"SubMovie", 0x87}, {"MovieInternalObject", 0x01}, {"MovieEvent", 0x40},
    };

    std::string layers;
    std::uint32_t index = 1;

    for( const Case & c : cases )
    {
        // Every layer is given Parent 0, yet MovieSceneEffect is expected to come back with parent
        // 0xFFFFFFFF whatever the metadata says.
        layers += s_layer( c.type, c.type, index++, "Parent=\"0\"" );
    }

    // An image cut by shapes is drawn through a mesh; 3D records come after the 2D ones.
    layers += s_layer( "Cut", "Image", 21, "Shape=\"1\" Polygon=\"1\" TimeRemap=\"1\" PlayCount=\"3\" Stretch=\"2\" HideOnEnd=\"1\" BlendingMode=\"BlendingModeAdd\" StartInterval=\"15\"" );
    // Deep spans only 10..20 of the 4000, so its wholeMovie flag is expected false.
    layers += "<MovieLayer3D Name=\"Deep\" Source=\"DeepSource\" Type=\"MovieNullObject\" Index=\"22\" In=\"10\" Out=\"20\"/>";

    this->load( s_movie( "Cast", s_timing, layers ) );

    ResourceMovie * resource = movie( "Cast" );
    const ResourceMovie::TVectorMovieLayers & records = resource->getLayers();

    // Twenty table layers plus Cut and Deep make 22 records; the highest index given is 22, and
    // the 99 frames come from s_timing.
    ASSERT_EQ( 22u, records.size() );
    EXPECT_EQ( 22u, resource->getMaxLayerIndex() );
    EXPECT_EQ( 99u, resource->getFrameCount() );

    for( std::size_t i = 0; i != sizeof( cases ) / sizeof( cases[0] ); ++i )
    {
        SCOPED_TRACE( cases[i].type );
        EXPECT_STREQ( cases[i].type, records[i].type.c_str() );
        EXPECT_EQ( cases[i].state, records[i].state );
        // Ordinal counts 2D records from 0; Deep, the only 3D record, has ordinal 0 again, so
        // ordinals restart for 3D records.
        EXPECT_EQ( i, records[i].ordinal );
        EXPECT_EQ( i + 1, records[i].index );
        EXPECT_TRUE( records[i].wholeMovie );
        EXPECT_EQ( std::string( cases[i].type ) + "Source", records[i].source.c_str() );
        EXPECT_EQ( std::strcmp( cases[i].type, "MovieSceneEffect" ) == 0 ? 0xFFFFFFFFu : 0u, records[i].parent );
    }

    // Cut is record 20 because the twenty table layers come before it.
    const MovieLayer & cut = records[20];
    EXPECT_EQ( 0x101u, cut.state );
    EXPECT_TRUE( cut.shape && cut.polygon && cut.timeRemap && cut.hideOnEnd );
    EXPECT_EQ( 3u, cut.playCount );
    EXPECT_EQ( 2.f, cut.stretch );
    EXPECT_EQ( 15.f, cut.startInterval );
    EXPECT_STREQ( "BlendingModeAdd", cut.blendingMode.c_str() );

    const MovieLayer & deep = records[21];
    EXPECT_EQ( 0x09u, deep.state );
    EXPECT_EQ( 0u, deep.ordinal );
    EXPECT_FALSE( deep.wholeMovie );
    // Deep names no PlayCount or Stretch, so both are expected to default to 1.
    EXPECT_EQ( 1u, deep.playCount );
    EXPECT_EQ( 1.f, deep.stretch );
}

TEST_F( ResourceMovieTest, TimesAreClampedToTheMovieAndThreeDGoesDownToDescendants )
{
    // Early starts before the movie and ends after it; Child and Effect hang under Space, the 3D
    // layer at index 5; Grandchild and UnderEffect are one step further down; Orphan names an
    // index no layer has.
    std::string layers = s_layer( "Early", "MovieNullObject", 1, "", "-120", "5000" )
        + s_layer( "Child", "MovieNullObject", 2, "Parent=\"5\"" )
        + s_layer( "Grandchild", "MovieNullObject", 3, "Parent=\"2\"" )
        + s_layer( "Effect", "MovieSceneEffect", 4, "Parent=\"5\"" )
        + s_layer( "UnderEffect", "MovieNullObject", 6, "Parent=\"4\"" )
        + s_layer( "Orphan", "MovieNullObject", 7, "Parent=\"40\"" )
        + "<MovieLayer3D Name=\"Space\" Source=\"S\" Type=\"MovieNullObject\" Index=\"5\" In=\"0\" Out=\"4000\"/>"
        + "<MovieCamera3D CameraPosition=\"1 2 3\" CameraInterest=\"4 5 6\" CameraFOV=\"0.5\" CameraAspect=\"1.5\" Width=\"100\" Height=\"50\"/>"
        + "<MovieCamera3D CameraPosition=\"7 8 9\" CameraInterest=\"0 0 1\" CameraFOV=\"0.7\" CameraAspect=\"2\" Width=\"640\" Height=\"480\"/>";

    // The attribute text is built into a temporary std::string whose c_str stays valid until the
    // end of this full expression, which covers the s_movie call.
    this->load( s_movie( "Tree", (std::string( s_timing ) + " AnchorPoint=\"3 4 0\" LoopSegment=\"400 800\" Width=\"640\" Height=\"480\"").c_str(), layers ) );

    ResourceMovie * resource = movie( "Tree" );
    const ResourceMovie::TVectorMovieLayers & records = resource->getLayers();
    // Six 2D layers plus Space make seven records; the two camera elements add no records.
    ASSERT_EQ( 7u, records.size() );

    // A start before the movie becomes a later start inside the layer's own animation.
    EXPECT_EQ( 0.f, records[0].in );
    // In -120 becomes In 0 with startInterval 120; Out 5000 is cut to the movie's 4000.
    EXPECT_EQ( 120.f, records[0].startInterval );
    EXPECT_EQ( 4000.f, records[0].out );
    EXPECT_TRUE( records[0].wholeMovie );

    // Child sits directly under Space and Grandchild under Child, so both carry the 3D state.
    EXPECT_TRUE( records[1].hasState( MOVIE_LAYER_THREED ) );
    EXPECT_TRUE( records[2].hasState( MOVIE_LAYER_THREED ) );

    // The walk ends at the scene effect, whose parent is none at all; and at an unknown parent.
    EXPECT_EQ( 0xFFFFFFFFu, records[3].parent );
    EXPECT_FALSE( records[3].hasState( MOVIE_LAYER_THREED ) );
    // UnderEffect is under Effect, whose parent was dropped, and Orphan's parent 40 matches no
    // layer, so neither chain reaches Space.
    EXPECT_FALSE( records[4].hasState( MOVIE_LAYER_THREED ) );
    EXPECT_FALSE( records[5].hasState( MOVIE_LAYER_THREED ) );

    EXPECT_TRUE( resource->hasAnchorPoint() );
    EXPECT_EQ( 4.f, resource->getAnchorPoint().y );
    EXPECT_EQ( 800.f, resource->getLoopSegment().y );
    EXPECT_EQ( 640.f, resource->getSize().x );

    // The last camera record wins.
    ASSERT_TRUE( resource->hasCamera3D() );
    EXPECT_EQ( 640.f, resource->getCamera3D().width );
    EXPECT_EQ( 7.f, resource->getCamera3D().cameraPosition.x );
    EXPECT_EQ( 1.f, resource->getCamera3D().cameraInterest.z );
    EXPECT_EQ( 2.f, resource->getCamera3D().cameraAspect );
}

TEST_F( ResourceMovieTest, FrameCountComesFromDurationAndNeverWraps )
{
    struct Case
    {
        const char * attributes;
        std::uint32_t frameCount;
    };

    // The cases fit Duration/FrameDuration rounded to nearest, minus one, held at zero: 4019/40 =
    // 100.475 rounds to 100, giving 99; 4020/40 = 100.5 rounds to 101, giving 100; 19/40 rounds to
    // 0, and zero minus one stays 0. A zero or negative FrameDuration gives 0.
    const Case cases[] = {
        {"FrameDuration=\"40\" Duration=\"4000\"", 99},
        {"FrameDuration=\"40\" Duration=\"4019\"", 99},
        {"FrameDuration=\"40\" Duration=\"4020\"", 100},
        {"FrameDuration=\"40\" Duration=\"20\"", 0},
        // Shorter than half a frame: no frame step at all, not four thousand million of them.
        {"FrameDuration=\"40\" Duration=\"19\"", 0},
        {"FrameDuration=\"40\" Duration=\"0\"", 0},
        {"FrameDuration=\"0\" Duration=\"4000\"", 0},
        {"FrameDuration=\"-40\" Duration=\"4000\"", 0},
    };

    std::string resources;
    int number = 0;

    for( const Case & c : cases )
    {
        // The temporary name string lives until the end of this statement, which covers the
        // s_movie call that copies it.
        resources += s_movie( ("Timed" + std::to_string( number++ )).c_str(), c.attributes, "" );
    }

    this->load( resources );

    number = 0;

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.attributes );
        // Names are rebuilt in the same order, so case i is checked against movie Timedi.
        EXPECT_EQ( c.frameCount, movie( ("Timed" + std::to_string( number++ )).c_str() )->getFrameCount() );
    }
}

TEST_F( ResourceMovieTest, RecordsAMovieCannotBeBuiltFromLeaveItWithoutLayers )
{
    struct Case
    {
        const char * name;
        std::string layers;
        std::string message;
    };

    // Each case breaks one rule: an unknown type, index 0, an index far above any other, an index
    // used twice, a two-layer parent loop, and a layer that is its own parent.
    const Case cases[] = {
        {"Unknown", s_layer( "A", "MovieNullObject", 1 ) + s_layer( "B", "Cartoon", 2 ) + s_layer( "C", "MovieNullObject", 3 ), "ResourceMovie: 'Unknown' can't setup layer2d 'BSource' type 'Cartoon'"},
        {"Zero", s_layer( "A", "MovieNullObject", 0 ), "ResourceMovie: 'Zero' layer 'A' invalid index 0"},
        {"Huge", s_layer( "A", "MovieNullObject", 4000000000u ), "ResourceMovie: 'Huge' layer 'A' invalid index 4000000000"},
        {"Twice", s_layer( "A", "MovieNullObject", 1 ) + s_layer( "B", "MovieNullObject", 1 ), "ResourceMovie: 'Twice' layer 'B' index 1 is taken by another layer"},
        {"Circle", s_layer( "A", "MovieNullObject", 1, "Parent=\"2\"" ) + s_layer( "B", "MovieNullObject", 2, "Parent=\"1\"" ), "ResourceMovie: 'Circle' layer 'A' index 1 parent 2 leads back to itself"},
        {"Self", s_layer( "A", "MovieNullObject", 1, "Parent=\"1\"" ), "ResourceMovie: 'Self' layer 'A' index 1 parent 1 leads back to itself"},
    };

    std::string resources;

    for( const Case & c : cases )
    {
        resources += s_movie( c.name, s_timing, c.layers );
    }

    this->load( resources );

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        // The message is looked for in the load log, and the resource manager is expected to have
        // reported the load as invalid as well.
        EXPECT_NE( std::string::npos, loadLog.find( c.message ) ) << loadLog;
        EXPECT_NE( std::string::npos, loadLog.find( std::string( "ResourceManager::loadResource " ) + c.name + " type [ResourceMovie] invalid load" ) );

        // A movie whose load failed is still found by name, with no layers and a highest index of
        // 0.
        ResourceMovie * resource = movie( c.name );
        EXPECT_TRUE( resource->getLayers().empty() );
        EXPECT_EQ( 0u, resource->getMaxLayerIndex() );
        // The scalar fields stand; the frame count is worked out only for a whole record.
        EXPECT_EQ( 40.f, resource->getFrameDuration() );
        EXPECT_EQ( 0u, resource->getFrameCount() );
    }
}

TEST_F( ResourceMovieTest, LayersAndSocketShapesAreFoundByTheFirstOfTheirName )
{
    // Layer lookup goes by name; Socket appears twice, first as the 2D layer at index 3 and later
    // as a 3D layer at index 2.
    this->load( "<ResourceShape Name=\"Zone\" Type=\"ResourceShape\" Polygon=\"0 0, 10 0, 10 10\"/>"
        "<ResourceFile Name=\"Notes\" Type=\"ResourceFile\" Path=\"notes.txt\"/>"
        + s_movie( "Sockets", s_timing,
            "<MovieLayer2D Name=\"Socket\" Source=\"Zone\" Type=\"MovieSocketShape\" Index=\"3\" In=\"0\" Out=\"4000\"/>"
            "<MovieLayer2D Name=\"Paper\" Source=\"Notes\" Type=\"MovieSocketShape\" Index=\"4\" In=\"0\" Out=\"4000\"/>"
            "<MovieLayer2D Name=\"Lost\" Source=\"Nowhere\" Type=\"MovieSocketShape\" Index=\"5\" In=\"0\" Out=\"4000\"/>"
            "<MovieLayer3D Name=\"Socket\" Source=\"Notes\" Type=\"MovieSocketShape\" Index=\"2\" In=\"0\" Out=\"4000\"/>" ) );

    ResourceMovie * resource = movie( "Sockets" );

    const MovieLayer * layer = nullptr;
    ASSERT_TRUE( resource->hasMovieLayer( ResourcesEnvironment::cs( "Socket" ), &layer ) );
    // The first Socket record wins, so index 3 is expected.
    EXPECT_EQ( 3u, layer->index );
    EXPECT_FALSE( resource->hasMovieLayer( ResourcesEnvironment::cs( "Nobody" ), &layer ) );
    // A failed lookup leaves the out pointer as it was, still on the index 3 layer.
    EXPECT_EQ( 3u, layer->index );

    ResourceShape * zone = ResourceTypesEnvironment::find<ResourceShape>( "Zone" );
    EXPECT_EQ( zone, resource->getSocketShape( ResourcesEnvironment::cs( "Socket" ) ) );
    // Handing out the socket shape does not compile the shape resource.
    EXPECT_FALSE( zone->isCompile() );

    // A source that is no shape, no such source, no such layer.
    EXPECT_EQ( nullptr, resource->getSocketShape( ResourcesEnvironment::cs( "Paper" ) ) );
    EXPECT_EQ( nullptr, resource->getSocketShape( ResourcesEnvironment::cs( "Lost" ) ) );
    EXPECT_EQ( nullptr, resource->getSocketShape( ResourcesEnvironment::cs( "Nobody" ) ) );
}

TEST_F( ResourceMovieTest, CompilingLoadsTheFramePackAndReleasingDropsIt )
{
    // Layer 1 moves from x 0 at frame 0 to x 99 at frame 99; layer 3 is immutable at position 5 5
    // 0.
    this->put( "movies/m.aek", s_frames( "<Layer Index=\"1\" Frames=\"100\"><Key Frame=\"0\" Position=\"0 0 0\"/><Key Frame=\"99\" Position=\"99 0 0\"/></Layer>"
        "<Layer Index=\"3\" Frames=\"100\" Immutable=\"true\" Position=\"5 5 0\"/>" ) );

    this->load( s_movie( "Played", s_timing, s_layer( "Moving", "MovieNullObject", 1 ) + s_layer( "Still", "MovieSlot", 3 ) ) );

    ResourceMovie * resource = movie( "Played" );
    // Before compile the Still layer is not marked immutable; the flag comes from the pack once it
    // is read.
    EXPECT_FALSE( resource->getLayers()[1].immutable );
    EXPECT_TRUE( resource->isValid() );
    EXPECT_TRUE( resource->getFramePack() == nullptr );

    // Taking the first reference compiles the movie, which loads the pack.
    ASSERT_TRUE( resource->incrementReference() );

    const MovieFramePackInterfacePtr & framePack = resource->getFramePack();
    ASSERT_TRUE( framePack != nullptr );
    EXPECT_FALSE( resource->getLayers()[0].immutable );
    EXPECT_TRUE( resource->getLayers()[1].immutable );

    MovieLayerFrame frame;
    ASSERT_TRUE( framePack->getLayerFrame( 1, 50, frame ) );
    // Frame 50 of the 0..99 keys gives x 50, a straight line between the two keys; scale and
    // opacity default to 1 where the pack gives none.
    EXPECT_FLOAT_EQ( 50.f, frame.position.x );
    EXPECT_EQ( 1.f, frame.scale.y );
    EXPECT_EQ( 1.f, frame.opacity );

    // The visitor sees the pack with each layer.
    struct Visitor
        : VisitorResourceMovie
    {
        void visit( const MovieFramePackInterface * _framePack, const MovieLayer & _layer ) override
        {
            packs.push_back( _framePack );
            indices.push_back( _layer.index );
        }

        std::vector<const MovieFramePackInterface *> packs;
        std::vector<std::uint32_t> indices;
    };

    Visitor compiled;
    resource->visitResourceMovie( &compiled );
    EXPECT_EQ( (std::vector<std::uint32_t>{1, 3}), compiled.indices );
    // The visitor is handed the same pack object that getFramePack returns, and visiting a
    // compiled movie logs nothing.
    EXPECT_EQ( framePack.get(), compiled.packs[1] );
    EXPECT_TRUE( ResourcesEnvironment::logger().entries().empty() );

    // Dropping the last reference releases the movie and its pack.
    EXPECT_TRUE( resource->decrementReference() );
    EXPECT_TRUE( resource->getFramePack() == nullptr );

    Visitor released;
    resource->visitResourceMovie( &released );
    // Visiting a released movie logs an error but still calls the visitor for both layers, each
    // time with a null pack.
    EXPECT_TRUE( logged( "ResourceMovie::visitResourceMovie not compile" ) );
    EXPECT_EQ( 2u, released.indices.size() );
    EXPECT_EQ( nullptr, released.packs[0] );
}

TEST_F( ResourceMovieTest, ACompileThatCannotReadEveryLayerFails )
{
    // short.aek holds only layer 1; junk.aek is not a readable pack, and the test expects it to
    // fail to decode.
    this->put( "movies/short.aek", s_frames( "<Layer Index=\"1\" Frames=\"100\"/>" ) );
    this->put( "movies/junk.aek", "AEK1 but not really" );

    struct Case
    {
        const char * name;
        const char * attributes;
        std::string layers;
        std::vector<std::string> messages;
    };

    const Case cases[] = {
        // Validation would have refused the layer beyond the pack; the compile refuses it too,
        // for games run without validation.
        {"Beyond", "FrameDuration=\"40\" Duration=\"4000\" KeyFramesPackPath=\"movies/short.aek\" KeyFramesPackCodec=\"aekMovie\"", s_layer( "A", "MovieNullObject", 1 ) + s_layer( "B", "MovieSlot", 2 ),
            {"ResourceMovie::_compile: 'Beyond' invalid layer 2 'B' type 'MovieSlot'"}},
        {"Pathless", "FrameDuration=\"40\" Duration=\"4000\" KeyFramesPackCodec=\"aekMovie\"", "",
            {"ResourceMovie::_compile: 'Pathless' don`t have Key Frames Pack Path"}},
        {"Missing", "FrameDuration=\"40\" Duration=\"4000\" KeyFramesPackPath=\"movies/none.aek\" KeyFramesPackCodec=\"aekMovie\"", "",
            {"ResourceMovie::compileData_: 'Missing' don`t open Frames Pack 'movies/none.aek'", "ResourceMovie::_compile: 'Missing' can` t get frame pack 'movies/none.aek'"}},
        {"Junk", "FrameDuration=\"40\" Duration=\"4000\" KeyFramesPackPath=\"movies/junk.aek\" KeyFramesPackCodec=\"aekMovie\"", "",
            {"ResourceMovie::compileData_: 'Junk' can` t dataflow 'aekMovie' from 'movies/junk.aek'"}},
        // Frames of no length would hold the playback on one frame for ever.
        {"Timeless", "FrameDuration=\"0\" Duration=\"4000\" KeyFramesPackPath=\"movies/short.aek\" KeyFramesPackCodec=\"aekMovie\"", "",
            {"ResourceMovie::_compile: 'Timeless' invalid frame duration 0.000000"}},
        {"Backwards", "FrameDuration=\"-40\" Duration=\"4000\" KeyFramesPackPath=\"movies/short.aek\" KeyFramesPackCodec=\"aekMovie\"", "",
            {"ResourceMovie::_compile: 'Backwards' invalid frame duration -40.000000"}},
    };

    std::string resources;

    for( const Case & c : cases )
    {
        resources += s_movie( c.name, c.attributes, c.layers );
    }

    this->load( resources );

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );

        ResourceMovie * resource = movie( c.name );
        // A failed compile leaves no reference, no compiled state and no pack, whatever the cause.
        EXPECT_FALSE( resource->incrementReference() );
        EXPECT_EQ( 0u, resource->countReference() );
        EXPECT_FALSE( resource->isCompile() );
        EXPECT_TRUE( resource->getFramePack() == nullptr );

        for( const std::string & message : c.messages )
        {
            EXPECT_TRUE( logged( message ) ) << message;
        }
    }
}

TEST_F( ResourceMovieTest, ValidationChecksTimingSizeFileAndEveryLayer )
{
    // Layer 2 is immutable with opacity 0 and layer 3 has opacity 0, so anything placed at 2 or 3
    // is never seen.
    this->put( "movies/v.aek", s_frames( "<Layer Index=\"1\" Frames=\"100\"/>"
        "<Layer Index=\"2\" Frames=\"100\" Immutable=\"true\" Opacity=\"0\"/>"
        "<Layer Index=\"3\" Frames=\"100\" Opacity=\"0\"/>" ) );

    struct Case
    {
        const char * name;
        std::string attributes;
        std::string layers;
        bool valid;
        const char * message;
    };

    const std::string path = " KeyFramesPackPath=\"movies/v.aek\" KeyFramesPackCodec=\"aekMovie\"";

    const std::string fast = "FrameDuration=\"40\" Duration=\"4000\"" + path;
    // Height 100 keeps the height inside the limit, so only the width decides the size cases.
    const std::string limit = "FrameDuration=\"40\" Duration=\"4000\" Height=\"100\"" + path;

    // Good is valid although both of its images sit at hidden pack layers; Tiny shows that a
    // positive but very small frame duration is refused under the same message as a negative one.
    const Case cases[] = {
        {"Good", fast, s_layer( "A", "MovieText", 1 ) + s_layer( "Shown", "Image", 2 ) + s_layer( "Hidden", "Image", 3 ), true, nullptr},
        {"Empty", fast, "", true, nullptr},
        {"Tiny", "FrameDuration=\"0.000005\" Duration=\"4000\"" + path, "", false, "ResourceMovie::_isValid: 'Tiny'm_frameDuration == 0.f"},
        {"Negative", "FrameDuration=\"-40\" Duration=\"4000\"" + path, "", false, "ResourceMovie::_isValid: 'Negative'm_frameDuration == 0.f"},
        {"Wide", limit + " Width=\"16384.4\"", "", true, nullptr},
        {"Wider", limit + " Width=\"16384.5\"", "", false, "ResourceMovie::isValid Wider invalid limit 16384:16384 size 16385:100"},
        {"Enormous", limit + " Width=\"1e30\"", "", false, "ResourceMovie::isValid Enormous invalid limit 16384:16384 size 2147483647:100"},
        {"Pathless", "FrameDuration=\"40\" Duration=\"4000\"", "", false, "ResourceMovie::isValid: 'Pathless' don`t have Key Frames Pack Path"},
        {"Missing", "FrameDuration=\"40\" Duration=\"4000\" KeyFramesPackPath=\"movies/none.aek\" KeyFramesPackCodec=\"aekMovie\"", "", false, "ResourceMovie::isValid: 'Missing' invalid open file 'movies/none.aek'"},
        {"Beyond", fast, s_layer( "A", "MovieNullObject", 1 ) + s_layer( "B", "MovieSlot", 7 ), false, "ResourceMovie::isValid: 'Beyond' invalid layer 7 'B' type 'MovieSlot'"},
        // A text that is never seen is a fault; an image may be.
        {"Unseen", fast, s_layer( "Text", "MovieText", 2 ), false, "ResourceMovie::isValid: 'Unseen' invalid layer '2':'Text' type 'MovieText' permanently hide"},
        {"Slotless", fast, s_layer( "Slot", "MovieSlot", 2 ), false, "ResourceMovie::isValid: 'Slotless' invalid layer '2':'Slot' type 'MovieSlot' permanently hide"},
    };

    std::string resources;

    for( const Case & c : cases )
    {
        resources += s_movie( c.name, c.attributes.c_str(), c.layers );
    }

    this->load( resources );

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        // The logger is cleared per case so logged() sees only this validation's messages.
        ResourcesEnvironment::logger().clear();

        ResourceMovie * resource = movie( c.name );
        EXPECT_EQ( c.valid, resource->isValid() );
        // Validation reads the pack without leaving the movie compiled.
        EXPECT_FALSE( resource->isCompile() );

        if( c.message != nullptr )
        {
            EXPECT_TRUE( logged( c.message ) ) << ResourcesEnvironment::logger().text();
        }
    }
}

TEST_F( ResourceMovieTest, ConversionNamesTheSourceOfThePack )
{
    this->load( s_movie( "Converted", "FrameDuration=\"40\" Duration=\"400\" KeyFramesPackPath=\"movies/intro.aek\" KeyFramesPackConverter=\"otherConverter\"", "" )
        + s_movie( "Short", "FrameDuration=\"40\" Duration=\"400\" KeyFramesPackPath=\"ab\"", "" )
        + s_movie( "Coded", "FrameDuration=\"40\" Duration=\"400\" KeyFramesPackPath=\"movies/intro.aek\" KeyFramesPackCodec=\"aekMovie\"", "" )
        + s_movie( "Nothing", "FrameDuration=\"40\" Duration=\"400\"", "" ) );

    // Without a codec the one movie converter is used, whatever the record names.
    ResourceMovie * converted = movie( "Converted" );
    // The converter recorded in the metadata is not used; the movie reports xmlToAekMovie.
    EXPECT_STREQ( "xmlToAekMovie", converted->getConverterType().c_str() );
    EXPECT_FALSE( converted->convert() );
    // The source named in the message swaps the .aek ending of the pack path for .xml.
    EXPECT_TRUE( logged( "ResourceMovie::_convert: 'Converted' can't convert 'movies/intro.xml':'xmlToAekMovie'" ) );

    EXPECT_FALSE( movie( "Short" )->convert() );
    // A path of two characters is named as it stands, with no ending swapped.
    EXPECT_TRUE( logged( "ResourceMovie::_convert: 'Short' can't convert 'ab':'xmlToAekMovie'" ) );

    ResourceMovie * coded = movie( "Coded" );
    // With a codec there is no converter, and convert succeeds without touching any file.
    EXPECT_EQ( 0u, coded->getConverterType().size() );
    EXPECT_TRUE( coded->convert() );
    EXPECT_STREQ( "aekMovie", coded->getCodecType().c_str() );

    // A movie with no pack path and no codec cannot be converted.
    EXPECT_FALSE( movie( "Nothing" )->convert() );
}
