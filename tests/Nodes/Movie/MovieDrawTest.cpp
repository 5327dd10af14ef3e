// A movie of two layers drawn through the real render service and read back pixel by pixel.

#include "Support/Nodes/MovieResources.h"
#include "Support/Nodes/NodeDrawTest.h"

#include "Nodes/Movie/Movie.h"

#include "Resources/ResourceMovie/ResourceMovie.h"
#include "Resources/ResourcePrototypeGenerator/ResourcePrototypeGenerator.h"

#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

namespace Tavik
{
    namespace
    {
        class MovieDrawTest
            : public NodeDrawTest
        {
        protected:
            void SetUp() override
            {
                NodeDrawTest::SetUp();

                // A function-local static, so the prototype is registered once for the whole test
                // run rather than once per test.
                static bool s_registered = false;

                if( s_registered == false )
                {
                    MovieResources::service();

                    ServiceProviderInterface * provider = env->provider();
                    // Registers TestResourceImage under the "Resource" category, which lets
                    // picture() ask the resource service for it by type name.
                    Helper::getService<PrototypeServiceInterface>( provider )->addPrototype( env->name( "Resource" ), env->name( "TestResourceImage" ), new ResourcePrototypeGenerator<TestResourceImage, 8>( provider ) );

                    s_registered = true;
                }
            }

            void TearDown() override
            {
                NodeDrawTest::TearDown();

                // The movie resources are reset after each test, following the base tear-down.
                MovieResources::reset();
            }

            // An image of one colour made by the resource service under _name.
            void picture( const char * _name, std::uint32_t _width, std::uint32_t _height, std::uint32_t _argb )
            {
                ResourceReference * resource = MovieResources::service()->createResource( env->name( "Pak" ), env->name( "Movies" ), env->name( _name ), env->name( "TestResourceImage" ) );

                ASSERT_NE( nullptr, resource );
                // The cast holds because the resource was created through the TestResourceImage
                // prototype registered in SetUp.
                static_cast<TestResourceImage *>(resource)->setSolid( _width, _height, _argb );
            }
        };
    }

    TEST_F( MovieDrawTest, TwoLayersAreDrawnWhereTheirKeyFramesPutThemTheFirstLayerOnTop )
    {
        this->picture( "WhitePixel", 1, 1, 0xFFFFFFFFu );
        this->picture( "Blue", 8, 8, 0xFF0000FFu );

        // Layer 1 stays at (4, 4) for all 100 frames. Layer 2 is keyed from (8, 8) at frame 0 to
        // (18, 8) at frame 10.
        MovieResources::putFramePack( "movies/two.aek",
            "<Layer Index=\"1\" Frames=\"100\" Immutable=\"true\" Position=\"4 4 0\"/>"
            "<Layer Index=\"2\" Frames=\"100\"><Key Frame=\"0\" Position=\"8 8 0\"/><Key Frame=\"10\" Position=\"18 8 0\"/></Layer>" );

        // The layer indices 1 and 2 tie the 8 by 8 blue image and the 20 by 12 red block to the
        // two pack layers.
        ASSERT_TRUE( MovieResources::loadBlock(
            "<ResourceImageSolid Name=\"RedBlock\" Type=\"ResourceImageSolid\" Size=\"20 12\" Color=\"255 0 0 255\"/>"
            + MovieResources::movie( "Two", "movies/two.aek", 4000.f,
                MovieResources::sourced( "Square", "Image", "Blue", 1, 0.f, 4000.f )
                + MovieResources::sourced( "Block", "SolidSprite", "RedBlock", 2, 0.f, 4000.f ) ) ) );

        Movie * movie = this->child<Movie>( "Movie", "Two", []( Movie * _movie )
        {
            _movie->setResourceMovie( MovieResources::find<ResourceMovie>( "Two" ) );
        } );

        ASSERT_TRUE( movie->isActivate() );
        ASSERT_NE( 0u, movie->play( 0.f ) );

        // Five frames on: the block has gone half its way, from x 8 to x 13.
        for( int frame = 1; frame <= 5; ++frame )
        {
            // Five updates of 40 ms each give frame 5.
            movie->update( 40.f * frame, 40.f );
        }

        ASSERT_EQ( 5u, movie->getCurrentFrame() );

        this->draw();

        // The blue square covers 4 to 11 on both axes. The red block at (13, 8) covers 13 to 32
        // across and 8 to 19 down, so (14, 15) and (32, 19) are red.
        EXPECT_TRUE( nearColour( 0x0000FF, env->pixel( 6, 6 ) ) );
        // Where both are, the first layer is drawn over the second.
        EXPECT_TRUE( nearColour( 0x0000FF, env->pixel( 11, 10 ) ) );
        EXPECT_TRUE( nearColour( 0xFF0000, env->pixel( 14, 15 ) ) );
        EXPECT_TRUE( nearColour( 0xFF0000, env->pixel( 32, 19 ) ) );
        // (12, 15) lies just left of the block, (34, 15) right of it and (20, 21) below it; (2, 2)
        // lies outside both layers.
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 12, 15 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 34, 15 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 20, 21 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 2, 2 ) ) );
    }
}
