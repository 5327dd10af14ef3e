/*
 * Checks a node tree's debug outlines through a render service stub that hands out vertices from a
 * fixed budget of 16 and records every line it receives. The test renders a parent with one child
 * under several debug masks, then reads the recorded lines, the shared log and the budget counter
 * that the stub keeps. The stub is registered once for the whole program, so the test resets the
 * counter itself before a render that must draw again.
 */
#include "Support/Scene/TestNode.h"

#include "Support/TestServices.h"

#include "Support/Scene/StubRenderService.h"

#include <gtest/gtest.h>

namespace Tavik
{
    namespace
    {
        // Hands out debug vertices from a small budget and keeps the lines it is given.
        class DebugLineRenderService
            : public StubRenderService
        {
        public:
            void addRenderLine( const RenderViewportInterface *, const RenderCameraInterface *, const RenderMaterialInterfacePtr &, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const mt::box2f * _bb ) override
            {
                // The vertices are copied, so reused budget memory cannot change a recorded line;
                // the box pointer is kept as given.
                lines.push_back( std::vector<RenderVertex2D>( _vertices, _vertices + _vertexCount ) );
                boxes.push_back( _bb );
            }

            RenderVertex2D * getDebugRenderVertex2D( std::uint32_t _count ) override
            {
                // A request larger than what is left returns null: with 16 used, a request for 8
                // needs 24 and is refused.
                if( used + _count > budget.size() )
                {
                    return nullptr;
                }

                RenderVertex2D * vertices = budget.data() + used;
                used += _count;
                return vertices;
            }

        public:
            // Room for two outlines of eight vertices each.
            std::vector<RenderVertex2D> budget = std::vector<RenderVertex2D>( 16 );
            std::uint32_t used = 0;
            std::vector<std::vector<RenderVertex2D>> lines;
            std::vector<const mt::box2f *> boxes;
        };

        DebugLineRenderService * s_renderService()
        {
            // Created and registered with the shared provider on the first call only, so its
            // budget counter and records last for the whole program.
            static DebugLineRenderService * s_service = []()
            {
                DebugLineRenderService * service = new DebugLineRenderService();
                TestServices::get().provider()->registerService( RenderServiceInterface::getStaticServiceName(), service );
                return service;
            }();

            return s_service;
        }

        TEST( NodeDebugRenderTest, OutlinesFollowTheMaskAndTheBudget )
        {
            // The node service must exist before nodes are made; clearing the log lets the
            // contains checks see only this test's messages.
            testNodeService();
            DebugLineRenderService * render = s_renderService();
            TestServices::get().logger().clear();

            TestNode * parent = TestNode::make( "p" );
            TestNode * child = TestNode::make( "c" );
            parent->addChildren( child );
            parent->setLocalPosition( mt::vec3f( 10.f, 20.f, 0.f ) );
            // The child's world position is the sum (10,20) plus (1,2), which is (11,22).
            child->setLocalPosition( mt::vec3f( 1.f, 2.f, 0.f ) );
            parent->activate();

            // Other bits draw no outline.
            parent->render( nullptr, nullptr, 1 | 2 | 8 );
            EXPECT_TRUE( render->lines.empty() );

            // The child's outline comes first: a node's own follows its subtree.
            parent->render( nullptr, nullptr, 4 );
            ASSERT_EQ( 2u, render->lines.size() );
            // Each outline takes eight vertices, so two outlines use the whole budget of 16.
            ASSERT_EQ( 8u, render->lines[0].size() );
            EXPECT_EQ( nullptr, render->boxes[0] );
            for( const RenderVertex2D & vertex : render->lines[0] )
            {
                EXPECT_EQ( 0xff00ff00u, vertex.color );
                EXPECT_EQ( 0.f, vertex.position.z );
                EXPECT_EQ( 0.f, vertex.uv.x );
                // A plain node's box is its world position.
                EXPECT_FLOAT_EQ( 11.f, vertex.position.x );
                EXPECT_FLOAT_EQ( 22.f, vertex.position.y );
            }
            // The parent's outline sits at its own x of 10.
            EXPECT_FLOAT_EQ( 10.f, render->lines[1][0].position.x );

            // The budget is spent: a line per node, nothing drawn.
            parent->render( nullptr, nullptr, 4 );
            EXPECT_EQ( 2u, render->lines.size() );
            // Each node logs its own name when it cannot get vertices.
            EXPECT_TRUE( TestServices::get().logger().contains( "Node::_debugRender c debug vertex overflow" ) );
            EXPECT_TRUE( TestServices::get().logger().contains( "Node::_debugRender p debug vertex overflow" ) );

            // A personally transparent node has no outline; its child still has.
            render->used = 0;
            render->lines.clear();
            parent->setPersonalAlpha( 0.f );
            parent->render( nullptr, nullptr, 4 );
            // Only the child's outline is drawn, since the parent's personal alpha is zero.
            EXPECT_EQ( 1u, render->lines.size() );

            parent->destroy();
        }
    }
}
