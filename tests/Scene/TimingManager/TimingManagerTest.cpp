/*
 * Tests TimingManager by handing it listeners that journal every call, then comparing the exact
 * sequence of update, end and destroy calls each scenario produces. Each test gets a fresh
 * manager, made from a default factory and bound to the shared test service provider in SetUp, and
 * destroyed in TearDown unless the test already did so. Listeners are built by add(), which passes
 * the manager a new JournalListener and returns the id the manager gives back. take() hands over
 * and clears the journal, dropping the "returned" markers, so most tests see only the manager's
 * calls. Hooks let a listener end, remove or add timings from inside its own update.
 */
#include "Scene/TimingManager/TimingManager.h"

#include "Interface/Scene/TimingListenerInterface.h"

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
        // One entry per listener call, in call order; tests compare whole sequences, so both order
        // and count matter.
        typedef std::vector<std::string> Lines;

        // Writes every call into the shared journal as "update <id> <timing>", "end <id>",
        // "destroy <id>"; an optional hook runs inside onTimingUpdate and decides its answer.
        class JournalListener
            : public TimingListenerInterface
        {
        public:
            // Gets the id and the timing passed to onTimingUpdate; its result becomes that call's
            // answer, and the tests expect true to make the manager end the timing within the same
            // update.
            typedef std::function<bool( std::uint32_t, float )> Hook;

            JournalListener( Lines & _journal, Hook _hook = Hook() )
                : m_journal( _journal )
                , m_hook( std::move( _hook ) )
            {
            }

            bool onTimingUpdate( std::uint32_t _id, float _timing ) override
            {
                // The timing is cast to int, so 500.f journals as "500" and any fraction is cut
                // off; the expected lines are written with that in mind.
                m_journal.push_back( "update " + std::to_string( _id ) + " " + std::to_string( static_cast<int>(_timing) ) );

                // A listener ended from inside this call must still be whole here.
                bool done = m_hook ? m_hook( _id, _timing ) : false;
                // Marks where control went back to the manager; only the self-removal test reads
                // it, because take() filters these lines out.
                m_journal.push_back( "returned " + std::to_string( _id ) );

                return done;
            }

            void onTimingEnd( std::uint32_t _id ) override
            {
                // m_id is set only here, so a listener destroyed without an end call journals
                // "destroy 0"; the refused-delay and manager-destroy tests depend on that.
                m_id = _id;
                m_journal.push_back( "end " + std::to_string( _id ) );
            }

            void destroy() override
            {
                m_journal.push_back( "destroy " + std::to_string( m_id ) );
                // The listener frees itself, so it must not be touched after destroy; m_journal
                // refers to the fixture's journal, which outlives every listener.
                delete this;
            }

        private:
            Lines & m_journal;
            Hook m_hook;
            std::uint32_t m_id = 0;
        };

        class TimingManagerTest
            : public testing::Test
        {
        protected:
            void SetUp() override
            {
                // The logger is shared between tests; clearing it keeps the error-message checks
                // to this test's own messages.
                TestServices::get().logger().clear();

                m_factory = new FactorableUnique<FactoryDefault<TimingManager>>();
                // createObject answers the factory's base type; the factory only makes
                // TimingManager, so the downcast holds.
                m_manager = static_cast<TimingManager *>(m_factory->createObject());
                m_manager->setServiceProvider( TestServices::get().provider() );
            }

            void TearDown() override
            {
                // A test that destroys the manager itself sets the pointer to null, which avoids a
                // second destroy here.
                if( m_manager != nullptr )
                {
                    m_manager->destroy();
                }
            }

            std::uint32_t add( bool _portion, bool _global, float _delay, JournalListener::Hook _hook = JournalListener::Hook() )
            {
                // The manager takes the new listener either way: it is kept and given id 1, 2,
                // ..., or refused with id 0 and destroyed at once, as the refusal test shows.
                return m_manager->timing( _portion, _global, _delay, new JournalListener( m_journal, std::move( _hook ) ) );
            }

            Lines take()
            {
                Lines lines;
                for( const std::string & line : m_journal )
                {
                    // Any line whose first eight characters are "returned" is dropped; every other
                    // line is kept in order.
                    if( line.compare( 0, 8, "returned" ) != 0 )
                    {
                        lines.push_back( line );
                    }
                }
                m_journal.clear();
                return lines;
            }

            Lines m_journal;
            FactoryPtr m_factory;
            TimingManager * m_manager = nullptr;
        };

        TEST_F( TimingManagerTest, PortionsOverUnevenFrames )
        {
            // Ids start at 1 on a fresh manager.
            std::uint32_t id = this->add( true, false, 0.5f );
            EXPECT_EQ( 1u, id );

            struct Frame
            {
                float timing;
                Lines calls;
            };

            // 500 ms portions; a remainder equal to the delay is not handed out yet.
            const Frame frames[] = {
                {1200.f, {"update 1 500", "update 1 500"}},
                {300.f, {}},
                {16.f, {"update 1 500"}},
                {484.f, {}},
                {1.f, {"update 1 500"}},
            };

            // Trace with the 500 delay: 1200 gives two portions and leaves 200; +300 makes 500,
            // equal to the delay, so nothing; +16 makes 516, one portion, 16 left; +484 makes 500
            // again, nothing; +1 makes 501, one portion.
            for( const Frame & frame : frames )
            {
                m_manager->update( 0.f, frame.timing );
                EXPECT_EQ( frame.calls, this->take() ) << "frame of " << frame.timing;
            }
        }

        TEST_F( TimingManagerTest, WholeFrameTimingGetsEachFrameUnchanged )
        {
            // Without portions the delay is 0 and each update passes the frame's timing straight
            // through.
            this->add( false, false, 0.f );

            m_manager->update( 0.f, 16.f );
            m_manager->update( 16.f, 33.f );

            // Only update's second argument reaches the listener: the call with 16 and 33 journals
            // 33.
            EXPECT_EQ( (Lines{"update 1 16", "update 1 33"}), this->take() );
        }

        TEST_F( TimingManagerTest, PortionWithoutPositiveDelayIsRefused )
        {
            // Zero, negative, NaN and infinite delays are all refused, so only finite positive
            // delays are accepted for portions.
            const float delays[] = {0.f, -1.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};

            for( float delay : delays )
            {
                // 0 is the refusal id, and each refusal also logs an error.
                EXPECT_EQ( 0u, this->add( true, false, delay ) );
                EXPECT_TRUE( TestServices::get().logger().contains( LM_ERROR, "TimingManager::timing invalid portion delay" ) );
                TestServices::get().logger().clear();

                // The refused listener is not kept, and nothing is ever fed to it.
                EXPECT_EQ( (Lines{"destroy 0"}), this->take() );
            }

            // A long frame after the refusals proves that no refused listener stayed registered.
            m_manager->update( 0.f, 1000.f );
            EXPECT_TRUE( this->take().empty() );

            // Ids given out afterwards still start at 1.
            EXPECT_EQ( 1u, this->add( true, false, 0.1f ) );
        }

        TEST_F( TimingManagerTest, ListenerAskingForTheEndIsEndedWithinTheUpdate )
        {
            // With a 0.1 delay, a 1000 frame would hold 10000 portions; the hook's true stops that
            // after the first.
            this->add( true, false, 0.1f, []( std::uint32_t, float ){ return true; } );
            this->add( false, false, 0.f, []( std::uint32_t, float ){ return true; } );

            // The journal shows each timing ended and destroyed before the next timing is updated,
            // all within this one update.
            m_manager->update( 0.f, 1000.f );

            // The portion loop stops at the first true.
            EXPECT_EQ( (Lines{"update 1 100", "end 1", "destroy 1", "update 2 1000", "end 2", "destroy 2"}), this->take() );

            m_manager->update( 0.f, 1000.f );
            EXPECT_TRUE( this->take().empty() );

            // An ended timing's id is unknown afterwards: remove fails and logs an error.
            EXPECT_FALSE( m_manager->remove( 1 ) );
            EXPECT_TRUE( TestServices::get().logger().contains( LM_ERROR, "TimingManager::remove not found timing 1" ) );
        }

        TEST_F( TimingManagerTest, RemoveTwiceThenAfterTheUpdate )
        {
            std::uint32_t id = this->add( false, false, 0.f );

            // The first remove ends and destroys the listener at once, not at the next update.
            EXPECT_TRUE( m_manager->remove( id ) );
            EXPECT_EQ( (Lines{"end 1", "destroy 1"}), this->take() );

            // Until the next update the removed id is still known, so a second remove answers
            // true, calls nothing and logs nothing.
            EXPECT_TRUE( m_manager->remove( id ) );
            EXPECT_TRUE( this->take().empty() );
            EXPECT_TRUE( TestServices::get().logger().take().empty() );

            m_manager->update( 0.f, 10.f );
            EXPECT_TRUE( this->take().empty() );

            EXPECT_FALSE( m_manager->remove( id ) );
            // Logged messages carry a trailing newline.
            EXPECT_EQ( (std::vector<std::string>{"TimingManager::remove not found timing 1\n"}), TestServices::get().logger().take() );
        }

        TEST_F( TimingManagerTest, ListenerRemovingItselfIsDestroyedAfterItsCallReturns )
        {
            TimingManager * manager = m_manager;

            // The hook removes its own timing while its onTimingUpdate is still running.
            this->add( true, false, 0.1f, [manager]( std::uint32_t _id, float ){ manager->remove( _id ); return false; } );

            m_manager->update( 0.f, 1000.f );

            // m_journal is read directly to keep the "returned" marker: the end call comes inside
            // the update call, but destroy waits until that call has returned.
            EXPECT_EQ( (Lines{"update 1 100", "end 1", "returned 1", "destroy 1"}), m_journal );
        }

        TEST_F( TimingManagerTest, FreezeAllHoldsNewTimingsBackUntilCleared )
        {
            std::uint32_t first = this->add( false, false, 0.f );

            // freezeAll also freezes timings added afterwards, as second shows.
            m_manager->freezeAll( true );
            std::uint32_t second = this->add( true, false, 0.1f );

            EXPECT_TRUE( m_manager->isFreeze( first ) );
            EXPECT_TRUE( m_manager->isFreeze( second ) );

            m_manager->update( 0.f, 1000.f );
            EXPECT_TRUE( this->take().empty() );

            // One timing let go on its own; the frozen one lost no time to the frames it missed.
            m_manager->freeze( second, false );
            // The frozen frame of 1000 was not counted: 150 gives one portion of 100 and leaves
            // 50.
            m_manager->update( 0.f, 150.f );
            EXPECT_EQ( (Lines{"update 2 100"}), this->take() );

            m_manager->freezeAll( false );
            m_manager->update( 0.f, 60.f );
            // Carried 50 plus 60 makes 110, one more portion for second, while first gets the
            // whole 60.
            EXPECT_EQ( (Lines{"update 1 60", "update 2 100"}), this->take() );

            // An unknown id reports not frozen.
            EXPECT_FALSE( m_manager->isFreeze( 99 ) );
        }

        TEST_F( TimingManagerTest, RemoveAllKeepsGlobalTimingsUnlessAll )
        {
            // The first timing is global; removeAll(false) leaves it alone and only
            // removeAll(true) ends it.
            this->add( false, true, 0.f );
            this->add( false, false, 0.f );

            m_manager->removeAll( false );
            EXPECT_EQ( (Lines{"end 2", "destroy 2"}), this->take() );

            m_manager->update( 0.f, 5.f );
            EXPECT_EQ( (Lines{"update 1 5"}), this->take() );

            m_manager->removeAll( true );
            EXPECT_EQ( (Lines{"end 1", "destroy 1"}), this->take() );
        }

        TEST_F( TimingManagerTest, RemoveAllLeavesTimingsStartedByAnEndCall )
        {
            // A listener that starts a fresh timing whenever it is ended.
            struct Restarter
                : public TimingListenerInterface
            {
                Restarter( TimingManager * _manager, int & _ends ) : manager( _manager ), ends( _ends ) {}
                bool onTimingUpdate( std::uint32_t, float ) override { return false; }
                // Every end starts a new timing, so each removeAll(false) ends only the timings
                // present when it began; the restarted one is left for the next call and, finally,
                // for TearDown.
                void onTimingEnd( std::uint32_t ) override { ++ends; manager->timing( false, false, 0.f, new Restarter( manager, ends ) ); }
                void destroy() override { delete this; }
                TimingManager * manager;
                int & ends;
            };

            int ends = 0;
            m_manager->timing( false, false, 0.f, new Restarter( m_manager, ends ) );

            m_manager->removeAll( false );
            EXPECT_EQ( 1, ends );

            m_manager->removeAll( false );
            EXPECT_EQ( 2, ends );
        }

        TEST_F( TimingManagerTest, TimingAddedDuringThePassIsFedInIt )
        {
            TimingManager * manager = m_manager;
            Lines & journal = m_journal;
            bool added = false;

            // The first update call adds one more timing; the flag keeps later calls from adding
            // more.
            this->add( false, false, 0.f, [manager, &journal, &added]( std::uint32_t, float )
            {
                if( added == false )
                {
                    added = true;
                    manager->timing( false, false, 0.f, new JournalListener( journal ) );
                }
                return false;
            } );

            m_manager->update( 0.f, 7.f );
            // The timing added during the pass still gets the same 7 in that pass.
            EXPECT_EQ( (Lines{"update 1 7", "update 2 7"}), this->take() );
        }

        TEST_F( TimingManagerTest, DestroyingTheManagerDestroysListenersWithoutEnd )
        {
            this->add( false, false, 0.f );
            this->add( true, true, 1.f );

            // Destroying the manager destroys its listeners without calling onTimingEnd, hence
            // "destroy 0" twice; the null pointer keeps TearDown from destroying it again.
            m_manager->destroy();
            m_manager = nullptr;

            EXPECT_EQ( (Lines{"destroy 0", "destroy 0"}), this->take() );
        }
    }
}
