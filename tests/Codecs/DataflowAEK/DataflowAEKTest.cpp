/*
 * Checks the AEK dataflow, which loads a movie frame pack. It covers per-layer frame arrays,
 * immutable layers, interpolation that turns rotations the short way, and lookups of time remaps,
 * frame shapes and polygons. It also covers the refusal of damaged or oversized input. Payloads
 * are built with writer helpers, wrapped into a file by movieFramePackFile, loaded through a fresh
 * dataflow per test, and read back through the pack's queries. s_frame gives every float of every
 * frame a distinct value, so a misplaced component shows up as a wrong number.
 */
#include "Support/TestServices.h"
#include "Codecs/DataflowAEK/DataflowAEK.h"
#include "Codecs/DataflowFactory/DataflowFactory.h"

#include "Interface/Data/MovieFramePackInterface.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/MovieFramePackWriter.h"
#include "Support/Codecs/TestInputStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    const float s_pi = 3.1415927f;

    // Frame f of a test layer: every float differs by component and by frame.
    AekFrame s_frame( std::uint32_t _f )
    {
        AekFrame frame;

        for( std::size_t k = 0; k != frame.size(); ++k )
        {
            // Component k of frame f is (10k + f) / 2: k 1 and f 2 give 6. Each component grows by
            // 0.5 per frame.
            frame[k] = static_cast<float>(k * 10 + _f) * 0.5f;
        }

        return frame;
    }

    std::vector<AekFrame> s_frames( std::uint32_t _count )
    {
        std::vector<AekFrame> frames;

        for( std::uint32_t f = 0; f != _count; ++f )
        {
            frames.push_back( s_frame( f ) );
        }

        return frames;
    }

    // A layer whose only varying component is rotation z, going through _rotations.
    std::string s_rotationLayer( const std::vector<float> & _rotations )
    {
        std::vector<AekFrame> frames;

        for( float rotation : _rotations )
        {
            AekFrame frame = s_frame( 0 );
            // Index 8 is rotation z in the order s_toAek uses.
            frame[8] = rotation;
            frames.push_back( frame );
        }

        // 0xFF with only the rotation-z bit cleared leaves rotation z as the layer's varying
        // component.
        return aekLayer( frames, 0xFF & ~MOVIE_SINGLE_ROTATION_Z );
    }

    // Keeps the writer's float order: anchor point 0-2, position 3-5, rotation 6-8, scale 9-11,
    // opacity 12, volume 13.
    AekFrame s_toAek( const MovieLayerFrame & _frame )
    {
        return AekFrame{_frame.anchorPoint.x, _frame.anchorPoint.y, _frame.anchorPoint.z
            , _frame.position.x, _frame.position.y, _frame.position.z
            , _frame.rotation.x, _frame.rotation.y, _frame.rotation.z
            , _frame.scale.x, _frame.scale.y, _frame.scale.z
            , _frame.opacity, _frame.volume};
    }

    class DataflowAEKTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();

            DataflowFactory<DataflowAEK> factory( CodecsEnvironment::provider() );
            // The factory is local, but the dataflow it makes is held by the fixture and outlives
            // it.
            dataflow = factory.createDataflow();
            ASSERT_NE( dataflow, nullptr );
        }

        MovieFramePackInterfacePtr loadFile( const std::string & _file, bool & _loaded )
        {
            DataInterfacePtr data = dataflow->create();
            _loaded = dataflow->load( data, testStream( _file ) );

            // The data is returned even when loading failed, so callers must check _loaded.
            return MovieFramePackInterfacePtr( static_cast<MovieFramePackInterface *>(data.get()) );
        }

        MovieFramePackInterfacePtr load( const AekPayload & _payload )
        {
            bool loaded = false;
            // Layers are read back only after a successful load.
            MovieFramePackInterfacePtr pack = this->loadFile( movieFramePackFile( _payload.bytes() ), loaded );

            EXPECT_TRUE( loaded );

            return pack;
        }

        DataflowInterfacePtr dataflow;
    };
}

TEST_F( DataflowAEKTest, LayersReadBackAsWritten )
{
    // Sixteen zero bytes: no layers, time remaps, shapes or polygons.
    EXPECT_EQ( AekPayload().bytes(), std::string( 16, '\0' ) );

    MovieFramePackInterfacePtr empty = this->load( AekPayload() );
    EXPECT_FALSE( empty->hasLayer( 0 ) );
    EXPECT_FALSE( empty->hasLayer( 1 ) );

    AekPayload payload;
    payload.layers = {
        aekLayer( s_frames( 3 ), 0 ),
        aekLayer( s_frames( 3 ), MOVIE_SINGLE_POSITION | MOVIE_SINGLE_ROTATION_Y | MOVIE_SINGLE_VOLUME ),
        aekLayer( s_frames( 2 ), 0, 2 ),
        aekImmutableLayer( 10, s_frame( 7 ) ),
        aekEmptyLayer( 0 ),
    };

    MovieFramePackInterfacePtr pack = this->load( payload );

    // Five layers were written; they are numbered 1 to 5.
    EXPECT_TRUE( pack->hasLayer( 5 ) );
    EXPECT_FALSE( pack->hasLayer( 6 ) );

    // Every frame of the per-frame layers; a marker of 2 reads as per-frame data too.
    for( std::uint32_t layer : {1u, 3u} )
    {
        for( std::uint32_t f = 0; f != pack->getLayer( layer ).count; ++f )
        {
            MovieLayerFrame frame;
            ASSERT_TRUE( pack->getLayerFrame( layer, f, frame ) );
            EXPECT_EQ( s_toAek( frame ), s_frame( f ) ) << "layer " << layer << " frame " << f;
        }
    }

    // Single components keep frame 0's value and no array.
    const MovieLayerFrames & mixed = pack->getLayer( 2 );
    EXPECT_EQ( mixed.singleMask, 0x8Au );
    EXPECT_EQ( mixed.positions, nullptr );
    EXPECT_EQ( mixed.rotationsY, nullptr );
    EXPECT_EQ( mixed.volumes, nullptr );
    EXPECT_NE( mixed.anchorPoints, nullptr );
    EXPECT_FALSE( mixed.immutable );

    MovieLayerFrame frame;
    ASSERT_TRUE( pack->getLayerFrame( 2, 2, frame ) );
    AekFrame expected = s_frame( 2 );
    const AekFrame first = s_frame( 0 );
    for( int k : {3, 4, 5, 7, 13} )
    {
        // Positions (3 to 5), rotation y (7) and volume (13) are the components flagged single, so
        // they keep frame 0's values while the rest come from frame 2.
        expected[k] = first[k];
    }
    EXPECT_EQ( s_toAek( frame ), expected );

    // An immutable layer of 10 frames: frames 0 to 9, interpolation from frames 0 to 8.
    const MovieLayerFrames & immutable = pack->getLayer( 4 );
    EXPECT_TRUE( immutable.immutable );
    EXPECT_EQ( immutable.count, 10u );
    EXPECT_EQ( immutable.singleMask, 0u );
    EXPECT_EQ( immutable.anchorPoints, nullptr );

    for( std::uint32_t f = 0; f != 10; ++f )
    {
        ASSERT_TRUE( pack->getLayerFrame( 4, f, frame ) );
        EXPECT_EQ( s_toAek( frame ), s_frame( 7 ) );

        // Interpolation needs the following frame, so it fails only at the last frame, 9.
        EXPECT_EQ( pack->getLayerFrameInterpolate( 4, f, 0.5f, frame ), f != 9 ) << f;
    }
    // Frame 10 equals the count, one past the last frame.
    EXPECT_FALSE( pack->getLayerFrame( 4, 10, frame ) );

    // Out of range: layer 0, a missing layer, the frame count, the last frame for interpolation.
    EXPECT_FALSE( pack->getLayerFrame( 0, 0, frame ) );
    EXPECT_FALSE( pack->getLayerFrame( 6, 0, frame ) );
    EXPECT_FALSE( pack->getLayerFrame( 1, 3, frame ) );
    // Layer 5 is an empty layer with no frames.
    EXPECT_FALSE( pack->getLayerFrame( 5, 0, frame ) );
    // Layer 1 has 3 frames, so frame 2 has no frame after it.
    EXPECT_FALSE( pack->getLayerFrameInterpolate( 1, 2, 0.5f, frame ) );
    // 0xFFFFFFFF plus one wraps to 0 in 32 bits; the call must still fail.
    EXPECT_FALSE( pack->getLayerFrameInterpolate( 1, 0xFFFFFFFF, 0.5f, frame ) );
    EXPECT_FALSE( pack->getLayerFrameInterpolate( 5, 0xFFFFFFFF, 0.5f, frame ) );
    EXPECT_FALSE( pack->getLayerFrameInterpolate( 6, 0, 0.5f, frame ) );

    // A layer that does not exist reads as an empty record.
    EXPECT_EQ( pack->getLayer( 0 ).count, 0u );
    EXPECT_EQ( pack->getLayer( 99 ).count, 0u );
    EXPECT_EQ( pack->getLayer( 99 ).anchorPoints, nullptr );
}

TEST_F( DataflowAEKTest, InterpolationTurnsRotationsTheShortWay )
{
    struct Case
    {
        const char * name;
        float from;
        float to;
        float t;
        float expected;
    };

    // Forward through 2 pi: from 6.1 to 0.1 the short way is 0.1 + 2 pi - 6.1 = 0.2832, so t 0.5
    // gives 6.1 + 0.1416 = 6.2416, left above 2 pi. Backward through 0 gives 0.1 - 0.1416 =
    // -0.0416. From 7 to 7, both ends are first brought below 2 pi. A t of 2 carries 1 to 2 on to
    // 3.
    const Case cases[] = {
        {"forward through 2 pi", 6.1f, 0.1f, 0.5f, 6.2415929f},
        {"backward through 0", 0.1f, 6.1f, 0.5f, -0.0415929f},
        {"minus pi / 2 read as 3 pi / 2", -s_pi / 2.f, 3.f * s_pi / 2.f, 0.f, 4.712389f},
        {"above 2 pi wrapped", 7.f, 7.f, 0.5f, 7.f - 6.2831855f},
        {"0 to pi the plain way", 0.f, s_pi, 0.25f, s_pi / 4.f},
        {"pi to 0 the plain way", s_pi, 0.f, 0.25f, 3.f * s_pi / 4.f},
        {"t is not clamped", 1.f, 2.f, 2.f, 3.f},
    };

    AekPayload payload;

    for( const Case & c : cases )
    {
        // Case i becomes layer i + 1 with two frames.
        payload.layers.push_back( s_rotationLayer( {c.from, c.to} ) );
    }

    MovieFramePackInterfacePtr pack = this->load( payload );

    for( std::uint32_t i = 0; i != std::size( cases ); ++i )
    {
        SCOPED_TRACE( cases[i].name );

        MovieLayerFrame frame;
        ASSERT_TRUE( pack->getLayerFrameInterpolate( i + 1, 0, cases[i].t, frame ) );
        // The tolerance absorbs float rounding in the wrap by 2 pi.
        EXPECT_NEAR( frame.rotation.z, cases[i].expected, 2e-6f );

        // The single components stay as stored.
        EXPECT_EQ( frame.rotation.x, s_frame( 0 )[6] );
        EXPECT_EQ( frame.opacity, s_frame( 0 )[12] );
    }

    // The other components go in a straight line, t unclamped as well.
    AekPayload straight;
    // All three rotations are single, so only straight-line components vary across the two frames.
    straight.layers = {aekLayer( {s_frame( 0 ), s_frame( 4 )}, MOVIE_SINGLE_ROTATION_X | MOVIE_SINGLE_ROTATION_Y | MOVIE_SINGLE_ROTATION_Z )};
    MovieFramePackInterfacePtr line = this->load( straight );

    for( float t : {0.f, 0.25f, 1.f, 1.5f} )
    {
        MovieLayerFrame frame;
        ASSERT_TRUE( line->getLayerFrameInterpolate( 1, 0, t, frame ) );

        // Each float of s_frame grows by 0.5 a frame, so by 2 over four frames.
        const AekFrame got = s_toAek( frame );
        for( int k : {0, 4, 9, 11, 12, 13} )
        {
            // Example: float 0 starts at 0 and at t 1.5 reads 3.
            EXPECT_FLOAT_EQ( got[k], s_frame( 0 )[k] + 2.f * t ) << "t " << t << " float " << k;
        }
    }
}

TEST_F( DataflowAEKTest, PermanentlyHiddenOnlyWhenOpacityIsStoredOnceAsZero )
{
    AekFrame zero = s_frame( 0 );
    zero[12] = 0.f;
    AekFrame half = s_frame( 0 );
    half[12] = 0.5f;
    AekFrame other = s_frame( 1 );
    other[12] = 0.f;

    AekPayload payload;
    payload.layers = {
        aekLayer( {zero, other}, MOVIE_SINGLE_OPACITY ),
        aekLayer( {half, other}, MOVIE_SINGLE_OPACITY ),
        aekLayer( {zero, other}, 0 ),
        aekImmutableLayer( 3, zero ),
        aekImmutableLayer( 3, half ),
        aekEmptyLayer( 1 ),
        aekEmptyLayer( 0 ),
        aekLayer( {zero}, MOVIE_SINGLE_OPACITY, 2 ),
    };

    MovieFramePackInterfacePtr pack = this->load( payload );

    // Hidden when opacity is flagged single as 0 (layers 1 and 8) or stored once by an immutable
    // layer as 0 (layer 4), and for the empty layer with immutable byte 1 (layer 6). Per-frame
    // zero opacity (layer 3), half opacity (layers 2 and 5) and the non-immutable empty layer
    // (layer 7) are not hidden.
    const bool hidden[] = {true, false, false, true, false, true, false, true};

    for( std::uint32_t i = 0; i != std::size( hidden ); ++i )
    {
        EXPECT_EQ( pack->isLayerPermanentlyHide( i + 1 ), hidden[i] ) << "layer " << i + 1;
    }

    EXPECT_FALSE( pack->isLayerPermanentlyHide( 0 ) );
    EXPECT_FALSE( pack->isLayerPermanentlyHide( 9 ) );

    // A layer of no frames has no frame to give, even an immutable one.
    MovieLayerFrame frame;
    EXPECT_FALSE( pack->getLayerFrame( 6, 0, frame ) );
    // Layer 6 was written with immutable byte 1, so it is immutable yet has no frames.
    EXPECT_TRUE( pack->getLayer( 6 ).immutable );
}

TEST_F( DataflowAEKTest, TimeRemapsShapesAndPolygonsAreFoundByLayer )
{
    AekFrameShape triangle;
    triangle.positions = {{0.f, 0.f}, {10.f, 0.f}, {0.f, 20.f}};
    triangle.uvs = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}};
    triangle.indices = {0, 1, 2};

    // The largest shape the record holds: 32 vertices and 90 indices.
    AekFrameShape largest;
    for( int v = 0; v != 32; ++v )
    {
        largest.positions.push_back( {static_cast<float>(v), 1.f} );
        largest.uvs.push_back( {0.5f, static_cast<float>(v)} );
    }
    for( int i = 0; i != 90; ++i )
    {
        // Indices run from 31 down to 0 and repeat, so every index stays within the 32 vertices.
        largest.indices.push_back( static_cast<std::uint16_t>(31 - i % 32) );
    }

    std::vector<std::pair<float, float>> square = {{0.f, 0.f}, {4.f, 0.f}, {4.f, 4.f}, {0.f, 4.f}};
    std::vector<std::pair<float, float>> widest( 32, {2.f, 3.f} );

    AekPayload payload;
    // Layer 3 has two records, and the first one wins, so 999 is never returned. Layer 2's record
    // has no values, so every frame of it fails.
    payload.timeRemaps = {aekTimeRemap( 3, {0.f, 40.f, 80.f} ), aekTimeRemap( 2, {} ), aekTimeRemap( 3, {999.f} )};
    // Layer 4 has three shape frames, the middle one empty; layer 5 has a record with no frames.
    payload.shapes = {aekShapes( 4, {triangle, AekFrameShape(), largest} ), aekShapes( 5, {} )};
    // Layer 8's polygon has no points but still counts as found.
    payload.polygons = {aekPolygon( 6, square ), aekPolygon( 7, widest ), aekPolygon( 8, {} )};

    MovieFramePackInterfacePtr pack = this->load( payload );

    // The first record of a layer answers; frames past its values do not.
    float time = -1.f;
    EXPECT_TRUE( pack->getLayerTimeRemap( 3, 1, time ) );
    EXPECT_EQ( time, 40.f );
    EXPECT_TRUE( pack->getLayerTimeRemap( 3, 2, time ) );
    EXPECT_EQ( time, 80.f );
    EXPECT_FALSE( pack->getLayerTimeRemap( 3, 3, time ) );
    EXPECT_FALSE( pack->getLayerTimeRemap( 2, 0, time ) );
    EXPECT_FALSE( pack->getLayerTimeRemap( 1, 0, time ) );

    const MovieFrameShape * shape = nullptr;
    ASSERT_TRUE( pack->getLayerShape( 4, 0, shape ) );
    EXPECT_EQ( shape->vertexCount, 3u );
    EXPECT_EQ( shape->indexCount, 3u );
    EXPECT_EQ( shape->positions[2].y, 20.f );
    EXPECT_EQ( shape->uvs[1].x, 1.f );
    EXPECT_EQ( shape->indices[2], 2u );
    // A slot past vertexCount reads as zero.
    EXPECT_EQ( shape->positions[3].x, 0.f );

    ASSERT_TRUE( pack->getLayerShape( 4, 1, shape ) );
    EXPECT_EQ( shape->vertexCount, 0u );
    EXPECT_EQ( shape->indexCount, 0u );

    ASSERT_TRUE( pack->getLayerShape( 4, 2, shape ) );
    EXPECT_EQ( shape->vertexCount, 32u );
    EXPECT_EQ( shape->indexCount, 90u );
    EXPECT_EQ( shape->positions[31].x, 31.f );
    EXPECT_EQ( shape->uvs[31].y, 31.f );
    EXPECT_EQ( shape->indices[89], 31u - 89u % 32u );

    // Frame 3 is past layer 4's three shapes, layer 5 has no shape frames, and layer 6 has no
    // shape record.
    EXPECT_FALSE( pack->getLayerShape( 4, 3, shape ) );
    EXPECT_FALSE( pack->getLayerShape( 5, 0, shape ) );
    EXPECT_FALSE( pack->getLayerShape( 6, 0, shape ) );

    const mt::vec2f * points = nullptr;
    std::uint8_t pointCount = 0;
    ASSERT_TRUE( pack->getLayerPolygon( 6, points, pointCount ) );
    EXPECT_EQ( pointCount, 4u );
    EXPECT_EQ( points[2].x, 4.f );
    EXPECT_EQ( points[3].y, 4.f );

    ASSERT_TRUE( pack->getLayerPolygon( 7, points, pointCount ) );
    EXPECT_EQ( pointCount, 32u );
    EXPECT_EQ( points[31].y, 3.f );

    ASSERT_TRUE( pack->getLayerPolygon( 8, points, pointCount ) );
    EXPECT_EQ( pointCount, 0u );
    // Layer 4 has shapes but no polygon.
    EXPECT_FALSE( pack->getLayerPolygon( 4, points, pointCount ) );
}

TEST_F( DataflowAEKTest, DamagedFilesFailCleanly )
{
    AekFrameShape over;
    // 33 vertices, one past the 32 a shape may hold.
    for( int v = 0; v != 33; ++v )
    {
        over.positions.push_back( {1.f, 1.f} );
        over.uvs.push_back( {0.f, 0.f} );
    }

    AekFrameShape manyIndices;
    manyIndices.positions = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}};
    manyIndices.uvs = manyIndices.positions;
    // 91 indices, one past the 90 a shape may hold.
    manyIndices.indices.assign( 91, 0 );

    AekFrameShape badIndex = manyIndices;
    // Index 3 with only 3 vertices, so valid indices are 0 to 2.
    badIndex.indices = {0, 1, 3};

    auto withLayers = []( std::vector<std::string> _layers ) { AekPayload p; p.layers = _layers; return p; };
    auto withShapes = []( std::vector<std::string> _shapes ) { AekPayload p; p.shapes = _shapes; return p; };
    auto withPolygons = []( std::vector<std::string> _polygons ) { AekPayload p; p.polygons = _polygons; return p; };
    // _list selects a header count: 0 layers, 1 time remaps, 2 shapes, 3 polygons, as the case
    // names below use them.
    auto withCount = []( AekPayload _payload, int _list, std::uint64_t _count ) { _payload.counts[_list] = _count; return _payload; };

    // A per-frame layer whose frame count is raised past what the payload holds.
    std::string hugeLayer = aekLayer( s_frames( 2 ), 0 );
    hugeLayer[0] = hugeLayer[1] = hugeLayer[2] = '\0';
    hugeLayer[3] = '\x40';

    std::string hugeRemap = aekTimeRemap( 1, {1.f} );
    hugeRemap[7] = '\x7F';

    std::string hugeShapeFrames = aekShapes( 1, {AekFrameShape()} );
    hugeShapeFrames[7] = '\x7F';

    struct Case
    {
        const char * name;
        std::string payload;
        const char * message;
    };

    // An empty message means the load fails without logging. The others name the layer, the frame
    // where one applies, and the limit broken, such as 33:32.
    const Case cases[] = {
        {"a byte after the polygons", AekPayload().bytes() + '\0', ""},
        {"fewer than 4 bytes", std::string( 3, '\0' ), ""},
        {"layer count past the payload", withCount( AekPayload(), 0, 0xFFFFFFFF ).bytes(), ""},
        {"time remap count past the payload", withCount( AekPayload(), 1, 0x10000000 ).bytes(), ""},
        {"shape count past the payload", withCount( AekPayload(), 2, 3 ).bytes(), ""},
        {"polygon count past the payload", withCount( AekPayload(), 3, 0xFFFFFFFF ).bytes(), ""},
        {"frame count past the payload", withLayers( {hugeLayer} ).bytes(), ""},
        {"time remap values past the payload", [&] { AekPayload p; p.timeRemaps = {hugeRemap}; return p.bytes(); }(), ""},
        {"shape frames past the payload", withShapes( {hugeShapeFrames} ).bytes(), ""},
        {"immutable byte 2", withLayers( {aekEmptyLayer( 2 )} ).bytes(), "DataflowAEK::load: layer 1 invalid immutable 2\n"},
        {"33 vertices", withShapes( {aekShapes( 7, {over} )} ).bytes(), "DataflowAEK::load: layer 7 frame 0 shape vertex 33:32\n"},
        {"91 indices", withShapes( {aekShapes( 7, {AekFrameShape(), manyIndices} )} ).bytes(), "DataflowAEK::load: layer 7 frame 1 shape indices 91:90\n"},
        {"an index past the vertices", withShapes( {aekShapes( 7, {badIndex} )} ).bytes(), "DataflowAEK::load: layer 7 frame 0 shape index 3 out of 3 vertices\n"},
        {"33 polygon points", withPolygons( {aekPolygon( 9, std::vector<std::pair<float, float>>( 33, {0.f, 0.f} ) )} ).bytes(), "DataflowAEK::load: layer 9 polygon points 33:32\n"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        TestServices::get().logger().clear();

        bool loaded = true;
        this->loadFile( movieFramePackFile( c.payload ), loaded );
        EXPECT_FALSE( loaded );
        EXPECT_EQ( TestServices::get().logger().text(), c.message );
    }

    // Shapes, polygons and layers of no content take a few bytes in the file but whole records
    // in memory: a small file must not ask for more than a pack may use.
    {
        // One record past what maxPackMemory allows, while each empty record costs only a few
        // bytes in the file.
        const std::size_t shapeFrames = DataflowAEK::maxPackMemory / sizeof( MovieFrameShape ) + 1;
        const std::size_t polygonCount = DataflowAEK::maxPackMemory / sizeof( MovieLayerPolygon ) + 1;

        std::string polygon;
        // A hand-built polygon record: a 32-bit value of 1 followed by one zero byte.
        putU32( polygon, 1 );
        polygon.push_back( '\0' );

        const AekPayload payloads[] = {
            withShapes( {aekShapes( 1, std::vector<AekFrameShape>( shapeFrames ) )} ),
            withPolygons( std::vector<std::string>( polygonCount, polygon ) ),
        };

        for( const AekPayload & payload : payloads )
        {
            TestServices::get().logger().clear();

            const std::string bytes = payload.bytes();
            // The file stays under 2,000,000 bytes, so the refusal comes from the memory estimate,
            // not from the file's size.
            EXPECT_LT( bytes.size(), 2000000u );

            // Receives the load result, which must be false.
            bool refused = true;
            this->loadFile( movieFramePackFile( bytes ), refused );
            EXPECT_FALSE( refused );
            EXPECT_TRUE( TestServices::get().logger().contains( "DataflowAEK::load: pack asks for " ) );
            EXPECT_TRUE( TestServices::get().logger().contains( " bytes of memory, more than the 67108864 a pack may use\n" ) );
        }
    }

    // The stream header and the block are checked first.
    TestServices::get().logger().clear();

    bool loaded = true;
    this->loadFile( movieFramePackFile( AekPayload().bytes(), 27 ), loaded );
    EXPECT_FALSE( loaded );
    EXPECT_TRUE( TestServices::get().logger().contains( "DataflowAEK::load: invalid get data\n" ) );

    // Every cut of a payload that has each kind of record, each in a sound block, and every
    // cut of the file itself.
    AekFrameShape triangle = manyIndices;
    triangle.indices = {0, 1, 2};

    AekPayload full;
    full.layers = {aekLayer( s_frames( 2 ), MOVIE_SINGLE_SCALE ), aekImmutableLayer( 2, s_frame( 1 ) ), aekEmptyLayer( 0 )};
    full.timeRemaps = {aekTimeRemap( 1, {0.f, 1.f} )};
    full.shapes = {aekShapes( 1, {triangle, AekFrameShape()} )};
    full.polygons = {aekPolygon( 2, {{1.f, 2.f}, {3.f, 4.f}} )};

    const std::string payload = full.bytes();
    // The whole payload loads, so each failure below comes from the cut alone.
    this->load( full );

    // Every prefix shorter than the full payload must fail, size 0 included.
    for( std::size_t size = 0; size != payload.size(); ++size )
    {
        this->loadFile( movieFramePackFile( payload.substr( 0, size ) ), loaded );
        EXPECT_FALSE( loaded ) << "payload cut at " << size;
    }

    const std::string file = movieFramePackFile( payload );

    // The same for every prefix of the wrapped file, header included.
    for( std::size_t size = 0; size != file.size(); ++size )
    {
        this->loadFile( file.substr( 0, size ), loaded );
        EXPECT_FALSE( loaded ) << "file cut at " << size;
    }
}
