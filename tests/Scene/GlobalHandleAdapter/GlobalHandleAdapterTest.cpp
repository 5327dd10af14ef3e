/*
 * Tests how a node registers its global mouse and key handlers with the player's global handle
 * system, and how the events it then receives reach its script handlers. A watched subclass wraps
 * each add and remove, writes the returned id or a failure into a journal, and can be set to
 * refuse mouse registrations. The fixture installs that system in the player service and builds an
 * inactive "Sprite" node. Tests toggle the node's flags and activation, then compare the journal
 * and the logger. The event fixture goes further: it attaches script listeners, sends events in
 * through the system and compares the script call journal.
 */
#include "Support/Scene/ScriptedNodeTest.h"
#include "Support/Scene/TestNode.h"
#include "Scene/GlobalHandleSystem/GlobalHandleSystem.h"
#include "Support/Scene/TestPlayerService.h"

#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        typedef std::vector<std::string> Lines;

        // A global handle system that writes every registration call into a journal and can be
        // told to refuse mouse handlers.
        class WatchedGlobalHandleSystem
            : public GlobalHandleSystem
        {
        public:
            WatchedGlobalHandleSystem()
                : GlobalHandleSystem( TestServices::get().provider() )
            {
            }

        public:
            std::uint32_t addGlobalMouseEventable( GlobalMouseHandler * _handler ) override
            {
                // A refused registration is answered with id 0 and never reaches the base system;
                // the node treats that as a failed registration.
                std::uint32_t id = refuseMouse == true ? 0 : GlobalHandleSystem::addGlobalMouseEventable( _handler );
                journal.push_back( "addMouse " + std::to_string( id ) );
                return id;
            }

            GlobalMouseHandler * removeGlobalMouseEventable( std::uint32_t _id ) override
            {
                GlobalMouseHandler * handler = GlobalHandleSystem::removeGlobalMouseEventable( _id );
                // A null handler means the id was not registered, and the journal line gains "
                // failed".
                journal.push_back( "removeMouse " + std::to_string( _id ) + (handler != nullptr ? "" : " failed") );
                return handler;
            }

            std::uint32_t addGlobalKeyEventable( GlobalKeyHandler * _handler ) override
            {
                std::uint32_t id = GlobalHandleSystem::addGlobalKeyEventable( _handler );
                journal.push_back( "addKey " + std::to_string( id ) );
                return id;
            }

            GlobalKeyHandler * removeGlobalKeyEventable( std::uint32_t _id ) override
            {
                GlobalKeyHandler * handler = GlobalHandleSystem::removeGlobalKeyEventable( _id );
                journal.push_back( "removeKey " + std::to_string( _id ) + (handler != nullptr ? "" : " failed") );
                return handler;
            }

        public:
            // Read on each mouse add; changing it between calls affects only later registrations.
            bool refuseMouse = false;
            Lines journal;
        };

        // An inactive node of type "Sprite" whose player hands out a watched global handle system.
        class GlobalHandleAdapterTest
            : public ScriptedNodeTest
        {
        protected:
            void SetUp() override
            {
                ScriptedNodeTest::SetUp();

                // Cleared in TearDown, because this pointer refers to a fixture member that is
                // destroyed with the fixture.
                TestPlayerService::get()->globalHandleSystem = &system;

                node = TestNode::make( "node" );
                node->setType( testName( "Sprite" ) );
                // Starts the node inactive, so setting a flag only records it until the next
                // enable.
                node->disable();
            }

            void TearDown() override
            {
                node->destroy();
                system.update();
                TestPlayerService::get()->globalHandleSystem = nullptr;

                ScriptedNodeTest::TearDown();
            }

            Lines take()
            {
                Lines lines;
                lines.swap( system.journal );
                return lines;
            }

        protected:
            WatchedGlobalHandleSystem system;
            TestNode * node = nullptr;
        };

        TEST_F( GlobalHandleAdapterTest, ANodeIsRegisteredExactlyWhileActiveWithItsFlagSet )
        {
            // Asking twice for the same flag succeeds both times, and an inactive node calls the
            // system for neither request.
            EXPECT_TRUE( node->enableGlobalMouseEvent( true ) );
            EXPECT_TRUE( node->enableGlobalMouseEvent( true ) );
            EXPECT_TRUE( node->enableGlobalKeyEvent( true ) );
            EXPECT_EQ( Lines{}, take() ) << "an inactive node only records the wish";

            EXPECT_TRUE( node->enable() );
            // Key is registered before mouse, and both take ids from one counter in the system.
            EXPECT_EQ( (Lines{"addKey 1", "addMouse 2"}), take() );

            node->disable();
            EXPECT_EQ( (Lines{"removeKey 1", "removeMouse 2"}), take() );

            // Toggling while active registers and removes at once.
            EXPECT_TRUE( node->enable() );
            // The ids keep counting upward across activations (3, 4, then 5), so an id is not
            // reused after removal.
            EXPECT_EQ( (Lines{"addKey 3", "addMouse 4"}), take() );
            EXPECT_TRUE( node->enableGlobalMouseEvent( false ) );
            // The repeated false finds nothing registered, so it succeeds without another removal.
            EXPECT_TRUE( node->enableGlobalMouseEvent( false ) );
            EXPECT_EQ( (Lines{"removeMouse 4"}), take() );
            EXPECT_TRUE( node->enableGlobalMouseEvent( true ) );
            EXPECT_EQ( (Lines{"addMouse 5"}), take() );

            node->disable();
            // Discards the removal lines; only the logger is checked at the end.
            take();
            EXPECT_EQ( Lines{}, logger.take() );
        }

        TEST_F( GlobalHandleAdapterTest, AFailedActivationLeavesNoHandlerRegistered )
        {
            node->enableGlobalKeyEvent( true );
            node->enableGlobalMouseEvent( true );

            system.refuseMouse = true;
            EXPECT_FALSE( node->enable() );
            EXPECT_FALSE( node->isActivate() );
            // The mouse refusal comes after the key was registered, so the key is removed again
            // before enable reports failure.
            EXPECT_EQ( (Lines{"addKey 1", "addMouse 0", "removeKey 1"}), take() );

            // A type's own hook failing after the base registered takes the handlers back too.
            system.refuseMouse = false;
            // Registers the handlers from inside the type's activation hook and then fails, so the
            // removals below are done by the base after that failure.
            node->activateResult = [this]()
            {
                node->activateGlobalHandle();
                return false;
            };
            node->disable();
            EXPECT_FALSE( node->enable() );
            EXPECT_FALSE( node->isActivate() );
            EXPECT_EQ( (Lines{"addKey 2", "addMouse 3", "removeKey 2", "removeMouse 3"}), take() );

            // Nothing was refused on removal, so nothing is logged.
            EXPECT_EQ( Lines{}, logger.take() );
            // Cleared so the node's later activation calls in TearDown are not failed by this
            // hook.
            node->activateResult = nullptr;
        }

        TEST_F( GlobalHandleAdapterTest, AFailedDeactivationStillRemovesEveryHandlerAndIsLogged )
        {
            node->enableGlobalKeyEvent( true );
            node->enableGlobalMouseEvent( true );
            EXPECT_TRUE( node->enable() );
            system.update();
            take();

            // Someone else took the key registration away.
            system.GlobalHandleSystem::removeGlobalKeyEventable( 1 );
            // Drops anything logged earlier, so the check below sees only what disabling logs.
            logger.clear();

            node->disable();
            EXPECT_FALSE( node->isActivate() );
            // The key removal fails, but the mouse removal is still attempted, and the node ends
            // inactive.
            EXPECT_EQ( (Lines{"removeKey 1 failed", "removeMouse 2"}), take() );

            Lines logged = logger.take();
            // The failed removal is logged by the system, and then the node logs that its
            // deactivation went wrong.
            EXPECT_EQ( (Lines{"GlobalHandleSystem::removeGlobalMouseEventable not found 1\n", "Node::_deactivate Sprite:node invalid deactivate global handle\n"}), logged );

            // Both ids were cleared: the next activation registers afresh.
            EXPECT_TRUE( node->enable() );
            EXPECT_EQ( (Lines{"addKey 3", "addMouse 4"}), take() );
            node->disable();
        }

        class GlobalHandleAdapterEventTest
            : public GlobalHandleAdapterTest
        {
        protected:
            // Registers a journalling handler for each of the script names.
            void listen( std::initializer_list<const char *> _names )
            {
                // Maps each event name to a journalling script handler; the node keeps the
                // listener once it is set, so the fixture's reference is released straight after.
                ScriptObject * kwds = script.dict();

                for( const char * name : _names )
                {
                    script.setItem( kwds, name, script.handler( name ) );
                }

                node->setEventListener( kwds );
                script.decref( kwds );
            }

            void everyEvent()
            {
                // Sends one of each global event through the system, so a node only hears them
                // while it is registered there.
                system.handleGlobalMouseButtonEvent( 1, mt::vec2f( 0.5f, 0.25f ), 2, true );
                system.handleGlobalMouseButtonEventBegin( 1, mt::vec2f( 0.5f, 0.25f ), 2, true );
                system.handleGlobalMouseButtonEventEnd( 1, mt::vec2f( 0.5f, 0.25f ), 2, false );
                system.handleGlobalMouseMove( 1, mt::vec2f( 0.5f, 0.25f ), 0.125f, -0.5f );
                system.handleGlobalMouseWheel( 1, mt::vec2f( 0.5f, 0.25f ), -3 );
                system.handleGlobalKeyEvent( mt::vec2f( 0.5f, 0.25f ), 65, 97, true, true );
            }

            // The script calls since the last look.
            Lines calls()
            {
                Lines lines;
                // Swapping empties the script journal, so each call to calls() returns only the
                // calls made since the one before.
                lines.swap( script.journal() );
                return lines;
            }
        };

        TEST_F( GlobalHandleAdapterEventTest, EveryGlobalEventReachesItsScriptHandlerWithTheNodeFirst )
        {
            listen( {"onGlobalHandleMouseButtonEvent", "onGlobalHandleMouseButtonEvent2", "onGlobalHandleMouseButtonEventBegin",
                "onGlobalHandleMouseButtonEventEnd", "onGlobalHandleMouseMove", "onGlobalHandleMouseWheel",
                "onGlobalHandleKeyEvent", "onGlobalHandleKeyEvent2"} );

            node->enableGlobalMouseEvent( true );
            node->enableGlobalKeyEvent( true );
            ASSERT_TRUE( node->enable() );
            system.update();

            everyEvent();
            // Every handler receives the node first. A single button or key event raises both its
            // plain form and its "2" form: the mouse "2" form adds the position, and the key "2"
            // form adds the second flag.
            EXPECT_EQ( (Lines{
                "onGlobalHandleMouseButtonEvent(<Sprite object>, 1, 2, True)",
                "onGlobalHandleMouseButtonEvent2(<Sprite object>, 1, 0.5, 0.25, 2, True)",
                "onGlobalHandleMouseButtonEventBegin(<Sprite object>, 1, 2, True)",
                "onGlobalHandleMouseButtonEventEnd(<Sprite object>, 1, 2, False)",
                "onGlobalHandleMouseMove(<Sprite object>, 1, 0.5, 0.25, 0.125, -0.5)",
                "onGlobalHandleMouseWheel(<Sprite object>, 1, 0.5, 0.25, -3)",
                "onGlobalHandleKeyEvent(<Sprite object>, 65, 97, True)",
                "onGlobalHandleKeyEvent2(<Sprite object>, 65, 97, True, True)"}), calls() );
            EXPECT_EQ( std::vector<std::string>{}, script.errors() );

            // The second forms follow the flags: a handler called directly while they are off
            // raises the first forms only.
            node->enableGlobalMouseEvent( false );
            node->enableGlobalKeyEvent( false );
            // Called on the node directly, because the node is no longer registered with the
            // system once its flags are off.
            node->handleGlobalMouseButtonEvent( 1, mt::vec2f( 0.5f, 0.25f ), 2, true );
            node->handleGlobalKeyEvent( mt::vec2f( 0.5f, 0.25f ), 65, 97, false, false );
            EXPECT_EQ( (Lines{
                "onGlobalHandleMouseButtonEvent(<Sprite object>, 1, 2, True)",
                "onGlobalHandleKeyEvent(<Sprite object>, 65, 97, False)"}), calls() );

            node->removeEventListener();
        }

        TEST_F( GlobalHandleAdapterEventTest, OnlyRegisteredEventsAreRaised )
        {
            // Only the second key form has a listener, so only that one call is recorded; once the
            // listener is removed, nothing is recorded at all.
            listen( {"onGlobalHandleKeyEvent2"} );

            node->enableGlobalMouseEvent( true );
            node->enableGlobalKeyEvent( true );
            ASSERT_TRUE( node->enable() );
            system.update();

            everyEvent();
            EXPECT_EQ( (Lines{"onGlobalHandleKeyEvent2(<Sprite object>, 65, 97, True, True)"}), calls() );

            node->removeEventListener();
            everyEvent();
            EXPECT_EQ( Lines{}, calls() );
        }
    }
}
