/*
 * Tests for the graveyard, which keeps buried textures by group and name for a limited rest time
 * and hands them back as new textures over the same image. Each test buries textures made by the
 * shared render environment, moves time on with update in milliseconds, and checks what
 * resurrectTexture returns. It returns nothing once a grave has expired or was already taken, and
 * nothing for a burial under another group, under an empty name, or made while the graveyard was
 * finalized.
 */
#include "Support/Services/RenderTestEnvironment.h"

#include "Services/Graveyard/Graveyard.h"

#include <gtest/gtest.h>

namespace Tavik
{
    namespace
    {
        // A graveyard of its own; it makes resurrected textures through the shared manager.
        class GraveyardTest
            : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                env = &RenderTestEnvironment::get();
                env->renderSystem().reset();

                graveyard.setServiceProvider( env->provider() );
                // Each test gets its own graveyard. TearDown finalizes it, and one test finalizes
                // and initializes it again itself.
                graveyard.initialize();

                group = env->name( "pak" );
                name = env->name( "a.png" );
            }

            void TearDown() override
            {
                graveyard.finalize();
            }

            // The width is the only argument that varies, so two textures from here can differ in
            // size while matching in everything else.
            RenderTextureInterfacePtr texture( std::uint32_t _width = 8 )
            {
                return env->textureManager()->createTexture( 1, _width, 4, 4, 1, PF_UNKNOWN );
            }

        protected:
            RenderTestEnvironment * env = nullptr;
            Graveyard graveyard;
            tessel::const_string group;
            tessel::const_string name;
        };

        TEST_F( GraveyardTest, AGraveExpiresWhenItsTicksReachTheRestTime )
        {
            RenderTextureInterfacePtr buried = texture();
            graveyard.buryTexture( group, name, buried.get() );

            for( std::uint32_t tick = 1; tick != 63; ++tick )
            {
                graveyard.update( 16.f );
            }

            // 62 ticks are 992 ms: still there.
            RenderTextureInterfacePtr back = graveyard.resurrectTexture( group, name );
            ASSERT_TRUE( back != nullptr );
            // Resurrection makes a new texture, as its differing id shows, over the buried
            // texture's own image.
            EXPECT_EQ( buried->getImage().get(), back->getImage().get() );
            EXPECT_NE( buried->getId(), back->getId() );

            graveyard.buryTexture( group, name, buried.get() );
            // The second burial is checked after 63 ticks, which is 1008 ms. Since 992 ms above
            // was still within the rest, the rest time lies above 992 ms and at most 1008 ms.
            for( std::uint32_t tick = 1; tick != 64; ++tick )
            {
                graveyard.update( 16.f );
            }

            EXPECT_TRUE( graveyard.resurrectTexture( group, name ) == nullptr );
        }

        TEST_F( GraveyardTest, TheFirstBurialOfANameStaysWithItsTime )
        {
            RenderTextureInterfacePtr first = texture( 8 );
            RenderTextureInterfacePtr second = texture( 16 );

            graveyard.buryTexture( group, name, first.get() );
            graveyard.update( 500.f );
            graveyard.buryTexture( group, name, second.get() );

            RenderImageInterfacePtr secondImage = second->getImage();
            // Dropping the test's own pointer leaves one reference on the second image, so the
            // second burial under the same name kept no hold on it.
            second = nullptr;
            EXPECT_EQ( 1u, secondImage->getReference() );

            // 500 + 500 ms since the first burial expire it, which narrows the rest time to at
            // most 1000 ms.
            graveyard.update( 500.f );
            EXPECT_TRUE( graveyard.resurrectTexture( group, name ) == nullptr );
        }

        TEST_F( GraveyardTest, AGraveIsResurrectedOnceAndByGroupAndName )
        {
            RenderTextureInterfacePtr buried = texture();
            graveyard.buryTexture( group, name, buried.get() );

            EXPECT_TRUE( graveyard.resurrectTexture( env->name( "other" ), name ) == nullptr );
            EXPECT_TRUE( graveyard.resurrectTexture( group, name ) != nullptr );
            // A successful resurrection empties the grave, so asking again gives nothing.
            EXPECT_TRUE( graveyard.resurrectTexture( group, name ) == nullptr );

            // Empty names are never buried.
            graveyard.buryTexture( group, tessel::const_string::none(), buried.get() );
            EXPECT_TRUE( graveyard.resurrectTexture( group, tessel::const_string::none() ) == nullptr );
        }

        TEST_F( GraveyardTest, AnEndedGraveyardBuriesNothingUntilItStartsAgain )
        {
            RenderTextureInterfacePtr buried = texture();

            graveyard.finalize();
            // Burying while finalized leaves nothing to resurrect.
            graveyard.buryTexture( group, name, buried.get() );
            EXPECT_TRUE( graveyard.resurrectTexture( group, name ) == nullptr );

            graveyard.initialize();
            graveyard.buryTexture( group, name, buried.get() );
            EXPECT_TRUE( graveyard.resurrectTexture( group, name ) != nullptr );
        }

        TEST_F( GraveyardTest, EmptiedGravesAreReused )
        {
            RenderTextureInterfacePtr buried = texture();
            std::vector<tessel::const_string> names;
            for( const char * text : {"a.png", "b.png", "c.png"} )
            {
                names.push_back( env->name( text ) );
                graveyard.buryTexture( group, names.back(), buried.get() );
            }

            EXPECT_TRUE( graveyard.resurrectTexture( group, names[1] ) != nullptr );
            graveyard.buryTexture( group, env->name( "d.png" ), buried.get() );

            // Four references: the live texture's, plus one for each grave still holding the image
            // (a, c and d). The texture resurrected from b was a temporary and has already let its
            // reference go.
            EXPECT_EQ( 4u, buried->getImage()->getReference() );
            for( const tessel::const_string & left : {names[0], names[2], env->name( "d.png" )} )
            {
                // Each remaining name still resurrects, so burying d after b was taken displaced
                // none of them.
                EXPECT_TRUE( graveyard.resurrectTexture( group, left ) != nullptr ) << left.c_str();
            }
        }
    }
}
