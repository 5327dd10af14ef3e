// Frame packs written from key frames in XML, read back by the engine's own frame pack reader.

#include "Support/Resources/ResourcesEnvironment.h"

#include "vellum-write/DescriptionCompiler.h"

#include "Codecs/DataflowAEK/DataflowAEK.h"
#include "Codecs/DataflowFactory/DataflowFactory.h"

#include "Interface/File/FileServiceInterface.h"
#include "Interface/Data/MovieFramePackInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <string>

using DovalineTest::ResourcesEnvironment;
using namespace Tavik;

namespace
{
    // The pack the engine reads from the writer's file of _xml; null when either refuses it.
    MovieFramePackInterfacePtr s_read( const std::string & _xml )
    {
        std::string file;

        // The fragment is wrapped in the FramePack root here, so callers pass only its children. A
        // refusal by the writer returns null without a test failure, and the caller's ASSERT on
        // the pack reports it.
        if( ResourcesEnvironment::compileDescription( "<FramePack>" + _xml + "</FramePack>", file ) == false )
        {
            return nullptr;
        }

        // The written bytes become a file in the test pak, so the engine opens them like any other
        // file.
        ResourcesEnvironment::putFile( "frames.aek", file );

        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( ResourcesEnvironment::provider() );
        InputStreamInterfacePtr stream = fileService->openInputFile( ResourcesEnvironment::pak(), ResourcesEnvironment::cs( "frames.aek" ), false );

        // The file is removed as soon as the stream is open, so no frames.aek stays behind for the
        // next read. The load below reads from the stream already opened.
        ResourcesEnvironment::removeFile( "frames.aek" );

        // The engine's AEK dataflow parses the bytes into a data object.
        DataflowFactory<DataflowAEK> factory( ResourcesEnvironment::provider() );
        DataflowInterfacePtr dataflow = factory.createDataflow();

        DataInterfacePtr data = dataflow->create();

        // Unlike a writer refusal, a failure here is a test failure, because the writer produced a
        // file the reader cannot read.
        if( stream == nullptr || dataflow->load( data, stream ) == false )
        {
            ADD_FAILURE() << "the engine refuses the pack";

            return nullptr;
        }

        // dynamic_cast gives null when the loaded data is not a frame pack.
        return MovieFramePackInterfacePtr( dynamic_cast<MovieFramePackInterface *>(data.get()) );
    }

    // A frame that cannot be read fails the test but returns a default frame, so the calling
    // EXPECT still runs.
    MovieLayerFrame s_frame( const MovieFramePackInterfacePtr & _pack, std::uint32_t _layer, std::uint32_t _frame )
    {
        MovieLayerFrame frame;
        EXPECT_TRUE( _pack->getLayerFrame( _layer, _frame, frame ) );

        return frame;
    }
}

TEST( FramePackCompiler, KeysGoInStraightLinesAndHoldBeyondTheirEnds )
{
    MovieFramePackInterfacePtr pack = s_read(
        "<Layer Index=\"1\" Frames=\"11\" Scale=\"2 2 1\" Volume=\"0.5\">"
        "  <Key Frame=\"2\" Position=\"0 0 0\" Rotation=\"0 0 1\" Opacity=\"1\"/>"
        "  <Key Frame=\"6\" Position=\"40 -8 0\" Opacity=\"0\"/>"
        "  <Key Frame=\"10\" Position=\"0 0 0\" Rotation=\"1 0 3\"/>"
        "</Layer>" );

    ASSERT_TRUE( pack != nullptr );

    // The single mask expected below follows from the keys. No key sets the anchor point, rotation
    // y is 0 on both rotation keys, and scale and volume come from the layer alone, so those four
    // values are stored once.
    const MovieLayerFrames & layer = pack->getLayer( 1 );
    // Frames="11" gives frames 0 to 10, so the key at frame 10 is on the last frame.
    EXPECT_EQ( 11u, layer.count );
    EXPECT_FALSE( layer.immutable );
    // Values equal on every frame are stored once.
    EXPECT_EQ( MOVIE_SINGLE_ANCHOR_POINT | MOVIE_SINGLE_ROTATION_Y | MOVIE_SINGLE_SCALE | MOVIE_SINGLE_VOLUME, layer.singleMask );

    // Position is linear between keys. Frame 4 is halfway from key 2 to key 6: x = 0 + 40 × 2/4 =
    // 20 and y = -8 × 2/4 = -4. Frame 9 is three quarters from key 6 to key 10: x = 40 - 40 × 3/4
    // = 10. Frame 0, before the first key, holds that key's 0.
    EXPECT_EQ( 0.f, s_frame( pack, 1, 0 ).position.x );
    EXPECT_EQ( 20.f, s_frame( pack, 1, 4 ).position.x );
    EXPECT_EQ( -4.f, s_frame( pack, 1, 4 ).position.y );
    EXPECT_EQ( 40.f, s_frame( pack, 1, 6 ).position.x );
    EXPECT_EQ( 10.f, s_frame( pack, 1, 9 ).position.x );

    // Opacity has two keys: it holds its first before them and its last after them.
    EXPECT_EQ( 1.f, s_frame( pack, 1, 0 ).opacity );
    // Frame 4 is halfway from key 2 (opacity 1) to key 6 (opacity 0).
    EXPECT_EQ( 0.5f, s_frame( pack, 1, 4 ).opacity );
    EXPECT_EQ( 0.f, s_frame( pack, 1, 10 ).opacity );

    // The layer's own scale and volume stand on every frame: no key sets them.
    EXPECT_EQ( 1.f, s_frame( pack, 1, 0 ).rotation.z );
    EXPECT_EQ( 2.f, s_frame( pack, 1, 6 ).rotation.z );
    EXPECT_EQ( 0.5f, s_frame( pack, 1, 6 ).rotation.x );
    EXPECT_EQ( 2.f, s_frame( pack, 1, 3 ).scale.x );
    EXPECT_EQ( 0.5f, s_frame( pack, 1, 3 ).volume );
    // Opacity is 0 from frame 6 on, yet the layer is not permanently hidden.
    EXPECT_FALSE( pack->isLayerPermanentlyHide( 1 ) );
}

TEST( FramePackCompiler, ImmutableLayersGapsAndTheOtherLists )
{
    // Layers are described out of index order. The time remap, shape and polygon lists refer to
    // layers by index, and the polygon names layer 2, which no <Layer> describes.
    MovieFramePackInterfacePtr pack = s_read(
        "<Layer Index=\"4\" Frames=\"3\" Immutable=\"true\" Position=\"5 6 7\" Opacity=\"0\"/>"
        "<Layer Index=\"1\" Frames=\"2\"/>"
        "<TimeRemap Layer=\"1\" Values=\"0, 40, 80\"/>"
        "<Shape Layer=\"4\"><Frame Positions=\"0 0, 8 0, 0 8\" UVs=\"0 0, 1 0, 0 1\" Indices=\"0 1 2\"/><Frame/></Shape>"
        "<Polygon Layer=\"2\" Points=\"0 0, 120 0\"/>" );

    ASSERT_TRUE( pack != nullptr );

    // Indices 2 and 3 are there, without frames.
    EXPECT_TRUE( pack->hasLayer( 3 ) );
    EXPECT_FALSE( pack->hasLayer( 5 ) );
    EXPECT_EQ( 0u, pack->getLayer( 2 ).count );

    const MovieLayerFrames & still = pack->getLayer( 4 );
    EXPECT_TRUE( still.immutable );
    EXPECT_EQ( 3u, still.count );
    // On an immutable layer, its own attributes stand on all 3 frames. Frame 2 has position y 6
    // and the default scale z 1.
    EXPECT_EQ( 6.f, s_frame( pack, 4, 2 ).position.y );
    EXPECT_EQ( 1.f, s_frame( pack, 4, 2 ).scale.z );
    // An immutable layer whose opacity is 0 is hidden for good.
    EXPECT_TRUE( pack->isLayerPermanentlyHide( 4 ) );

    // A layer of nothing but defaults: every value once.
    EXPECT_EQ( 0xFFu, pack->getLayer( 1 ).singleMask );
    // With no attribute given, opacity defaults to 1.
    EXPECT_EQ( 1.f, s_frame( pack, 1, 1 ).opacity );

    float time = 0.f;
    // The remap is indexed by frame, so frame 2 reads the third value, 80.
    ASSERT_TRUE( pack->getLayerTimeRemap( 1, 2, time ) );
    EXPECT_EQ( 80.f, time );

    const MovieFrameShape * shape = nullptr;
    ASSERT_TRUE( pack->getLayerShape( 4, 0, shape ) );
    EXPECT_EQ( 3u, shape->vertexCount );
    EXPECT_EQ( 8.f, shape->positions[1].x );
    EXPECT_EQ( 1.f, shape->uvs[2].y );
    EXPECT_EQ( 2u, shape->indices[2] );
    ASSERT_TRUE( pack->getLayerShape( 4, 1, shape ) );
    // An empty <Frame/> keeps its place as a shape of 0 vertices.
    EXPECT_EQ( 0u, shape->vertexCount );

    const mt::vec2f * points = nullptr;
    // The reader gives the point count as one byte.
    std::uint8_t pointCount = 0;
    ASSERT_TRUE( pack->getLayerPolygon( 2, points, pointCount ) );
    EXPECT_EQ( 2u, pointCount );
    EXPECT_EQ( 120.f, points[1].x );
}

TEST( FramePackCompiler, RefusesWhatTheReaderCouldNotRead )
{
    struct Case
    {
        const char * xml;
        const char * error;
    };

    // Layer indexes start at 1, while key frames start at 0, so with Frames="2" a key at frame 2
    // is past the end. UVs must match positions one for one, and indices must name a vertex of
    // their own frame: with two positions, index 2 is out.
    const Case cases[] = {
        {"<Layer Frames=\"1\"/>", "line 1: <Layer> needs attribute 'Index'"},
        {"<Layer Index=\"0\" Frames=\"1\"/>", "<Layer> attribute 'Index': '0' is not a number from 1"},
        {"<Layer Index=\"1\" Frames=\"-1\"/>", "attribute 'Frames': '-1' is not a whole number"},
        {"<Layer Index=\"1\" Frames=\"2\"/>\n<Layer Index=\"1\" Frames=\"2\"/>", "line 2: <Layer> layer 1 is described twice"},
        {"<Layer Index=\"1\" Frames=\"2\" Colour=\"1\"/>", "<Layer> has no attribute 'Colour'"},
        {"<Layer Index=\"1\" Frames=\"2\" Position=\"1 2\"/>", "attribute 'Position': '1 2' is not 3 numbers"},
        {"<Layer Index=\"1\" Frames=\"2\" Immutable=\"maybe\"/>", "attribute 'Immutable': 'maybe' is not a bool"},
        {"<Layer Index=\"1\" Frames=\"2\">\n<Key Frame=\"2\"/></Layer>", "line 2: <Key> frame 2 is past the layer's 2 frames"},
        {"<Layer Index=\"1\" Frames=\"2\"><Key Frame=\"1\" Opacity=\"1\"/><Key Frame=\"1\" Opacity=\"0\"/></Layer>", "<Key> frame 1 sets 'Opacity' twice"},
        {"<Layer Index=\"1\" Frames=\"2\" Immutable=\"1\"><Key Frame=\"1\"/></Layer>", "<Key> an immutable layer has no keys"},
        {"<Layer Index=\"1\" Frames=\"2\"><Frame/></Layer>", "<Frame> is not a record of <Layer> (Key)"},
        {"<Movie/>", "<Movie> is not a record of <FramePack>"},
        {"<TimeRemap Layer=\"1\" Values=\"1 x\"/>", "attribute 'Values': '1 x' is not a list of numbers"},
        {"<Shape Layer=\"1\"><Frame Positions=\"0 0 1\"/></Shape>", "attribute 'Positions': '0 0 1' is not a list of number pairs"},
        {"<Shape Layer=\"1\"><Frame Positions=\"0 0, 1 1\" UVs=\"0 0\"/></Shape>", "needs as many UVs as positions, at most 32"},
        {"<Shape Layer=\"1\"><Frame Positions=\"0 0, 1 1\" UVs=\"0 0, 1 1\" Indices=\"0 2\"/></Shape>", "index 2.000000 is no vertex of the frame"},
        {"<Shape Layer=\"1\"><Frame Indices=\"0\"/></Shape>", "or indices without positions"},
        {"<Polygon Layer=\"1\" Points=\"0 0 1\"/>", "is not a list of number pairs"},
    };

    for( const Case & item : cases )
    {
        SCOPED_TRACE( item.xml );

        // A new compiler per case, so the error checked belongs to this case.
        VellumWriter::DescriptionCompiler compiler;
        std::string file;

        EXPECT_FALSE( compiler.compileFile( std::string( "<FramePack>" ) + item.xml + "</FramePack>", file ) );
        EXPECT_NE( std::string::npos, compiler.getError().find( item.error ) ) << compiler.getError();
        EXPECT_TRUE( file.empty() );
    }

    // The largest shape and polygon the reader takes, and one point more.
    std::string positions;
    std::string points;

    // 32 repeats give 32 positions, 32 UVs and 32 polygon points, the largest sizes taken. The
    // calls below add one more pair to each.
    for( int k = 0; k != 32; ++k )
    {
        positions += "0 0 ";
        points += "1 1 ";
    }

    VellumWriter::DescriptionCompiler compiler;
    std::string file;

    // The same compiler and output string serve all three calls, and getError is read after the
    // last one, so it checks the polygon's message.
    EXPECT_TRUE( compiler.compileFile( "<FramePack><Shape Layer=\"1\"><Frame Positions=\"" + positions + "\" UVs=\"" + positions + "\"/></Shape><Polygon Layer=\"1\" Points=\"" + points + "\"/></FramePack>", file ) ) << compiler.getError();
    EXPECT_FALSE( compiler.compileFile( "<FramePack><Shape Layer=\"1\"><Frame Positions=\"" + positions + "0 0\" UVs=\"" + positions + "0 0\"/></Shape></FramePack>", file ) );
    EXPECT_FALSE( compiler.compileFile( "<FramePack><Polygon Layer=\"1\" Points=\"" + points + "1 1\"/></FramePack>", file ) );
    EXPECT_NE( std::string::npos, compiler.getError().find( "has more than 32 points" ) );
}
