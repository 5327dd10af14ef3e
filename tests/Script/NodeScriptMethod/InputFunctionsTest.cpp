/*
 * Tests the script module's input functions against a real input service and a shared ScriptPlayer
 * that feeds key, mouse and frame events. s_input creates, initializes and registers the input
 * service on first use, after making sure the test application exists. Each SetUp resets the
 * player and defines cb and loud in __main__; both append their arguments to calls, and loud also
 * returns True. Tests push events into the input service and call update(), or send them through
 * the player. They then check key states, handler ids, which handlers heard which events, and the
 * error log. TearDown releases keys 65 and 66 so that key state does not carry into the next test.
 */
#include "Support/Script/ScriptChecks.h"
#include "Support/Script/ScriptPlayer.h"

#include "Support/TestApplication.h"

#include "Interface/Input/InputServiceInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"

#include "Scene/Node/Node.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

using namespace DovalineTest;

namespace
{
    // Lazily creates the one input service for the program. It is registered under the input
    // service name, so the script functions find it through the provider.
    Tavik::InputServiceInterface * s_input()
    {
        static Tavik::InputServiceInterface * s_service = nullptr;

        if( s_service == nullptr )
        {
            // Called only to make sure the test application exists before the input service is
            // created.
            Tavik::TestApplication::get();

            // The factory writes the new service into s_service, so the null check above succeeds
            // only once.
            Tavik::serviceCreateInputService( &s_service );
            s_service->setServiceProvider( ScriptEnvironment::provider() );
            s_service->initialize();
            ScriptEnvironment::provider()->registerService( Tavik::InputServiceInterface::getStaticServiceName(), s_service );
        }

        return s_service;
    }

    class InputFunctionsTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Brings the script environment up before the input service is registered into its
            // provider.
            ScriptEnvironment::provider();
            s_input();
            m_player = ScriptPlayer::get();
            // The player is shared between tests, so it is reset to drop any arrow or handlers
            // left by an earlier test.
            m_player->reset();

            ASSERT_TRUE( ScriptEnvironment::run(
                "from Tavik import *\n"
                "calls = []\n"
                "def cb(*args):\n"
                "    calls.append(args)\n"
                "def loud(*args):\n"
                "    calls.append(args)\n"
                "    return True\n" ) );
            ScriptEnvironment::logger().clear();
        }

        void TearDown() override
        {
            // Every key up again for the next test.
            for( std::uint32_t key : {65u, 66u} )
            {
                // Releases keys 65 and 66 with character 0; these are the only keys the tests
                // press.
                s_input()->pushKeyEvent( mt::vec2f( 0.f, 0.f ), key, 0, false );
            }

            // Queued events take effect only on update(), so the release must be applied here.
            s_input()->update();
        }

        ScriptPlayer * m_player = nullptr;
    };
}

TEST_F( InputFunctionsTest, KeyStatesComeFromTheInputService )
{
    expectScript( "isAnyKeyDown() is False and isKeyDown(65) is False" );

    // The pushed press is not visible to isKeyDown until the update() that follows it.
    s_input()->pushKeyEvent( mt::vec2f( 0.f, 0.f ), 65, 97, true );
    s_input()->update();
    expectScript( "isKeyDown(65) is True and isExclusiveKeyDown(65) is True and isAnyKeyDown() is True" );

    s_input()->pushKeyEvent( mt::vec2f( 0.f, 0.f ), 66, 98, true );
    s_input()->update();
    // With 66 also down, 65 is no longer the only key down, so isExclusiveKeyDown(65) turns False.
    expectScript( "isKeyDown(66) is True and isExclusiveKeyDown(65) is False" );

    // Codes past the table and negative buttons read as not down.
    expectScript( "isKeyDown(256) is False and isKeyDown(4000000000) is False and isExclusiveKeyDown(999) is False" );
    // Out-of-range button numbers, negative ones included, answer False instead of raising.
    expectScript( "isMouseButtonDown(-1) is False and isMouseButtonDown(1000) is False" );

    s_input()->pushMouseButtonEvent( 0, mt::vec2f( 0.5f, 0.5f ), 1, true );
    s_input()->update();
    expectScript( "isMouseButtonDown(1) is True and isMouseButtonDown(0) is False" );
    // Button 1 is released here because TearDown resets keys only.
    s_input()->pushMouseButtonEvent( 0, mt::vec2f( 0.5f, 0.5f ), 1, false );
    s_input()->update();
}

TEST_F( InputFunctionsTest, MouseCoordinatesAreClampedToTheContent )
{
    // The content resolution sets the range the mouse coordinates are clamped to: x from 0 to
    // 1024, y from 0 to 768.
    Tavik::TestApplication::get().contentResolution = Tavik::Resolution( 1024, 768 );

    Tavik::NodeServiceInterface * nodes = Tavik::Helper::getService<Tavik::NodeServiceInterface>( ScriptEnvironment::provider() );
    Tavik::Node * arrow = nodes->createNode( ScriptEnvironment::cs( "Node" ) );
    ASSERT_NE( nullptr, arrow );
    // getMouseX and getMouseY read the position of the player's arrow node.
    m_player->setArrow( arrow );

    arrow->setLocalPosition( mt::vec3f( -20.f, 300.f, 0.f ) );
    // x -20 is clamped up to 0; y 300 is inside the range and unchanged.
    expectScript( "getMouseX() == 0 and getMouseY() == 300" );

    arrow->setLocalPosition( mt::vec3f( 2000.f, 900.f, 0.f ) );
    // x 2000 is clamped down to 1024 and y 900 to 768.
    expectScript( "getMouseX() == 1024 and getMouseY() == 768" );

    // The arrow is detached before it is destroyed so that the player holds no pointer to a
    // destroyed node.
    m_player->setArrow( nullptr );
    arrow->destroy();

    // The block flag is the application's.
    Tavik::TestApplication::get().take();
    ASSERT_TRUE( ScriptEnvironment::run( "setInputMouseButtonEventBlock(True)" ) );
    EXPECT_EQ( std::vector<std::string>{"setInputMouseButtonEventBlock 1"}, Tavik::TestApplication::get().calls( "setInputMouseButtonEventBlock" ) );
    // The getter still reads False right after the set, so the script functions keep no copy of
    // the flag.
    expectScript( "getInputMouseButtonEventBlock() is False" );
}

TEST_F( InputFunctionsTest, GlobalHandlersHearTheirKindOfEvent )
{
    ASSERT_TRUE( ScriptEnvironment::run(
        "k = addKeyHandler(cb)\n"
        "m = addMouseMoveHandler(cb)\n"
        "b = addMouseButtonHandler(cb)\n"
        "bb = addMouseButtonHandlerBegin(cb)\n"
        "be = addMouseButtonHandlerEnd(cb)\n" ) );
    // One counter for key and mouse handlers.
    expectScript( "[k, m, b, bb, be] == [k, k + 1, k + 2, k + 3, k + 4]" );

    // A key handler hears at once; mouse handlers from the next frame.
    m_player->key( 65, 97, true );
    // The key handler receives the press and the release while they are sent, with no frame in
    // between.
    m_player->key( 65, 97, false );
    m_player->button( 0, 1, true );
    // The button event sent before any frame reaches no handler, so only the two key events are
    // recorded.
    expectScript( "calls == [(65, 97, True), (65, 97, False)]" );

    ASSERT_TRUE( ScriptEnvironment::run( "calls.clear()" ) );
    // After one frame the mouse handlers registered above start receiving events.
    m_player->frame( 16.f );
    m_player->button( 2, 1, true );
    m_player->move( 0, mt::vec2f( 10.f, 20.f ), 1.5f, -2.f );
    // One button event reaches all three button handlers (b, bb and be), each with (2, 1, True).
    // The move then adds its touch id, position and delta.
    expectScript( "calls == [(2, 1, True), (2, 1, True), (2, 1, True), (0, 10.0, 20.0, 1.5, -2.0)]" );

    // Each remove function returns True for the id its own add function returned.
    expectScript( "all(f(i) for f, i in [(removeKeyHandler, k), (removeMouseMoveHandler, m), (removeMouseButtonHandler, b), (removeMouseButtonHandlerBegin, bb), (removeMouseButtonHandlerEnd, be)])" );

    ASSERT_TRUE( ScriptEnvironment::run( "calls.clear()" ) );
    // After a frame, the handlers removed above hear neither keys nor buttons.
    m_player->frame( 16.f );
    m_player->key( 65, 97, true );
    m_player->button( 0, 1, true );
    expectScript( "calls == []" );
}

TEST_F( InputFunctionsTest, ARemoveFunctionLeavesAHandlerOfAnotherKind )
{
    ASSERT_TRUE( ScriptEnvironment::run( "b = addMouseButtonHandler(cb)\nk = addKeyHandler(cb)\n" ) );
    m_player->frame( 16.f );

    // The Begin variant rejects an id made by plain addMouseButtonHandler; the error it logs uses
    // the text "removeMouseButtonHandler".
    expectScript( "removeMouseButtonHandlerBegin(b) is False" );
    // Remove functions check the handler's kind, so an id from another kind answers False and is
    // logged as invalid.
    expectScript( "removeKeyHandler(b) is False and removeMouseMoveHandler(k) is False" );
    std::string logged = ScriptEnvironment::output( Tavik::LM_ERROR );
    EXPECT_NE( std::string::npos, logged.find( "removeMouseButtonHandler " ) );
    EXPECT_NE( std::string::npos, logged.find( " handler invalid PyGlobalMouseButtonHandler" ) );
    EXPECT_NE( std::string::npos, logged.find( " handler invalid PyGlobalKeyHandler" ) );
    EXPECT_NE( std::string::npos, logged.find( " handler invalid PyGlobalMouseMoveHandler" ) );

    // Both still hear their events, and their own remove functions still find them.
    m_player->button( 0, 1, true );
    m_player->key( 65, 97, true );
    // The calls appear in the order the events were sent, showing that both handlers survived the
    // wrong-kind removals.
    expectScript( "calls == [(0, 1, True), (65, 97, True)]" );
    expectScript( "removeMouseButtonHandler(b) is True and removeKeyHandler(k) is True" );
    // A second removal of the same id fails, as does an id that was never handed out.
    expectScript( "removeKeyHandler(k) is False and removeKeyHandler(12345) is False" );
}

TEST_F( InputFunctionsTest, AnIdThatStandsForNoHandlerIsReportedByTheSystemFirst )
{
    ASSERT_TRUE( ScriptEnvironment::run( "gone = addMouseMoveHandler(cb)\nremoveMouseMoveHandler(gone)\nlive = addKeyHandler(cb)\n" ) );
    // The frame completes the removal of gone, so its id now stands for no handler.
    m_player->frame( 16.f );

    PyObject * goneId = ScriptEnvironment::eval( "gone" );
    ASSERT_NE( nullptr, goneId );
    // The id is turned into text to build the expected log lines.
    const std::string gone = std::to_string( PyLong_AsLong( goneId ) );
    Py_DECREF( goneId );

    struct Case
    {
        const char * function;
        const char * invalid;
    };

    // The Begin and End variants log with the same "removeMouseButtonHandler" text as the plain
    // variant.
    const Case cases[] = {
        {"removeKeyHandler", "removeKeyHandler %s handler invalid PyGlobalKeyHandler"},
        {"removeMouseMoveHandler", "removeMouseMoveHandler %s handler invalid PyGlobalMouseMoveHandler"},
        {"removeMouseButtonHandler", "removeMouseButtonHandler %s handler invalid PyGlobalMouseButtonHandler"},
        {"removeMouseButtonHandlerBegin", "removeMouseButtonHandler %s handler invalid PyGlobalMouseButtonHandler"},
        {"removeMouseButtonHandlerEnd", "removeMouseButtonHandler %s handler invalid PyGlobalMouseButtonHandler"},
    };

    // Cleared so that each take() below returns only the lines from one call.
    ScriptEnvironment::logger().clear();

    for( const Case & c : cases )
    {
        // An id never handed out, and one whose handler was removed a frame ago.
        for( const std::string & id : {std::string( "4242" ), gone} )
        {
            expectScript( std::string( c.function ) + "(" + id + ") is False" );

            std::string invalid = c.invalid;
            invalid.replace( invalid.find( "%s" ), 2, id );

            // For an id with no handler, the handle system's "not found" line is logged first and
            // the remove function's line second, each ending in a newline. take() also empties the
            // log for the next case.
            EXPECT_EQ( (std::vector<std::string>{"GlobalHandleSystem::removeGlobalMouseEventable not found " + id + "\n", invalid + "\n"}),
                ScriptEnvironment::logger().take() ) << c.function << " " << id;
        }
    }

    // A live handler of another kind is the script's own: only the remove function speaks, and
    // the handler stays.
    expectScript( "removeMouseMoveHandler(live) is False" );
    // For a live handler of another kind, the handle system logs nothing, so only one line
    // appears.
    EXPECT_EQ( 1u, ScriptEnvironment::logger().take().size() );
    // The wrong-kind removal left the key handler in place.
    expectScript( "removeKeyHandler(live) is True" );
}

TEST_F( InputFunctionsTest, AnswersOtherThanNoneAreLoggedAndHandlersMayRemoveThemselves )
{
    ASSERT_TRUE( ScriptEnvironment::run(
        "import sys\n"
        "def once(key, char, down):\n"
        "    calls.append(('once', key))\n"
        "    removeKeyHandler(own)\n"
        "before = sys.getrefcount(once)\n"
        "own = addKeyHandler(once)\n"
        "l = addKeyHandler(loud)\n" ) );

    // once hears key 65 and removes itself during that call. loud hears both keys, and once does
    // not hear key 66.
    m_player->key( 65, 97, true );
    m_player->key( 66, 98, true );
    expectScript( "calls == [('once', 65), (65, 97, True), (66, 98, True)]" );
    // A handler that removes itself gives up its reference to the callable, bringing the refcount
    // back to its value before addKeyHandler.
    expectScript( "sys.getrefcount(once) == before" );
    // A handler result other than None is not an error raised to script. It is logged with the
    // handler's repr and the value returned.
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "handleGlobalKeyEvent handlersMouseButton <function loud at " ) );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "> return value True not None" ) );
    expectScript( "removeKeyHandler(l) is True" );
}

TEST_F( InputFunctionsTest, PushedEventsAndScreenPointsGoThroughTheArrow )
{
    Tavik::TestApplication & application = Tavik::TestApplication::get();
    // The resolution is set before the arrow exists and is used when mapping the pushed points.
    application.contentResolution = Tavik::Resolution( 1024, 768 );

    // Without an arrow nothing is queued.
    application.take();
    // With no arrow set, the pushed move and button events are dropped, so after update() the
    // application has recorded nothing.
    ASSERT_TRUE( ScriptEnvironment::run( "pushMouseMove(0, (10, 20))\npushMouseButtonEvent(0, (10, 20), 0, True)\n" ) );
    s_input()->update();
    EXPECT_TRUE( application.calls( "handleMouseMove" ).empty() );
    EXPECT_TRUE( application.calls( "handleMouseButtonEvent" ).empty() );

    Tavik::NodeServiceInterface * nodes = Tavik::Helper::getService<Tavik::NodeServiceInterface>( ScriptEnvironment::provider() );
    Tavik::Node * arrow = nodes->createNode( ScriptEnvironment::cs( "Arrow" ) );
    ASSERT_NE( nullptr, arrow );
    m_player->setArrow( arrow );

    // The button goes down at (512, 384), which maps to (256.5, -191.5).
    ASSERT_TRUE( ScriptEnvironment::run( "pushMouseButtonEvent(2, (512, 384), 1, True)\n" ) );
    s_input()->update();
    ASSERT_TRUE( ScriptEnvironment::run( "pushMouseMove(2, (256, 192))\npushMouseButtonEvent(2, (256, 192), 1, False)\n" ) );
    // Releasing at (256, 192) maps to (128.5, -95.5). The move delta is (128.5 - 256.5, -95.5 +
    // 191.5) = (-128, 96).
    s_input()->update();

    // Without a camera the arrow takes world points as the view's -1..1 and puts them on the
    // 0..1 screen, y downwards: (512, 384) is at (256.5, -191.5), (256, 192) at (128.5, -95.5).
    // The move starts at the cursor, where the button went down, and goes by the difference.
    EXPECT_EQ( (std::vector<std::string>{"handleMouseMove 2 256.5:-191.5 -128 96"}), application.calls( "handleMouseMove" ) );
    // The button state is 1 for the press and 0 for the release, each at its mapped point.
    EXPECT_EQ( (std::vector<std::string>{"handleMouseButtonEvent 2 1 1 256.5:-191.5", "handleMouseButtonEvent 2 1 0 128.5:-95.5"}), application.calls( "handleMouseButtonEvent" ) );

    // And back: the screen point in the world through the player's arrow.
    ASSERT_TRUE( ScriptEnvironment::run( "def near(p, x, y):\n    return abs(p[0] - x) < 0.001 and abs(p[1] - y) < 0.001\n" ) );
    // screenToWorldPoint reverses the arrow's mapping: (256.5, -191.5) goes back to (512, 384).
    expectScript( "near(screenToWorldPoint(None, None, None, (256.5, -191.5)), 512, 384)" );
    expectScript( "near(screenToWorldClick(None, None, None, (128.5, -95.5)), 256, 192)" );

    m_player->setArrow( nullptr );
    arrow->destroy();

    // Even with the arrow removed, the centre point (0.5, 0.5) still maps to the world origin.
    expectScript( "near(screenToWorldPoint(None, None, None, (0.5, 0.5)), 0, 0)" );
}
