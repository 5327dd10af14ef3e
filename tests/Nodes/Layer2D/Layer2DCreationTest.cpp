// A layer whose viewport node cannot be made: a program of its own, whose prototype list leaves
// "RenderViewport" out.

#include "Support/TestServices.h"

#include "Nodes/Camera2D/Camera2D.h"
#include "Nodes/Layer2D/Layer2D.h"

#include "Scene/Entity/Entity.h"
#include "Scene/Node/Node.h"
#include "Scene/NodePrototypeGenerator/NodePrototypeGenerator.h"
#include "Scene/Scene/Scene.h"

#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Kernel/Prototype/PrototypeRegistrar.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace Tavik
{
    namespace
    {
        // Sets up a node program of its own: a prototype service and a node service with only
        // Node, Entity, Scene, Layer2D and Camera2D registered. Any failure to start aborts the
        // whole process, since the constructor has no test to fail.
        struct PartialNodes
        {
            PartialNodes()
            {
                TestServices & services = TestServices::get();
                ServiceProviderInterface * provider = services.provider();

                prototypes = services.add<PrototypeServiceInterface>( &serviceCreatePrototypeService );
                nodes = services.add<NodeServiceInterface>( &serviceCreateNodeService );

                PrototypeRegistrar registrar( provider, "Node" );
                registrar.add<NodePrototypeGenerator<Node, 128>>( "Node" );
                registrar.add<NodePrototypeGenerator<Entity, 128>>( "Entity" );
                registrar.add<NodePrototypeGenerator<Scene, 128>>( "Scene" );
                registrar.add<NodePrototypeGenerator<Layer2D, 128>>( "Layer2D" );
                registrar.add<NodePrototypeGenerator<Camera2D, 128>>( "Camera2D" );

                if( nodes->initialize() == false || registrar.isSuccessful() == false )
                {
                    std::abort();
                }
            }

            // Runs once, when the static instance is destroyed at program exit.
            ~PartialNodes()
            {
                nodes->finalize();
            }

            // Cameras made and not yet destroyed.
            std::uint32_t cameras() const
            {
                // Looks up the Camera2D generator and returns its count, which the test reads as
                // the number of cameras alive.
                PrototypeGeneratorInterfacePtr generator;
                prototypes->hasPrototype( Helper::stringizeString( TestServices::get().provider(), "Node" ), Helper::stringizeString( TestServices::get().provider(), "Camera2D" ), generator );

                return generator->count();
            }

            Node * create( const char * _type )
            {
                return nodes->createNode( Helper::stringizeString( TestServices::get().provider(), _type, std::strlen( _type ) ) );
            }

            PrototypeServiceInterface * prototypes = nullptr;
            NodeServiceInterface * nodes = nullptr;
        };

        PartialNodes & s_nodes()
        {
            // One instance, built on the first call and shared by every test in the program.
            static PartialNodes nodes;

            return nodes;
        }
    }

    TEST( Layer2DCreationTest, ACameraWhoseViewportCannotBeMadeIsNotLeftBehind )
    {
        PartialNodes & nodes = s_nodes();
        TestServices::get().logger().clear();

        Scene * scene = static_cast<Scene *>(nodes.create( "Scene" ));
        Layer2D * layer = static_cast<Layer2D *>(nodes.create( "Layer2D" ));
        layer->setName( Helper::stringizeString( TestServices::get().provider(), "Sky" ) );
        scene->addChildren( layer );

        // Each attempt tries and fails to build the viewport node, and must leave no child, no
        // live camera and no camera or viewport set.
        for( int attempt = 0; attempt != 3; ++attempt )
        {
            layer->setViewport( Viewport( 0.f, 0.f, 32.f, 24.f ) );

            EXPECT_EQ( 0u, layer->getChildren().size() );
            EXPECT_EQ( 0u, nodes.cameras() );
            EXPECT_EQ( nullptr, layer->getRenderCamera() );
            EXPECT_EQ( nullptr, layer->getRenderViewport() );
        }

        // Activation tries again and fails the same way, leaving the layer itself active.
        EXPECT_TRUE( scene->enable() );
        EXPECT_EQ( 0u, nodes.cameras() );

        // Four failures: one from each of the three setViewport calls and one more from
        // activation.
        EXPECT_EQ( 4u, TestServices::get().logger().count( "Layer2D::createRenderViewport_ Sky invalid create RenderViewport" ) );

        scene->destroy();
    }
}
