#include "Support/Nodes/NodeDrawTest.h"
#include "Support/Nodes/TestVideo.h"
#include "Support/TestScript.h"

#include "Nodes/Video/Video.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        const std::uint32_t s_colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFFFF00FFu, 0xFF00FFFFu};

        class VideoTest
            : public NodeDrawTest
        {
        protected:
            void SetUp() override
            {
                NodeDrawTest::SetUp();

                VideoScript::get().reset();
                VideoScript::get().colours.assign( std::begin( s_colours ), std::end( s_colours ) );

                resource = TestResourceVideo::make( "Clip", true, 0.f );
            }

            void TearDown() override
            {
                NodeDrawTest::TearDown();

                resource->destroy();

                TestScript::get().reset();
            }

            Video * video( const char * _name = "Video" )
            {
                Video * video = this->child<Video>( "Video", _name, [this]( Video * _video )
                {
                    _video->setResourceVideo( resource );
                    _video->setLocalPosition( mt::vec3f( 4.f, 4.f, 0.f ) );
                } );

                return video;
            }

            // The colour of the frame on screen.
            std::uint32_t shown() const
            {
                return env->pixel( 8, 8 );
            }

            static std::uint32_t colour( std::uint32_t _frame )
            {
                return s_colours[_frame] & 0x00FFFFFFu;
            }

            // Has the node tell "onVideoEnd" to the script journal.
            static void listen( Video * _video )
            {
                TestScript & script = TestScript::get();
                TestScriptService::get();

                ScriptObject * kwds = script.dict();
                script.setItem( kwds, "onVideoEnd", script.handler( "onVideoEnd" ) );
                _video->setEventListener( kwds );
                script.decref( kwds );
            }

            TestResourceVideo * resource = nullptr;
        };
    }

    TEST_F( VideoTest, AVideoThatIsNotPlayingShowsItsFirstFrame )
    {
        Video * video = this->video();
        ASSERT_TRUE( video->isActivate() );

        this->draw();

        EXPECT_TRUE( nearColour( this->colour( 0 ), this->shown() ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 2, 2 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 13, 8 ) ) );

        // The quad covers the frame and its box the quad.
        EXPECT_EQ( 12.f, video->getBoundingBox().maximum.x );
    }

    TEST_F( VideoTest, AfterASeekTheFrameAtThatTimeIsOnScreen )
    {
        Video * video = this->video();

        // 200 ms at 40 ms a frame: the read after the seek lands on frame 4.
        video->setTiming( 200.f );
        ASSERT_EQ( 1u, VideoScript::get().seeks.size() );
        EXPECT_FLOAT_EQ( 160.f, VideoScript::get().seeks[0] );

        this->draw();
        EXPECT_TRUE( nearColour( this->colour( 4 ), this->shown() ) );

        // Below one frame time the seek goes to the time itself.
        video->setTiming( 30.f );
        EXPECT_FLOAT_EQ( 30.f, VideoScript::get().seeks[1] );
        this->draw();
        EXPECT_TRUE( nearColour( this->colour( 0 ), this->shown() ) );
    }

    TEST_F( VideoTest, UpdatesReadTheFramesDueAndOnlyTheNewestIsDecoded )
    {
        Video * video = this->video();
        this->draw();

        ASSERT_NE( 0u, video->play( 0.f ) );

        // Less than a frame: nothing read, the time is kept.
        std::uint32_t reads = VideoScript::get().reads;
        video->update( 0.f, 30.f );
        video->update( 0.f, 0.f );
        EXPECT_EQ( reads, VideoScript::get().reads );

        // Three frame times: three frames, the last one shown.
        video->update( 0.f, 120.f );
        this->draw();
        EXPECT_TRUE( nearColour( this->colour( 3 ), this->shown() ) );

        // A pause keeps the frame; playing again goes on from it.
        video->pause();
        video->update( 0.f, 80.f );
        this->draw();
        EXPECT_TRUE( nearColour( this->colour( 3 ), this->shown() ) );

        video->play( 0.f );
        video->update( 0.f, 40.f );
        this->draw();
        EXPECT_TRUE( nearColour( this->colour( 4 ), this->shown() ) );
    }

    TEST_F( VideoTest, TwoPassesWithoutLoopThenStopAndALoopNeverStops )
    {
        Video * video = this->video();
        this->draw();

        video->setPlayCount( 2 );
        ASSERT_NE( 0u, video->play( 0.f ) );

        // The whole video and a little: the end of the first pass seeks back to the start.
        video->update( 0.f, 260.f );
        EXPECT_TRUE( video->isPlay() );
        ASSERT_FALSE( VideoScript::get().seeks.empty() );
        EXPECT_FLOAT_EQ( 0.f, VideoScript::get().seeks.back() );

        video->update( 0.f, 300.f );
        EXPECT_FALSE( video->isPlay() );

        video->setLoop( true );
        ASSERT_NE( 0u, video->play( 0.f ) );

        for( int frame = 0; frame != 10; ++frame )
        {
            video->update( 0.f, 250.f );
        }

        EXPECT_TRUE( video->isPlay() );
        EXPECT_EQ( 2u, video->getPlayIterator() );
    }

    TEST_F( VideoTest, APlayCountOfZeroWrapsAndRepeatsAndPassesBehindTheStartCountOff )
    {
        Video * video = this->video();
        this->draw();

        // Six frames of 40 ms; ten updates of 250 ms cover about ten passes.
        const struct
        {
            std::uint32_t count;
            float startInterval;
            bool playing;
        } cases[] = {
            {1, 0.f, false},
            // From 0 every end of stream counts down past zero and seeks back.
            {0, 0.f, true},
            {0, 480.f, true},
            // Two whole passes behind the start of a play of two: the pass under way is the
            // last, not one that wraps.
            {2, 480.f, false},
        };

        for( const auto & c : cases )
        {
            SCOPED_TRACE( testing::Message() << "count " << c.count << " start " << c.startInterval );

            video->setStartInterval( c.startInterval );
            video->setPlayCount( c.count );
            video->setFirstFrame();
            VideoScript::get().seeks.clear();
            ASSERT_NE( 0u, video->play( 0.f ) );

            for( int update = 0; update != 10; ++update )
            {
                video->update( 0.f, 250.f );
            }

            EXPECT_EQ( c.playing, video->isPlay() );

            const std::uint32_t passes = static_cast<std::uint32_t>(VideoScript::get().seeks.size());

            if( c.playing == true )
            {
                EXPECT_GE( passes, 9u );
                EXPECT_EQ( 0u - passes, video->getPlayIterator() );
            }
            else
            {
                EXPECT_EQ( 0u, video->getPlayIterator() );
            }

            video->stop();
        }
    }

    TEST_F( VideoTest, ASeekDuringPlayCountsOffThePassesBehindTheStartForEveryPlayCount )
    {
        Video * video = this->video( "Seeker" );
        this->draw();

        // Six frames of 40 ms, 240 ms in all. The seek to the first frame goes to the start
        // interval less a frame, within or past the end of the video. The passes behind the
        // start are counted off for a count of 0 and for a loop too: the first end of stream
        // finds them and the pass that ends behind them, which together cover the whole start,
        // and seeks back to the interval's begin. A counted play without the loop still ends.
        const struct
        {
            std::uint32_t count;
            float startInterval;
            bool loop;
            bool playing;
        } cases[] = {
            {0, 120.f, false, true},
            {0, 360.f, false, true},
            {0, 480.f, false, true},
            {0, 840.f, false, true},
            // Of three passes one is behind the start, the end of the second seeks back.
            {3, 240.f, false, true},
            // As many passes behind the start as the count: the pass under way is the last.
            {2, 480.f, false, false},
            {1, 480.f, false, false},
            // A loop never ends, whatever the count.
            {1, 240.f, true, true},
            {1, 480.f, true, true},
        };

        for( const auto & c : cases )
        {
            SCOPED_TRACE( testing::Message() << "count " << c.count << " start " << c.startInterval << " loop " << c.loop );

            env->logger().clear();
            video->setStartInterval( c.startInterval );
            video->setPlayCount( c.count );
            video->setLoop( c.loop );
            ASSERT_NE( 0u, video->play( 0.f ) );

            VideoScript::get().seeks.clear();
            video->setFirstFrame();
            ASSERT_EQ( 1u, VideoScript::get().seeks.size() );
            EXPECT_FLOAT_EQ( c.startInterval - 40.f, VideoScript::get().seeks[0] );

            // Frame by frame up to the first end of stream.
            for( int frame = 0; frame != 12 && video->isPlay() == true && VideoScript::get().seeks.size() == 1; ++frame )
            {
                video->update( 0.f, 40.f );
            }

            EXPECT_EQ( c.playing, video->isPlay() );

            if( c.playing == true )
            {
                ASSERT_EQ( 2u, VideoScript::get().seeks.size() );
                EXPECT_FLOAT_EQ( 0.f, VideoScript::get().seeks[1] );

                // It plays on from the begin: the update that met the end read the first frame.
                video->update( 0.f, 40.f );
                video->update( 0.f, 40.f );
                this->draw();
                EXPECT_TRUE( video->isPlay() );
                EXPECT_TRUE( nearColour( this->colour( 2 ), this->shown() ) );
                EXPECT_FALSE( env->logger().contains( "Video::sync_ 'Seeker' decoder gave no frame" ) );
            }
            else
            {
                EXPECT_EQ( 1u, VideoScript::get().seeks.size() );
            }

            video->stop();
        }

        // The loop turned off after such a seek: the pass under way is the last, as without it,
        // whether the passes behind the start went past the count or just reached it.
        for( std::uint32_t count : {1u, 2u} )
        {
            SCOPED_TRACE( testing::Message() << "loop turned off, count " << count );

            video->setStartInterval( 480.f );
            video->setPlayCount( count );
            video->setLoop( true );
            ASSERT_NE( 0u, video->play( 0.f ) );
            VideoScript::get().seeks.clear();
            video->setFirstFrame();
            video->setLoop( false );

            for( int frame = 0; frame != 12 && video->isPlay() == true; ++frame )
            {
                video->update( 0.f, 40.f );
            }

            // Ended at the first end of stream, with no seek back for another pass.
            EXPECT_FALSE( video->isPlay() );
            EXPECT_EQ( 1u, VideoScript::get().seeks.size() );
        }

        video->setStartInterval( 0.f );
    }

    TEST_F( VideoTest, ThePlayIteratorCountsPassesThroughSeeksLoopChangesCountChangesAndReplays )
    {
        // Six frames of 40 ms, 240 ms in all, interval begin 0. Each row plays, seeks to its
        // first frame (the start interval less a frame), may change something, then runs 24
        // frames of 40 ms, each an update and a render. The transcript holds what the decoder was
        // told to seek to after that first seek, and the ends told to the script, by frame.
        enum EThen
        {
            THEN_NOTHING,
            THEN_LOOP_OFF,
            THEN_LOOP_ON,
            // The count lowered to 1 after the first frame.
            THEN_COUNT_1,
            // After the play: deactivated, activated, rendered, and played again.
            THEN_REPLAY,
            // Stopped at once after the seek, rendered, and played again.
            THEN_STOP
        };

        const char * ended = "onVideoEnd(<Video object>, 1, False)";
        const char * replayEnded = "onVideoEnd(<Video object>, 2, False)";
        const std::vector<std::string> playsFromTheBegin = {"play 1: seek 0", "play 7: seek 0", "play 13: seek 0", "play 19: seek 0"};
        const std::vector<std::string> endsAtOnce = {std::string( "play 1: " ) + ended};

        const struct
        {
            const char * row;
            std::uint32_t count;
            bool loop;
            float start;
            EThen then;
            // The iterator after the seek: the count less the passes behind the start, mod 2^32.
            std::uint32_t iterator;
            std::vector<std::string> transcript;
            bool playing;
        } rows[] = {
            {"1", 2, false, 0.f, THEN_NOTHING, 2, {"play 7: seek 0", std::string( "play 13: " ) + ended}, false},
            {"2", 0, false, 480.f, THEN_NOTHING, 0u - 2u, playsFromTheBegin, true},
            {"3", 1, true, 480.f, THEN_NOTHING, 0u - 1u, playsFromTheBegin, true},
            {"4", 3, true, 600.f, THEN_NOTHING, 0, playsFromTheBegin, true},
            // Two passes behind the start of three: the first end takes the iterator to 0.
            {"5", 3, false, 480.f, THEN_NOTHING, 1, endsAtOnce, false},
            // As many passes behind the start as the count: the pass under way is the last.
            {"6", 2, false, 480.f, THEN_NOTHING, 0, endsAtOnce, false},
            {"7 (count 1)", 1, true, 480.f, THEN_LOOP_OFF, 0u - 1u, endsAtOnce, false},
            {"7 (count 2)", 2, true, 480.f, THEN_LOOP_OFF, 0, endsAtOnce, false},
            {"8", 3, false, 0.f, THEN_COUNT_1, 3, {"play 7: seek 0", "play 13: seek 0", std::string( "play 19: " ) + ended}, false},
            // The render after the activation meets the end: the iterator wraps from 0 and the
            // decoder goes back to the begin, from where the new play runs a whole pass.
            {"9", 1, false, 0.f, THEN_REPLAY, 1, {std::string( "play 7: " ) + ended, "render: seek 0", std::string( "replay 7: " ) + replayEnded}, false},
            {"10 (count 1)", 1, false, 480.f, THEN_LOOP_ON, 0u - 1u, playsFromTheBegin, true},
            {"10 (count 2)", 2, false, 480.f, THEN_LOOP_ON, 0, playsFromTheBegin, true},
            {"11", 2, false, 480.f, THEN_REPLAY, 0, {std::string( "play 1: " ) + ended, "render: seek 0", "replay 7: seek 200", std::string( "replay 8: " ) + replayEnded}, false},
            // Only a play ends with the pass under way: a render that meets the end without
            // one wraps the iterator and goes back to the begin.
            {"12", 2, false, 480.f, THEN_STOP, 0, {std::string( "stop: " ) + ended, "render: seek 0", "replay 7: seek 200", std::string( "replay 8: " ) + replayEnded}, false},
        };

        TestScript & script = TestScript::get();
        std::vector<float> & seeks = VideoScript::get().seeks;

        for( const auto & r : rows )
        {
            SCOPED_TRACE( testing::Message() << "row " << r.row );

            env->logger().clear();
            script.takeJournal();

            std::string name = std::string( "Row " ) + r.row;
            Video * video = this->video( name.c_str() );
            listen( video );
            this->draw();

            video->setStartInterval( r.start );
            video->setPlayCount( r.count );
            video->setLoop( r.loop );
            ASSERT_NE( 0u, video->play( 0.f ) );

            seeks.clear();
            video->setFirstFrame();
            ASSERT_EQ( 1u, seeks.size() );
            EXPECT_FLOAT_EQ( r.start >= 40.f ? r.start - 40.f : r.start, seeks[0] );
            EXPECT_EQ( r.iterator, video->getPlayIterator() );

            if( r.then == THEN_LOOP_OFF || r.then == THEN_LOOP_ON )
            {
                video->setLoop( r.then == THEN_LOOP_ON );
            }

            std::vector<std::string> transcript;

            auto told = [&]( const std::string & _when )
            {
                for( float seek : seeks )
                {
                    std::ostringstream line;
                    line << _when << ": seek " << seek;
                    transcript.push_back( line.str() );
                }

                for( const std::string & call : script.takeJournal() )
                {
                    transcript.push_back( _when + ": " + call );
                }

                seeks.clear();
            };

            auto run = [&]( const char * _phase )
            {
                for( int frame = 1; frame <= 24; ++frame )
                {
                    video->update( 0.f, 40.f );
                    this->draw();
                    told( std::string( _phase ) + " " + std::to_string( frame ) );

                    if( r.then == THEN_COUNT_1 && frame == 1 )
                    {
                        video->setPlayCount( 1 );
                    }

                    // A new play starts with the interval's first frame.
                    if( std::string( _phase ) == "replay" && frame == 1 )
                    {
                        EXPECT_TRUE( nearColour( this->colour( 0 ), this->shown() ) );
                    }
                }
            };

            seeks.clear();

            if( r.then == THEN_STOP )
            {
                video->stop();
                told( "stop" );
            }
            else
            {
                run( "play" );
            }

            if( r.then == THEN_REPLAY )
            {
                video->deactivate();
                ASSERT_TRUE( video->activate() );
            }

            if( r.then == THEN_REPLAY || r.then == THEN_STOP )
            {
                this->draw();
                told( "render" );

                ASSERT_NE( 0u, video->play( 0.f ) );
                run( "replay" );
            }

            EXPECT_EQ( r.transcript, transcript );
            EXPECT_EQ( r.playing, video->isPlay() );
            EXPECT_FALSE( env->logger().contains( "decoder gave no frame" ) );

            video->destroy();
        }
    }

    TEST_F( VideoTest, ADecoderThatKeepsSkippingCannotHoldTheFrame )
    {
        Video * video = this->video( "Stuck" );
        this->draw();

        ASSERT_NE( 0u, video->play( 0.f ) );

        VideoScript::get().forceState = true;
        VideoScript::get().forcedState = VDRS_SKIP;

        std::uint32_t reads = VideoScript::get().reads;
        video->update( 0.f, 100.f );
        EXPECT_EQ( reads + Video::MAX_SKIPPED_READS, VideoScript::get().reads );

        // From the start, a first frame that never comes is not waited for either.
        video->setTiming( 0.f );
        this->draw();
        video->update( 0.f, 100.f );

        EXPECT_EQ( 1u, env->logger().count( "Video::sync_ 'Stuck' decoder gave no frame" ) );

        // A decoder that ends at once on a failed seek does not spin either.
        VideoScript::get().forcedState = VDRS_END_STREAM;
        VideoScript::get().seekFails = true;
        video->setLoop( true );
        video->update( 0.f, 100.f );
        EXPECT_TRUE( env->logger().contains( LM_ERROR, "Video::sync_ Stuck:Clip invalid seek to" ) );
    }

    TEST_F( VideoTest, AFailedCompileAndAReleaseGiveTheDecoderBack )
    {
        VideoScript::get().fps = 0;

        Video * video = this->video( "Still" );
        EXPECT_FALSE( video->isCompile() );
        EXPECT_EQ( 0u, resource->countReference() );
        EXPECT_TRUE( env->logger().contains( LM_ERROR, "Video::_compile 'Still' resource 'Clip' frame timing" ) );
        EXPECT_EQ( 1u, VideoScript::get().made );

        // The decoder went back to the resource: the next compile takes the same one.
        VideoScript::get().fps = 25;
        resource->release();
        ASSERT_TRUE( video->enable() );
        EXPECT_EQ( 1u, resource->countReference() );

        video->release();
        EXPECT_EQ( 0u, resource->countReference() );
        EXPECT_TRUE( video->getDecoder() == nullptr );
        EXPECT_TRUE( video->getTexture() == nullptr );
    }

    TEST_F( VideoTest, PlayNeedsAnActiveNodeAndInterruptIsRefused )
    {
        NodeHolder<Video> video( "Video", "Idle" );
        video->setResourceVideo( resource );

        EXPECT_EQ( 0u, video->play( 0.f ) );
        EXPECT_TRUE( env->logger().contains( LM_ERROR, "Video::_play: 'Idle' play not activate" ) );

        video->setTiming( 10.f );
        EXPECT_TRUE( env->logger().contains( LM_ERROR, "Video::_setTiming Idle not compile" ) );

        ASSERT_TRUE( video->enable() );
        ASSERT_NE( 0u, video->play( 0.f ) );
        EXPECT_FALSE( video->interrupt() );
    }
}
