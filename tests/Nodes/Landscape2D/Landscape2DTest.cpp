/*
 * Tests for Landscape2D, which lays a list of images out as a grid of 16 x 16 tiles, countX to a
 * row, and takes each tile's image only while the tile lies in view. images() makes solid-coloured
 * test images, landscape() hands them to the node and hangs it under root, and draw() renders one
 * frame whose pixels can then be read. The tests check each tile's column, row and visibleCount,
 * the colours drawn and the reference count of every image, including how the node recovers from a
 * failing image or a new tile list.
 */
#include "Support/Nodes/NodesFixture.h"
#include "Support/Nodes/TestResourceImage.h"

#include "Nodes/Landscape2D/Landscape2D.h"

#include "Foundation/ColourValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Tile i takes s_colours[i % 5], so tile 5 repeats the colour of tile 0; the pixel checks
        // compare against these values without their top byte.
        const std::uint32_t s_colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFFFFFF00u};

        class Landscape2DTest
            : public NodesFixture
        {
        protected:

            // _count images of 16 x 16, image i of colour i.
            Landscape2D::TVectorImages images( const char * _name, std::uint32_t _count )
            {
                Landscape2D::TVectorImages list;

                for( std::uint32_t index = 0; index != _count; ++index )
                {
                    std::string name = std::string( _name ) + std::to_string( index );

                    TestResourceImage * image = NodesResources::make<TestResourceImage>( "TestResourceImage", name.c_str() );
                    image->setSolid( 16, 16, s_colours[index % 5] );
                    list.push_back( image );
                }

                return list;
            }

            Landscape2D * landscape( const Landscape2D::TVectorImages & _images, std::uint32_t _countX, std::uint32_t _countY )
            {
                Landscape2D * node = env->create<Landscape2D>( "Landscape2D", "Land" );
                // Each tile is 16 units on a side, so tile column c covers x from 16c to 16c + 16.
                node->setBackParts( _images, _countX, _countY, 16.f, 16.f );
                root->addChildren( node );

                return node;
            }

            void draw()
            {
                // frame() wraps the render, and its failure fails the test at once.
                ASSERT_TRUE( env->frame( [&]()
                {
                    root->render( env->fullViewport(), env->windowCamera(), 0 );
                } ) );
            }

            static std::uint32_t references( const Landscape2D::TVectorImages & _images, std::uint32_t _index )
            {
                return _images[_index]->countReference();
            }
        };

        TEST_F( Landscape2DTest, TilesFillRowsOfCountXAndDrawWhereTheyLie )
        {
            Landscape2D::TVectorImages list = images( "Tile", 10 );
            // Tile i lands at column i % 4 and row i / 4, so 10 tiles fill two rows of 4 and half
            // a third; the countY of 3 does not change that.
            Landscape2D * land = landscape( list, 4, 3 );

            ASSERT_EQ( 10u, land->getTiles().size() );

            const std::pair<std::uint32_t, std::uint32_t> places[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}};

            for( std::uint32_t index = 0; index != 10; ++index )
            {
                EXPECT_EQ( places[index].first, land->getTiles()[index].column ) << index;
                EXPECT_EQ( places[index].second, land->getTiles()[index].row ) << index;
            }

            // Nothing is taken before the first render.
            EXPECT_EQ( 0u, references( list, 0 ) );

            // The node's colour does not reach the tiles.
            land->setLocalColor( ColourValue( 0.5f, 0.f, 0.f, 0.f ) );

            draw();

            // Pixel (8, 24) is column 0, row 1, tile 4; (24, 40) is column 1, row 2, tile 9, whose
            // colour is index 9 % 5 = 4; and (40, 40) is column 2, row 2, tile 10, which does not
            // exist, so it stays black.
            EXPECT_TRUE( nearColour( 0xFF0000, env->pixel( 8, 8 ) ) );
            EXPECT_TRUE( nearColour( 0x00FF00, env->pixel( 24, 8 ) ) );
            EXPECT_TRUE( nearColour( 0xFFFFFF, env->pixel( 56, 8 ) ) );
            EXPECT_TRUE( nearColour( 0xFFFF00, env->pixel( 8, 24 ) ) );
            EXPECT_TRUE( nearColour( 0xFFFF00, env->pixel( 24, 40 ) ) );
            EXPECT_TRUE( nearColour( 0x000000, env->pixel( 40, 40 ) ) );

            for( std::uint32_t index = 0; index != 10; ++index )
            {
                EXPECT_EQ( 1u, references( list, index ) ) << index;
            }
        }

        TEST_F( Landscape2DTest, TilesLoadInViewAndGoAfterAsManyRendersOutOfIt )
        {
            Landscape2D::TVectorImages list = images( "Tile", 8 );
            Landscape2D * land = landscape( list, 8, 1 );

            // Columns 4 to 7 lie right of the 64-unit view; column 4 touches its edge.
            for( int render = 0; render != 3; ++render )
            {
                draw();
            }

            // Tile 4 spans x from 64 to 80, touching the view's edge, so it counts as in view for
            // all three renders and takes its image; tile 5 never does.
            EXPECT_EQ( 1u, references( list, 3 ) );
            EXPECT_EQ( 1u, references( list, 4 ) );
            EXPECT_EQ( 0u, references( list, 5 ) );
            EXPECT_EQ( 3u, land->getTiles()[4].visibleCount );

            // Moved left by 80: columns 0 to 4 leave the view, 5 to 7 come in.
            land->setLocalPosition( mt::vec3f( -80.f, 0.f, 0.f ) );

            // Shifted by -80, column c spans 16c - 80 to 16c - 64, so pixel (8, 8) falls in column
            // 5, colour 5 % 5 = 0, and (40, 8) in column 7, colour 2. Tile 0, counted in view
            // three times, drops one per render out of view and is still at 1 after two.
            draw();
            draw();
            EXPECT_EQ( 1u, land->getTiles()[0].visibleCount );
            EXPECT_EQ( 1u, references( list, 0 ) );
            EXPECT_EQ( 1u, references( list, 7 ) );
            EXPECT_TRUE( nearColour( 0xFF0000, env->pixel( 8, 8 ) ) );
            EXPECT_TRUE( nearColour( 0x0000FF, env->pixel( 40, 8 ) ) );

            draw();
            // At zero the tile drops its material and gives its image back.
            EXPECT_EQ( 0u, land->getTiles()[0].visibleCount );
            EXPECT_TRUE( land->getTiles()[0].material == nullptr );
            EXPECT_EQ( 0u, references( list, 0 ) );

            // The node's release gives back exactly what the tiles hold.
            land->release();
            for( std::uint32_t index = 0; index != 8; ++index )
            {
                EXPECT_EQ( 0u, references( list, index ) ) << index;
            }
        }

        TEST_F( Landscape2DTest, ATileWhoseImageFailsIsTriedAgainAtTheNextRender )
        {
            Landscape2D::TVectorImages list = images( "Tile", 2 );
            static_cast<TestResourceImage *>(list[1])->failCompile = true;

            Landscape2D * land = landscape( list, 2, 1 );

            draw();
            // The failed tile is not counted as seen and takes no reference, so nothing is held
            // for it.
            EXPECT_TRUE( env->logger().contains( "Landscape2D::_render 'Land' image resource Tile1 not compile" ) );
            EXPECT_EQ( 0u, land->getTiles()[1].visibleCount );
            EXPECT_EQ( 0u, references( list, 1 ) );

            static_cast<TestResourceImage *>(list[1])->failCompile = false;
            // No flag on the tile marks the failure, so the next render simply tries the image
            // again.
            draw();
            EXPECT_EQ( 1u, land->getTiles()[1].visibleCount );
            EXPECT_EQ( 1u, references( list, 1 ) );
            EXPECT_TRUE( nearColour( 0x00FF00, env->pixel( 24, 8 ) ) );
        }

        TEST_F( Landscape2DTest, SetBackPartsReplacesTheTilesAndACompiledNodeKeepsDrawing )
        {
            Landscape2D::TVectorImages first = images( "First", 3 );
            Landscape2D::TVectorImages second = images( "Second", 2 );

            // Twice before the compile: only the second call's tiles.
            Landscape2D * land = env->create<Landscape2D>( "Landscape2D", "Land" );
            land->setBackParts( first, 3, 1, 16.f, 16.f );
            land->setBackParts( second, 2, 1, 16.f, 16.f );
            root->addChildren( land );
            // Before the compile, setting the parts twice leaves only the second list's tiles.
            ASSERT_EQ( 2u, land->getTiles().size() );

            draw();
            EXPECT_EQ( 1u, references( second, 0 ) );

            // Again on the compiled node: the old tiles give back their images, the new ones
            // draw at the next render.
            land->setBackParts( first, 3, 1, 16.f, 16.f );
            // On a compiled node the old tiles give their images back at once, while the node
            // stays compiled.
            EXPECT_EQ( 0u, references( second, 0 ) );
            EXPECT_TRUE( land->isCompile() );

            draw();
            EXPECT_EQ( 1u, references( first, 2 ) );
            EXPECT_TRUE( nearColour( 0x0000FF, env->pixel( 40, 8 ) ) );

            // A row count of 0 puts every tile in row 0 and the node does not compile.
            land->setBackParts( first, 0, 1, 16.f, 16.f );
            // With countX of 0 each tile goes to column equal to its index and row 0, and the
            // compile then refuses the count and gives back what the tiles held.
            EXPECT_EQ( 2u, land->getTiles()[2].column );
            EXPECT_EQ( 0u, land->getTiles()[2].row );
            EXPECT_FALSE( land->isCompile() );
            EXPECT_TRUE( env->logger().contains( "Landscape2D::compileResources_ 'Land' count X|Y not setup 0:1" ) );
            EXPECT_EQ( 0u, references( first, 2 ) );

            Landscape2D * empty = env->create<Landscape2D>( "Landscape2D", "Empty" );
            root->addChildren( empty );
            // A node given no images at all fails its compile when added, and says so in the log.
            EXPECT_FALSE( empty->isCompile() );
            EXPECT_TRUE( env->logger().contains( "Landscape2D::compileResources_ 'Empty' images is empty" ) );
        }
    }
}
