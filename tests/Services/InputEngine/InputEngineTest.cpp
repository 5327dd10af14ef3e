/*
 * Tests for the input engine's event queue and state tables, driven through the shared test
 * application, which records every handler call as text. Push calls only queue events. Update
 * walks the queue in push order, calls the application's handlers, and sets the key flags, button
 * flags and cursor from those events. Mouse position providers are told of cursor changes, and
 * events pushed while the queue is being walked are dropped. Each test initializes its own engine
 * and first drains the application's record, so only its own calls are compared.
 */
#include "Services/InputEngine/InputEngine.h"

#include "Interface/Input/InputMousePositionProvider.h"

#include "Support/TestApplication.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Tavik;

namespace
{
    // A mouse position provider that keeps each point it is told as text. It can also run onChange
    // after recording, so a test can act from inside the engine's notification.
    class RecordingProvider
        : public InputMousePositionProvider
    {
    public:
        void onMousePositionChange( const mt::vec2f & _point ) override
        {
            points.push_back( testPointText( _point ) );

            if( onChange )
            {
                onChange();
            }
        }

        std::vector<std::string> points;
        std::function<void()> onChange;
    };

    class InputEngineTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_application = &TestApplication::get();
            // take drains calls recorded by earlier tests, so each test's take sees only its own
            // handler calls.
            m_application->take();
            TestServices::get().logger().clear();

            m_engine.setServiceProvider( TestServices::get().provider() );
            ASSERT_TRUE( m_engine.initialize() );
        }

        void TearDown() override
        {
            m_engine.finalize();
        }

    protected:
        InputEngine m_engine;
        TestApplication * m_application = nullptr;
    };
}

TEST_F( InputEngineTest, EmptyQueueCallsNobodyAndKeepsState )
{
    m_engine.setCursorPosition( mt::vec2f( 0.5f, 0.5f ) );

    m_engine.update();

    EXPECT_TRUE( m_application->take().empty() );
    EXPECT_EQ( testPointText( m_engine.getCursorPosition() ), "0.5:0.5" );
    EXPECT_FALSE( m_engine.isAnyKeyDown() );
}

TEST_F( InputEngineTest, KeyRepeatIsSeenFromTheTable )
{
    mt::vec2f point( 0.25f, 0.75f );

    // The fourth number of each handleKeyEvent line is the repeat flag. The second down of key 65
    // finds the key already down in the table and gets 1; the first down and both ups get 0.
    m_engine.pushKeyEvent( point, 65, 97, true );
    m_engine.pushKeyEvent( point, 65, 97, true );
    m_engine.pushKeyEvent( point, 65, 97, false );
    // An up for a key that was never down is still handed on.
    m_engine.pushKeyEvent( point, 66, 98, false );

    m_engine.update();

    std::vector<std::string> expected = {
        "handleKeyEvent 65 97 1 0 0.25:0.75",
        "handleKeyEvent 65 97 1 1 0.25:0.75",
        "handleKeyEvent 65 97 0 0 0.25:0.75",
        "handleKeyEvent 66 98 0 0 0.25:0.75"
    };
    EXPECT_EQ( m_application->take(), expected );
    EXPECT_FALSE( m_engine.isKeyDown( 65 ) );
    EXPECT_FALSE( m_engine.isAnyKeyDown() );
}

TEST_F( InputEngineTest, KindsArriveInPushOrderAcrossRecordLists )
{
    m_engine.pushMouseEnterEvent( 0, mt::vec2f( 0.1f, 0.1f ) );
    m_engine.pushMouseMoveEvent( 3, mt::vec2f( 0.2f, 0.1f ), 0.1f, 0.f );
    m_engine.pushKeyEvent( mt::vec2f( 0.2f, 0.1f ), 32, 32, true );
    m_engine.pushMouseButtonEvent( 0, mt::vec2f( 0.2f, 0.1f ), 1, true );
    m_engine.pushMouseWheelEvent( 0, mt::vec2f( 0.2f, 0.1f ), -2 );
    m_engine.pushMousePositionEvent( 0, mt::vec2f( 0.3f, 0.4f ) );
    m_engine.pushMouseLeaveEvent( 0, mt::vec2f( 0.9f, 0.9f ) );

    EXPECT_TRUE( m_application->take().empty() ) << "a push calls nobody";
    EXPECT_FALSE( m_engine.isMouseButtonDown( 1 ) ) << "a push changes no state";

    m_engine.update();

    std::vector<std::string> expected = {
        "onAppMouseEnter 0.1:0.1",
        "handleMouseMove 3 0.2:0.1 0.1 0",
        "handleKeyEvent 32 32 1 0 0.2:0.1",
        "handleMouseButtonEvent 0 1 1 0.2:0.1",
        "handleMouseWheel 0 -2 0.2:0.1",
        "handleMousePosition 0 0.3:0.4",
        "onAppMouseLeave"
    };
    EXPECT_EQ( m_application->take(), expected );

    EXPECT_TRUE( m_engine.isMouseButtonDown( 1 ) );
    EXPECT_TRUE( m_engine.isAnyMouseButtonDown() );
    EXPECT_TRUE( m_engine.isKeyDown( 32 ) );
    // The cursor ends at the leave event's point, the last point in the queue, not at the position
    // event's 0.3:0.4.
    EXPECT_EQ( testPointText( m_engine.getCursorPosition() ), "0.9:0.9" );

    // The queue is empty again.
    m_engine.update();
    EXPECT_TRUE( m_application->take().empty() );
}

TEST_F( InputEngineTest, ExclusiveAndAnyKey )
{
    m_engine.pushKeyEvent( mt::vec2f(), 16, 0, true );
    m_engine.update();

    // Exclusive means this key is down and no other. With 16 alone it is true; once 17 is also
    // down, neither key is exclusive although a key is down.
    EXPECT_TRUE( m_engine.isExclusiveKeyDown( 16 ) );
    EXPECT_FALSE( m_engine.isExclusiveKeyDown( 17 ) );

    m_engine.pushKeyEvent( mt::vec2f(), 17, 0, true );
    m_engine.update();

    EXPECT_FALSE( m_engine.isExclusiveKeyDown( 16 ) );
    EXPECT_FALSE( m_engine.isExclusiveKeyDown( 17 ) );
    EXPECT_TRUE( m_engine.isAnyKeyDown() );
}

TEST_F( InputEngineTest, FocusClearsKeysButNotButtons )
{
    for( bool focus : {true, false} )
    {
        m_engine.pushKeyEvent( mt::vec2f(), 40, 0, true );
        m_engine.pushMouseButtonEvent( 0, mt::vec2f(), 0, true );
        m_engine.update();

        // Gaining and losing focus both clear the key table and leave the mouse button table as it
        // was. Key 40 and button 0 are pushed again on each pass.
        m_engine.onFocus( focus );

        EXPECT_FALSE( m_engine.isAnyKeyDown() ) << focus;
        EXPECT_TRUE( m_engine.isMouseButtonDown( 0 ) ) << focus;
    }
}

TEST_F( InputEngineTest, CodesPastTheTablesAreDispatchedButChangeNoFlag )
{
    // Key codes 256 and 0xFFFFFFFF and mouse button 3 fall outside the flag tables. Each still
    // reaches the application, three calls in all, but none of them sets a flag.
    m_engine.pushKeyEvent( mt::vec2f(), 256, 0, true );
    m_engine.pushKeyEvent( mt::vec2f(), 0xFFFFFFFFu, 0, true );
    m_engine.pushMouseButtonEvent( 0, mt::vec2f(), 3, true );
    m_engine.update();

    EXPECT_EQ( m_application->take().size(), 3u );
    EXPECT_FALSE( m_engine.isAnyKeyDown() );
    EXPECT_FALSE( m_engine.isKeyDown( 256 ) );
    EXPECT_FALSE( m_engine.isAnyMouseButtonDown() );
    EXPECT_FALSE( m_engine.isMouseButtonDown( 3 ) );
}

TEST_F( InputEngineTest, ValidCursorPositionIncludesBothEnds )
{
    struct Case
    {
        mt::vec2f point;
        bool valid;
    };

    const Case cases[] = {
        {mt::vec2f( 0.f, 0.f ), true},
        {mt::vec2f( 1.f, 1.f ), true},
        {mt::vec2f( 0.5f, 0.25f ), true},
        {mt::vec2f( -0.0001f, 0.5f ), false},
        {mt::vec2f( 0.5f, 1.0001f ), false},
    };

    for( const Case & c : cases )
    {
        // The range is inclusive on both axes: 0 and 1 pass, while values just outside, -0.0001 or
        // 1.0001, fail.
        EXPECT_EQ( m_engine.validCursorPosition( c.point ), c.valid ) << testPointText( c.point );
    }
}

TEST_F( InputEngineTest, ProvidersHearOnlyRealMoves )
{
    RecordingProvider provider;
    m_engine.addMousePositionProvider( &provider );

    // This first set and the move below are the two notifications counted at the end.
    m_engine.setCursorPosition( mt::vec2f( 0.5f, 0.5f ) );
    // Within 0.00001 on both axes: stored, nobody told.
    m_engine.setCursorPosition( mt::vec2f( 0.500005f, 0.499995f ) );
    EXPECT_FLOAT_EQ( m_engine.getCursorPosition().x, 0.500005f );
    // 0.001 on one axis is a move.
    m_engine.pushMouseMoveEvent( 0, mt::vec2f( 0.501005f, 0.499995f ), 0.001f, 0.f );
    m_engine.update();

    EXPECT_EQ( provider.points.size(), 2u );

    m_engine.removeMousePositionProvider( &provider );
}

TEST_F( InputEngineTest, ProviderAddedTwiceIsToldTwiceAndRemovedOnce )
{
    RecordingProvider provider;
    m_engine.addMousePositionProvider( &provider );
    // The engine keeps duplicates: a provider added twice is notified twice for each change, and
    // each remove takes away one entry.
    m_engine.addMousePositionProvider( &provider );

    m_engine.setCursorPosition( mt::vec2f( 0.1f, 0.2f ) );
    EXPECT_EQ( provider.points.size(), 2u );

    m_engine.removeMousePositionProvider( &provider );
    m_engine.setCursorPosition( mt::vec2f( 0.3f, 0.2f ) );
    EXPECT_EQ( provider.points.size(), 3u );

    // The second remove finds the remaining entry and logs nothing. Only the third, with no entry
    // left, logs.
    m_engine.removeMousePositionProvider( &provider );
    EXPECT_FALSE( TestServices::get().logger().contains( "not found provider" ) );

    m_engine.removeMousePositionProvider( &provider );
    EXPECT_TRUE( TestServices::get().logger().contains( "InputEngine::removeMousePositionProvider not found provider" ) );
}

TEST_F( InputEngineTest, EventsPushedDuringTheWalkAreDropped )
{
    RecordingProvider provider;
    // A handler that pushes while the queue is walked, enough to make any list grow.
    provider.onChange = [this]()
    {
        for( int index = 0; index != 64; ++index )
        {
            m_engine.pushKeyEvent( mt::vec2f( 0.7f, 0.7f ), 70, 0, true );
            m_engine.pushMouseMoveEvent( 0, mt::vec2f( 0.7f, 0.7f ), 0.f, 0.f );
        }
    };
    m_engine.addMousePositionProvider( &provider );

    m_engine.pushMouseMoveEvent( 0, mt::vec2f( 0.2f, 0.2f ), 0.1f, 0.1f );
    m_engine.pushMouseMoveEvent( 0, mt::vec2f( 0.3f, 0.3f ), 0.1f, 0.1f );
    m_engine.update();

    std::vector<std::string> expected = {
        "handleMouseMove 0 0.2:0.2 0.1 0.1",
        "handleMouseMove 0 0.3:0.3 0.1 0.1"
    };
    EXPECT_EQ( m_application->take(), expected );

    // provider lives on this test's stack, so it is removed before the test ends.
    m_engine.removeMousePositionProvider( &provider );

    m_engine.update();
    EXPECT_TRUE( m_application->take().empty() );
    EXPECT_FALSE( m_engine.isKeyDown( 70 ) );
}

TEST( InputServiceCreator, MakesAndEndsTheEngine )
{
    // A null out pointer is refused. A real one gets an engine that initializes and is finalized
    // before being destroyed.
    EXPECT_FALSE( serviceCreateInputService( nullptr ) );

    InputServiceInterface * service = nullptr;
    ASSERT_TRUE( serviceCreateInputService( &service ) );
    ASSERT_NE( service, nullptr );
    EXPECT_TRUE( service->initialize() );
    service->finalize();
    serviceDestroyInputService( service );
}
