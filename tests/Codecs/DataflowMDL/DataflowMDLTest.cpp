/*
 * Tests the MDL dataflow, which loads a model pack into a Model3DInterface. Each test builds a
 * pack with modelPackFile and modelPackPayload and loads it through the fixture's load helper. It
 * then checks either the loaded frame and camera values, or the refusal together with the exact
 * line the shared logger received. The fixture makes a new dataflow from DataflowFactory for each
 * test and clears the logger first, so logged text always belongs to the current test.
 */
#include "Support/TestServices.h"
#include "Codecs/DataflowFactory/DataflowFactory.h"
#include "Codecs/DataflowMDL/DataflowMDL.h"

#include "Interface/Data/Model3DInterface.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/ModelPackWriter.h"
#include "Support/Codecs/TestInputStream.h"

#include <gtest/gtest.h>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    class DataflowMDLTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();

            DataflowFactory<DataflowMDL> factory( CodecsEnvironment::provider() );
            dataflow = factory.createDataflow();
            // An ASSERT in SetUp ends the test before its body runs, so the bodies use dataflow
            // without checking it again.
            ASSERT_NE( dataflow, nullptr );
        }

        Model3DInterfacePtr load( const std::string & _file, bool & _loaded )
        {
            DataInterfacePtr data = dataflow->create();
            // The flag reports success, but the created data is cast and returned even when load
            // fails, so callers check the flag before trusting the model.
            _loaded = dataflow->load( data, testStream( _file ) );

            return Model3DInterfacePtr( static_cast<Model3DInterface *>(data.get()) );
        }

        DataflowInterfacePtr dataflow;
    };
}

TEST_F( DataflowMDLTest, FramesLoadAsWritten )
{
    ModelPackFile file;
    file.frameCount = 2;
    file.vertexCount = 3;
    file.indexCount = 3;
    file.frameDelay = 40.f;
    file.cameraFOV = 0.75f;
    file.cameraWidth = 640.f;
    file.cameraHeight = 480.f;
    file.cameraRightSign = -1.f;

    // Two frames of 36 + 60 + 6 bytes after the 32-byte header.
    EXPECT_EQ( modelPackPayload( file, 2 ).size(), 236u );

    bool loaded = false;
    Model3DInterfacePtr model = this->load( modelPackFile( file ), loaded );
    ASSERT_TRUE( loaded );

    EXPECT_EQ( model->getFrameCount(), 2u );
    EXPECT_EQ( model->getVertexCount(), 3u );
    EXPECT_EQ( model->getIndicesCount(), 3u );
    EXPECT_FLOAT_EQ( model->getFrameDelay(), 40.f );
    EXPECT_FLOAT_EQ( model->getCameraFOV(), 0.75f );
    // This is compared exactly, not within a tolerance: the aspect must be the float 1.3333334,
    // the one nearest to 640 / 480.
    EXPECT_EQ( model->getCameraAspect(), 1.3333334f );
    EXPECT_FLOAT_EQ( model->getCameraRightSign(), -1.f );

    // The expected numbers are the ones the payload writer puts into frame 1; positions and uvs
    // are checked at index 2, the last of the three vertices.
    const Model3DFrame & frame = model->getFrame( 1 );
    EXPECT_FLOAT_EQ( frame.cameraPosition.x, 1.f );
    EXPECT_FLOAT_EQ( frame.cameraDirection.y, 5.f );
    EXPECT_FLOAT_EQ( frame.cameraUp.z, 9.f );
    EXPECT_FLOAT_EQ( frame.positions[2].x, 1.f );
    EXPECT_FLOAT_EQ( frame.positions[2].y, 2.f );
    EXPECT_FLOAT_EQ( frame.positions[2].z, 3.f );
    EXPECT_FLOAT_EQ( frame.uvs[2].x, 2.f );
    EXPECT_FLOAT_EQ( frame.uvs[2].y, 1.f );
    EXPECT_EQ( frame.indices[0], 1u );
    EXPECT_EQ( frame.indices[2], 0u );

    // Past the counts a frame stays zero-filled.
    EXPECT_FLOAT_EQ( frame.positions[3].y, 0.f );
    EXPECT_EQ( frame.indices[3], 0u );

    // A new pack, and a pack of no frames.
    Model3DInterfacePtr fresh( static_cast<Model3DInterface *>(dataflow->create().get()) );
    // Before any load, a freshly created pack has no frames, a right sign of 1 and an aspect of 0.
    EXPECT_EQ( fresh->getFrameCount(), 0u );
    EXPECT_FLOAT_EQ( fresh->getCameraRightSign(), 1.f );
    EXPECT_FLOAT_EQ( fresh->getCameraAspect(), 0.f );

    // A default ModelPackFile declares no frames, and such a pack still loads.
    Model3DInterfacePtr empty = this->load( modelPackFile( ModelPackFile() ), loaded );
    EXPECT_TRUE( loaded );
    EXPECT_EQ( empty->getFrameCount(), 0u );
}

TEST_F( DataflowMDLTest, CountsAreCheckedAgainstTheRecordsAndThePayload )
{
    struct Case
    {
        const char * name;
        std::uint32_t frames;
        std::uint32_t vertices;
        std::uint32_t indices;
        std::uint32_t framesWritten;
        bool loaded;
        const char * message;
    };

    // Each case gives the header counts, the frames actually written and the one log line
    // expected. A frame takes 36 bytes plus 20 per vertex and 2 per index, after a 32-byte header.
    // With three of each, three frames need 32 + 3 * 102 = 338 bytes but two frames give only 236.
    // 0xFFFFFFFF frames need 32 + 4294967295 * 102 = 438086664122, so the need is summed without
    // 32-bit wraparound. 1024 vertices and 3066 indices are the largest accepted; one more of
    // either is reported alone, before any payload check.
    const Case cases[] = {
        {"the largest frame", 1, 1024, 3066, 1, true, ""},
        {"1025 vertices", 1, 1025, 3, 0, false, "DataflowMDL::load: mdl overflow vertex 1025:1024 indices 3:3066\n"},
        {"3067 indices", 1, 3, 3067, 0, false, "DataflowMDL::load: mdl overflow vertex 3:1024 indices 3067:3066\n"},
        {"a frame missing", 3, 3, 3, 2, false, "DataflowMDL::load: mdl payload 236 need 338\n"},
        {"frame count raised past the file", 0xFFFFFFFF, 3, 3, 1, false, "DataflowMDL::load: mdl payload 134 need 438086664122\n"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        // The logger is cleared per case because each case expects it to hold exactly its own
        // message.
        TestServices::get().logger().clear();

        ModelPackFile file;
        file.frameCount = c.frames;
        file.vertexCount = c.vertices;
        file.indexCount = c.indices;

        bool loaded = false;
        Model3DInterfacePtr model = this->load( modelPackFile( file, modelPackPayload( file, c.framesWritten ) ), loaded );
        EXPECT_EQ( loaded, c.loaded );
        EXPECT_EQ( TestServices::get().logger().text(), c.message );
    }

    // Frames without vertices take 36 bytes in the file but a whole frame record in memory: a
    // small file must not ask for more than a pack may use.
    {
        TestServices::get().logger().clear();

        ModelPackFile empty;
        // This is one frame more than maxPackMemory allows. With no vertices or indices each frame
        // takes 36 bytes in the file, so the file stays small while the memory it asks for passes
        // the 67108864-byte limit the message names.
        empty.frameCount = static_cast<std::uint32_t>(DataflowMDL::maxPackMemory / sizeof( Model3DFrame ) + 1);
        empty.vertexCount = 0;
        empty.indexCount = 0;

        const std::string file = modelPackFile( empty, modelPackPayload( empty, empty.frameCount ) );
        EXPECT_LT( file.size(), 100000u );

        // It starts true so that the false expected below can only have come from load.
        bool refused = true;
        this->load( file, refused );
        EXPECT_FALSE( refused );
        EXPECT_TRUE( TestServices::get().logger().contains( "DataflowMDL::load: pack asks for " + std::to_string( empty.frameCount * sizeof( Model3DFrame ) ) + " bytes of memory, more than the 67108864 a pack may use\n" ) );
    }

    // A payload shorter than its header, a wrong version and every cut of a good file.
    TestServices::get().logger().clear();

    bool loaded = true;
    // Thirty-one zero bytes are one short of the 32-byte header.
    this->load( modelPackFile( ModelPackFile(), std::string( 31, '\0' ) ), loaded );
    EXPECT_FALSE( loaded );
    EXPECT_EQ( TestServices::get().logger().text(), "DataflowMDL::load: mdl payload 31 shorter than its header\n" );

    ModelPackFile versioned;
    versioned.version = 2;
    this->load( modelPackFile( versioned ), loaded );
    EXPECT_FALSE( loaded );
    EXPECT_TRUE( TestServices::get().logger().contains( "DataflowMDL::load: invalid get data\n" ) );

    ModelPackFile small;
    small.frameCount = 2;
    small.vertexCount = 3;
    small.indexCount = 3;
    const std::string whole = modelPackFile( small );

    // Every prefix of a valid two-frame file, from empty up to one byte short of whole, must be
    // refused.
    for( std::size_t size = 0; size != whole.size(); ++size )
    {
        this->load( whole.substr( 0, size ), loaded );
        EXPECT_FALSE( loaded ) << "cut at " << size;
    }
}
