/*
 * Checks that a point node renders nothing of its own, not even a bounding-box outline, while its
 * child renders and takes its outline from the frame's debug vertex pool.
 */
#include "Support/Nodes/NodesEnvironment.h"

#include "Nodes/Point/Point.h"

#include "Support/Scene/TestNode.h"

#include <gtest/gtest.h>

namespace Tavik
{
    TEST( PointTest, DrawsNotEvenItsOutlineButItsChildrenDraw )
    {
        NodesEnvironment & env = NodesEnvironment::get();

        // Passed to render as the mode its name gives.
        const std::uint32_t boundingBoxes = 4;
        const std::uint32_t pool = 8192;
        const std::uint32_t outline = 8;

        int renders = 0;
        NodeHolder<Point> point( "Point" );
        TestNode * child = TestNode::make( "Child" );
        child->onRender = [&renders]( TestNode * ) { ++renders; };
        point->addChildren( child );
        ASSERT_TRUE( point->enable() );

        ASSERT_TRUE( env.frame( [&]()
        {
            point->render( env.fullViewport(), env.windowCamera(), boundingBoxes );

            // Of the frame's debug vertices only the child's outline is taken.
            EXPECT_NE( nullptr, env.renderService()->getDebugRenderVertex2D( pool - outline ) );
            // One more vertex is refused, so exactly the outline's 8 were taken before: the
            // child's, and none for the point.
            EXPECT_EQ( nullptr, env.renderService()->getDebugRenderVertex2D( 1 ) );
        } ) );

        EXPECT_EQ( 1, renders );
    }
}
