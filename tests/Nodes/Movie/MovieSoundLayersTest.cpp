// The sound layers of a movie over the recording sound service: where the playback leaves them
// and what their emitters tell.

#include "Support/Nodes/MovieResources.h"
#include "Support/Nodes/NodesFixture.h"
#include "Support/Nodes/TestSoundService.h"

#include "Nodes/Movie/Movie.h"
#include "Nodes/SoundEmitter/SoundEmitter.h"

#include "Resources/ResourceMovie/ResourceMovie.h"
#include "Resources/ResourceSound/ResourceSound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        typedef std::vector<std::string> Lines;

        class MovieSoundLayersTest
            : public NodesFixture
        {
        protected:
            void SetUp() override
            {
                NodesFixture::SetUp();

                sound = TestSoundService::get();
                sound->reset();

                // The movies' blocks load into the resource service of the node tests.
                NodesResources::service();
                MovieResources::service();
            }

            void TearDown() override
            {
                NodesFixture::TearDown();

                MovieResources::reset();
                sound->reset();
            }

            // The layer's emitter, telling its end to the script callable _handler.
            SoundEmitter * listen( Movie * _movie, std::uint32_t _index, const char * _handler )
            {
                SoundEmitter * emitter = dynamic_cast<SoundEmitter *>(_movie->getLayerNode( _index ));

                if( emitter == nullptr )
                {
                    return nullptr;
                }

                ScriptObject * kwds = script->dict();
                script->setItem( kwds, "onSoundEnd", script->handler( _handler ) );
                emitter->setEventListener( kwds );
                script->decref( kwds );

                return emitter;
            }

            TestSoundService * sound = nullptr;
        };
    }

    TEST_F( MovieSoundLayersTest, ASoundIdLayerPlaysOnPastItsOutFrameWhereASoundLayerIsStopped )
    {
        MovieResources::putFramePack( "movies/sounds.aek", "<Layer Index=\"1\" Frames=\"10\"/><Layer Index=\"2\" Frames=\"10\"/>" );

        // Both layers on frames 0 to 9 of a movie of 100 frames of 40 ms.
        ASSERT_TRUE( MovieResources::loadBlock(
            "<ResourceSound Name=\"Boom\" Type=\"ResourceSound\" Path=\"sounds/boom.wav\"/>"
            "<ResourceSound Name=\"Named\" Type=\"ResourceSound\" Path=\"sounds/named.wav\"/>"
            + MovieResources::movie( "Noises", "movies/sounds.aek", 4000.f,
                MovieResources::sourced( "Gust", "Sound", "Boom", 1, 0.f, 400.f )
                + MovieResources::sourced( "Named", "SoundId", "Elsewhere", 2, 0.f, 400.f ) ) ) );

        Movie * movie = env->create<Movie>( "Movie", "Film" );
        movie->setResourceMovie( MovieResources::find<ResourceMovie>( "Noises" ) );
        root->addChildren( movie );

        SoundEmitter * gust = this->listen( movie, 1, "gust" );
        SoundEmitter * named = this->listen( movie, 2, "named" );
        ASSERT_NE( nullptr, gust );
        ASSERT_NE( nullptr, named );
        ASSERT_TRUE( gust->isActivate() && named->isActivate() ) << env->logger().text();
        EXPECT_EQ( MovieResources::find<ResourceSound>( "Named" ), named->getResourceSound() );

        ASSERT_NE( 0u, movie->play( 0.f ) );
        EXPECT_TRUE( sound->source( gust->getSourceId() )->playing );
        EXPECT_TRUE( sound->source( named->getSourceId() )->playing );

        for( int frame = 1; frame <= 9; ++frame )
        {
            movie->update( 40.f * frame, 40.f );
        }

        EXPECT_TRUE( journal().empty() );

        // Frame 10: both layers are over and hidden; only the sound layer is stopped.
        movie->update( 400.f, 40.f );
        ASSERT_EQ( 10u, movie->getCurrentFrame() );
        EXPECT_TRUE( gust->isLocalHide() && named->isLocalHide() );

        EXPECT_FALSE( gust->isPlay() );
        EXPECT_FALSE( sound->source( gust->getSourceId() )->playing );
        EXPECT_TRUE( named->isPlay() );
        EXPECT_TRUE( sound->source( named->getSourceId() )->playing );
        EXPECT_EQ( Lines( {"gust(<SoundEmitter object>, 1, False)"} ), journal() );

        // The named sound runs to its own end, with the movie still playing.
        sound->runOut( named->getSourceId() );
        EXPECT_EQ( Lines( {"named(<SoundEmitter object>, 1, True)"} ), journal() );
        EXPECT_TRUE( movie->isPlay() );
    }
}
