/*
 * Tests ScheduleManager: each event gets a time in seconds that update's second argument, in
 * milliseconds, counts down; each event calls its listener's complete or stop, and events can be
 * removed, frozen one by one or all together, while listeners may change or destroy the manager
 * during a pass. JournalScheduleListener writes each call into the fixture's journal and then runs
 * an optional hook, so a test can act on the manager from inside a callback. The fixture makes
 * managers through one factory whose object count shows when a manager is gone. take and logged
 * each hand back what has gathered and empty it, so every check sees only the newest calls and log
 * lines.
 */
#include "Scene/ScheduleManager/ScheduleManager.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"

#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Journal of listener calls, one "complete <id>" or "stop <id>" per call.
        typedef std::vector<std::string> Lines;

        // Writes "complete <id>" or "stop <id>" into the shared journal; an optional hook runs
        // inside either call.
        class JournalScheduleListener
            : public ScheduleListener
        {
        public:
            // The hook receives the id of the event whose call it runs inside.
            typedef std::function<void( std::uint32_t )> Hook;

            // The journal is held by reference: the vector passed in must outlive every listener
            // made with it.
            JournalScheduleListener( Lines & _journal, Hook _hook )
                : m_journal( _journal )
                , m_hook( std::move( _hook ) )
            {
            }

            void onScheduleComplete( std::uint32_t _id ) override
            {
                m_journal.push_back( "complete " + std::to_string( _id ) );

                // The hook runs after the journal line is written, so anything it causes is
                // journalled after the call that caused it.
                if( m_hook )
                {
                    m_hook( _id );
                }
            }

            void onScheduleStop( std::uint32_t _id ) override
            {
                m_journal.push_back( "stop " + std::to_string( _id ) );

                if( m_hook )
                {
                    m_hook( _id );
                }
            }

        private:
            Lines & m_journal;
            Hook m_hook;
        };

        class ScheduleManagerTest
            : public testing::Test
        {
        protected:
            void SetUp() override
            {
                // Clearing the shared logger first keeps lines from earlier tests out of logged().
                TestServices::get().logger().clear();

                // One factory makes every manager of a test, so countObject can show a manager
                // going away.
                m_factory = new FactorableUnique<FactoryDefault<ScheduleManager>>();
                m_manager = this->make();
            }

            void TearDown() override
            {
                // A test that destroys the default manager itself sets it to null so it is not
                // destroyed twice.
                if( m_manager != nullptr )
                {
                    m_manager->destroy();
                }
            }

            // Managers from make need the test service provider; managers other than m_manager
            // must be destroyed by the test or by their own listeners.
            ScheduleManager * make()
            {
                ScheduleManager * manager = static_cast<ScheduleManager *>(m_factory->createObject());
                manager->setServiceProvider( TestServices::get().provider() );
                return manager;
            }

            // Each listener is a new object writing into this fixture's journal.
            ScheduleListenerPtr listener( JournalScheduleListener::Hook _hook = JournalScheduleListener::Hook() )
            {
                return ScheduleListenerPtr( new FactorableUnique<JournalScheduleListener>( m_journal, std::move( _hook ) ) );
            }

            // Returns the new event's id; the tests expect ids counted from 1 in the order events
            // are scheduled, also for events scheduled from a callback.
            std::uint32_t add( float _time, JournalScheduleListener::Hook _hook = JournalScheduleListener::Hook() )
            {
                return m_manager->schedule( _time, this->listener( std::move( _hook ) ) );
            }

            Lines take()
            {
                Lines lines;
                lines.swap( m_journal );
                return lines;
            }

            // Returns and empties the logger's lines, one string per message, each ending in a
            // newline.
            static std::vector<std::string> logged()
            {
                return TestServices::get().logger().take();
            }

            Lines m_journal;
            FactoryPtr m_factory;
            ScheduleManager * m_manager = nullptr;
        };

        TEST_F( ScheduleManagerTest, EventFiresOnTheFirstUpdateLongerThanWhatIsLeft )
        {
            // The first event scheduled gets id 1.
            EXPECT_EQ( 1u, this->add( 1.f ) );

            // 250 is not greater than the 250 left after four frames: the fifth fires it.
            for( int frame = 0; frame != 4; ++frame )
            {
                m_manager->update( 0.f, 250.f );
                EXPECT_TRUE( this->take().empty() ) << "frame " << frame;
            }

            // After 1000 ms the time left reads 0, yet the event has not fired: the remainder must
            // be strictly less than the frame time to fire.
            EXPECT_FLOAT_EQ( 0.f, m_manager->time( 1 ) );

            // A zero-length frame fires nothing, not even with nothing left.
            m_manager->update( 0.f, 0.f );
            EXPECT_TRUE( this->take().empty() );

            m_manager->update( 0.f, 250.f );
            EXPECT_EQ( (Lines{"complete 1"}), this->take() );

            // A fired event is gone and never fires again.
            m_manager->update( 0.f, 250.f );
            EXPECT_TRUE( this->take().empty() );
        }

        TEST_F( ScheduleManagerTest, TimeLeftInSeconds )
        {
            std::uint32_t id = this->add( 2.5f );

            m_manager->update( 0.f, 1000.f );

            // 2.5 s less one 1000 ms frame leaves 1.5 s.
            EXPECT_FLOAT_EQ( 1.5f, m_manager->time( id ) );
        }

        TEST_F( ScheduleManagerTest, RemovedEventIsStoppedOnceAndNeverFires )
        {
            std::uint32_t id = this->add( 0.1f );

            // remove returns true and calls the listener's stop at once, before any update.
            EXPECT_TRUE( m_manager->remove( id ) );
            EXPECT_EQ( (Lines{"stop 1"}), this->take() );

            // The removed event is still held until the next update, so a second remove gives the
            // "already removed" log line rather than "not found".
            EXPECT_FALSE( m_manager->remove( id ) );
            EXPECT_EQ( (std::vector<std::string>{"ScheduleManager::remove not alredy remove or complete '1'\n"}), logged() );

            // The update drops the removed event without calling its listener; after it, the id is
            // not found at all.
            m_manager->update( 0.f, 1000.f );
            EXPECT_TRUE( this->take().empty() );

            EXPECT_FALSE( m_manager->remove( id ) );
            EXPECT_EQ( (std::vector<std::string>{"ScheduleManager::remove not found shedule '1'\n"}), logged() );
        }

        TEST_F( ScheduleManagerTest, UnknownIdsLogOneLineEach )
        {
            // Each call on an unknown id returns false or 0 and logs exactly one line named after
            // its method.
            EXPECT_FALSE( m_manager->freeze( 7, true ) );
            EXPECT_FALSE( m_manager->isFreeze( 7 ) );
            EXPECT_FLOAT_EQ( 0.f, m_manager->time( 7 ) );

            EXPECT_EQ( (std::vector<std::string>{
                "ScheduleManager::freeze not found shedule '7'\n",
                "ScheduleManager::isFreeze not found shedule '7'\n",
                "ScheduleManager::time not found shedule '7'\n"}), logged() );
        }

        TEST_F( ScheduleManagerTest, RemoveAllStopsPendingEventsInOrder )
        {
            this->add( 1.f );
            this->add( 2.f );
            this->add( 3.f );

            // removeAll calls stop for every pending event in scheduling order, and none of them
            // fires later.
            m_manager->removeAll();
            EXPECT_EQ( (Lines{"stop 1", "stop 2", "stop 3"}), this->take() );

            m_manager->update( 0.f, 5000.f );
            EXPECT_TRUE( this->take().empty() );
        }

        TEST_F( ScheduleManagerTest, RemoveAllSkipsWhatItsCallbacksRemoveOrAdd )
        {
            ScheduleManager * manager = m_manager;
            ScheduleListenerPtr later = this->listener();

            // Event 1's stop hook removes event 2, which journals "stop 2" from inside the
            // removeAll pass, and schedules event 4.
            this->add( 1.f, [manager, later]( std::uint32_t )
            {
                manager->remove( 2 );
                manager->schedule( 1.f, later );
            } );
            this->add( 1.f );
            this->add( 1.f );

            m_manager->removeAll();
            // removeAll skips event 2, already removed by the hook, and leaves event 4, scheduled
            // during the pass, pending.
            EXPECT_EQ( (Lines{"stop 1", "stop 2", "stop 3"}), this->take() );

            // The event added from a stop call is still pending.
            m_manager->update( 0.f, 1500.f );
            // 1.5 s is past event 4's one second, so it completes.
            EXPECT_EQ( (Lines{"complete 4"}), this->take() );
        }

        TEST_F( ScheduleManagerTest, EventScheduledDuringThePassWaitsForTheNextUpdate )
        {
            ScheduleManager * manager = m_manager;
            ScheduleListenerPtr next = this->listener();

            // A zero-time event whose completion schedules another zero-time event.
            this->add( 0.f, [manager, next]( std::uint32_t ){ manager->schedule( 0.f, next ); } );

            m_manager->update( 0.f, 16.f );
            // The event added during the pass is not handled in that pass, even with its time
            // already used up.
            EXPECT_EQ( (Lines{"complete 1"}), this->take() );

            m_manager->update( 0.f, 16.f );
            EXPECT_EQ( (Lines{"complete 2"}), this->take() );
        }

        TEST_F( ScheduleManagerTest, FreezingStopsTime )
        {
            std::uint32_t one = this->add( 1.f );
            std::uint32_t two = this->add( 1.f );

            // A frozen event keeps its full time while the other one counts down: 1 s less 600 ms
            // leaves 0.4 s.
            EXPECT_TRUE( m_manager->freeze( one, true ) );
            m_manager->update( 0.f, 600.f );
            EXPECT_FLOAT_EQ( 1.f, m_manager->time( one ) );
            EXPECT_FLOAT_EQ( 0.4f, m_manager->time( two ) );

            // Freeze all holds every event back but leaves each one's own flag alone.
            m_manager->freezeAll( true );
            EXPECT_TRUE( m_manager->isFreezeAll() );
            m_manager->update( 0.f, 5000.f );
            EXPECT_TRUE( this->take().empty() );
            EXPECT_FALSE( m_manager->isFreeze( two ) );
            EXPECT_TRUE( m_manager->isFreeze( one ) );

            // An event scheduled now is not frozen, yet is held back as well.
            std::uint32_t three = this->add( 0.f );
            EXPECT_FALSE( m_manager->isFreeze( three ) );
            m_manager->update( 0.f, 10.f );
            EXPECT_TRUE( this->take().empty() );

            m_manager->freezeAll( false );
            m_manager->update( 0.f, 500.f );
            // After freezeAll ends, 500 ms is past two's 0.4 s and three's zero, and they complete
            // in id order; one stays frozen.
            EXPECT_EQ( (Lines{"complete 2", "complete 3"}), this->take() );

            EXPECT_TRUE( m_manager->freeze( one, false ) );
            // One still has its full second left, so 1001 ms, just over 1000, is needed to fire
            // it.
            m_manager->update( 0.f, 1001.f );
            EXPECT_EQ( (Lines{"complete 1"}), this->take() );
        }

        TEST_F( ScheduleManagerTest, DestroyedFromItsOwnListenerGoesAfterThePass )
        {
            // Both the update pass and removeAll outlive a listener that destroys the manager;
            // no listener is called after it.
            struct Case
            {
                const char * name;
                bool removeAll;
                Lines calls;
            };

            const Case cases[] = {
                {"update", false, {"complete 1"}},
                {"removeAll", true, {"stop 1"}},
            };

            for( const Case & c : cases )
            {
                // A separate manager for each case, kept out of m_manager so TearDown does not
                // destroy it a second time.
                ScheduleManager * manager = this->make();

                // The first event's listener destroys its own manager from inside the call; the
                // second event never gets its call.
                manager->schedule( 0.f, this->listener( [manager]( std::uint32_t ){ manager->destroy(); } ) );
                manager->schedule( 0.f, this->listener() );

                // Object count with the manager still alive, compared after the pass.
                std::uint32_t before = m_factory->countObject();

                if( c.removeAll == true )
                {
                    manager->removeAll();
                }
                else
                {
                    manager->update( 0.f, 16.f );
                }

                // Only the first listener is called, whether the pass is an update or removeAll.
                EXPECT_EQ( c.calls, this->take() ) << c.name;
                // The manager is gone once the pass ends: the factory counts exactly one object
                // fewer.
                EXPECT_EQ( before - 1, m_factory->countObject() ) << c.name;
            }
        }

        TEST_F( ScheduleManagerTest, DestroyingTheManagerCallsNoListener )
        {
            this->add( 1.f );

            // Destroying the manager with an event still pending calls neither complete nor stop.
            m_manager->destroy();
            m_manager = nullptr;

            EXPECT_TRUE( this->take().empty() );
        }
    }
}
