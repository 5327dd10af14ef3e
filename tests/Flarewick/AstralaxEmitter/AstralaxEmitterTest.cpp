// One live effect of the plug-in: playing, stopping, advancing, seeking, flushing its particles
// into the caller's arrays, its borders, background and bounding box.

#include "Support/Flarewick/FlarewickFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace DovalineTest;
using namespace Tavik;

namespace
{
    // Fixture that builds one emitter from effect text and keeps its container for the test; the
    // helpers reach past the interface into AstralaxEmitter and the library handle.
    class AstralaxEmitterTest
        : public FlarewickFixture
    {
    protected:
        // Loads _text as a whole effect file, keeps the container in m_container and asks it for
        // the emitter called _name; a null emitter is reported as a test failure and returned as
        // is.
        ParticleEmitterInterfacePtr make( const std::string & _text, const char * _name )
        {
            // Held in the member rather than a local, so the container stays referenced until
            // TearDown even if the test drops the emitter earlier.
            m_container = this->load( FlarewickFixture::file( _text ) );

            ParticleEmitterInterfacePtr emitter = m_container->createEmitter( this->cs( _name ) );
            EXPECT_NE( emitter, nullptr );

            return emitter;
        }

        // Casts to AstralaxEmitter without a check, so it is only for emitters made by make; the
        // handle lets the tests read position, intervals and diagram factors from the library
        // through the Magic_ calls.
        static HM_EMITTER id( const ParticleEmitterInterfacePtr & _emitter )
        {
            return static_cast<AstralaxEmitter *>(_emitter.get())->getId();
        }

        // Returns the particle count of one flush, or 0 when flushParticles refuses, so a refusal
        // and an empty effect look alike unless _flushed is passed; the default limits stay within
        // the static arrays below.
        static std::uint32_t flushCount( const ParticleEmitterInterfacePtr & _emitter, std::uint32_t _particleLimit = 2000, std::uint32_t _meshLimit = 100, bool * _flushed = nullptr )
        {
            // Static so the large arrays are not on the stack; each call overwrites them and only
            // the returned count is used.
            static ParticleMesh meshes[100];
            static ParticleVertices particles[4000];

            ParticleEmitterRenderFlush flush;
            const bool flushed = _emitter->flushParticles( meshes, _meshLimit, particles, _particleLimit, flush );

            if( _flushed != nullptr )
            {
                *_flushed = flushed;
            }

            return flushed == true ? flush.particleCount : 0;
        }

        void TearDown() override
        {
            // Released before the fixture's own TearDown runs, so the container and its handles go
            // ahead of anything that teardown destroys.
            m_container = nullptr;

            FlarewickFixture::TearDown();
        }

    protected:
        ParticleEmitterContainerInterfacePtr m_container;
    };

    // Shared effect: 1000 ms long in 10 ms steps, one particle type emitting 100 a second, each
    // particle living 400 ms.
    const char * s_stream =
        "emitter Stream\n"
        "  interval 0 1000\n"
        "  step 10\n"
        "  type\n"
        "    rate 100\n"
        "    life 400\n"
        "    speed 50\n"
        "  end\n"
        "end\n";

    // Before play an update neither advances the library nor reports progress; after play it
    // returns true until the effect is past its end.
    TEST_F( AstralaxEmitterTest, UpdatesAdvanceOnlyWhilePlayingAndTellTheEnd )
    {
        ParticleEmitterInterfacePtr emitter = this->make( s_stream, "Stream" );

        bool finished = true;
        EXPECT_FALSE( emitter->update( 100.f, finished ) );
        EXPECT_TRUE( finished );
        // Position 0 shows the 100 ms given before play never reached the library.
        EXPECT_DOUBLE_EQ( Magic_GetPosition( AstralaxEmitterTest::id( emitter ) ), 0.0 );

        emitter->play();
        EXPECT_TRUE( emitter->update( 500.f, finished ) );
        EXPECT_FALSE( finished );
        // 40 alive after 500 ms: 100 a second over the last 0.4 s, the older ones already past
        // their 400 ms life.
        EXPECT_EQ( AstralaxEmitterTest::flushCount( emitter ), 40u );

        // Paused, it keeps its particles and does not advance.
        emitter->pause();
        // While paused update returns false, and a flush still gives the same 40.
        EXPECT_FALSE( emitter->update( 100.f, finished ) );
        EXPECT_EQ( AstralaxEmitterTest::flushCount( emitter ), 40u );

        // Played out: finished once, and no longer playing.
        emitter->play();
        // 1500 ms more carries it beyond the 1000 ms end: this update reports finished and the
        // emitter leaves the playing state.
        EXPECT_TRUE( emitter->update( 1500.f, finished ) );
        EXPECT_TRUE( finished );
        EXPECT_FALSE( static_cast<AstralaxEmitter *>(emitter.get())->isPlaying() );
        // Reset so the next check shows a later update does not report finished again.
        finished = false;
        EXPECT_FALSE( emitter->update( 16.f, finished ) );
        EXPECT_FALSE( finished );

        // A stop clears it; with loop it never ends.
        emitter->setLoop( true );
        EXPECT_TRUE( emitter->getLoop() );
        emitter->play();
        // Looping, 5000 ms runs five times past the 1000 ms end without finishing.
        EXPECT_TRUE( emitter->update( 5000.f, finished ) );
        EXPECT_FALSE( finished );
        emitter->stop();
        // After stop nothing is left to flush, and update returns false as it did before any play.
        EXPECT_EQ( AstralaxEmitterTest::flushCount( emitter ), 0u );
        EXPECT_FALSE( emitter->update( 16.f, finished ) );
    }

    // After stop and play the warm-up to interval 1 runs again, and restart resets the position
    // without stopping the emitter.
    TEST_F( AstralaxEmitterTest, PlayingAgainAfterAStopStartsAsFullAsTheFirstTime )
    {
        // Shown from 300 ms: a play runs it there first, with its particles.
        ParticleEmitterInterfacePtr emitter = this->make(
            "emitter Warm\n"
            "  interval 300 2000\n"
            "  step 10\n"
            "  type\n"
            "    rate 100\n"
            "    life 1000\n"
            "  end\n"
            "end\n", "Warm" );

        emitter->play();
        const std::uint32_t first = AstralaxEmitterTest::flushCount( emitter );
        // 30 is 100 a second over the 300 ms warm-up, all still within their 1000 ms life.
        EXPECT_EQ( first, 30u );

        emitter->stop();
        // Stop sets the number factor of type 0 to 0; the next play sets it back to 1.
        EXPECT_FLOAT_EQ( Magic_GetDiagramFactor( AstralaxEmitterTest::id( emitter ), 0, MAGIC_DIAGRAM_NUMBER ), 0.f );

        emitter->play();
        EXPECT_EQ( AstralaxEmitterTest::flushCount( emitter ), first );
        EXPECT_FLOAT_EQ( Magic_GetDiagramFactor( AstralaxEmitterTest::id( emitter ), 0, MAGIC_DIAGRAM_NUMBER ), 1.f );

        // A restart goes back to interval 1 and leaves the playing state alone.
        bool finished = false;
        emitter->update( 200.f, finished );
        emitter->restart();
        // After another 200 ms, restart puts the library back at interval 1, 300 ms.
        EXPECT_NEAR( Magic_GetPosition( AstralaxEmitterTest::id( emitter ) ), 300.0, 1e-6 );
        EXPECT_TRUE( static_cast<AstralaxEmitter *>(emitter.get())->isPlaying() );
    }

    TEST_F( AstralaxEmitterTest, ASeekLeavesOnlyTheRestBelowOneStepForTheNextUpdate )
    {
        ParticleEmitterInterfacePtr emitter = this->make( s_stream, "Stream" );

        emitter->play();
        emitter->seek( 105.f );
        // 105 ms in 10 ms steps runs ten whole steps to 100; the emitter keeps the 5 ms rest.
        EXPECT_NEAR( Magic_GetPosition( AstralaxEmitterTest::id( emitter ) ), 100.0, 1e-6 );

        // The next update gives the library the 5 ms the steps left, and the frame: not the
        // seek position a second time.
        bool finished = false;
        ASSERT_TRUE( emitter->update( 0.f, finished ) );
        // With a 0 ms frame the update passes only the kept 5 ms, giving 105.
        EXPECT_NEAR( Magic_GetPosition( AstralaxEmitterTest::id( emitter ) ), 105.0, 1e-4 );

        // A seek past the end of a non-looping effect starts it over where it ended.
        emitter->seek( 1700.f );
        EXPECT_LT( Magic_GetPosition( AstralaxEmitterTest::id( emitter ) ), 1700.0 );
        // Random mode stays off after this seek.
        EXPECT_FALSE( Magic_IsRandomMode( AstralaxEmitterTest::id( emitter ) ) );
    }

    // Two types give two meshes; a flush is refused when the particles would take all the given
    // places or more, or when the meshes exceed the mesh limit.
    TEST_F( AstralaxEmitterTest, ARunThatWouldFillTheArraysExactlyIsNotFlushed )
    {
        ParticleEmitterInterfacePtr emitter = this->make(
            "emitter Two\n"
            "  step 10\n"
            "  type\n"
            "    rate 100\n"
            "    life 5000\n"
            "  end\n"
            "  type\n"
            "    atlas 1\n"
            "    intensive 1\n"
            "    rate 100\n"
            "    life 5000\n"
            "  end\n"
            "end\n", "Two" );

        emitter->play();
        bool finished = false;
        // 200 ms at 100 a second gives 20 particles of each type, all alive with a 5000 ms life.
        emitter->update( 200.f, finished );

        static ParticleMesh meshes[4];
        static ParticleVertices particles[64];
        ParticleEmitterRenderFlush flush;

        // 41 places hold the 40 particles with one to spare, so this flush is accepted.
        ASSERT_TRUE( emitter->flushParticles( meshes, 4, particles, 41, flush ) );
        EXPECT_EQ( flush.particleCount, 40u );
        EXPECT_EQ( flush.meshCount, 2u );
        // Each type is one mesh over a contiguous run: type 0 at 0 to 19, type 1 from 20 with
        // atlas 1 as texture and the intensive flag of its type.
        EXPECT_EQ( meshes[0].begin, 0u );
        EXPECT_EQ( meshes[0].size, 20u );
        EXPECT_EQ( meshes[1].begin, 20u );
        EXPECT_EQ( meshes[1].texture, 1u );
        EXPECT_TRUE( meshes[1].intensive );
        EXPECT_FALSE( meshes[0].intensive );

        // Corners clockwise from the top left, z 0, uv within the atlas.
        const ParticleVertices & p = particles[0];
        EXPECT_LT( p.v[0].x, p.v[1].x );
        EXPECT_LT( p.v[1].y, p.v[2].y );
        EXPECT_FLOAT_EQ( p.v[2].z, 0.f );
        EXPECT_FLOAT_EQ( p.uv[2].x, 1.f );
        EXPECT_EQ( p.color, 0xFFFFFFFFu );

        // The second run would fill the 40 places exactly: refused, as is one that overflows.
        for( std::uint32_t limit : {40u, 39u, 20u} )
        {
            SCOPED_TRACE( limit );
            bool flushed = true;
            // The zero count together with the false flag shows a refusal rather than an empty
            // effect.
            EXPECT_EQ( AstralaxEmitterTest::flushCount( emitter, limit, 100, &flushed ), 0u );
            EXPECT_FALSE( flushed );
        }

        bool flushed = true;
        // With room for 2000 particles, a mesh limit of 1 refuses the two meshes and a limit of 2
        // takes them.
        EXPECT_EQ( AstralaxEmitterTest::flushCount( emitter, 2000, 1, &flushed ), 0u );
        EXPECT_FALSE( flushed );
        EXPECT_EQ( AstralaxEmitterTest::flushCount( emitter, 2000, 2, &flushed ), 40u );
        EXPECT_TRUE( flushed );
    }

    // With a particle limit of 2000 at most 1999 come out; 2000 and 2001 are refused whole, not
    // cut down.
    TEST_F( AstralaxEmitterTest, AtMost1999ParticlesFitTheNodesArrays )
    {
        struct Case
        {
            const char * rate;
            std::uint32_t flushed;
        };

        // One step of a second gives the rate's count of particles, all of them still alive.
        for( const Case & test : {Case{"1999", 1999u}, Case{"2000", 0u}, Case{"2001", 0u}} )
        {
            SCOPED_TRACE( test.rate );

            // A 1000 ms step in a 1000 ms update emits the rate's count in one step, and the 10000
            // ms life keeps all of them.
            ParticleEmitterInterfacePtr emitter = this->make( std::string(
                "emitter Crowd\n"
                "  interval 0 10000\n"
                "  step 1000\n"
                "  type\n"
                "    rate " ) + test.rate + "\n"
                "    life 10000\n"
                "  end\n"
                "end\n", "Crowd" );

            emitter->play();
            bool finished = false;
            emitter->update( 1000.f, finished );

            bool flushed = false;
            EXPECT_EQ( AstralaxEmitterTest::flushCount( emitter, 2000, 100, &flushed ), test.flushed );
            // The flag is true exactly when a count came back.
            EXPECT_EQ( flushed, test.flushed != 0 );
        }
    }

    TEST_F( AstralaxEmitterTest, TheBoundingBoxSweepsTheEffectAndStartsItOver )
    {
        ParticleEmitterInterfacePtr emitter = this->make(
            "emitter Rise\n"
            "  position 500 500\n"
            "  interval 0 1000\n"
            "  step 10\n"
            "  type\n"
            "    rate 100\n"
            "    life 500\n"
            "    speed 100\n"
            "    direction 90\n"
            "    size 10\n"
            "  end\n"
            "end\n", "Rise" );

        // Moved away from the file's 500 500, so the box follows the position set here.
        emitter->setPosition( mt::vec3f( 50.f, 80.f, 0.f ) );
        emitter->play();
        bool finished = false;
        emitter->update( 250.f, finished );

        const std::uint32_t count = AstralaxEmitterTest::flushCount( emitter );
        ASSERT_NE( count, 0u );

        mt::box2f box;
        // Taking the box leaves the library at the effect's start, as checked next.
        emitter->getBoundingBox( box );

        // Back at its start with no particles, and still playing: the next updates run it again.
        EXPECT_DOUBLE_EQ( Magic_GetPosition( AstralaxEmitterTest::id( emitter ) ), 0.0 );
        EXPECT_EQ( AstralaxEmitterTest::flushCount( emitter ), 0u );
        EXPECT_TRUE( static_cast<AstralaxEmitter *>(emitter.get())->isPlaying() );
        EXPECT_TRUE( emitter->update( 250.f, finished ) );
        // The same count after another 250 ms, so the box did not change what the effect produces.
        EXPECT_EQ( AstralaxEmitterTest::flushCount( emitter ), count );

        // It holds the origin, the emitter and the highest a particle flies (50 units).
        EXPECT_FLOAT_EQ( box.minimum.x, 0.f );
        EXPECT_FLOAT_EQ( box.minimum.y, 0.f );
        // 55 and 85 are the position 50 80 plus 5, half the size 10; the minimum is 0 0 because
        // the origin is included.
        EXPECT_NEAR( box.maximum.x, 55.f, 0.5f );
        EXPECT_NEAR( box.maximum.y, 85.f, 0.5f );

        mt::box2f negative;
        emitter->setPosition( mt::vec3f( -300.f, -200.f, 0.f ) );
        emitter->getBoundingBox( negative );
        // -255 is -200 less the 50 units a particle rises in 500 ms at speed 100, less 5 for half
        // its size; the maximum x is 0 from the origin.
        EXPECT_NEAR( negative.minimum.y, -255.f, 2.f );
        EXPECT_FLOAT_EQ( negative.maximum.x, 0.f );
    }

    TEST_F( AstralaxEmitterTest, BordersBackgroundAndPositions )
    {
        ParticleEmitterInterfacePtr framed = this->make(
            "emitter Framed\n"
            "  position 110 70\n"
            "  background 10 20 210 120\n"
            "  interval 100 900\n"
            "end\n", "Framed" );

        EXPECT_TRUE( framed->isBackground() );

        mt::vec3f base;
        framed->getBasePosition( base );
        // The base position is the file position less the background's top left: 110 - 10 and 70 -
        // 20.
        EXPECT_FLOAT_EQ( base.x, 100.f );
        EXPECT_FLOAT_EQ( base.y, 50.f );

        mt::vec3f position;
        framed->getPosition( position );
        // With a background the reported position is that base, with z 0.
        EXPECT_FLOAT_EQ( position.x, 100.f );
        EXPECT_FLOAT_EQ( position.z, 0.f );

        mt::box2f background;
        ASSERT_TRUE( framed->getBackgroundBox( background ) );
        EXPECT_FLOAT_EQ( background.minimum.x, 10.f );
        EXPECT_FLOAT_EQ( background.maximum.y, 120.f );

        // The borders are the file's intervals; the duration is their difference, 900 - 100 = 800,
        // and 900 - 300 = 600 once the left border moves.
        EXPECT_FLOAT_EQ( framed->getLeftBorder(), 100.f );
        EXPECT_FLOAT_EQ( framed->getRightBorder(), 900.f );
        EXPECT_FLOAT_EQ( framed->getDuration(), 800.f );
        framed->setLeftBorder( 300.f );
        EXPECT_FLOAT_EQ( framed->getDuration(), 600.f );
        // The new left border reaches the library as interval 1.
        EXPECT_DOUBLE_EQ( Magic_GetInterval1( AstralaxEmitterTest::id( framed ) ), 300.0 );

        // Without a background the effect sits at the origin until the node places it.
        ParticleEmitterInterfacePtr plain = this->make( "emitter Plain\nposition 40 40\nend\n", "Plain" );
        EXPECT_FALSE( plain->isBackground() );
        plain->getPosition( position );
        // The file's position 40 40 is not reported.
        EXPECT_FLOAT_EQ( position.x, 0.f );
        EXPECT_FALSE( plain->getBackgroundBox( background ) );

        plain->setPosition( mt::vec3f( 7.f, 8.f, 9.f ) );
        plain->getPosition( position );
        EXPECT_FLOAT_EQ( position.y, 8.f );
        // The set y comes back, but z 9 is dropped to 0.
        EXPECT_FLOAT_EQ( position.z, 0.f );

        EXPECT_FALSE( plain->is3d() );
        ParticleCamera camera;
        camera.fov = 1.f;
        // A 2D effect has no camera: getCamera returns false and leaves the fov the caller set.
        EXPECT_FALSE( plain->getCamera( camera ) );
        EXPECT_FLOAT_EQ( camera.fov, 1.f );
    }

    // 20 types are one too many, while the 19 types of Full still make an emitter.
    TEST_F( AstralaxEmitterTest, MoreThanNineteenParticleTypesMakeNoEmitter )
    {
        // Busy[1] preloads one instance, so there is a handle to take and to give back when
        // creation fails.
        std::string text = "emitter Busy[1]\n";
        for( int index = 0; index != 20; ++index )
        {
            text += "type\nend\n";
        }
        text += "end\nemitter Full\n";
        for( int index = 0; index != 19; ++index )
        {
            text += "type\nend\n";
        }
        text += "end\n";

        m_container = this->load( FlarewickFixture::file( text ) );

        EXPECT_EQ( m_container->createEmitter( this->cs( "Busy" ) ), nullptr );

        // Its handle came back for the next request.
        EXPECT_EQ( this->container( m_container )->getEmitterDescs()[0].preloadedIds.size(), 1u );

        EXPECT_NE( m_container->createEmitter( this->cs( "Full" ) ), nullptr );
    }

    TEST_F( AstralaxEmitterTest, AnglesRandomModeInterruptsAndShapes )
    {
        ParticleEmitterInterfacePtr emitter = this->make( s_stream, "Stream" );
        AstralaxEmitter * astralax = static_cast<AstralaxEmitter *>(emitter.get());

        // 180 pi-radians with the engine's single-precision pi is exactly 180 degrees.
        emitter->setAngle( 3.1415925f );
        // setAngle takes radians and getAngle answers in degrees.
        EXPECT_FLOAT_EQ( astralax->getAngle(), 180.f );
        emitter->setAngle( 1.f );
        // Worked in long double, rounded once to float and compared exactly, so getAngle must
        // convert 1 radian with this same pi.
        const long double expected = static_cast<long double>( 180.f ) / static_cast<long double>( 3.1415925f );
        EXPECT_EQ( astralax->getAngle(), static_cast<float>(expected) );

        EXPECT_FALSE( emitter->getRandomMode() );
        emitter->setRandomMode( true );
        EXPECT_TRUE( emitter->getRandomMode() );

        // An interrupt ends the effect once its particles are gone; a second one does nothing.
        emitter->setLoop( true );
        emitter->play();
        bool finished = false;
        emitter->update( 200.f, finished );
        // interrupt also clears the loop flag, so the looping effect can end.
        emitter->interrupt();
        EXPECT_FALSE( emitter->getLoop() );
        emitter->interrupt();
        // 100 ms after the interrupt particles are still alive; 500 ms more outlasts the 400 ms
        // life and the effect finishes.
        EXPECT_TRUE( emitter->update( 100.f, finished ) );
        EXPECT_FALSE( finished );
        EXPECT_TRUE( emitter->update( 500.f, finished ) );
        EXPECT_TRUE( finished );

        const unsigned char mask[4] = {0, 255, 0, 0};
        const float triangle[6] = {0.f, 0.f, 10.f, 0.f, 0.f, 10.f};
        // A 2 by 2 image needs its mask; a zero size accepts a null mask, while a non-zero size
        // with null is refused.
        EXPECT_TRUE( emitter->changeEmitterImage( 2, 2, mask, 1 ) );
        EXPECT_TRUE( emitter->changeEmitterImage( 0, 0, nullptr, 1 ) );
        EXPECT_FALSE( emitter->changeEmitterImage( 2, 2, nullptr, 1 ) );
        // Six floats and a count of 1 give one triangle of three 2D points; null is accepted with
        // a count of 0 and refused with 3.
        EXPECT_TRUE( emitter->changeEmitterModel( triangle, 1 ) );
        EXPECT_TRUE( emitter->changeEmitterModel( nullptr, 0 ) );
        EXPECT_FALSE( emitter->changeEmitterModel( nullptr, 3 ) );

        emitter->setScale( 2.f );
        // s_stream's type has no intensive line, and scaling does not change that.
        EXPECT_FALSE( emitter->isIntensive() );
    }
}
