// The music functions of the script module heard through OpenAL Soft's wave writer: scripts pick
// playlists and tracks, and what the player plays is what the capture holds.

#include "Support/Services/MusicWorld.h"
#include "Support/TestServices.h"
#include "Support/quillet/QuilletFixture.h"

#include "Interface/Script/ScriptServiceInterface.h"

#include "Script/ConstsScriptApi/ConstsScriptApi.h"
#include "Script/SoundScriptApi/SoundScriptApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Every track takes 370 ms: 60 ms of silence, 250 ms of tone, 60 ms of silence.
        const std::uint32_t TRACK = 370;

        // The music world with the script service and the sound functions, once for the
        // program; the interpreter ends with the program, before the music world.
        class World
        {
        public:
            World()
                : music( DovalineTest::MusicWorld::get() )
            {
                TestServices & services = TestServices::get();

                m_script = services.add<ScriptServiceInterface>( &serviceCreateScriptService );

                if( music.ready == false || m_script->initialize() == false )
                {
                    std::abort();
                }

                registerConstsScriptApi( services.provider() );
                registerSoundScriptApi( services.provider() );

                if( QuilletTest::run( "from Tavik import *\n" ) == false )
                {
                    std::abort();
                }
            }

            ~World()
            {
                unregisterConstsScriptApi();
                m_script->finalize();
            }

            DovalineTest::MusicWorld & music;

        private:
            ScriptServiceInterface * m_script;
        };

        DovalineTest::MusicWorld & s_world()
        {
            static World world;

            return world.music;
        }

        // Whether the expression is True in "__main__".
        bool s_true( const std::string & _expression )
        {
            PyObject * result = QuilletTest::eval( _expression.c_str() );

            if( result == nullptr )
            {
                ADD_FAILURE() << _expression << " raised " << QuilletTest::lastError();

                return false;
            }

            const bool isTrue = result == Py_True;
            Py_DECREF( result );

            return isTrue;
        }

        class MusicHeardTest
            : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                world = &s_world();
                world->capture();
            }

            void TearDown() override
            {
                EXPECT_TRUE( s_true( "musicStop() is None" ) );
                world->capture();
            }

            // The whole tones (at least 200 of their 250 ms) heard since the last capture; the
            // music is stopped first.
            std::vector<int> heard()
            {
                EXPECT_TRUE( s_true( "musicStop() is None" ) );

                std::vector<int> tones;

                for( const DovalineTest::MusicWorld::Tone & tone : world->capture() )
                {
                    if( tone.milliseconds >= 200.0 )
                    {
                        tones.push_back( tone.hz );
                    }
                }

                return tones;
            }

            DovalineTest::MusicWorld * world = nullptr;
        };
    }

    TEST_F( MusicHeardTest, APlaylistChosenByAScriptPlaysItsTracksInOrder )
    {
        ASSERT_TRUE( s_true( "musicPlayTrack('Abc', 0xFFFFFFFF, 0.0, False) is None" ) );
        EXPECT_TRUE( s_true( "musicGetPlaying() == 'Abc' and musicGetNumTracks() == 3" ) );

        ASSERT_TRUE( world->playTracks( 1 ) );
        EXPECT_TRUE( s_true( "musicGetPlayingTrackIndex() == 1" ) );

        ASSERT_TRUE( world->playTracks( 3 ) );

        // The list loops back to its first track.
        EXPECT_EQ( (std::vector<int>{300, 500, 700, 300}), this->heard() );
    }

    TEST_F( MusicHeardTest, ATrackPlayedWithLoopRepeats )
    {
        ASSERT_TRUE( s_true( "musicPlayTrack('Abc', 2, 0.0, True) is None" ) );

        ASSERT_TRUE( world->playTracks( 3 ) );

        EXPECT_TRUE( s_true( "musicGetPlayingTrackIndex() == 2" ) );
        EXPECT_EQ( (std::vector<int>{700, 700, 700}), this->heard() );
    }

    TEST_F( MusicHeardTest, APausedPlaylistIsSilentUntilResumed )
    {
        // Paused before its tone: a track's first 60 ms are silent.
        ASSERT_TRUE( s_true( "musicPlayTrack('Single', 0, 0.0, False) is None" ) );
        ASSERT_TRUE( s_true( "musicPause() is True" ) );

        world->play( TRACK );
        EXPECT_EQ( (std::vector<int>{}), this->heard() );

        ASSERT_TRUE( s_true( "musicPlayTrack('Single', 0, 0.0, False) is None" ) );
        ASSERT_TRUE( s_true( "musicPause() is True" ) );
        world->play( 200 );
        ASSERT_TRUE( s_true( "musicResume() is True" ) );
        ASSERT_TRUE( world->playTracks( 1 ) );

        EXPECT_EQ( (std::vector<int>{500}), this->heard() );
    }

    TEST_F( MusicHeardTest, APlaylistThatIsNoneIsNotHeard )
    {
        ASSERT_TRUE( s_true( "musicPlayTrack('Nope', 0, 0.0, False) is None" ) );
        world->play( TRACK );

        EXPECT_TRUE( s_true( "musicGetPlaying() != 'Nope'" ) );
        EXPECT_EQ( (std::vector<int>{}), this->heard() );
    }
}
