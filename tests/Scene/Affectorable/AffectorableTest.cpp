/*
 * Exercises Affectorable, the list that holds affectors, and its use inside scene nodes. The
 * checks cover ids, refusal at prepare, finishing during update, stopping by id, type or all, and
 * lists changed from inside a running walk. TestAffector and TestAffectorCallback append to one
 * shared journal, so each expectation is the exact order of calls across affector and callback.
 * s_take drains that journal between steps. s_alive and the callback factory's object count let
 * each fixture's TearDown check that every affector was destroyed, and AffectorableTest's also
 * checks every callback.
 */
#include "Scene/Affectorable/Affectorable.h"
#include "Support/Scene/TestAffectorCallback.h"
#include "Support/Scene/TestNode.h"

#include "Support/TestServices.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        typedef std::vector<std::string> Lines;

        // The journal belongs to TestAffectorCallback, so the "name.end:id:flag" entries, which
        // TestAffector never writes, land in the same sequence as the affector's own entries.
        Lines & s_journal()
        {
            return TestAffectorCallback::journal();
        }

        // Swapping with an empty local hands back everything logged so far and leaves the journal
        // empty for the next step.
        Lines s_take()
        {
            Lines lines;
            lines.swap( s_journal() );
            return lines;
        }

        // Counts TestAffector objects constructed minus destroyed; both TearDowns expect 0, so
        // each affector a test makes must reach its destructor by the end.
        int & s_alive()
        {
            static int alive = 0;
            return alive;
        }

        // Writes every operation it hears; affect is finished after `steps` calls, or as `onAffect` says.
        class TestAffector
            : public Affector
        {
        public:
            TestAffector()
            {
                ++s_alive();
            }

            ~TestAffector() override
            {
                --s_alive();
            }

            // A false return makes addAffector refuse the affector and return 0, as the first test
            // shows.
            bool prepare() override
            {
                s_journal().push_back( name + ".prepare" );
                return accept;
            }

            // The timing is cast to int, so 16.f logs "affect:16". onAffect, when set, decides
            // alone; otherwise steps = 2 returns false on the first call and true on the second.
            bool affect( float _timing ) override
            {
                s_journal().push_back( name + ".affect:" + std::to_string( static_cast<int>(_timing) ) );

                if( onAffect )
                {
                    return onAffect( this );
                }

                return ++calls >= steps;
            }

            // The update tests expect no ":linked" here, so the holder has unlinked the affector
            // before complete runs. onComplete runs before end_( true ), so whatever it adds or
            // stops is journaled ahead of this affector's end line.
            void complete() override
            {
                s_journal().push_back( name + ".complete" + (this->is_linked() ? ":linked" : "") );

                if( onComplete )
                {
                    onComplete( this );
                }

                this->end_( true );
            }

            // Called directly while still in a list, this logs ":linked" (see the direct-stop
            // test).
            void stop() override
            {
                s_journal().push_back( name + ".stop" + (this->is_linked() ? ":linked" : "") );

                this->end_( false );
            }

        protected:
            // Each expected ending sequence closes with this entry, after the stop or complete and
            // the end line.
            void _destroy() override
            {
                s_journal().push_back( name + ".destroy" );
            }

        public:
            std::string name;
            // Set to false to make prepare refuse the add.
            bool accept = true;
            // The default of 1000 keeps an affector running through every update in these tests
            // unless a smaller count is given.
            int steps = 1000;
            int calls = 0;
            // Hooks that let a test re-enter the holder from inside affect or complete.
            std::function<bool( TestAffector * )> onAffect;
            std::function<void( TestAffector * )> onComplete;
        };

        Factory * s_affectors()
        {
            // One static pool serves every test, so affectors outlive no single fixture and are
            // counted only through s_alive.
            static FactoryPtr factory = new FactorableUnique<FactoryPool<TestAffector, 4>>();
            return factory.get();
        }

        Factory * s_callbacks()
        {
            return TestAffectorCallback::factory();
        }

        // Each affector gets its own fresh callback under the same name, which is why the end
        // lines carry that name too.
        TestAffector * s_make( const std::string & _name, EAffectorType _type = AFFECTOR_POSITION, int _steps = 1000 )
        {
            TestAffectorCallback * callback = TestAffectorCallback::make( _name );

            TestAffector * affector = static_cast<TestAffector *>(s_affectors()->createObject());
            affector->initialize( TestServices::get().provider(), callback, _type );
            affector->name = _name;
            affector->steps = _steps;

            return affector;
        }

        // SetUp empties the journal and remembers how many callbacks exist. TearDown needs that
        // count to come back, so a callback whose affector ended without it must be destroyed by
        // the test.
        class AffectorableTest
            : public testing::Test
        {
        protected:
            void SetUp() override
            {
                s_journal().clear();
                m_callbacks = s_callbacks()->countObject();
            }

            void TearDown() override
            {
                // Stopping first ends and destroys any affector a test left in the list before the
                // leak checks run.
                m_holder.stopAllAffectors();

                EXPECT_EQ( 0, s_alive() );
                EXPECT_EQ( m_callbacks, s_callbacks()->countObject() );
            }

            std::uint32_t add( TestAffector * _affector )
            {
                // Draining here keeps the "prepare" entry out of the test's expectations.
                std::uint32_t id = m_holder.addAffector( _affector );
                s_take();
                return id;
            }

        protected:
            Affectorable m_holder;
            std::uint32_t m_callbacks = 0;
        };

        TEST_F( AffectorableTest, IdsCountFromOneAndARefusedAffectorStaysTheCallers )
        {
            // An empty holder: nothing to update or stop.
            m_holder.updateAffectors( 0.f, 16.f );
            m_holder.stopAffector( 1 );
            m_holder.stopAffectors( AFFECTOR_ANGLE );
            m_holder.stopAllAffectors();
            EXPECT_TRUE( s_take().empty() );

            // Ids start at 1 in a fresh holder.
            EXPECT_EQ( 1u, this->add( s_make( "a" ) ) );

            TestAffector * refused = s_make( "b" );
            refused->accept = false;
            EXPECT_EQ( 0u, m_holder.addAffector( refused ) );
            EXPECT_EQ( (Lines{"b.prepare"}), s_take() );
            EXPECT_FALSE( refused->is_linked() );
            // The refused affector still got id 2, so an id is handed out before prepare is asked,
            // and a refusal uses up that id.
            EXPECT_EQ( 2u, refused->getId() );
            EXPECT_EQ( 1u, m_holder.getAffectorCount() );

            // Still whole: the caller may offer it again, under a new id.
            refused->accept = true;
            // Offered again it gets 3, not 2, and the next add continues with 4.
            EXPECT_EQ( 3u, m_holder.addAffector( refused ) );
            EXPECT_EQ( 4u, this->add( s_make( "c" ) ) );

            // One already in a list is refused without touching its id or either list.
            Affectorable other;
            // Both refusals return 0; the first leaves the id and both counts as they were.
            EXPECT_EQ( 0u, other.addAffector( refused ) );
            EXPECT_EQ( 3u, refused->getId() );
            EXPECT_EQ( 0u, other.getAffectorCount() );
            EXPECT_EQ( 3u, m_holder.getAffectorCount() );
            EXPECT_EQ( 0u, other.addAffector( nullptr ) );
        }

        TEST_F( AffectorableTest, UpdateCompletesFinishedAffectorsAndGoesOnWithTheRest )
        {
            this->add( s_make( "a", AFFECTOR_POSITION, 1 ) );
            this->add( s_make( "b", AFFECTOR_POSITION, 2 ) );
            this->add( s_make( "c", AFFECTOR_POSITION, 3 ) );

            m_holder.updateAffectors( 0.f, 16.f );
            // "a" has steps 1, so it finishes here and is completed, ended with true and destroyed
            // before "b" is visited in the same pass.
            EXPECT_EQ( (Lines{"a.affect:16", "a.complete", "a.end:1:true", "a.destroy", "b.affect:16", "c.affect:16"}), s_take() );
            EXPECT_EQ( 2u, m_holder.getAffectorCount() );

            m_holder.updateAffectors( 0.f, 20.f );
            EXPECT_EQ( (Lines{"b.affect:20", "b.complete", "b.end:2:true", "b.destroy", "c.affect:20"}), s_take() );

            // The last one alone takes the walker-free way, with the same steps.
            m_holder.updateAffectors( 0.f, 5.f );
            // "c" has steps 3, so this third update finishes it.
            EXPECT_EQ( (Lines{"c.affect:5", "c.complete", "c.end:3:true", "c.destroy"}), s_take() );
            EXPECT_EQ( 0u, m_holder.getAffectorCount() );
        }

        TEST_F( AffectorableTest, StopsSelectByIdTypeOrAllAndTellIsEndFalse )
        {
            this->add( s_make( "a", AFFECTOR_POSITION ) );
            this->add( s_make( "b", AFFECTOR_COLOR ) );
            this->add( s_make( "c", AFFECTOR_POSITION ) );
            this->add( s_make( "d", AFFECTOR_SCALE ) );
            this->add( s_make( "e", AFFECTOR_ANGLE ) );

            // An unknown id or a type no affector has leaves the journal empty.
            m_holder.stopAffector( 99 );
            m_holder.stopAffectors( AFFECTOR_VISIBILITY );
            EXPECT_TRUE( s_take().empty() );

            m_holder.stopAffector( 2 );
            EXPECT_EQ( (Lines{"b.stop", "b.end:2:false", "b.destroy"}), s_take() );

            m_holder.stopAffectors( AFFECTOR_POSITION );
            // Every affector of the type is stopped, in the order they were added, each ending
            // with false.
            EXPECT_EQ( (Lines{"a.stop", "a.end:1:false", "a.destroy", "c.stop", "c.end:3:false", "c.destroy"}), s_take() );

            // A stopped id does not come back.
            m_holder.stopAffector( 2 );
            EXPECT_TRUE( s_take().empty() );

            m_holder.stopAllAffectors();
            EXPECT_EQ( (Lines{"d.stop", "d.end:4:false", "d.destroy", "e.stop", "e.end:5:false", "e.destroy"}), s_take() );
            EXPECT_EQ( 0u, m_holder.getAffectorCount() );
        }

        TEST_F( AffectorableTest, AnAffectorAddedFromCompleteRunsInTheSameWalkUnlessItWasTheOnlyOne )
        {
            // others is how many extra affectors share the holder with the one that adds "n" from
            // its complete.
            struct Case
            {
                int others;
                Lines expected;
            };

            const Case cases[] = {
                {1, {"a.affect:7", "a.complete", "n.prepare", "a.end:1:true", "a.destroy", "b.affect:7", "n.affect:7"}},
                {0, {"a.affect:7", "a.complete", "n.prepare", "a.end:1:true", "a.destroy"}},
            };

            for( const Case & c : cases )
            {
                SCOPED_TRACE( c.others );

                Affectorable holder;

                TestAffector * first = s_make( "a", AFFECTOR_POSITION, 1 );
                // The lambda adds to this loop's local holder, captured by reference, not to the
                // fixture's m_holder.
                first->onComplete = [&holder]( TestAffector * ) { holder.addAffector( s_make( "n" ) ); };
                holder.addAffector( first );

                for( int index = 0; index != c.others; ++index )
                {
                    holder.addAffector( s_make( "b" ) );
                }

                s_take();
                holder.updateAffectors( 0.f, 7.f );
                EXPECT_EQ( c.expected, s_take() );

                // The one added meanwhile runs at the next update either way.
                holder.updateAffectors( 0.f, 8.f );
                Lines next = s_take();
                // "n" was added last, so its affect is the last entry however many others ran.
                EXPECT_EQ( "n.affect:8", next.back() );

                // Emptying the local holder before it leaves scope keeps its teardown out of the
                // next case's journal.
                holder.stopAllAffectors();
                s_take();
            }
        }

        TEST_F( AffectorableTest, StopAllFromACompleteEndsTheRunningWalk )
        {
            TestAffector * first = s_make( "a", AFFECTOR_POSITION, 1 );
            first->onComplete = [this]( TestAffector * ) { m_holder.stopAllAffectors(); };
            this->add( first );
            this->add( s_make( "b" ) );
            this->add( s_make( "c" ) );

            m_holder.updateAffectors( 0.f, 10.f );
            // b and c are stopped and destroyed inside a's complete; only then do a's own end and
            // destroy follow, and nothing remains to visit.
            EXPECT_EQ( (Lines{"a.affect:10", "a.complete", "b.stop", "b.end:2:false", "b.destroy", "c.stop", "c.end:3:false", "c.destroy", "a.end:1:true", "a.destroy"}), s_take() );
            EXPECT_EQ( 0u, m_holder.getAffectorCount() );
        }

        TEST_F( AffectorableTest, AnAffectorStoppingItselfFromAffectIsNotVisitedAgain )
        {
            TestAffector * first = s_make( "a" );
            // Returns false, so the stop inside affect is the only way this affector ends.
            first->onAffect = [this]( TestAffector * _self ) { m_holder.stopAffector( _self->getId() ); return false; };
            this->add( first );
            this->add( s_make( "b" ) );

            // Removing the visited affector does not skip the one after it.
            m_holder.updateAffectors( 0.f, 3.f );
            EXPECT_EQ( (Lines{"a.affect:3", "a.stop", "a.end:1:false", "a.destroy", "b.affect:3"}), s_take() );
        }

        TEST_F( AffectorableTest, AnAffectorDestroyedWhileLinkedLeavesTheCountRight )
        {
            TestAffector * lost = s_make( "a" );
            this->add( lost );
            this->add( s_make( "b", AFFECTOR_POSITION, 1 ) );

            // Its owner never hears: the callback stays with whoever made it.
            AffectorCallback * callback = lost->getCallback();
            // Destroying it directly drops the holder's count from 2 to 1; the callback is freed
            // by hand because nothing ends through it.
            lost->destroy();
            callback->destroy();
            EXPECT_EQ( 1u, m_holder.getAffectorCount() );
            s_take();

            // The one left takes the single-affector way and still ends.
            m_holder.updateAffectors( 0.f, 1.f );
            // Ids are not reused, so "b" still ends with id 2.
            EXPECT_EQ( (Lines{"b.affect:1", "b.complete", "b.end:2:true", "b.destroy"}), s_take() );
            EXPECT_EQ( 0u, m_holder.getAffectorCount() );

            // A holder that goes with affectors still in it destroys them, without stopping them.
            {
                Affectorable holder;
                TestAffector * left = s_make( "c" );
                callback = left->getCallback();
                holder.addAffector( left );
                s_take();
            }
            // Only the destroy entry appears: there is no stop and no end line for the callback.
            EXPECT_EQ( (Lines{"c.destroy"}), s_take() );
            // Destroyed by hand so the callback count in TearDown comes back.
            callback->destroy();
        }

        TEST_F( AffectorableTest, TheCallbackIsToldOnceEvenWhenStopIsCalledDirectly )
        {
            // The script's "stop" does not unlink: the holder's next update decides what follows.
            TestAffector * affector = s_make( "a", AFFECTOR_POSITION, 2 );
            this->add( affector );

            affector->stop();
            // The callback is told false and then released, which is why getCallback returns
            // nullptr.
            EXPECT_EQ( (Lines{"a.stop:linked", "a.end:1:false"}), s_take() );
            EXPECT_EQ( nullptr, affector->getCallback() );

            m_holder.updateAffectors( 0.f, 1.f );
            m_holder.updateAffectors( 0.f, 1.f );
            // The affector stayed in the list, finishes on its second update, completes and is
            // destroyed, but no second end line follows because its callback is gone.
            EXPECT_EQ( (Lines{"a.affect:1", "a.affect:1", "a.complete", "a.destroy"}), s_take() );
        }

        // Both speeds read 0 until either is set; setting one leaves the other at 0, and an
        // affector coming and going touches neither.
        TEST_F( AffectorableTest, SpeedsReadZeroUntilSetAndEachKeepsItsOwn )
        {
            // name labels the trace, change is applied to a fresh holder, and angular and linear
            // are the speeds expected afterwards.
            struct Case
            {
                const char * name;
                std::function<void( Affectorable & _holder )> change;
                float angular;
                mt::vec3f linear;
            };

            const Case cases[] = {
                {"none", []( Affectorable & ) {}, 0.f, mt::vec3f( 0.f, 0.f, 0.f )},
                {"angular", []( Affectorable & _holder ) { _holder.setAngularSpeed( 2.5f ); }, 2.5f, mt::vec3f( 0.f, 0.f, 0.f )},
                {"linear", []( Affectorable & _holder ) { _holder.setLinearSpeed( mt::vec3f( 1.f, -2.f, 3.f ) ); }, 0.f, mt::vec3f( 1.f, -2.f, 3.f )},
                {"both, then angular back", []( Affectorable & _holder ) { _holder.setLinearSpeed( mt::vec3f( 4.f, 5.f, 6.f ) ); _holder.setAngularSpeed( -1.f ); _holder.setAngularSpeed( 0.f ); }, 0.f, mt::vec3f( 4.f, 5.f, 6.f )},
                {"an affector", []( Affectorable & _holder ) { _holder.addAffector( s_make( "a" ) ); _holder.stopAllAffectors(); }, 0.f, mt::vec3f( 0.f, 0.f, 0.f )}
            };

            for( const Case & test : cases )
            {
                SCOPED_TRACE( test.name );

                Affectorable holder;
                test.change( holder );
                s_take();

                EXPECT_FLOAT_EQ( test.angular, holder.getAngularSpeed() );
                EXPECT_FLOAT_EQ( test.linear.x, holder.getLinearSpeed().x );
                EXPECT_FLOAT_EQ( test.linear.y, holder.getLinearSpeed().y );
                EXPECT_FLOAT_EQ( test.linear.z, holder.getLinearSpeed().z );
            }
        }

        // Runs the same journal and leak checks against TestNode, which keeps its own journal and
        // live count.
        class NodeAffectorTest
            : public testing::Test
        {
        protected:
            void SetUp() override
            {
                // Called for its effect of bringing up the node service before any node is made.
                testNodeService();
                s_journal().clear();
                TestNode::journal().clear();
            }

            void TearDown() override
            {
                // Nodes destroyed during their own update are parked; clearing them here lets
                // TestNode::alive() reach 0.
                testNodeService()->clearHomeless();

                EXPECT_EQ( 0, s_alive() );
                EXPECT_EQ( 0, TestNode::alive() );
            }
        };

        TEST_F( NodeAffectorTest, UpdateRunsTheNodeThenItsAffectorsThenItsChildren )
        {
            TestNode * parent = TestNode::make( "p" );
            TestNode * child = TestNode::make( "c" );
            parent->addChildren( child );
            ASSERT_TRUE( parent->activate() );

            parent->onUpdate = []( TestNode * ) { s_journal().push_back( "p.update" ); };
            child->onUpdate = []( TestNode * ) { s_journal().push_back( "c.update" ); };
            parent->addAffector( s_make( "a" ) );
            s_take();

            parent->update( 0.f, 16.f );
            // The node's own update comes first, then its affectors, then its children.
            EXPECT_EQ( (Lines{"p.update", "a.affect:16", "c.update"}), s_take() );

            // Frozen or inactive, the affectors wait.
            parent->freeze( true );
            parent->update( 0.f, 16.f );
            parent->freeze( false );
            EXPECT_TRUE( s_take().empty() );

            // Deactivation stops them, each told isEnd false.
            parent->addAffector( s_make( "b" ) );
            s_take();
            parent->deactivate();
            EXPECT_EQ( (Lines{"a.stop", "a.end:1:false", "a.destroy", "b.stop", "b.end:2:false", "b.destroy"}), s_take() );
            // While deactivated, updates run neither the node nor any affectors.
            parent->update( 0.f, 16.f );
            EXPECT_TRUE( s_take().empty() );

            parent->destroy();
        }

        TEST_F( NodeAffectorTest, DestroyingANodeEndsTheAffectorsItHolds )
        {
            // Never activated: nothing stopped them before the node went.
            TestNode * node = TestNode::make( "n" );
            node->addAffector( s_make( "a" ) );
            s_take();

            node->destroy();
            // Destroying a node that was never activated still stops each affector it holds with
            // false.
            EXPECT_EQ( (Lines{"a.stop", "a.end:1:false", "a.destroy"}), s_take() );

            // Destroyed from its own update: parked, and its affectors end at once.
            TestNode * busy = TestNode::make( "m" );
            ASSERT_TRUE( busy->activate() );
            busy->onUpdate = []( TestNode * _node ) { _node->destroy(); };
            busy->addAffector( s_make( "b" ) );
            busy->addAffector( s_make( "c" ) );
            s_take();

            busy->update( 0.f, 4.f );
            // The affectors end inside the update that destroyed the node, and this node's ids
            // again start at 1.
            EXPECT_EQ( (Lines{"b.stop", "b.end:1:false", "b.destroy", "c.stop", "c.end:2:false", "c.destroy"}), s_take() );
            EXPECT_EQ( 0u, busy->getAffectorCount() );
        }
    }
}
