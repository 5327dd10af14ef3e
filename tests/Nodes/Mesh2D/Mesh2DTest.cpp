/*
 * Tests a mesh node that draws a MovieFrameShape of positions, texture coordinates and indices
 * with an image. The tests cover which shapes it accepts, where its vertices land in the world,
 * how the shape's 0 to 1 coordinates map into the image's UV rectangle (rotated or not), and which
 * material it picks. The fixture adds a 4 by 4 green image. mesh() adds a Mesh2D child showing
 * that image. material() fetches the material a stage gives for the image's textures, so a test
 * can compare it with the mesh's own by pointer.
 */
#include "Support/Nodes/NodeDrawTest.h"

#include "Nodes/Mesh2D/Mesh2D.h"

#include "Interface/Render/EPrimitiveType.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tavik
{
    namespace
    {
        class Mesh2DTest
            : public NodeDrawTest
        {
        protected:
            void SetUp() override
            {
                NodeDrawTest::SetUp();

                green = this->image( "Green", 4, 4, 0xFF00FF00u );
            }

            Mesh2D * mesh( const char * _name = "Mesh" )
            {
                // The image is set on the new node through the callback passed to child().
                Mesh2D * mesh = this->child<Mesh2D>( "Mesh2D", _name, [this]( Mesh2D * _mesh ) { _mesh->setResourceImage( green ); } );

                return mesh;
            }

            RenderMaterialInterfacePtr material( const char * _stage, std::uint32_t _count ) const
            {
                // The colour texture comes first and the alpha texture second; the case tables
                // pair a stage with 2 when the alpha texture is used and with 1 otherwise.
                RenderTextureInterfacePtr textures[2] = {green->getTexture(), green->getTextureAlpha()};

                return env->materialManager()->getMaterial( env->name( _stage ), false, false, PT_TRIANGLELIST, _count, textures );
            }

            // A triangle over the top-left half of the rectangle.
            static MovieFrameShape triangle( float _x0, float _y0, float _x1, float _y1 )
            {
                MovieFrameShape shape;
                shape.vertexCount = 3;
                shape.indexCount = 3;
                shape.positions[0] = mt::vec2f( _x0, _y0 );
                shape.positions[1] = mt::vec2f( _x1, _y0 );
                shape.positions[2] = mt::vec2f( _x0, _y1 );
                // The shape's UVs run from 0 to 1 over the image; the tests below check how they
                // land inside the image's own UV rectangle.
                shape.uvs[0] = mt::vec2f( 0.f, 0.f );
                shape.uvs[1] = mt::vec2f( 1.f, 0.f );
                shape.uvs[2] = mt::vec2f( 1.f, 1.f );
                shape.indices[0] = 0;
                shape.indices[1] = 1;
                shape.indices[2] = 2;

                return shape;
            }

            TestResourceImage * green = nullptr;
        };
    }

    TEST_F( Mesh2DTest, AShapeWithoutVerticesDrawsNothingAndChoosesNoMaterial )
    {
        Mesh2D * mesh = this->mesh();

        // A default shape is accepted, yet it draws nothing and no material is chosen.
        MovieFrameShape empty;
        EXPECT_TRUE( mesh->setFrameShape( &empty ) );

        this->draw();

        EXPECT_TRUE( mesh->getMaterial() == nullptr );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 1, 1 ) ) );

        // Its box is the node's place.
        mesh->setLocalPosition( mt::vec3f( 5.f, 6.f, 0.f ) );
        EXPECT_EQ( 5.f, mesh->getBoundingBox().minimum.x );
        EXPECT_EQ( 6.f, mesh->getBoundingBox().maximum.y );
    }

    TEST_F( Mesh2DTest, ATriangleIsDrawnWithTheImageMappedByItsCoordinates )
    {
        Mesh2D * mesh = this->mesh();

        MovieFrameShape shape = triangle( 0.f, 0.f, 40.f, 40.f );
        ASSERT_TRUE( mesh->setFrameShape( &shape ) );
        // The triangle spans 8 to 48 across and 4 to 44 down, over its top-left half.
        mesh->setLocalPosition( mt::vec3f( 8.f, 4.f, 0.f ) );

        this->draw();

        // (12, 8) lies inside the triangle. (44, 40) lies beyond its diagonal, since 36 + 36 > 40
        // in local terms. (4, 8) lies left of the node.
        EXPECT_TRUE( nearColour( 0x00FF00, env->pixel( 12, 8 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 44, 40 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 4, 8 ) ) );

        const mt::vec4f & uv = green->getUVImage();
        const RenderVertex2D * vertices = mesh->getVertices();
        // Shape UV (1, 1) on vertex 2 maps to the far corner (z, w) of the image's UV rectangle.
        EXPECT_FLOAT_EQ( uv.z, vertices[2].uv.x );
        EXPECT_FLOAT_EQ( uv.w, vertices[2].uv.y );
        // Vertices are kept in world space: 40 plus the node's x of 8 gives 48.
        EXPECT_EQ( 48.f, vertices[1].position.x );

        // Opaque under its parent, an image without alpha: solid.
        EXPECT_EQ( this->material( "SolidSprite", 1 ), mesh->getMaterial() );
    }

    TEST_F( Mesh2DTest, ARotatedImageSwapsTheAxes )
    {
        // With a rotated image, the image's x runs from z back toward x as the shape's v grows,
        // and the image's y runs from y toward w as the shape's u grows.
        green->setUVRotate( true );

        Mesh2D * mesh = this->mesh();
        MovieFrameShape shape = triangle( 0.f, 0.f, 10.f, 10.f );
        shape.uvs[1] = mt::vec2f( 0.f, 0.f );
        shape.uvs[0] = mt::vec2f( 0.25f, 0.5f );
        ASSERT_TRUE( mesh->setFrameShape( &shape ) );
        ASSERT_TRUE( mesh->isCompile() );

        const mt::vec4f & uv = green->getUVImage();
        const RenderVertex2D * vertices = mesh->getVertices();

        EXPECT_FLOAT_EQ( uv.z, vertices[1].uv.x );
        EXPECT_FLOAT_EQ( uv.y, vertices[1].uv.y );
        EXPECT_FLOAT_EQ( uv.x, vertices[2].uv.x );
        EXPECT_FLOAT_EQ( uv.w, vertices[2].uv.y );
        // Vertex 0 has shape UV (0.25, 0.5). Its image x uses the v of 0.5, counted back from z,
        // and its image y uses the u of 0.25, counted from y.
        EXPECT_FLOAT_EQ( uv.z - (uv.z - uv.x) * 0.5f, vertices[0].uv.x );
        EXPECT_FLOAT_EQ( uv.y + (uv.w - uv.y) * 0.25f, vertices[0].uv.y );
    }

    TEST_F( Mesh2DTest, AdditiveBlendingGivesWayToAnAlphaTexture )
    {
        struct Case
        {
            bool alphaTexture;
            bool isAlpha;
            float alpha;
            const char * stage;
            std::uint32_t textures;
        };

        // Additive blending applies only with no alpha texture. With an alpha texture, an alpha
        // image or a personal alpha below 1 gives ExternalAlpha, and otherwise the choice is
        // SolidSprite.
        const Case cases[] = {
            {true, true, 1.f, "ExternalAlpha", 2},
            {true, false, 1.f, "SolidSprite", 1},
            {true, false, 0.5f, "ExternalAlpha", 2},
            {false, false, 1.f, "ParticleIntensive", 1},
        };

        for( const Case & c : cases )
        {
            // Each case starts with the image released, so its new alpha settings are set before
            // the next mesh uses it.
            green->release();
            green->setAlpha( c.isAlpha );
            // 16 entries, one for each pixel of the 4 by 4 image; an empty vector gives no alpha
            // picture.
            green->setAlphaPicture( c.alphaTexture == true ? std::vector<std::uint32_t>( 16, 0xFFFFFFFFu ) : std::vector<std::uint32_t>() );

            Mesh2D * mesh = this->mesh();
            mesh->setBlendAdd( true );
            mesh->setPersonalAlpha( c.alpha );
            MovieFrameShape shape = triangle( 0.f, 0.f, 10.f, 10.f );
            ASSERT_TRUE( mesh->setFrameShape( &shape ) );

            this->draw();

            EXPECT_EQ( this->material( c.stage, c.textures ), mesh->getMaterial() ) << c.stage;

            // Each case destroys its mesh, so exactly one mesh exists while each case is drawn.
            mesh->destroy();
        }
    }

    TEST_F( Mesh2DTest, AShapeThatDoesNotFitIsRefusedAndNothingIsDrawn )
    {
        Mesh2D * mesh = this->mesh( "Broken" );

        MovieFrameShape shape = triangle( 0.f, 0.f, 40.f, 40.f );
        // Index 3 points past the three vertices, so the shape is refused.
        shape.indices[2] = 3;
        EXPECT_FALSE( mesh->setFrameShape( &shape ) );

        MovieFrameShape large = triangle( 0.f, 0.f, 40.f, 40.f );
        // A vertex count of 40 is refused as well.
        large.vertexCount = 40;
        EXPECT_FALSE( mesh->setFrameShape( &large ) );

        // Neither refusal leaves vertices or a shape on the mesh.
        EXPECT_EQ( 0u, mesh->getVertexCount() );
        EXPECT_EQ( nullptr, mesh->getFrameShape() );
        // Each refusal logs one message under the mesh's name: two in all.
        EXPECT_EQ( 2u, env->logger().count( "Mesh::setFrameShape 'Broken'" ) );

        this->draw();
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 4, 4 ) ) );

        // A shape of fewer vertices after a larger one: only those are used.
        MovieFrameShape quad = triangle( 0.f, 0.f, 40.f, 40.f );
        quad.vertexCount = 4;
        quad.positions[3] = mt::vec2f( 40.f, 40.f );
        ASSERT_TRUE( mesh->setFrameShape( &quad ) );
        MovieFrameShape small = triangle( 0.f, 0.f, 8.f, 8.f );
        ASSERT_TRUE( mesh->setFrameShape( &small ) );
        // Only the three new vertices count, so the box ends at 8 and not at the quad's 40.
        EXPECT_EQ( 3u, mesh->getVertexCount() );
        EXPECT_EQ( 8.f, mesh->getBoundingBox().maximum.x );
    }
}
