/*
 * Tests a GVF video decoder on files built in memory by videoFile from tiny 8 × 8 DXT1 frames.
 * videoFrame derives each frame's contents from its frame number, so any decoded frame can be
 * checked against the number expected. s_prepare creates the decoder through makeDecoder and
 * prepares it on a test stream, after which tests read its info, decode the current frame, step
 * with readNextFrame and seek by timing. Refusals are checked through exact logger text, and the
 * last test registers the decoder through the video codec plugin and checks that it is gone after
 * finalize.
 */
#include "Support/TestServices.h"
#include "Codecs/VideoCodecPlugin/VideoCodecPlugin.h"
#include "Codecs/VideoDecoderGVF/VideoDecoderGVF.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Codec/VideoCodecInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/DecoderTestHelper.h"
#include "Support/Codecs/TestInputStream.h"
#include "Support/Codecs/VideoFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // An 8 x 8 DXT1 frame: four blocks of 8 bytes.
    const std::size_t s_frameSize = 32;

    std::vector<std::string> s_frames( std::uint32_t _count )
    {
        std::vector<std::string> frames;

        for( std::uint32_t f = 0; f != _count; ++f )
        {
            // Each frame's bytes depend on f, so frames differ from one another and their order
            // can be verified.
            frames.push_back( videoFrame( f, s_frameSize ) );
        }

        return frames;
    }

    VideoDecoderInterfacePtr s_prepare( const std::string & _file, bool & _prepared )
    {
        DecoderInterfacePtr decoder = makeDecoder<VideoDecoderGVF>( "gvfVideo" );

        // Preparation is reported through _prepared, while the decoder is returned even when it
        // failed, so refusal tests can still inspect the log.
        _prepared = decoder != nullptr && decoder->prepareData( testStream( _file ) );

        return VideoDecoderInterfacePtr( static_cast<VideoDecoderInterface *>(decoder.get()) );
    }

    VideoDecoderInterfacePtr s_prepare( const std::string & _file )
    {
        bool prepared = false;
        VideoDecoderInterfacePtr decoder = s_prepare( _file, prepared );

        EXPECT_TRUE( prepared );

        // Returns null on failure, so ASSERT_NE stops a test whose file was refused.
        return prepared == true ? decoder : nullptr;
    }

    const VideoCodecDataInfo * s_info( const VideoDecoderInterfacePtr & _decoder )
    {
        return static_cast<const VideoCodecDataInfo *>(_decoder->getCodecDataInfo());
    }

    std::string s_decode( const VideoDecoderInterfacePtr & _decoder, std::size_t _size = s_frameSize )
    {
        std::string frame( _size, '\0' );

        // decode returns 1 for a frame, and anything else yields the 6-byte marker "failed", which
        // no 32-byte frame can equal.
        if( _decoder->decode( &frame[0], frame.size() ) != 1 )
        {
            return "failed";
        }

        return frame;
    }

    class VideoDecoderGVFTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TestServices::get().logger().clear();
        }
    };
}

TEST_F( VideoDecoderGVFTest, FramesPlayInOrderAndEndOnTheDuration )
{
    VideoFile file;
    file.duration = 120;

    VideoDecoderInterfacePtr decoder = s_prepare( videoFile( file, s_frames( 3 ) ) );
    ASSERT_NE( decoder, nullptr );

    const VideoCodecDataInfo * info = s_info( decoder );
    EXPECT_EQ( info->frameWidth, 8u );
    EXPECT_EQ( info->frameHeight, 8u );
    // 25 fps gives 40 ms per frame, so a 120 ms duration covers three frames.
    EXPECT_EQ( info->fps, 25u );
    EXPECT_EQ( info->frameTiming, 40.f );
    EXPECT_EQ( info->duration, 120.f );
    EXPECT_EQ( info->format, PF_DXT1 );
    EXPECT_FALSE( info->frameRectangle );

    EXPECT_EQ( decoder->getTiming(), 0.f );
    EXPECT_EQ( s_decode( decoder ), videoFrame( 0, s_frameSize ) );

    // 1 at 40, 1 at 80, then the end with the timing set to the duration, on the last frame.
    const struct
    {
        EVideoDecoderReadState state;
        float timing;
        std::uint32_t frame;
    } steps[] = {{VDRS_SUCCESS, 40.f, 1}, {VDRS_SUCCESS, 80.f, 2}, {VDRS_END_STREAM, 120.f, 2}, {VDRS_END_STREAM, 120.f, 2}};

    for( const auto & step : steps )
    {
        float timing = -1.f;
        // Each step reads at pitch 1 and expects exactly one frame per call.
        decoder->setPitch( 1 );
        EXPECT_EQ( decoder->readNextFrame( timing ), step.state );
        EXPECT_EQ( timing, step.timing );
        EXPECT_EQ( decoder->getTiming(), step.timing );
        EXPECT_EQ( s_decode( decoder ), videoFrame( step.frame, s_frameSize ) );
    }

    // Rewinding keeps the frame and the timing.
    EXPECT_TRUE( decoder->rewind() );
    EXPECT_EQ( decoder->getTiming(), 120.f );
    EXPECT_EQ( s_decode( decoder ), videoFrame( 2, s_frameSize ) );

    // The other two formats.
    for( const auto & format : {std::make_pair( 1u, PF_ETC1 ), std::make_pair( 2u, PF_PVRTC4_RGB )} )
    {
        VideoFile other;
        other.format = format.first;

        VideoDecoderInterfacePtr typed = s_prepare( videoFile( other, s_frames( 1 ) ) );
        ASSERT_NE( typed, nullptr );
        EXPECT_EQ( s_info( typed )->format, format.second );
    }
}

TEST_F( VideoDecoderGVFTest, SeekRoundsHalfUpAndStaysOnTheTable )
{
    VideoFile file;
    file.duration = 1200;

    VideoDecoderInterfacePtr decoder = s_prepare( videoFile( file, s_frames( 30 ) ) );
    ASSERT_NE( decoder, nullptr );

    const struct
    {
        float timing;
        std::uint32_t frame;
    } cases[] = {
        {1000.f, 25},
        {1019.f, 25},
        {1020.f, 26},
        {19.f, 0},
        {20.f, 1},
        {1160.f, 29},
        {1e9f, 29},
        {std::numeric_limits<float>::infinity(), 29},
        {-300.f, 0},
        {std::nanf( "" ), 0},
    };

    // The frame is timing / 40 rounded half up: 1019 gives 25.475, so 25, and 1020 gives 25.5, so
    // 26. 1160 is frame 29, the last of 30, anything larger including infinity clamps to 29, and
    // negatives and NaN go to 0.
    for( const auto & c : cases )
    {
        SCOPED_TRACE( c.timing );

        EXPECT_TRUE( decoder->seek( c.timing ) );
        EXPECT_EQ( s_decode( decoder ), videoFrame( c.frame, s_frameSize ) );
    }

    // The timing is kept as given, and the next frame follows the one sought.
    decoder->seek( 1000.f );
    EXPECT_EQ( decoder->getTiming(), 1000.f );

    float timing = 0.f;
    EXPECT_EQ( decoder->readNextFrame( timing ), VDRS_SUCCESS );
    // Stepping continues from the frame sought, so after frame 25 at 1000 ms the next frame is 26
    // at 1040 ms.
    EXPECT_EQ( timing, 1040.f );
    EXPECT_EQ( s_decode( decoder ), videoFrame( 26, s_frameSize ) );

    decoder->seek( 5000.f );
    // The seek past the end succeeds, and the next read ends the stream with timing at the 1200 ms
    // duration.
    EXPECT_EQ( decoder->readNextFrame( timing ), VDRS_END_STREAM );
    EXPECT_EQ( timing, 1200.f );
}

TEST_F( VideoDecoderGVFTest, BadFilesAreRefused )
{
    auto with = []( void (*_change)(VideoFile &) ) { VideoFile file; _change( file ); return videoFile( file, s_frames( 2 ) ); };

    // Frame count 0x40000002: a table far longer than the file.
    std::string tableOutsideFile = videoFile( VideoFile(), s_frames( 2 ) );
    tableOutsideFile[31] = '\x40';

    // Counts the bytes after the 32-byte header, the figure the logged frame count is checked
    // against.
    const std::string left = std::to_string( tableOutsideFile.size() - 32 );
    const std::string noFrames = "VideoDecoderGVF::_prepareData invalid frame count 0 for " + left + " bytes\n";
    const std::string tooManyFrames = "VideoDecoderGVF::_prepareData invalid frame count 1073741826 for " + left + " bytes\n";

    const struct
    {
        const char * name;
        std::string file;
        std::string message;
    } cases[] = {
        {"format code 3", with( []( VideoFile & _f ) { _f.format = 3; } ), ""},
        {"version 2", with( []( VideoFile & _f ) { _f.version = 2; } ), ""},
        {"wrong magic", with( []( VideoFile & _f ) { _f.magic = 0x2EFA8001; } ), ""},
        {"zero frame rate", with( []( VideoFile & _f ) { _f.fps = 0; } ), "VideoDecoderGVF::_prepareData invalid fps 0\n"},
        {"zero width", with( []( VideoFile & _f ) { _f.width = 0; } ), "VideoDecoderGVF::_prepareData invalid frame size 0:8\n"},
        {"no frames", with( []( VideoFile & _f ) { _f.frameCount = 0; } ), noFrames},
        {"offset table past the file", tableOutsideFile, tooManyFrames},
    };

    for( const auto & c : cases )
    {
        SCOPED_TRACE( c.name );
        TestServices::get().logger().clear();

        bool prepared = true;
        s_prepare( c.file, prepared );
        EXPECT_FALSE( prepared );
        // Format, version and magic refusals log nothing, so their expected text is empty and the
        // exact match also proves silence.
        EXPECT_EQ( TestServices::get().logger().text(), c.message );
    }

    // A header, table or frame cut anywhere: no prefix prepares and decodes every frame.
    const std::string whole = videoFile( VideoFile(), s_frames( 2 ) );

    // Every proper prefix of a two-frame file must fail at one stage or another: preparing,
    // decoding frame 0, stepping, or decoding frame 1.
    for( std::size_t size = 0; size != whole.size(); ++size )
    {
        bool prepared = false;
        VideoDecoderInterfacePtr decoder = s_prepare( whole.substr( 0, size ), prepared );

        float timing;
        const bool played = prepared == true
            && s_decode( decoder ) != "failed"
            && decoder->readNextFrame( timing ) == VDRS_SUCCESS
            && s_decode( decoder ) != "failed";

        EXPECT_FALSE( played ) << "cut at " << size;
    }
}

TEST_F( VideoDecoderGVFTest, DecodeFailsOnADamagedFrameOrABufferOfAnotherSize )
{
    std::string file = videoFile( VideoFile(), s_frames( 3 ) );

    // The frame table points frame 2 past the end of the file; a byte of frame 1's block is
    // changed under its CRC.
    std::string damaged = file;
    // With 4-byte table entries from byte 32, byte 43 is the top byte of frame 2's offset, and
    // bytes 36-37 are the low half of frame 1's offset.
    damaged[32 + 8 + 3] = '\x7F';
    const std::size_t frame1 = static_cast<std::uint8_t>(file[36]) | (static_cast<std::uint8_t>(file[37]) << 8);
    damaged[frame1 + 13] ^= 0x55;

    VideoDecoderInterfacePtr decoder = s_prepare( damaged );
    ASSERT_NE( decoder, nullptr );

    // A buffer one byte short is refused, and the full-size decode of frame 0 that follows still
    // works, so the failure leaves the decoder usable.
    EXPECT_EQ( s_decode( decoder, s_frameSize - 1 ), "failed" );
    EXPECT_TRUE( TestServices::get().logger().contains( "VideoDecoderGVF::decode invalid load\n" ) );
    EXPECT_EQ( s_decode( decoder ), videoFrame( 0, s_frameSize ) );

    for( std::uint32_t f = 1; f != 3; ++f )
    {
        TestServices::get().logger().clear();

        float timing;
        EXPECT_EQ( decoder->readNextFrame( timing ), VDRS_SUCCESS );
        // Stepping onto the damaged frames succeeds, and only decoding them fails.
        EXPECT_EQ( s_decode( decoder ), "failed" ) << f;
        EXPECT_TRUE( TestServices::get().logger().contains( "VideoDecoderGVF::decode invalid load\n" ) ) << f;
    }
}

TEST_F( VideoDecoderGVFTest, PluginRegistersTheDecoderUntilFinalized )
{
    // A null out pointer is refused.
    EXPECT_FALSE( initPluginVideoCodec( nullptr ) );

    PluginInterface * plugin = nullptr;
    ASSERT_TRUE( initPluginVideoCodec( &plugin ) );
    ASSERT_TRUE( plugin->initialize( CodecsEnvironment::provider() ) );

    CodecServiceInterface * service = Helper::getService<CodecServiceInterface>( CodecsEnvironment::provider() );
    ASSERT_NE( service, nullptr );

    DecoderInterfacePtr decoder = service->createDecoder( CodecsEnvironment::cs( "gvfVideo" ) );
    EXPECT_NE( dynamic_cast<VideoDecoderGVF *>(decoder.get()), nullptr );
    // The decoder is released before the plugin is finalized.
    decoder = nullptr;

    plugin->finalize();
    // After finalize the codec name no longer creates a decoder.
    EXPECT_EQ( service->createDecoder( CodecsEnvironment::cs( "gvfVideo" ) ), nullptr );

    plugin->destroy();
}
