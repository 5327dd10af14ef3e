/*
 * Tests for the Animatable and Soundable hook contracts. A recording subclass writes each
 * protected hook it receives as a line, and its play hooks return whatever a test has set. Each
 * test drives the public API and compares two things: the hook lines collected since the last
 * take(), and the state the getters report. s_run replays a table of Steps in order against one
 * node, so each step's expectations depend on everything before it, including a "refuse play" step
 * that changes how later play and restart hooks answer.
 */
#include "Scene/Animatable/Animatable.h"
#include "Scene/Soundable/Soundable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        typedef std::vector<std::string> Lines;

        // Writes every hook it hears as "name(arguments)"; the play hooks answer as told.
        class TestAnimatable
            : public Animatable
        {
        public:
            Lines hooks;
            // Returned by _play, _restart and _interrupt in turn; setting one to false makes the
            // node type refuse that request.
            bool playResult = true;
            bool restartResult = true;
            bool interruptResult = true;

            // Swaps the record out so it is empty afterwards; each comparison therefore sees only
            // the hooks called since the previous take().
            Lines take()
            {
                Lines lines;
                lines.swap( hooks );
                return lines;
            }

        protected:
            void write_( const std::string & _line )
            {
                hooks.push_back( _line );
            }

            void _setLoop( bool _value ) override
            {
                this->write_( "_setLoop(" + std::to_string( _value ) + ")" );
            }

            void _setTiming( float _timing ) override
            {
                // Truncated to int so the line compares as plain digits: a timing of 150.0 is
                // written "_setTiming(150)" rather than the six-decimal form std::to_string gives
                // a float.
                this->write_( "_setTiming(" + std::to_string( static_cast<int>(_timing) ) + ")" );
            }

            float _getTiming() const override
            {
                // A fixed answer unrelated to anything set, so a getTiming() of 42 shows the
                // getter reads through this hook and not through a stored copy.
                return 42.f;
            }

            void _setFirstFrame() override
            {
                this->write_( "_setFirstFrame()" );
            }

            void _setLastFrame() override
            {
                this->write_( "_setLastFrame()" );
            }

            bool _play( float _time ) override
            {
                this->write_( "_play(" + std::to_string( static_cast<int>(_time) ) + ")" );
                return playResult;
            }

            bool _restart( float _time, std::uint32_t _playId ) override
            {
                this->write_( "_restart(" + std::to_string( static_cast<int>(_time) ) + "," + std::to_string( _playId ) + ")" );
                return restartResult;
            }

            void _stop( std::uint32_t _playId ) override
            {
                this->write_( "_stop(" + std::to_string( _playId ) + ")" );
            }

            void _end( std::uint32_t _playId ) override
            {
                this->write_( "_end(" + std::to_string( _playId ) + ")" );
            }

            bool _interrupt( std::uint32_t _playId ) override
            {
                this->write_( "_interrupt(" + std::to_string( _playId ) + ")" );
                return interruptResult;
            }
        };

        TEST( AnimatableTest, StartsStoppedWithItsDefaultSettings )
        {
            TestAnimatable node;

            EXPECT_FALSE( node.isPlay() );
            EXPECT_FALSE( node.isInterrupt() );
            EXPECT_EQ( node.getPlayId(), 0u );
            EXPECT_EQ( node.getPlayTime(), 0.f );
            EXPECT_EQ( node.getSpeedFactor(), 1.f );
            EXPECT_EQ( node.getStartInterval(), 0.f );
            EXPECT_EQ( node.getIntervalBegin(), 0.f );
            EXPECT_EQ( node.getIntervalEnd(), -1.f );
            EXPECT_EQ( node.getPlayCount(), 1u );
            EXPECT_EQ( node.getPlayIterator(), 0u );
            EXPECT_EQ( node.getStretch(), 1.f );
            EXPECT_FALSE( node.getLoop() );
            EXPECT_FALSE( node.getReverse() );
        }

        // One step of a run: what is asked, what it returns, the hooks it calls, and the state
        // after it.
        struct Step
        {
            // Matched in s_run: "play <time>", "stop", "interrupt", "end" or "refuse play".
            const char * action;
            // play returns the new play id; stop and interrupt return a bool, compared here as 0
            // or 1; end returns nothing, so its expected result is always 0.
            std::uint32_t result;
            Lines hooks;
            bool playing;
            std::uint32_t playId;
            float playTime;
            bool interrupted;
        };

        void s_run( TestAnimatable & _node, const std::vector<Step> & _steps )
        {
            for( const Step & step : _steps )
            {
                // Tags any failure in this iteration with the step's action so the failing row of
                // the table can be found.
                SCOPED_TRACE( step.action );

                std::string action = step.action;
                std::uint32_t result = 0;

                // Checks the first five characters only, then parses the rest as the time: "play
                // 250" becomes 250.
                if( action.compare( 0, 5, "play " ) == 0 )
                {
                    result = _node.play( std::stof( action.substr( 5 ) ) );
                }
                else if( action == "stop" )
                {
                    result = _node.stop();
                }
                else if( action == "interrupt" )
                {
                    result = _node.interrupt();
                }
                else if( action == "end" )
                {
                    _node.end();
                }
                else if( action == "refuse play" )
                {
                    _node.playResult = false;
                    _node.restartResult = false;
                    // Skips the checks below, so the state fields given in a "refuse play" row are
                    // never compared.
                    continue;
                }
                else
                {
                    // FAIL returns from s_run itself, so a misspelled action ends the whole table
                    // there.
                    FAIL() << "unknown step";
                }

                EXPECT_EQ( result, step.result );
                EXPECT_EQ( _node.take(), step.hooks );
                EXPECT_EQ( _node.isPlay(), step.playing );
                EXPECT_EQ( _node.getPlayId(), step.playId );
                EXPECT_EQ( _node.getPlayTime(), step.playTime );
                EXPECT_EQ( _node.isInterrupt(), step.interrupted );
            }
        }

        TEST( AnimatableTest, PlayIdsCountEverySuccessfulPlayAndRestart )
        {
            TestAnimatable node;

            // Stop, interrupt and end before any play call no hook and leave id 0. The first play
            // goes to _play and takes id 1; a play while running goes to _restart and takes id 2,
            // so each accepted play or restart adds one.
            s_run( node, {
                {"stop", 0, {}, false, 0, 0.f, false},
                {"interrupt", 0, {}, false, 0, 0.f, false},
                {"end", 0, {}, false, 0, 0.f, false},
                {"play 100", 1, {"_play(100)"}, true, 1, 100.f, false},
                {"interrupt", 1, {"_interrupt(1)"}, true, 1, 100.f, true},
                // A restart is told the id of the play it replaces, and clears the interrupt.
                {"play 250", 2, {"_restart(250,1)"}, true, 2, 250.f, false},
                {"interrupt", 1, {"_interrupt(2)"}, true, 2, 250.f, true},
                // Stopping resets the play time; ending keeps it.
                {"stop", 1, {"_stop(2)"}, false, 2, 0.f, false},
                {"stop", 0, {}, false, 2, 0.f, false},
                {"play 300", 3, {"_play(300)"}, true, 3, 300.f, false},
                {"interrupt", 1, {"_interrupt(3)"}, true, 3, 300.f, true},
                {"end", 0, {"_end(3)"}, false, 3, 300.f, false},
                {"end", 0, {}, false, 3, 300.f, false},
            } );
        }

        TEST( AnimatableTest, ARefusedPlayChangesNeitherStateNorId )
        {
            TestAnimatable node;

            // After "refuse play" both _play and _restart answer false. The refused restart still
            // calls its hook and resets the time to 20, yet the id stays 1. The refused play after
            // the stop keeps the id at 1 and leaves the node stopped.
            s_run( node, {
                {"play 10", 1, {"_play(10)"}, true, 1, 10.f, false},
                {"interrupt", 1, {"_interrupt(1)"}, true, 1, 10.f, true},
                {"refuse play", 0, {}, false, 0, 0.f, false},
                // A refused restart leaves the running play as it was, its interrupt cleared.
                {"play 20", 0, {"_restart(20,1)"}, true, 1, 20.f, false},
                {"stop", 1, {"_stop(1)"}, false, 1, 0.f, false},
                {"play 30", 0, {"_play(30)"}, false, 1, 30.f, false},
            } );

            // Only _play is allowed again. The node is stopped, so play goes to _play rather than
            // _restart. It returns 2, showing that none of the refused requests used up an id.
            node.playResult = true;
            EXPECT_EQ( node.play( 40.f ), 2u );
        }

        TEST( AnimatableTest, InterruptAnswersWhatTheNodeTypeAnswers )
        {
            TestAnimatable node;
            node.play( 0.f );
            // The node is running, so interrupt reaches the hook; the hook's false is returned,
            // but the node still marks itself interrupted and keeps playing.
            node.interruptResult = false;

            EXPECT_FALSE( node.interrupt() );
            EXPECT_TRUE( node.isInterrupt() );
            EXPECT_TRUE( node.isPlay() );
        }

        TEST( AnimatableTest, SettingsReachTheirHooks )
        {
            TestAnimatable node;

            node.setStartInterval( 20.f );
            node.setInterval( 30.f, 90.f );
            node.setTiming( 100.f );
            // The hook receives 150 rather than the 100 passed in, so setTiming adjusts the value
            // using the interval settings made just before it.
            EXPECT_EQ( node.take(), Lines( {"_setTiming(150)"} ) );
            EXPECT_EQ( node.getTiming(), 42.f );
            EXPECT_EQ( node.getIntervalBegin(), 30.f );
            EXPECT_EQ( node.getIntervalEnd(), 90.f );

            node.setFirstFrame();
            node.setLastFrame();
            node.setReverse( true );
            node.setFirstFrame();
            node.setLastFrame();
            // Once reverse is on, the frame calls swap hooks: setFirstFrame reaches _setLastFrame
            // and setLastFrame reaches _setFirstFrame.
            EXPECT_EQ( node.take(), Lines( {"_setFirstFrame()", "_setLastFrame()", "_setLastFrame()", "_setFirstFrame()"} ) );
            EXPECT_TRUE( node.getReverse() );

            node.setLoop( true );
            EXPECT_EQ( node.take(), Lines( {"_setLoop(1)"} ) );
            EXPECT_TRUE( node.getLoop() );

            node.setSpeedFactor( 2.5f );
            node.setPlayCount( 3 );
            node.setStretch( 0.5f );
            EXPECT_EQ( node.getSpeedFactor(), 2.5f );
            EXPECT_EQ( node.getPlayCount(), 3u );
            EXPECT_EQ( node.getStretch(), 0.5f );
        }

        // Keeps the volume only inside the hooks, so the round trip in the test below passes only
        // if setVolume and getVolume both go through them.
        class TestSoundable
            : public Soundable
        {
        protected:
            void _setVolume( float _volume ) override
            {
                m_volume = _volume;
            }

            float _getVolume() const override
            {
                return m_volume;
            }

        private:
            float m_volume = 0.f;
        };

        TEST( SoundableTest, VolumeGoesThroughTheNodeType )
        {
            TestSoundable sound;
            sound.setVolume( 0.75f );
            EXPECT_EQ( sound.getVolume(), 0.75f );
        }
    }
}
