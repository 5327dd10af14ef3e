/*
 * Tests that an Isometric group and a Layer2DIsometric layer put their children in drawing order
 * when rendered, and that each accepts only a visitor of its own type. Every case in s_cases
 * builds children named by their index with s_fill, renders, and compares the child list read by
 * s_names with the names s_expected makes from the case's order. The order sorts by y, lets x
 * decide when two y values lie within a small tolerance, and keeps equal places in the order they
 * were added.
 */
#include "Support/Nodes/NodesEnvironment.h"

#include "Nodes/Isometric/Isometric.h"
#include "Nodes/Layer2DIsometric/Layer2DIsometric.h"

#include "Scene/Scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        struct OrderCase
        {
            const char * name;
            std::vector<mt::vec2f> positions;
            // Indices into positions, in the order drawn.
            std::vector<int> order;
        };

        // The tolerance lies between the 0.05 that x still decides and the 0.1 that y decides. In
        // the last case, 1 comes before 0 by x and 0 before 2 by y, yet 2 would come before 1 by
        // x, so no order satisfies every pair and the expected order is the one the sort produces.
        const OrderCase s_cases[] = {
            {"y first", {{7.f, 10.f}, {1.f, 5.f}, {3.f, 20.f}}, {1, 0, 2}},
            {"nearly the same y: x decides", {{30.f, 10.05f}, {20.f, 10.f}}, {1, 0}},
            {"just past the tolerance: y decides", {{20.f, 10.1f}, {30.f, 10.f}}, {1, 0}},
            {"equal places keep their order", {{5.f, 5.f}, {5.f, 5.f}, {5.f, 5.f}}, {0, 1, 2}},
            {"the tolerance is not transitive", {{2.f, 0.f}, {1.f, 0.08f}, {0.f, 0.16f}}, {1, 0, 2}},
        };

        std::vector<std::string> s_names( Node * _parent )
        {
            std::vector<std::string> names;
            _parent->foreachChildren( [&names]( Node * _child )
            {
                names.push_back( _child->getName().c_str() );
            } );

            return names;
        }

        void s_fill( Node * _parent, const OrderCase & _case )
        {
            for( std::size_t index = 0; index != _case.positions.size(); ++index )
            {
                // Each child is named after its index, which is what s_expected builds from order.
                Node * child = NodesEnvironment::get().create<Node>( "Node", std::to_string( index ).c_str() );
                child->setLocalPosition( mt::vec3f( _case.positions[index].x, _case.positions[index].y, 0.f ) );
                _parent->addChildren( child );
            }
        }

        std::vector<std::string> s_expected( const OrderCase & _case )
        {
            std::vector<std::string> names;
            for( int index : _case.order )
            {
                names.push_back( std::to_string( index ) );
            }

            return names;
        }
    }

    TEST( IsometricTest, ChildrenAreDrawnAndKeptInIsometricOrder )
    {
        NodesEnvironment & env = NodesEnvironment::get();

        for( const OrderCase & c : s_cases )
        {
            NodeHolder<Isometric> group( "Isometric" );
            s_fill( group.get(), c );
            // Enabling compiles the group before its first render.
            ASSERT_TRUE( group->enable() );

            std::vector<std::string> drawn;
            // Sorting happens in render, and it rearranges the children themselves, not a copy.
            group->render( env.fullViewport(), env.windowCamera(), 0 );

            // The list itself is sorted, so updates and picking see the same order.
            EXPECT_EQ( s_expected( c ), s_names( group.get() ) ) << c.name;

            // Already in order: rendering again changes nothing.
            group->render( env.fullViewport(), env.windowCamera(), 0 );
            EXPECT_EQ( s_expected( c ), s_names( group.get() ) ) << c.name;
        }
    }

    TEST( IsometricTest, TheIsometricLayerSortsLikeTheGroup )
    {
        NodesEnvironment & env = NodesEnvironment::get();

        for( const OrderCase & c : s_cases )
        {
            // A fresh scene per case, so children from one case never mix with the next.
            NodeHolder<Scene> scene( "Scene" );
            Layer2DIsometric * layer = env.create<Layer2DIsometric>( "Layer2DIsometric" );
            scene->addChildren( layer );
            s_fill( layer, c );
            // The layer is enabled along with its scene, and rendering the scene reaches the
            // layer's children.
            ASSERT_TRUE( scene->enable() );

            scene->render( env.fullViewport(), env.windowCamera(), 0 );
            EXPECT_EQ( s_expected( c ), s_names( layer ) ) << c.name;
        }
    }

    TEST( IsometricTest, EachAcceptsOnlyAVisitorOfItsOwnType )
    {
        struct LayerVisitor
            : public Visitor
            , public ConcreteVisitor<Layer2D>
        {
            void accept( Layer2D * ) override { ++layers; }
            int layers = 0;
        };

        struct IsometricVisitor
            : public Visitor
            , public ConcreteVisitor<Layer2DIsometric>
            , public ConcreteVisitor<Isometric>
        {
            void accept( Layer2DIsometric * ) override { ++layers; }
            void accept( Isometric * ) override { ++groups; }
            int layers = 0;
            int groups = 0;
        };

        NodeHolder<Layer2DIsometric> layer( "Layer2DIsometric" );
        NodeHolder<Isometric> group( "Isometric" );

        LayerVisitor plain;
        layer->visit( &plain );
        // A visitor that knows only Layer2D is not accepted by the isometric layer, so dispatch
        // goes by the node's own type.
        EXPECT_EQ( 0, plain.layers );

        IsometricVisitor isometric;
        layer->visit( &isometric );
        group->visit( &isometric );
        EXPECT_EQ( 1, isometric.layers );
        EXPECT_EQ( 1, isometric.groups );

        // These calls carry no expectation; the test only needs them to return.
        layer->visit( nullptr );
        group->visit( nullptr );
    }
}
