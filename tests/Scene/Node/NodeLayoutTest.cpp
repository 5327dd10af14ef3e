#include "Scene/Node/Node.h"
#include "Scene/Shape/Shape.h"

#include "Nodes/HotSpot/HotSpot.h"

#include "Foundation/ColourValue.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The node's memory layout, line by line: the table below says which base or field lies on which
// cache line of a node and why, and the tests fail when a change moves one off its lines. The
// lines are those of x86-64, where g++ and clang lay the node out alike.
namespace Tavik
{
    namespace
    {
        constexpr std::size_t s_line = 64;

        // Bytes of an object: where they begin and how many.
        struct Span
        {
            std::size_t begin;
            std::size_t size;
        };

        Span s_span( const void * _object, const void * _first, std::size_t _size )
        {
            return {static_cast<std::size_t>(static_cast<const char *>(_first) - static_cast<const char *>(_object)), _size};
        }

        // From _first up to _past, one past the last byte.
        Span s_between( const void * _object, const void * _first, const void * _past )
        {
            return s_span( _object, _first, static_cast<std::size_t>(static_cast<const char *>(_past) - static_cast<const char *>(_first)) );
        }

        template<class Base, class Object>
        Span s_base( const Object & _object )
        {
            return s_span( &_object, &static_cast<const Base &>(_object), sizeof( Base ) );
        }

        // The virtual table pointer a polymorphic base begins with.
        template<class Base, class Object>
        Span s_tablePointer( const Object & _object )
        {
            return s_span( &_object, &static_cast<const Base &>(_object), sizeof( void * ) );
        }

        // Whether making the object writes the bytes, or leaves them to the first use.
        enum class Made
        {
            OnMake,
            OnFirstUse
        };

        struct Row
        {
            const char * what;
            Span span;
            // The span lies within these lines, counted from the object's start.
            std::size_t firstLine;
            std::size_t lastLine;
            Made made;
        };

        class NodeProbe
            : public Node
        {
        public:
            NodeProbe()
            {
                // The colours are made on their first change; only then do their getters name them.
                this->setLocalColor( ColourValue( 0.5f, 0.5f, 0.5f, 0.5f ) );
            }

        public:
            using Node::m_children;
            using Node::m_layer;
            using Node::m_parent;
            using Node::m_invalidateColor;
            using Node::m_personalTransparent;
            using Node::m_relationIndex;
            using Node::m_scale;
            using Node::m_orientation;
            using Node::m_worldMatrix;
            using Node::m_localMatrix;
            using Node::m_identityLocalMatrix;
            using Node::m_invalidateWorldHook;
            using Node::m_relation;
            using Node::m_related;
            using Node::getWorldColorMade_;
        };

        class ShapeProbe
            : public Shape
        {
        public:
            using Shape::m_invalidateVertices;
            using Shape::m_invalidateMaterial;
            using Shape::m_quadLocal;
            using Shape::m_verticesWM;
        };

        class HotSpotProbe
            : public HotSpot
        {
        public:
            using HotSpot::m_pickerState;
            using HotSpot::m_invalidatePolygonWM;
        };

        // The one table of the node's lines. A node type's own data begin on the line after the
        // node's last (nodeLines).
        std::vector<Row> s_layout( const NodeProbe & _node, const ShapeProbe & _shape, const HotSpotProbe & _hotspot )
        {
            const std::size_t nodeLines = sizeof( Node ) / s_line;
            const std::size_t lastLine = nodeLines - 1;

            return {
                // Line 0: all that the update and render walks read of a leaf, and all that a walk
                // over a node's children reads of the node.
                {"Factorable: the first virtual table, through which the render walk reaches a node type's drawing", s_base<Factorable>( _node ), 0, 0, Made::OnMake},
                {"Renderable: the render walk's table and the hide flags", s_base<Renderable>( _node ), 0, 0, Made::OnMake},
                {"NodeWalkFlags: the flags both walks test, in the hide flags' padding", s_base<NodeWalkFlags>( _node ), 0, 0, Made::OnMake},
                {"the links among siblings", s_base<tessel::intrusive_slug_linked<Node>>( _node ), 0, 0, Made::OnMake},
                {"NodeWalkDepth: the operations in progress, in the links' padding", s_base<NodeWalkDepth>( _node ), 0, 0, Made::OnMake},
                {"the children list's first link, all a leaf test reads", s_span( &_node, &_node.m_children, sizeof( void * ) ), 0, 0, Made::OnMake},

                // Line 1: adding a child changes the parent's list and reads its layer, one line
                // besides the first.
                {"the children list, its rest on the layer's line", s_span( &_node, &_node.m_children, sizeof( _node.m_children ) ), 0, 1, Made::OnMake},
                {"the layer", s_span( &_node, &_node.m_layer, sizeof( _node.m_layer ) ), 1, 1, Made::OnMake},

                // Lines 0-4: all that ending a plain node touches (and asks for ahead): the bases
                // whose virtual tables every destructor rewrites, and what it checks.
                {"the parent, read when the node leaves it", s_span( &_node, &_node.m_parent, sizeof( _node.m_parent ) ), 0, 4, Made::OnMake},
                {"Scriptable", s_base<Scriptable>( _node ), 0, 4, Made::OnMake},
                {"Resource", s_base<Resource>( _node ), 0, 4, Made::OnMake},
                {"GlobalHandleAdapter", s_base<GlobalHandleAdapter>( _node ), 0, 4, Made::OnMake},
                {"Eventable: the script events", s_base<Eventable>( _node ), 0, 4, Made::OnMake},
                {"Identity: name and type", s_base<Identity>( _node ), 0, 4, Made::OnMake},
                {"NodeJoins", s_base<NodeJoins>( _node ), 0, 4, Made::OnMake},
                {"BoundingBox", s_base<BoundingBox>( _node ), 0, 4, Made::OnMake},
                {"Affectorable", s_base<Affectorable>( _node ), 0, 4, Made::OnMake},
                {"Updatable's table", s_tablePointer<Updatable>( _node ), 0, 4, Made::OnMake},
                {"Colorable's table", s_tablePointer<Colorable>( _node ), 0, 4, Made::OnMake},

                // Line 5: the colours, made on their first change, so that neither making nor
                // ending a node touches the line.
                {"the personal colour", s_span( &_node, &_node.getPersonalColor(), sizeof( ColourValue ) ), 5, 5, Made::OnFirstUse},
                {"the local colour", s_span( &_node, &_node.getLocalColor(), sizeof( ColourValue ) ), 5, 5, Made::OnFirstUse},
                {"the world colour", s_span( &_node, &_node.getWorldColorMade_(), sizeof( ColourValue ) ), 5, 6, Made::OnFirstUse},

                // Line 6: written by making a node, left alone by ending it.
                {"the colour flags", s_between( &_node, &_node.m_invalidateColor, &_node.m_personalTransparent + 1 ), 6, 6, Made::OnMake},
                {"NodeViewPlace: the own viewport and camera, the services, and the room that puts the transformation's frame line on a line", s_base<NodeViewPlace>( _node ), 6, 6, Made::OnMake},

                // Line 7: the transformation's first line, which ending a node touches for the
                // tables and the node's place among its parent's related ones.
                {"Visitable's table", s_tablePointer<Visitable>( _node ), 7, 7, Made::OnMake},
                {"Transformation3D's table", s_tablePointer<Transformation3D>( _node ), 7, 7, Made::OnMake},
                {"the place among the parent's related ones", s_span( &_node, &_node.m_relationIndex, sizeof( _node.m_relationIndex ) ), 7, 7, Made::OnMake},

                // Lines 8-9 (and the end of 7): made on first use, so that making a node leaves
                // whole lines of them unset.
                {"the scale", s_span( &_node, &_node.m_scale, sizeof( _node.m_scale ) ), 7, 8, Made::OnFirstUse},
                {"the orientation", s_span( &_node, &_node.m_orientation, sizeof( _node.m_orientation ) ), 8, 8, Made::OnFirstUse},
                {"the world matrix", s_span( &_node, &_node.m_worldMatrix, sizeof( _node.m_worldMatrix ) ), 8, 9, Made::OnFirstUse},
                {"the local matrix's first three rows", s_between( &_node, &_node.m_localMatrix, &_node.m_localMatrix.v3 ), 9, 9, Made::OnFirstUse},

                // The last line: what a frame reads of the transformation, and the only line of it
                // that a move of a parent writes. The transformation ends with the node, so the
                // line lies right before a node type's own data.
                {"the local matrix's translation row", s_span( &_node, &_node.m_localMatrix.v3, sizeof( _node.m_localMatrix.v3 ) ), lastLine, lastLine, Made::OnMake},
                {"the transformation's flags, the world box's and the world-dependent data's among them", s_between( &_node, &_node.m_identityLocalMatrix, &_node.m_invalidateWorldHook + 1 ), lastLine, lastLine, Made::OnMake},
                {"the relation", s_span( &_node, &_node.m_relation, sizeof( _node.m_relation ) ), lastLine, lastLine, Made::OnMake},
                {"the related ones and their count", s_span( &_node, &_node.m_related, sizeof( _node.m_related ) ), lastLine, lastLine, Made::OnMake},

                // A shape: what a frame reads and writes once the parent moved comes first, so a
                // move touches the transformation's last line and the shape's first two.
                {"a shape's flags", s_between( &_shape, &_shape.m_invalidateVertices, &_shape.m_invalidateMaterial + 1 ), nodeLines, nodeLines, Made::OnMake},
                {"a shape's local quad", s_span( &_shape, &_shape.m_quadLocal, sizeof( _shape.m_quadLocal ) ), nodeLines, nodeLines, Made::OnMake},
                {"a shape's four world positions", s_between( &_shape, &_shape.m_verticesWM[0].position, &_shape.m_verticesWM[3].position + 1 ), nodeLines, nodeLines + 1, Made::OnMake},

                // A hot spot: what picking reads of it at every cursor move lies on one line, with
                // the picker's view of it.
                {"a hot spot's trap table", s_tablePointer<MousePickerTrapInterface>( _hotspot ), nodeLines, nodeLines, Made::OnMake},
                {"a hot spot's picking state, layer, world box and flags", s_between( &_hotspot, &_hotspot.m_pickerState, &_hotspot.m_invalidatePolygonWM + 1 ), nodeLines, nodeLines, Made::OnMake}
            };
        }

        class NodeLayoutTest
            : public testing::Test
        {
        protected:
            NodeProbe m_node;
            ShapeProbe m_shape;
            HotSpotProbe m_hotspot;
        };

        TEST_F( NodeLayoutTest, EveryBaseAndFieldLiesOnItsLines )
        {
            for( const Row & row : s_layout( m_node, m_shape, m_hotspot ) )
            {
                SCOPED_TRACE( row.what );

                ASSERT_NE( 0u, row.span.size );

                const std::size_t first = row.span.begin / s_line;
                const std::size_t last = (row.span.begin + row.span.size - 1) / s_line;

                EXPECT_LE( row.firstLine, first ) << "bytes " << row.span.begin << " to " << row.span.begin + row.span.size;
                EXPECT_GE( row.lastLine, last ) << "bytes " << row.span.begin << " to " << row.span.begin + row.span.size;
            }
        }

        // A node is whole lines, pools hand node types out on lines, and the transformation ends
        // where the node does: a node type's data begin on a line, right after the frame line.
        TEST_F( NodeLayoutTest, ANodeIsWholeLinesAndEndsWithItsTransformation )
        {
            EXPECT_EQ( s_line, alignof( Node ) );
            EXPECT_EQ( 0u, sizeof( Node ) % s_line );

            const Span transformation = s_base<Transformation3D>( m_node );
            EXPECT_EQ( sizeof( Node ), transformation.begin + transformation.size );

            EXPECT_EQ( sizeof( Node ), s_span( &m_shape, &m_shape.m_invalidateVertices, 1 ).begin );
            EXPECT_EQ( sizeof( Node ), s_tablePointer<MousePickerTrapInterface>( m_hotspot ).begin );
        }

        // The lines the node names as unset on make, which the pool does not ask for ahead, are
        // exactly those that members made on first use fill whole.
        TEST_F( NodeLayoutTest, TheLinesNamedUnsetOnMakeAreThoseMadeOnFirstUse )
        {
            std::vector<bool> unset( sizeof( Node ), false );

            for( const Row & row : s_layout( m_node, m_shape, m_hotspot ) )
            {
                if( row.made != Made::OnFirstUse )
                {
                    continue;
                }

                ASSERT_LE( row.span.begin + row.span.size, sizeof( Node ) ) << row.what;

                for( std::size_t index = 0; index != row.span.size; ++index )
                {
                    unset[row.span.begin + index] = true;
                }
            }

            std::uint64_t lines = 0;

            for( std::size_t line = 0; line != sizeof( Node ) / s_line; ++line )
            {
                bool whole = true;

                for( std::size_t index = 0; index != s_line; ++index )
                {
                    whole = whole && unset[line * s_line + index];
                }

                if( whole == true )
                {
                    lines |= std::uint64_t( 1 ) << line;
                }
            }

            EXPECT_EQ( lines, Node::s_linesUnsetOnMake );
        }
    }
}
