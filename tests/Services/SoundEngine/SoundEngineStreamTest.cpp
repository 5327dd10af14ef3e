/*
 * Tests streamed sounds, whose buffers are refilled by thread workers, and the worker class on its
 * own. Tests set a scripted buffer to report the end of its stream, then pump the thread service
 * until the worker has called update. Then they check that the service's tick stops the sound and
 * tells the listener. Other tests check that pausing stops refills and playing again resumes them.
 * In a silent service no worker runs, and a stream ends only once its length has been used up. The
 * last test drives a worker directly through onWork and onDone to show when it counts as done.
 */
#include "SoundEngineFixture.h"

#include "Services/SoundEngine/ThreadWorkerSoundBufferUpdate.h"

#include "Foundation/Factory/FactoryPoolStore.h"

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    class SoundEngineStreamTest
        : public SoundEngineFixture
    {
    protected:
        // The source's buffer is the scripted buffer that newSource passed in, so the cast holds
        // for sources made by this fixture.
        ScriptedSoundBuffer & buffer( std::uint32_t _emitterId )
        {
            return *static_cast<ScriptedSoundBuffer *>(source( _emitterId ).buffer.get());
        }
    };
}

TEST_F( SoundEngineStreamTest, EndedStreamIsStoppedByTheNextTick )
{
    // Not silent, with streams supported, so playing a stream starts a worker.
    ASSERT_TRUE( m_sound->initialize( false, true ) );
    this->focus();

    RecordingSoundListener listener;
    std::uint32_t id = this->newSource( ESST_MUSIC, true );
    m_sound->setSourceListener( id, &listener );

    // The first refill will report the stream as ended.
    buffer( id ).working = false;
    ASSERT_TRUE( m_sound->play( id ) );

    // Waits until the worker has called update at least once, so it has seen the end.
    ASSERT_TRUE( pumpUntil( [&] { return buffer( id ).updates.load() != 0; } ) );

    // A streamed sound ends by its worker, whatever time is left.
    m_sound->tick( 1.f );

    EXPECT_EQ( listener.events, "stop 1;" );
    EXPECT_EQ( source( id ).calls, "play;stop;" );
}

TEST_F( SoundEngineStreamTest, PausedStreamIsNoLongerRefilled )
{
    ASSERT_TRUE( m_sound->initialize( false, true ) );
    this->focus();

    std::uint32_t id = this->newSource( ESST_MUSIC, true );
    ASSERT_TRUE( m_sound->play( id ) );

    // More than two updates shows the worker is refilling repeatedly and not just once.
    ASSERT_TRUE( pumpUntil( [&] { return buffer( id ).updates.load() > 2; } ) );

    // Position reads take the worker off and put a new one on.
    EXPECT_EQ( m_sound->getPosMs( id ), 0.f );

    ASSERT_TRUE( m_sound->pause( id ) );

    // If no new worker were running, the count would stay the same over the 50 ms sleep after the
    // pause.
    std::uint32_t updates = buffer( id ).updates.load();
    std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
    EXPECT_EQ( buffer( id ).updates.load(), updates );

    // Playing again brings a new worker.
    ASSERT_TRUE( m_sound->play( id ) );
    EXPECT_TRUE( pumpUntil( [&] { return buffer( id ).updates.load() > updates; } ) );

    // The tick leaves a stream that is still refilled alone, whatever time passed.
    m_sound->tick( 60000.f );
    m_sound->tick( 60000.f );
    // Even after 120 s of ticks against a 1000 ms length, no stop appears in the calls, because a
    // stream that is still refilled is not ended by time.
    EXPECT_EQ( source( id ).calls, "play;pause;play;" );
}

TEST_F( SoundEngineStreamTest, SilentSystemStreamsEndByTheirLength )
{
    // Silent, but with streams allowed, so the source is made but no worker is started for it.
    ASSERT_TRUE( m_sound->initialize( true, true ) );
    this->focus();

    RecordingSoundListener listener;
    std::uint32_t id = this->newSource( ESST_MUSIC, true );
    m_sound->setSourceListener( id, &listener );

    buffer( id ).working = false;
    ASSERT_TRUE( m_sound->play( id ) );

    // No worker: a refill that would end it at once never runs.
    for( int frame = 0; frame != 10; ++frame )
    {
        TestServices::get().threadService()->update();
        std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );
    }

    // 500 + 400 = 900 ms of the source's 1000 ms length: not yet ended, and the buffer was never
    // updated.
    m_sound->tick( 500.f );
    m_sound->tick( 400.f );
    EXPECT_EQ( buffer( id ).updates.load(), 0u );
    EXPECT_EQ( listener.events, "" );

    // 200 more ms passes the 1000 ms length, and by the following tick the stop has been reported.
    m_sound->tick( 200.f );
    m_sound->tick( 1.f );
    EXPECT_EQ( listener.events, "stop 1;" );
}

TEST( ThreadWorkerSoundBufferUpdateTest, DoneOnceTheBufferEndsOrWhenRemoved )
{
    // Static pools so the objects they hand out outlive the smart pointers to them at the end of
    // the test.
    static FactoryPoolStore<ThreadWorkerSoundBufferUpdate, 32> s_workers;
    static FactoryPoolStore<ScriptedSoundBuffer, 8> s_buffers;

    ScriptedSoundBufferPtr buffer( s_buffers.createObject() );

    ThreadWorkerSoundBufferUpdatePtr worker( s_workers.createObject() );
    worker->initialize( TestServices::get().provider(), buffer );

    // onWork passes on the buffer's update result: true while the stream goes on, and the worker
    // is not done.
    EXPECT_TRUE( worker->onWork( 1 ) );
    EXPECT_FALSE( worker->isDone() );

    buffer->working = false;
    // Once the buffer reports its end, onWork returns false and the worker counts as done.
    EXPECT_FALSE( worker->onWork( 1 ) );
    EXPECT_TRUE( worker->isDone() );

    worker->onDone( 1 );
    EXPECT_TRUE( worker->isDone() );

    // A worker that only gets onDone, without a failing onWork, also counts as done.
    ThreadWorkerSoundBufferUpdatePtr removed( s_workers.createObject() );
    removed->initialize( TestServices::get().provider(), buffer );
    removed->onDone( 7 );
    EXPECT_TRUE( removed->isDone() );
}
