/*
 * Makes each listed node type by name through the shared nodes environment and checks that the
 * node is of that type's own class and reports the type name the environment gives it. Each case
 * pairs a type name with a predicate that is run on the node made for it, and HotSpot must also
 * come with a picker trap. Every node is destroyed before the next case.
 */
#include "Support/Nodes/NodesEnvironment.h"

#include "Nodes/Animation/Animation.h"
#include "Nodes/Arrow/Arrow.h"
#include "Nodes/HotSpot/HotSpot.h"
#include "Nodes/HotSpotImage/HotSpotImage.h"
#include "Nodes/HotSpotShape/HotSpotShape.h"
#include "Nodes/Landscape2D/Landscape2D.h"
#include "Nodes/SoundEmitter/SoundEmitter.h"

#include <gtest/gtest.h>

#include <functional>

namespace Tavik
{
    namespace
    {
        TEST( ReactingNodeTypesTest, EachTypeIsMadeByItsNameAsItsOwnClass )
        {
            NodesEnvironment & env = NodesEnvironment::get();

            const struct
            {
                const char * type;
                // Returns true only if the node passes the class check for its type.
                std::function<bool( Node * )> is;
            } cases[] = {
                {"Arrow", []( Node * _node ) { return dynamic_cast<Arrow *>(_node) != nullptr; }},
                {"Animation", []( Node * _node ) { return dynamic_cast<Animation *>(_node) != nullptr; }},
                {"HotSpot", []( Node * _node ) { return dynamic_cast<HotSpot *>(_node) != nullptr && _node->getPickerTrap() != nullptr; }},
                {"HotSpotImage", []( Node * _node ) { return dynamic_cast<HotSpotImage *>(_node) != nullptr; }},
                {"HotSpotShape", []( Node * _node ) { return dynamic_cast<HotSpotShape *>(_node) != nullptr; }},
                {"SoundEmitter", []( Node * _node ) { return dynamic_cast<SoundEmitter *>(_node) != nullptr; }},
                {"Landscape2D", []( Node * _node ) { return dynamic_cast<Landscape2D *>(_node) != nullptr; }},
            };

            for( const auto & c : cases )
            {
                // Tags any failure below with the type being checked.
                SCOPED_TRACE( c.type );

                Node * node = env.create<Node>( c.type );
                ASSERT_NE( nullptr, node );
                EXPECT_TRUE( c.is( node ) );
                // env.name gives the name the node should report as its type.
                EXPECT_EQ( env.name( c.type ), node->getType() );

                node->destroy();
            }
        }
    }
}
