/*
 * Tests the rectangle a render viewport node reports. That rectangle is its set rectangle moved by
 * its world matrix, mapped from the game viewport onto the content resolution and cut to the
 * content. The tests also cover how it follows parent moves, window mode notices and game
 * viewports of no size. Each test sets the game through the shared environment, and TearDown
 * resets it.
 */
#include "Support/Nodes/MatrixExpect.h"
#include "Support/Nodes/NodesEnvironment.h"

#include "Nodes/RenderViewport/RenderViewport.h"

#include <gtest/gtest.h>

namespace Tavik
{
    namespace
    {
        class RenderViewportTest
            : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                env = &NodesEnvironment::get();
                env->logger().clear();
            }

            void TearDown() override
            {
                env->resetGame();
            }

            NodesEnvironment * env = nullptr;
        };
    }

    TEST_F( RenderViewportTest, TheRectangleGoesThroughTheWorldMatrixAndTheGameViewportOntoTheContent )
    {
        struct Case
        {
            const char * name;
            Viewport game;
            Viewport set;
            float moveX;
            float x0, y0, x1, y1;
        };

        // Worked rows: moved by -200, 100..300 becomes -100..100 and the begin is cut to 0. The
        // narrow game viewport 128..896, 768 wide, maps onto 0..1024. Past the right edge, the end
        // is cut to 1024. Wholly outside, the begin of 1100 is kept beyond the end of 1024.
        const Case cases[] = {
            {"identity", {0.f, 0.f, 1024.f, 768.f}, {100.f, 50.f, 300.f, 200.f}, 0.f, 100.f, 50.f, 300.f, 200.f},
            {"moved left, begin cut at 0", {0.f, 0.f, 1024.f, 768.f}, {100.f, 50.f, 300.f, 200.f}, -200.f, 0.f, 50.f, 100.f, 200.f},
            {"narrow game viewport fills the content", {128.f, 0.f, 896.f, 768.f}, {128.f, 0.f, 896.f, 768.f}, 0.f, 0.f, 0.f, 1024.f, 768.f},
            {"past the right edge ends at the content", {0.f, 0.f, 1024.f, 768.f}, {900.f, 0.f, 1500.f, 100.f}, 0.f, 900.f, 0.f, 1024.f, 100.f},
            {"wholly outside stays inverted", {0.f, 0.f, 1024.f, 768.f}, {1100.f, 0.f, 1200.f, 100.f}, 0.f, 1100.f, 0.f, 1024.f, 100.f},
        };

        for( const Case & c : cases )
        {
            env->setGame( 1024, 768, c.game );

            NodeHolder<RenderViewport> viewport( "RenderViewport" );
            viewport->setViewport( c.set );
            viewport->setLocalPosition( mt::vec3f( c.moveX, 0.f, 0.f ) );
            ASSERT_TRUE( viewport->enable() );

            EXPECT_TRUE( viewportIs( viewport->getViewport(), c.x0, c.y0, c.x1, c.y1 ) ) << c.name;

            // The flag is only kept.
            viewport->setFixedViewport( true );
            EXPECT_TRUE( viewport->getFixedViewport() );
            EXPECT_TRUE( viewportIs( viewport->getViewport(), c.x0, c.y0, c.x1, c.y1 ) ) << c.name;
        }
    }

    TEST_F( RenderViewportTest, MovingAnAncestorAndAWindowModeChangeAreBothSeen )
    {
        env->setGame( 1024, 768, Viewport( 0.f, 0.f, 1024.f, 768.f ) );

        NodeHolder<Node> parent( "Node" );
        RenderViewport * viewport = env->create<RenderViewport>( "RenderViewport" );
        viewport->setViewport( Viewport( 0.f, 0.f, 100.f, 100.f ) );
        parent->addChildren( viewport );
        ASSERT_TRUE( parent->enable() );

        EXPECT_TRUE( viewportIs( viewport->getViewport(), 0.f, 0.f, 100.f, 100.f ) );

        parent->setLocalPosition( mt::vec3f( 10.f, 20.f, 0.f ) );
        // The parent's move reaches the child's rectangle at once.
        EXPECT_TRUE( viewportIs( viewport->getViewport(), 10.f, 20.f, 110.f, 120.f ) );

        env->setGame( 1024, 768, Viewport( 0.f, 0.f, 512.f, 384.f ) );
        // A new game viewport alone does not change the rectangle; it waits for a window mode
        // notice.
        EXPECT_TRUE( viewportIs( viewport->getViewport(), 10.f, 20.f, 110.f, 120.f ) );

        env->notifyWindowMode( true, 1920, 1080 );
        // After the notice, the 512 by 384 game viewport maps onto 1024 by 768, doubling each
        // coordinate: (10, 20) becomes (20, 40) and (110, 120) becomes (220, 240).
        EXPECT_TRUE( viewportIs( viewport->getViewport(), 20.f, 40.f, 220.f, 240.f ) );
    }

    TEST_F( RenderViewportTest, AGameViewportOfNoSizeKeepsTheLastGoodRectangleAndIsToldOnce )
    {
        env->setGame( 1024, 768, Viewport( 0.f, 0.f, 1024.f, 768.f ) );

        NodeHolder<RenderViewport> viewport( "RenderViewport", "Squeezed" );
        viewport->setViewport( Viewport( 100.f, 50.f, 300.f, 200.f ) );
        ASSERT_TRUE( viewport->enable() );
        EXPECT_TRUE( viewportIs( viewport->getViewport(), 100.f, 50.f, 300.f, 200.f ) );

        // A game viewport of no width, then one of no height.
        for( const Viewport & game : {Viewport( 100.f, 0.f, 100.f, 768.f ), Viewport( 0.f, 0.f, 1024.f, 0.f )} )
        {
            env->setGame( 1024, 768, game );
            // The notice makes the node recompute, and it keeps the last good rectangle.
            env->notifyWindowMode( false, 1024, 768 );

            EXPECT_TRUE( viewportIs( viewport->getViewport(), 100.f, 50.f, 300.f, 200.f ) );
        }

        // A content size of zero also leaves the earlier rectangle in place, even after a new one
        // is set.
        env->setGame( 0, 0, Viewport( 0.f, 0.f, 1024.f, 768.f ) );
        viewport->setViewport( Viewport( 0.f, 0.f, 10.f, 10.f ) );
        EXPECT_TRUE( viewportIs( viewport->getViewport(), 100.f, 50.f, 300.f, 200.f ) );

        // Logged once across all three refusals.
        EXPECT_EQ( 1u, env->logger().count( "RenderViewport::updateViewport_ 'Squeezed'" ) );
    }
}
