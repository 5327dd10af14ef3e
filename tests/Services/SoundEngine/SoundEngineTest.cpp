/*
 * Tests the sound service's emitters over the recording sound system, with each test starting from
 * a service initialized non-silent and with streams. The tests cover how named volume factors for
 * all sounds and for each category multiply into each source's volume and reach volume providers.
 * They also cover mute and focus, play, pause and stop with listener notices, and how tick ends
 * sounds whose time has run out, including listeners that create or release sources during that
 * tick. Further tests cover ids, which are never reused, the logging of unknown ids, position
 * moves, and refused sources and streams.
 */
#include "SoundEngineFixture.h"

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    class SoundEngineTest
        : public SoundEngineFixture
    {
    protected:
        void SetUp() override
        {
            SoundEngineFixture::SetUp();

            // First argument off means not silent; second on means streams are supported.
            ASSERT_TRUE( m_sound->initialize( false, true ) );
        }
    };

    // Keeps the last three category volumes it was given, and how many times it was called.
    class RecordingVolumeProvider
        : public SoundVolumeProviderInterface
    {
    public:
        void onSoundChangeVolume( float _sound, float _music, float _voice ) override
        {
            sound = _sound;
            music = _music;
            voice = _voice;
            ++calls;
        }

        float sound = -1.f;
        float music = -1.f;
        float voice = -1.f;
        int calls = 0;
    };
}

TEST_F( SoundEngineTest, CategoryFactorsMultiplyIntoEachSource )
{
    this->focus();

    std::uint32_t sound = this->newSource( ESST_SOUND );
    std::uint32_t music = this->newSource( ESST_MUSIC );
    std::uint32_t voice = this->newSource( ESST_VOICE );

    // No factor anywhere: every source at its own volume.
    EXPECT_FLOAT_EQ( source( sound ).volume, 1.f );
    EXPECT_FLOAT_EQ( source( music ).volume, 1.f );

    RecordingVolumeProvider provider;
    m_sound->addSoundVolumeProvider( &provider );

    // A common factor applies to every category; for music it multiplies with the music factor.
    m_sound->setCommonVolume( cs( "Generic" ), 0.5f );
    m_sound->setMusicVolume( cs( "Fade" ), 0.5f );
    ASSERT_TRUE( m_sound->setVolume( voice, 0.8f ) );

    // sound: 1 * 0.5 = 0.5; music: 1 * 0.5 common * 0.5 Fade = 0.25; voice: its own 0.8 * 0.5
    // common = 0.4.
    EXPECT_FLOAT_EQ( source( sound ).volume, 0.5f );
    EXPECT_FLOAT_EQ( source( music ).volume, 0.25f );
    EXPECT_FLOAT_EQ( source( voice ).volume, 0.4f );
    // getVolume returns the source's own volume, without the factors.
    EXPECT_FLOAT_EQ( m_sound->getVolume( voice ), 0.8f );

    EXPECT_FLOAT_EQ( provider.sound, 0.5f );
    EXPECT_FLOAT_EQ( provider.music, 0.25f );
    // Providers get each category's combined factor, without any source's own volume: voice is 0.5
    // from the common factor alone.
    EXPECT_FLOAT_EQ( provider.voice, 0.5f );

    // A second factor under another name multiplies; the same name replaces.
    m_sound->setMusicVolume( cs( "Generic" ), 0.5f );
    m_sound->setMusicVolume( cs( "Fade" ), 1.f );
    EXPECT_FLOAT_EQ( source( music ).volume, 0.25f );
    EXPECT_FLOAT_EQ( m_sound->getMusicVolume( cs( "Fade" ) ), 1.f );
    // A name never set reads as 1, the neutral factor.
    EXPECT_FLOAT_EQ( m_sound->getMusicVolume( cs( "Never" ) ), 1.f );
    EXPECT_FLOAT_EQ( m_sound->getVoiceVolume( cs( "Generic" ) ), 1.f );

    EXPECT_TRUE( m_sound->removeSoundVolumeProvider( &provider ) );
    TestServices::get().logger().clear();
    // Removing a provider that is not registered returns false and logs nothing.
    EXPECT_FALSE( m_sound->removeSoundVolumeProvider( &provider ) );
    EXPECT_TRUE( TestServices::get().logger().take().empty() );
}

TEST_F( SoundEngineTest, MuteSilencesEverySourceAndRestoresThem )
{
    this->focus();

    std::uint32_t sound = this->newSource( ESST_SOUND );
    // A streamed source is muted and restored the same way as a plain one.
    std::uint32_t music = this->newSource( ESST_MUSIC, true );
    m_sound->setVolume( sound, 0.3f );

    m_sound->mute( true );
    EXPECT_TRUE( m_sound->isMute() );
    EXPECT_EQ( source( sound ).volume, 0.f );
    EXPECT_EQ( source( music ).volume, 0.f );

    m_sound->mute( false );
    // Unmuting brings back each source's own volume: 0.3 for the one that was set, 1 for the
    // other.
    EXPECT_FLOAT_EQ( source( sound ).volume, 0.3f );
    EXPECT_FLOAT_EQ( source( music ).volume, 1.f );
}

TEST_F( SoundEngineTest, NothingIsHeardBeforeTheFirstFocus )
{
    std::uint32_t id = this->newSource( ESST_SOUND );

    // Before the first focus, every source is held at volume 0.
    EXPECT_EQ( source( id ).volume, 0.f );

    // Counts as playing, starts with the focus.
    ASSERT_TRUE( m_sound->play( id ) );
    // play succeeds and the emitter counts as playing, but the source itself is not started yet.
    EXPECT_EQ( source( id ).calls, "" );

    this->focus();
    EXPECT_EQ( source( id ).calls, "play;" );
    EXPECT_FLOAT_EQ( source( id ).volume, 1.f );
    // The sound system was told once, to turn on.
    EXPECT_EQ( soundSystem().turns, std::vector<bool>{ true } );

    // Losing the focus pauses; the sound stays playing and comes back with the focus.
    m_sound->onTurnStream( false );
    m_sound->onTurnSound( false );
    m_sound->updateVolume();
    EXPECT_EQ( source( id ).calls, "play;pause;" );
    EXPECT_EQ( source( id ).volume, 0.f );

    this->focus();
    EXPECT_EQ( source( id ).calls, "play;pause;play;" );
}

TEST_F( SoundEngineTest, PlayPauseStopTellTheListenerOnlyOfChanges )
{
    this->focus();

    RecordingSoundListener listener;
    std::uint32_t id = this->newSource( ESST_SOUND );
    m_sound->setSourceListener( id, &listener );

    // Stopped: pause and stop succeed and change nothing.
    EXPECT_TRUE( m_sound->pause( id ) );
    EXPECT_TRUE( m_sound->stop( id ) );
    EXPECT_EQ( listener.events, "" );

    ASSERT_TRUE( m_sound->play( id ) );
    // Sets the sentinel back so the test can see whether the next play applies the volume again.
    source( id ).volume = -1.f;

    // Playing already: only the volume is applied again.
    ASSERT_TRUE( m_sound->play( id ) );
    EXPECT_EQ( source( id ).calls, "play;" );
    EXPECT_FLOAT_EQ( source( id ).volume, 1.f );

    EXPECT_TRUE( m_sound->pause( id ) );
    EXPECT_TRUE( m_sound->play( id ) );
    EXPECT_TRUE( m_sound->stop( id ) );

    EXPECT_EQ( source( id ).calls, "play;pause;play;stop;" );
    // The listener is told of the pause and the stop, but not of either play.
    EXPECT_EQ( listener.events, "pause 1;stop 1;" );
}

TEST_F( SoundEngineTest, RefusedPlayLeavesTheSoundStopped )
{
    this->focus();

    RecordingSoundListener listener;
    std::uint32_t id = this->newSource( ESST_SOUND );
    m_sound->setSourceListener( id, &listener );
    source( id ).refusePlay = true;

    EXPECT_FALSE( m_sound->play( id ) );
    EXPECT_TRUE( logged( "SoundEngine::play invalid play 1" ) );

    // Not counted as playing: the tick neither stops it nor tells anyone.
    m_sound->tick( 5000.f );
    m_sound->tick( 5000.f );
    EXPECT_EQ( listener.events, "" );
    EXPECT_EQ( source( id ).calls, "play;" );
}

TEST_F( SoundEngineTest, TickEndsPlayedOutSoundsAndThenTellsListeners )
{
    this->focus();

    RecordingSoundListener listener;

    // Each source is 1000 ms long; once starts at 200 ms, leaving 800 ms, while looped is never
    // ended by time.
    std::uint32_t once = this->newSource( ESST_SOUND );
    std::uint32_t looped = this->newSource( ESST_SOUND );
    m_sound->setSourceListener( once, &listener );
    m_sound->setSourceListener( looped, &listener );
    m_sound->setLoop( looped, true );
    EXPECT_TRUE( m_sound->getLoop( looped ) );
    EXPECT_TRUE( source( looped ).loop );

    source( once ).position = 200.f;
    ASSERT_TRUE( m_sound->play( once ) );
    ASSERT_TRUE( m_sound->play( looped ) );

    // 800 ms were left: the tick that finds them used up ends the sound.
    std::uint32_t later = 0;
    listener.onStop = [&]( std::uint32_t )
    {
        // Starting and releasing sources from the callback is allowed.
        later = this->newSource( ESST_SOUND );
        m_sound->play( later );
        m_sound->releaseSoundSource( looped );
    };

    m_sound->tick( 500.f );
    m_sound->tick( 300.f );
    // After 500 + 300 = 800 ms the time has just run out, but this tick does not yet end the
    // sound.
    EXPECT_EQ( listener.events, "" );

    m_sound->tick( 16.f );
    EXPECT_EQ( listener.events, "stop 1;" );
    EXPECT_EQ( source( once ).calls, "play;stop;" );

    // The source made in the callback gets id 3, the next one after the two before it.
    EXPECT_EQ( later, 3u );
    EXPECT_FALSE( m_sound->validSoundSource( looped ) );
    EXPECT_TRUE( m_sound->validSoundSource( later ) );

    // Ended once: later ticks leave it alone.
    m_sound->tick( 16.f );
    EXPECT_EQ( listener.events, "stop 1;" );
}

TEST_F( SoundEngineTest, ASourceReleasedByAnEarlierListenerOfTheSameTickHearsNothing )
{
    this->focus();

    RecordingSoundListener first;
    RecordingSoundListener second;

    std::uint32_t a = this->newSource( ESST_SOUND );
    std::uint32_t b = this->newSource( ESST_SOUND );
    m_sound->setSourceListener( a, &first );
    m_sound->setSourceListener( b, &second );

    ASSERT_TRUE( m_sound->play( a ) );
    ASSERT_TRUE( m_sound->play( b ) );

    // Both run out in the same tick; the first one's listener releases the second source,
    // whose listener may be gone with it.
    first.onStop = [&]( std::uint32_t )
    {
        m_sound->releaseSoundSource( b );
    };

    // 2000 ms uses up both 1000 ms sources, and the next tick ends both, in id order.
    m_sound->tick( 2000.f );
    m_sound->tick( 16.f );

    EXPECT_EQ( first.events, "stop 1;" );
    EXPECT_EQ( second.events, "" );
}

TEST_F( SoundEngineTest, IdsAreNeverReused )
{
    std::uint32_t first = this->newSource( ESST_SOUND );
    std::uint32_t second = this->newSource( ESST_SOUND );
    std::uint32_t third = this->newSource( ESST_SOUND );

    EXPECT_EQ( first, 1u );
    EXPECT_TRUE( m_sound->releaseSoundSource( third ) );
    EXPECT_TRUE( m_sound->releaseSoundSource( first ) );
    EXPECT_FALSE( m_sound->validSoundSource( first ) );
    EXPECT_TRUE( m_sound->validSoundSource( second ) );

    // After three ids and two releases the next id is 4, not one of the freed 1 or 3.
    EXPECT_EQ( this->newSource( ESST_SOUND ), 4u );
}

TEST_F( SoundEngineTest, UnknownIdsAreLoggedAndChangeNothing )
{
    struct Case
    {
        std::function<void()> call;
        const char * message;
    };

    // No source is created in this test, so id 9 is unknown; each call is paired with the exact
    // message it must log, and the calls that return values give false or 0.
    const Case cases[] = {
        { [&] { EXPECT_FALSE( m_sound->setVolume( 9, 1.f ) ); }, "SoundEngine:setVolume not found emitter id 9" },
        { [&] { EXPECT_EQ( m_sound->getVolume( 9 ), 0.f ); }, "SoundEngine:getVolume not found emitter id 9" },
        { [&] { EXPECT_FALSE( m_sound->releaseSoundSource( 9 ) ); }, "SoundEngine::releaseSoundSource not found 9" },
        { [&] { m_sound->setSourceListener( 9, nullptr ); }, "SoundEngine:setSourceListener not found emitter id 9" },
        { [&] { EXPECT_FALSE( m_sound->play( 9 ) ); }, "SoundEngine:play not found emitter id 9" },
        { [&] { EXPECT_FALSE( m_sound->pause( 9 ) ); }, "SoundEngine:pause not found emitter id 9" },
        { [&] { EXPECT_FALSE( m_sound->stop( 9 ) ); }, "SoundEngine:stop not found emitter id 9" },
        { [&] { m_sound->setLoop( 9, true ); }, "SoundEngine:setLoop not found emitter id 9" },
        { [&] { EXPECT_FALSE( m_sound->getLoop( 9 ) ); }, "SoundEngine:getLoop not found emitter id 9" },
        { [&] { EXPECT_EQ( m_sound->getLengthMs( 9 ), 0.f ); }, "SoundEngine:getLengthMs not found emitter id 9" },
        { [&] { EXPECT_FALSE( m_sound->setPosMs( 9, 1.f ) ); }, "SoundEngine:setPosMs not found emitter id 9" },
        { [&] { EXPECT_EQ( m_sound->getPosMs( 9 ), 0.f ); }, "SoundEngine:getPosMs not found emitter id 9" },
    };

    for( const Case & c : cases )
    {
        // Cleared before each call so a message can only come from that call.
        TestServices::get().logger().clear();

        c.call();

        EXPECT_TRUE( logged( c.message ) ) << c.message;
    }

    EXPECT_FALSE( m_sound->validSoundSource( 9 ) );
}

TEST_F( SoundEngineTest, SetPosMsMovesPlayingSourcesAndStopsAtTheEnd )
{
    this->focus();

    std::uint32_t id = this->newSource( ESST_SOUND );
    ASSERT_TRUE( m_sound->play( id ) );

    ASSERT_TRUE( m_sound->setPosMs( id, 400.f ) );
    // A playing source is paused, moved and started again.
    EXPECT_EQ( source( id ).calls, "play;pause;setPosMs;play;" );
    EXPECT_FLOAT_EQ( m_sound->getPosMs( id ), 400.f );

    // Beyond the length: logged, and moved to the end.
    ASSERT_TRUE( m_sound->setPosMs( id, 5000.f ) );
    // The requested 5000 ms is past the 1000 ms length; the move still succeeds, with the position
    // set to the length.
    EXPECT_TRUE( logged( "SoundEngine::setPosMs emitter 1 pos 5000.000000 length 1000.000000" ) );
    EXPECT_FLOAT_EQ( source( id ).position, 1000.f );

    // The same position again does not touch the source.
    source( id ).calls.clear();
    ASSERT_TRUE( m_sound->setPosMs( id, 1000.f ) );
    // getPosMs already reads 1000, so setting 1000 again does nothing to the source.
    EXPECT_EQ( source( id ).calls, "" );

    // A stopped source only takes the position.
    m_sound->stop( id );
    source( id ).calls.clear();
    ASSERT_TRUE( m_sound->setPosMs( id, 100.f ) );
    // A stopped source is moved without being paused or started.
    EXPECT_EQ( source( id ).calls, "setPosMs;" );
    EXPECT_FLOAT_EQ( m_sound->getLengthMs( id ), 1000.f );
}

TEST_F( SoundEngineTest, RefusedSourcesAndStreamsGiveNothing )
{
    soundSystem().refuseSource = true;
    // A refused source yields id 0, which never names an emitter.
    EXPECT_EQ( this->newSource( ESST_SOUND ), 0u );
    EXPECT_TRUE( logged( "SoundEngine::createSoundSource: create SoundSource invalid" ) );
}

// Builds its own service outside the fixture so it can be initialized silent and without streams.
TEST( SoundEngineWithoutStreams, StreamRequestsAreRefused )
{
    TestServices::get().stringizeService();

    SoundServiceInterface * sound = nullptr;
    ASSERT_TRUE( serviceCreateSoundService( &sound ) );
    sound->setServiceProvider( TestServices::get().provider() );

    // Until initialize says otherwise, streams are supported.
    EXPECT_TRUE( sound->supportStreamSound() );
    ASSERT_TRUE( sound->initialize( true, false ) );
    EXPECT_FALSE( sound->supportStreamSound() );
    EXPECT_TRUE( sound->isSilent() );

    TestServices::get().logger().clear();

    tessel::const_string group = Helper::stringizeString( TestServices::get().provider(), "Music", (std::size_t)-1 );
    tessel::const_string path = Helper::stringizeString( TestServices::get().provider(), "theme.ogg", (std::size_t)-1 );

    // Both stream requests fail and log the reason, one for a stream buffer from a file and one
    // for a stream source.
    EXPECT_EQ( sound->createSoundBufferFromFile( group, path, path, true ), nullptr );
    EXPECT_TRUE( TestServices::get().logger().contains( "SoundEngine::createSoundBufferFromFile: unsupport stream sound Music:theme.ogg" ) );

    EXPECT_EQ( sound->createSoundSource( true, nullptr, ESST_MUSIC, true ), 0u );
    EXPECT_TRUE( TestServices::get().logger().contains( "SoundEngine::createSoundSource: unsupport stream sound" ) );

    sound->finalize();
    serviceDestroySoundService( sound );
}
