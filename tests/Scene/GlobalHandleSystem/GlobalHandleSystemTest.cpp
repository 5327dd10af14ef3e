/*
 * Checks how the global input system orders, delays and removes mouse and key handlers, using
 * handlers that write each event they hear as a "name.event args" line to one shared journal. The
 * fixture owns one system and four such handlers. Each test registers handlers, calls update() and
 * sends clicks, keys and moves, then compares the journal with the lines it expects. take()
 * empties the journal so that every check sees only the lines written since the previous one.
 * logged() drains the test logger, which receives the system's messages about unknown ids and
 * non-empty lists.
 */
#include "Scene/GlobalHandleSystem/GlobalHandleSystem.h"
#include "Support/Scene/TestPlayerService.h"

#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // One entry per event heard, in the order the handlers were called.
        typedef std::vector<std::string> Lines;

        // Writes "name.event args" for every event it hears, then runs its action.
        class RecordingHandler
            : public GlobalMouseHandler
            , public GlobalKeyHandler
        {
        public:
            // Only a reference to the journal is kept, so the journal must outlive the handler;
            // the fixture declares it before the handlers for this reason.
            RecordingHandler( const char * _name, Lines & _journal )
                : m_name( _name )
                , m_journal( _journal )
            {
            }

        public:
            // Runs after every recorded event. Tests use it to add or remove registrations in the
            // middle of a dispatch, and it may clear itself so that it fires only once.
            std::function<void()> action;

        public:
            bool handleGlobalMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override
            {
                // A click from the fixture at touch 0, point (0.5,0.25), button 1, pressed is
                // written as "button 0 (0.5,0.25) 1 down"; write_ adds the "a." prefix.
                return this->write_( "button " + std::to_string( _touchId ) + " " + point_( _point ) + " " + std::to_string( _button ) + (_isDown ? " down" : " up") );
            }

            bool handleGlobalMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override
            {
                (void)_touchId; (void)_button; (void)_isDown;
                // Only the point is written, because the tests check whether begin and end events
                // arrive unconverted.
                return this->write_( "begin " + point_( _point ) );
            }

            bool handleGlobalMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override
            {
                (void)_touchId; (void)_button; (void)_isDown;
                return this->write_( "end " + point_( _point ) );
            }

            bool handleGlobalMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) override
            {
                (void)_touchId;
                // The delta is formatted like a point, which gives lines such as "move (60,45)
                // (25,-50)".
                return this->write_( "move " + point_( _point ) + " " + point_( mt::vec2f( _dx, _dy ) ) );
            }

            bool handleGlobalMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) override
            {
                (void)_touchId;
                return this->write_( "wheel " + point_( _point ) + " " + std::to_string( _wheel ) );
            }

            bool handleGlobalKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) override
            {
                (void)_point; (void)_char; (void)_isDown; (void)_repeating;
                return this->write_( "key " + std::to_string( _key ) );
            }

        private:
            static std::string point_( const mt::vec2f & _point )
            {
                // %g prints the shortest form, so 0.5 stays "0.5" and 60.0 becomes "60". Two such
                // numbers fit easily in 64 bytes.
                char text[64];
                std::snprintf( text, sizeof( text ), "(%g,%g)", _point.x, _point.y );
                return text;
            }

            // Records the event first and then runs the action, so lines from handlers called
            // inside the action come after this one. It returns true for every event, yet the
            // first test expects all four handlers to hear one click.
            bool write_( const std::string & _event )
            {
                m_journal.push_back( m_name + "." + _event );

                // A copy, so that the action may replace itself.
                std::function<void()> run = action;

                if( run )
                {
                    run();
                }

                return true;
            }

        private:
            std::string m_name;
            Lines & m_journal;
        };

        class GlobalHandleSystemTest
            : public testing::Test
        {
        protected:
            GlobalHandleSystemTest()
                : system( TestServices::get().provider() )
                , a( "a", journal )
                , b( "b", journal )
                , c( "c", journal )
                , d( "d", journal )
            {
                TestPlayerService::get();
                // Empties the shared logger so that logged() in each test returns only that test's
                // messages.
                TestServices::get().logger().clear();
            }

            void click()
            {
                // Every click expectation therefore reads "button 0 (0.5,0.25) 1 down".
                system.handleGlobalMouseButtonEvent( 0, mt::vec2f( 0.5f, 0.25f ), 1, true );
            }

            void key()
            {
                // Key 65, char 97, pressed, not repeating; handlers write only "key 65".
                system.handleGlobalKeyEvent( mt::vec2f( 0.f, 0.f ), 65, 97, true, false );
            }

            // Swapping with an empty vector hands back the lines and leaves the journal empty for
            // the next check.
            Lines take()
            {
                Lines lines;
                lines.swap( journal );
                return lines;
            }

            static Lines logged()
            {
                return TestServices::get().logger().take();
            }

        protected:
            // Members are built in declaration order, so the journal exists before a, b, c and d
            // take references to it.
            Lines journal;
            GlobalHandleSystem system;
            RecordingHandler a;
            RecordingHandler b;
            RecordingHandler c;
            RecordingHandler d;
        };

        TEST_F( GlobalHandleSystemTest, MouseHandlersOfLaterFramesGoFirstAndOneFrameKeepsIdOrder )
        {
            // Ids start at 1. The click before any update reaches no one, because a newly added
            // mouse handler waits for update().
            EXPECT_EQ( 1u, system.addGlobalMouseEventable( &a ) );
            click();
            EXPECT_EQ( Lines{}, take() ) << "pending until the next update";

            system.update();
            EXPECT_EQ( 2u, system.addGlobalMouseEventable( &b ) );
            system.update();
            EXPECT_EQ( 3u, system.addGlobalMouseEventable( &c ) );
            EXPECT_EQ( 4u, system.addGlobalMouseEventable( &d ) );
            // a became live in the first update, b in the second, and c and d together in the
            // third.
            system.update();

            // Later updates are served first, and handlers from the same update run in id order:
            // c(3), d(4), then b, then a.
            click();
            EXPECT_EQ( (Lines{"c.button 0 (0.5,0.25) 1 down", "d.button 0 (0.5,0.25) 1 down", "b.button 0 (0.5,0.25) 1 down", "a.button 0 (0.5,0.25) 1 down"}), take() );
        }

        TEST_F( GlobalHandleSystemTest, KeyHandlersHearTheNextKeyInIdOrderAndShareTheIdCounter )
        {
            // Mouse and key registrations take ids from the same counter, which is why the mouse
            // handler c receives 2 between the key handlers b and a.
            EXPECT_EQ( 1u, system.addGlobalKeyEventable( &b ) );
            EXPECT_EQ( 2u, system.addGlobalMouseEventable( &c ) );
            EXPECT_EQ( 3u, system.addGlobalKeyEventable( &a ) );

            // No update() is called here, so key handlers are heard by the next key event, in id
            // order: b (1) before a (3).
            key();
            EXPECT_EQ( (Lines{"b.key 65", "a.key 65"}), take() );
        }

        TEST_F( GlobalHandleSystemTest, HandlersAddedDuringADispatchWaitForTheirTurn )
        {
            system.addGlobalMouseEventable( &a );
            system.addGlobalKeyEventable( &a );
            system.update();

            // During the first click, a registers b. The second click still reaches only a, which
            // shows that b is pending.
            a.action = [this]()
            {
                a.action = nullptr;
                system.addGlobalMouseEventable( &b );
            };

            click();
            click();
            EXPECT_EQ( (Lines{"a.button 0 (0.5,0.25) 1 down", "a.button 0 (0.5,0.25) 1 down"}), take() ) << "a mouse handler waits for the update";

            // After the update b is live, and as the newest registration it is called before a.
            system.update();
            click();
            EXPECT_EQ( (Lines{"b.button 0 (0.5,0.25) 1 down", "a.button 0 (0.5,0.25) 1 down"}), take() );

            // This time a registers key handler c during a key dispatch.
            a.action = [this]()
            {
                a.action = nullptr;
                system.addGlobalKeyEventable( &c );
            };

            // c does not hear the key whose dispatch added it, but hears the next key after a (ids
            // 1 then 4) with no update in between.
            key();
            EXPECT_EQ( (Lines{"a.key 65"}), take() ) << "not in the dispatch that added it";

            key();
            EXPECT_EQ( (Lines{"a.key 65", "c.key 65"}), take() ) << "but in the next one, without an update";
        }

        TEST_F( GlobalHandleSystemTest, AHandlerRemovedDuringADispatchIsNotCalledAfterwards )
        {
            std::uint32_t idA = system.addGlobalMouseEventable( &a );
            system.update();
            std::uint32_t idB = system.addGlobalMouseEventable( &b );
            system.update();

            // b was registered later and is called first. It removes a before the dispatch reaches
            // a, so a is skipped and removal hands a back.
            b.action = [&]()
            {
                EXPECT_EQ( &a, system.removeGlobalMouseEventable( idA ) );
            };

            click();
            EXPECT_EQ( (Lines{"b.button 0 (0.5,0.25) 1 down"}), take() );

            b.action = nullptr;
            // With both handlers gone, the next click reaches no one.
            EXPECT_EQ( &b, system.removeGlobalMouseEventable( idB ) );
            click();
            EXPECT_EQ( Lines{}, take() );
        }

        TEST_F( GlobalHandleSystemTest, RemovalHandsAHandlerBackOnceAndLogsEveryUnknownId )
        {
            // A pending handler leaves at once, and is never called.
            std::uint32_t pending = system.addGlobalMouseEventable( &a );
            EXPECT_EQ( &a, system.removeGlobalMouseEventable( pending ) );
            EXPECT_EQ( nullptr, system.removeGlobalMouseEventable( pending ) );

            std::uint32_t live = system.addGlobalMouseEventable( &b );
            std::uint32_t keyId = system.addGlobalKeyEventable( &c );
            system.update();
            click();
            EXPECT_EQ( (Lines{"b.button 0 (0.5,0.25) 1 down"}), take() );
            // Drains the log, including the miss for the pending id, so the check below starts
            // from here.
            logged();

            // Before the update the entry is still there, but dead: it is not handed out again.
            EXPECT_EQ( &b, system.removeGlobalMouseEventable( live ) );
            EXPECT_EQ( nullptr, system.removeGlobalMouseEventable( live ) );
            EXPECT_EQ( &c, system.removeGlobalKeyEventable( keyId ) );
            EXPECT_EQ( nullptr, system.removeGlobalKeyEventable( keyId ) );
            system.update();
            EXPECT_EQ( nullptr, system.removeGlobalMouseEventable( live ) );
            EXPECT_EQ( nullptr, system.removeGlobalKeyEventable( 77 ) );

            // Four misses in call order: live (2) again before the update, the key id (3) again,
            // live (2) after the update purged it, and 77, which was never handed out.
            EXPECT_EQ( (Lines{
                "GlobalHandleSystem::removeGlobalMouseEventable not found 2\n",
                "GlobalHandleSystem::removeGlobalMouseEventable not found 3\n",
                "GlobalHandleSystem::removeGlobalMouseEventable not found 2\n",
                "GlobalHandleSystem::removeGlobalMouseEventable not found 77\n"}), logged() );

            // Every handler has been removed, so neither event reaches anyone.
            click();
            key();
            EXPECT_EQ( Lines{}, take() );
        }

        TEST_F( GlobalHandleSystemTest, MovesReachHandlersInWorldUnitsAndTheOtherEventsOnScreen )
        {
            // With scale 100 and offset (10,20), the move point becomes 0.5×100+10 = 60 and
            // 0.25×100+20 = 45, while the delta (0.25,-0.5) is only scaled, to (25,-50).
            TestPlayerService::get()->scale = 100.f;
            TestPlayerService::get()->offset = mt::vec2f( 10.f, 20.f );

            system.addGlobalMouseEventable( &a );
            system.update();

            system.handleGlobalMouseMove( 0, mt::vec2f( 0.5f, 0.25f ), 0.25f, -0.5f );
            system.handleGlobalMouseButtonEventBegin( 0, mt::vec2f( 0.5f, 0.25f ), 1, true );
            system.handleGlobalMouseButtonEventEnd( 0, mt::vec2f( 0.5f, 0.25f ), 1, false );
            system.handleGlobalMouseWheel( 0, mt::vec2f( 0.5f, 0.25f ), -3 );

            // Restored before the checks because the player service is shared by every test.
            TestPlayerService::get()->scale = 1.f;
            TestPlayerService::get()->offset = mt::vec2f( 0.f, 0.f );

            // Only the move is converted; begin, end and wheel keep the screen point (0.5,0.25).
            EXPECT_EQ( (Lines{"a.move (60,45) (25,-50)", "a.begin (0.5,0.25)", "a.end (0.5,0.25)", "a.wheel (0.5,0.25) -3"}), take() );
        }

        TEST_F( GlobalHandleSystemTest, ClearOnlyReportsWhatIsStillRegistered )
        {
            system.clear();
            EXPECT_EQ( Lines{}, logged() );

            // Pending mouse handlers are not looked at; dead ones not yet purged count.
            system.addGlobalMouseEventable( &a );
            std::uint32_t keyId = system.addGlobalKeyEventable( &b );
            system.removeGlobalKeyEventable( keyId );
            // a is still pending and is not looked at. b's key entry has been removed but not yet
            // purged, so only the key list is reported.
            system.clear();
            EXPECT_EQ( (Lines{"GlobalHandleSystem::clear global key handlers is not empty\n"}), logged() );

            // The update makes a live and purges the dead key entry, so the mouse list is now the
            // one reported.
            system.update();
            system.clear();
            EXPECT_EQ( (Lines{"GlobalHandleSystem::clear global mouse handlers is not empty\n"}), logged() );

            click();
            EXPECT_EQ( (Lines{"a.button 0 (0.5,0.25) 1 down"}), take() ) << "clear leaves the handler registered";
        }
    }
}
