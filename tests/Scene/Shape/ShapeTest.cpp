/*
 * Tests Shape's quad: the four corner positions and two sets of texture coordinates made from max
 * size, size, offset, visibility cuts, centring, flips, wrapping, atlas rectangles and rotation,
 * the world vertices against the world matrix, and which invalidation flags each setter or tree
 * change raises. TestShape clears the material flag, and s_makeShape makes shapes from one static
 * factory with the test services, with ShapeHolder destroying them at scope end. The geometry and
 * rotation tables give inputs with expected corners, and the geometry test also checks that
 * corners 1 and 3 close the rectangle. s_draw clears the flags as a draw does, so later checks see
 * only what a setter raised.
 */
#include "Scene/Shape/Shape.h"
#include "Support/Scene/TestNode.h"

#include "Support/TestServices.h"

#include "Foundation/ColourValue.h"
#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Foundation/Math/mat4f.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace Tavik
{
    namespace
    {
        // A drawing type's part that the base leaves open: choosing the material.
        class TestShape
            : public Shape
        {
        public:
            // Clears only the material flag, so a test can see a setter raise it again.
            void chooseMaterial()
            {
                m_invalidateMaterial = false;
            }
        };

        TestShape * s_makeShape()
        {
            // Made on the first call and shared by every shape made in this file.
            static FactoryPtr s_factory = new FactorableUnique<FactoryDefault<TestShape>>();

            TestShape * shape = static_cast<TestShape *>(s_factory->createObject());
            shape->setServiceProvider( TestServices::get().provider() );

            return shape;
        }

        // Destroys the shape (and its tree) with the scope.
        struct ShapeHolder
        {
            // The shape has no parent, so destroying it at scope end takes its whole tree.
            ShapeHolder()
                : shape( s_makeShape() )
            {
            }

            ~ShapeHolder()
            {
                shape->destroy();
            }

            // Lets the holder be used like the shape pointer; code that needs the pointer itself
            // takes shape.shape.
            TestShape * operator -> () const
            {
                return shape;
            }

            TestShape * shape;
        };

        // One geometry input with its expected corners; percent gives the cut from the left, top,
        // right and bottom, each as a fraction of maxSize.
        struct GeometryCase
        {
            const char * name;
            mt::vec2f maxSize;
            mt::vec2f size;
            mt::vec2f offset;
            mt::vec4f percent;
            bool centerAlign;
            bool flipX;
            bool flipY;
            bool wrapU;

            // Corner 0 and corner 2, and the texture coordinates there.
            float left, top, right, bottom;
            float u0, v0, u2, v2;
        };

        // Worked numbers for the trimmed cases: frame 100 x 50, image 80 x 40 at (10, 5), so
        // corners (10, 5) and (90, 45); flipped Y with offset (10, 2) puts the top at 50 - 2 - 40
        // = 8.
        const GeometryCase s_geometryCases[] = {
            {"full image", {100.f, 50.f}, {100.f, 50.f}, {0.f, 0.f}, {0.f, 0.f, 0.f, 0.f}, false, false, false, false,
                0.f, 0.f, 100.f, 50.f, 0.f, 0.f, 1.f, 1.f},
            {"right half cut away", {100.f, 50.f}, {100.f, 50.f}, {0.f, 0.f}, {0.f, 0.f, 0.5f, 0.f}, false, false, false, false,
                0.f, 0.f, 50.f, 50.f, 0.f, 0.f, 0.5f, 1.f},
            {"trimmed inside its frame", {100.f, 50.f}, {80.f, 40.f}, {10.f, 5.f}, {0.f, 0.f, 0.f, 0.f}, false, false, false, false,
                10.f, 5.f, 90.f, 45.f, 0.f, 0.f, 1.f, 1.f},
            {"trimmed, flipped X: mirrored offset", {100.f, 50.f}, {80.f, 40.f}, {10.f, 5.f}, {0.f, 0.f, 0.f, 0.f}, false, true, false, false,
                10.f, 5.f, 90.f, 45.f, 1.f, 0.f, 0.f, 1.f},
            {"trimmed, flipped Y: mirrored offset", {100.f, 50.f}, {80.f, 40.f}, {10.f, 2.f}, {0.f, 0.f, 0.f, 0.f}, false, false, true, false,
                10.f, 8.f, 90.f, 48.f, 0.f, 1.f, 1.f, 0.f},
            {"trimmed, centred", {100.f, 50.f}, {80.f, 40.f}, {10.f, 5.f}, {0.f, 0.f, 0.f, 0.f}, true, false, false, false,
                -40.f, -20.f, 40.f, 20.f, 0.f, 0.f, 1.f, 1.f},
            {"trimmed, centred and flipped X", {100.f, 50.f}, {80.f, 40.f}, {10.f, 5.f}, {0.f, 0.f, 0.f, 0.f}, true, true, false, false,
                -40.f, -20.f, 40.f, 20.f, 1.f, 0.f, 0.f, 1.f},
            {"cut within the trimmed margin cuts nothing", {100.f, 50.f}, {80.f, 40.f}, {10.f, 5.f}, {0.05f, 0.f, 0.f, 0.f}, false, false, false, false,
                10.f, 5.f, 90.f, 45.f, 0.f, 0.f, 1.f, 1.f},
            // left = 25 - 10 = 15 of 80: u from 0.1875.
            {"cut past the margin", {100.f, 50.f}, {80.f, 40.f}, {10.f, 5.f}, {0.25f, 0.f, 0.f, 0.f}, false, false, false, false,
                25.f, 5.f, 90.f, 45.f, 0.1875f, 0.f, 1.f, 1.f},
            // With wrapping nothing is clamped: the margins become negative cuts (-10 of 80
            // across, -5 of 40 down), so the quad fills the frame and u, v leave [0, 1].
            {"wrap U leaves the image rectangle", {100.f, 50.f}, {80.f, 40.f}, {10.f, 5.f}, {0.f, 0.f, 0.f, 0.f}, false, false, false, true,
                0.f, 0.f, 100.f, 50.f, -0.125f, -0.125f, 1.125f, 1.125f},
            // The visible half is the image's right half; mirrored it lies on the frame's left.
            {"left half cut away, flipped X", {100.f, 50.f}, {100.f, 50.f}, {0.f, 0.f}, {0.5f, 0.f, 0.f, 0.f}, false, true, false, false,
                0.f, 0.f, 50.f, 50.f, 1.f, 0.f, 0.5f, 1.f},
            {"top and bottom cut, flipped Y", {100.f, 100.f}, {100.f, 100.f}, {0.f, 0.f}, {0.f, 0.25f, 0.f, 0.5f}, false, false, true, false,
                0.f, 50.f, 100.f, 75.f, 0.f, 0.5f, 1.f, 0.25f},
            {"size 0", {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f, 0.f, 0.f}, false, false, false, false,
                0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 1.f},
            {"size 0 inside a frame, half cut", {100.f, 50.f}, {0.f, 0.f}, {20.f, 10.f}, {0.5f, 0.5f, 0.f, 0.f}, false, false, false, false,
                20.f, 10.f, 20.f, 10.f, 0.f, 0.f, 1.f, 1.f},
            {"size 0 with wrapping, centred", {100.f, 50.f}, {0.f, 0.f}, {20.f, 10.f}, {0.5f, 0.5f, 0.25f, 0.25f}, true, false, false, true,
                -30.f, -15.f, -30.f, -15.f, 0.f, 0.f, 1.f, 1.f},
        };

        TEST( ShapeTest, VerticesAndTextureCoordinatesFollowSizeOffsetCutsAndFlips )
        {
            // The inputs are set in the same order for every case, on a fresh shape each time.
            for( const GeometryCase & c : s_geometryCases )
            {
                SCOPED_TRACE( c.name );

                ShapeHolder shape;
                shape->setMaxSize( c.maxSize );
                shape->setSize( c.size );
                shape->setOffset( c.offset );
                shape->setPercentVisibility( c.percent );
                shape->setCenterAlign( c.centerAlign );
                shape->setFlipX( c.flipX );
                shape->setFlipY( c.flipY );
                shape->setWrapU( c.wrapU );

                const RenderVertex2D * v = shape->getVerticesWM();

                for( int i = 0; i != 4; ++i )
                {
                    // No coordinate may be NaN, which matters most for the size 0 cases whose
                    // visible part has no width.
                    EXPECT_FALSE( std::isnan( v[i].position.x ) || std::isnan( v[i].position.y ) );
                    EXPECT_FALSE( std::isnan( v[i].uv.x ) || std::isnan( v[i].uv.y ) );
                    EXPECT_EQ( v[i].position.z, 0.f );
                }

                EXPECT_FLOAT_EQ( v[0].position.x, c.left );
                EXPECT_FLOAT_EQ( v[0].position.y, c.top );
                EXPECT_FLOAT_EQ( v[2].position.x, c.right );
                EXPECT_FLOAT_EQ( v[2].position.y, c.bottom );

                // The quad's other corners close the rectangle.
                EXPECT_FLOAT_EQ( v[1].position.x, c.right );
                EXPECT_FLOAT_EQ( v[1].position.y, c.top );
                EXPECT_FLOAT_EQ( v[3].position.x, c.left );
                EXPECT_FLOAT_EQ( v[3].position.y, c.bottom );

                EXPECT_FLOAT_EQ( v[0].uv.x, c.u0 );
                EXPECT_FLOAT_EQ( v[0].uv.y, c.v0 );
                EXPECT_FLOAT_EQ( v[2].uv.x, c.u2 );
                EXPECT_FLOAT_EQ( v[2].uv.y, c.v2 );
                EXPECT_FLOAT_EQ( v[1].uv.x, c.u2 );
                EXPECT_FLOAT_EQ( v[1].uv.y, c.v0 );
                EXPECT_FLOAT_EQ( v[3].uv.x, c.u0 );
                EXPECT_FLOAT_EQ( v[3].uv.y, c.v2 );
            }
        }

        TEST( ShapeTest, TextureRectanglesOffsetAndScaleApplyToBothCoordinateSets )
        {
            ShapeHolder shape;
            shape->setMaxSize( mt::vec2f( 100.f, 100.f ) );
            shape->setSize( mt::vec2f( 100.f, 100.f ) );
            shape->setPercentVisibility( mt::vec4f( 0.25f, 0.f, 0.f, 0.5f ) );
            shape->setUVImage( mt::vec4f( 0.2f, 0.4f, 0.6f, 0.8f ) );
            shape->setUVAlpha( mt::vec4f( 0.f, 0.f, 0.5f, 0.5f ) );
            shape->setTextureUVOffset( mt::vec2f( 0.1f, 0.2f ) );
            shape->setTextureUVScale( mt::vec2f( 2.f, 3.f ) );

            // U and V are cut from each texture rectangle and then mapped as offset + value *
            // scale for both coordinate sets.
            const RenderVertex2D * v = shape->getVerticesWM();

            // Image: uL = 0.2 + 0.25 * 0.4 = 0.3, uR = 0.6, vT = 0.4, vB = 0.8 - 0.5 * 0.4 = 0.6.
            EXPECT_FLOAT_EQ( v[0].uv.x, 0.1f + 0.3f * 2.f );
            EXPECT_FLOAT_EQ( v[0].uv.y, 0.2f + 0.4f * 3.f );
            EXPECT_FLOAT_EQ( v[2].uv.x, 0.1f + 0.6f * 2.f );
            EXPECT_FLOAT_EQ( v[2].uv.y, 0.2f + 0.6f * 3.f );

            // Alpha: uL = 0.125, uR = 0.5, vT = 0, vB = 0.25.
            EXPECT_FLOAT_EQ( v[0].uv2.x, 0.1f + 0.125f * 2.f );
            EXPECT_FLOAT_EQ( v[0].uv2.y, 0.2f + 0.f * 3.f );
            EXPECT_FLOAT_EQ( v[2].uv2.x, 0.1f + 0.5f * 2.f );
            EXPECT_FLOAT_EQ( v[2].uv2.y, 0.2f + 0.25f * 3.f );
        }

        // One rotated case: the expected image and alpha coordinates of all four corners.
        struct RotateCase
        {
            const char * name;
            bool flipX;
            bool flipY;
            mt::vec2f uv[4];
            mt::vec2f uv2[4];
        };

        // 100 x 100 with its right quarter cut away (t = 0.25): image uL = 0, uR = 0.75,
        // vT = 0, vB = 1; alpha rectangle (0, 0, 1, 1), so e = f = 1.
        const RotateCase s_rotateCases[] = {
            {"no flip", false, false,
                {{0.75f, 0.f}, {0.75f, 1.f}, {0.f, 1.f}, {0.f, 0.f}},
                {{1.f, 0.f}, {1.f, 0.75f}, {0.f, 0.75f}, {0.f, 0.f}}},
            {"flip X", true, false,
                {{0.f, 0.f}, {0.f, 1.f}, {0.75f, 1.f}, {0.75f, 0.f}},
                {{1.f, 0.75f}, {1.f, 0.f}, {0.f, 0.f}, {0.f, 0.75f}}},
            {"flip Y", false, true,
                {{0.75f, 1.f}, {0.75f, 0.f}, {0.f, 0.f}, {0.f, 1.f}},
                {{0.f, 0.f}, {0.f, 0.75f}, {1.f, 0.75f}, {1.f, 0.f}}},
        };

        TEST( ShapeTest, RotatedAtlasImagesReadTheirCoordinatesCrosswise )
        {
            for( const RotateCase & c : s_rotateCases )
            {
                SCOPED_TRACE( c.name );

                // Rotated, corner 0 of an unflipped quad reads (uR, vT) = (0.75, 0), going round
                // the rectangle crosswise.
                ShapeHolder shape;
                shape->setMaxSize( mt::vec2f( 100.f, 100.f ) );
                shape->setSize( mt::vec2f( 100.f, 100.f ) );
                shape->setPercentVisibility( mt::vec4f( 0.f, 0.f, 0.25f, 0.f ) );
                shape->setUVRotate( true );
                shape->setFlipX( c.flipX );
                shape->setFlipY( c.flipY );

                const RenderVertex2D * v = shape->getVerticesWM();

                for( int i = 0; i != 4; ++i )
                {
                    SCOPED_TRACE( i );
                    EXPECT_FLOAT_EQ( v[i].uv.x, c.uv[i].x );
                    EXPECT_FLOAT_EQ( v[i].uv.y, c.uv[i].y );
                    EXPECT_FLOAT_EQ( v[i].uv2.x, c.uv2[i].x );
                    EXPECT_FLOAT_EQ( v[i].uv2.y, c.uv2[i].y );
                }
            }

            // Offset and scale swap places: u = ov + U * sv, v = ou + V * su.
            ShapeHolder shape;
            shape->setMaxSize( mt::vec2f( 10.f, 10.f ) );
            shape->setSize( mt::vec2f( 10.f, 10.f ) );
            // Corner 0 reads uR = 0.3 and vT = 0.2 from this rectangle, then 0.5 + 0.3 * 4 and
            // 0.25 + 0.2 * 2.
            shape->setUVImage( mt::vec4f( 0.1f, 0.2f, 0.3f, 0.4f ) );
            shape->setUVRotate( true );
            shape->setTextureUVOffset( mt::vec2f( 0.25f, 0.5f ) );
            shape->setTextureUVScale( mt::vec2f( 2.f, 4.f ) );

            const RenderVertex2D * v = shape->getVerticesWM();
            EXPECT_FLOAT_EQ( v[0].uv.x, 0.5f + 0.3f * 4.f );
            EXPECT_FLOAT_EQ( v[0].uv.y, 0.25f + 0.2f * 2.f );
        }

        // Every flag cleared, as after a draw.
        void s_draw( TestShape * _shape )
        {
            // Making the world vertices and the box, then choosing the material, clears every flag
            // the tests check.
            _shape->getVerticesWM();
            _shape->getBoundingBox();
            _shape->chooseMaterial();
        }

        TEST( ShapeTest, SettersInvalidateOnlyWhatTheyChange )
        {
            ShapeHolder shape;
            // A new shape has every flag raised, so its first draw computes everything.
            EXPECT_TRUE( shape->isInvalidateVertices() );
            EXPECT_TRUE( shape->isInvalidateVerticesWM() );
            EXPECT_TRUE( shape->isInvalidateVerticesColor() );
            EXPECT_TRUE( shape->isInvalidateMaterial() );

            shape->setSize( mt::vec2f( 10.f, 10.f ) );
            s_draw( shape.shape );
            ASSERT_FALSE( shape->isInvalidateVertices() );
            ASSERT_FALSE( shape->isInvalidateBoundingBox() );

            // Within the tolerance: unchanged, nothing to redo.
            shape->setSize( mt::vec2f( 10.000005f, 9.999995f ) );
            // Both values are within the tolerance of what is stored, or equal, and raise nothing.
            shape->setUVImage( mt::vec4f( 0.000001f, 0.f, 1.f, 1.f ) );
            shape->setWrapU( false );
            EXPECT_FALSE( shape->isInvalidateVertices() );
            EXPECT_FALSE( shape->isInvalidateBoundingBox() );
            // The stored size stays exactly 10: a change within the tolerance is not stored.
            EXPECT_EQ( shape->getSize().x, 10.f );

            // Flips are stored and invalidate even when equal.
            shape->setFlipX( false );
            EXPECT_TRUE( shape->isInvalidateVertices() );
            EXPECT_TRUE( shape->isInvalidateVerticesWM() );
            EXPECT_TRUE( shape->isInvalidateBoundingBox() );
            EXPECT_FALSE( shape->isInvalidateVerticesColor() );
            EXPECT_FALSE( shape->isInvalidateMaterial() );

            s_draw( shape.shape );

            // Material flags change only the material choice, and only when they differ.
            shape->setBlendAdd( false );
            shape->disableTextureColor( false );
            EXPECT_FALSE( shape->isInvalidateMaterial() );
            shape->setBlendAdd( true );
            EXPECT_TRUE( shape->isInvalidateMaterial() );
            EXPECT_FALSE( shape->isInvalidateVertices() );
            // Clearing the material flag first shows that disableTextureColor raises it again by
            // itself.
            shape->chooseMaterial();
            shape->disableTextureColor( true );
            EXPECT_TRUE( shape->isInvalidateMaterial() );
            EXPECT_TRUE( shape->isBlendAdd() );
            EXPECT_TRUE( shape->isDisableTextureColor() );
        }

        TEST( ShapeTest, MovingAParentRecomputesOnlyWorldPositions )
        {
            TestNode * parent = TestNode::make( "parent" );
            TestShape * shape = s_makeShape();
            parent->addChildren( shape );

            shape->setSize( mt::vec2f( 20.f, 10.f ) );
            shape->setMaxSize( mt::vec2f( 20.f, 10.f ) );
            shape->setLocalPosition( mt::vec3f( 5.f, 0.f, 0.f ) );
            s_draw( shape );

            // The parent's move raises the world vertices and the box but not the local vertices
            // or the colours.
            parent->setLocalPosition( mt::vec3f( 100.f, 200.f, 0.f ) );

            EXPECT_FALSE( shape->isInvalidateVertices() );
            EXPECT_TRUE( shape->isInvalidateVerticesWM() );
            EXPECT_TRUE( shape->isInvalidateBoundingBox() );
            EXPECT_FALSE( shape->isInvalidateVerticesColor() );

            const RenderVertex2D * v = shape->getVerticesWM();
            // Local corners (5, 0) and (25, 10) moved by (100, 200) give (105, 200) and (125,
            // 210).
            EXPECT_FLOAT_EQ( v[0].position.x, 105.f );
            EXPECT_FLOAT_EQ( v[0].position.y, 200.f );
            EXPECT_FLOAT_EQ( v[2].position.x, 125.f );
            EXPECT_FLOAT_EQ( v[2].position.y, 210.f );

            // One below the shape may make the shape's world matrix first: the world positions
            // still follow the move.
            TestNode * child = TestNode::make( "child" );
            shape->addChildren( child );
            parent->setLocalPosition( mt::vec3f( 300.f, 200.f, 0.f ) );
            EXPECT_FLOAT_EQ( child->getWorldMatrix().v3.x, 305.f );
            // Asking for the child's world matrix made the shape's world matrix first, yet the
            // world vertices stay raised until asked for.
            EXPECT_FALSE( shape->isInvalidateWorldMatrix() );
            EXPECT_TRUE( shape->isInvalidateVerticesWM() );
            EXPECT_FLOAT_EQ( shape->getVerticesWM()[0].position.x, 305.f );
            EXPECT_FALSE( shape->isInvalidateVerticesWM() );

            // The box spans the world corners, whatever the corner order after a flip.
            parent->setLocalPosition( mt::vec3f( 100.f, 200.f, 0.f ) );
            // Mirrored in x, local x 5 and 25 become -5 and -25, moved by 100 to 95 and 75; the
            // box still holds min 75 and max 95.
            parent->setScale( mt::vec3f( -1.f, 1.f, 1.f ) );
            const mt::box2f & box = shape->getBoundingBox();
            EXPECT_FLOAT_EQ( box.minimum.x, 75.f );
            EXPECT_FLOAT_EQ( box.maximum.x, 95.f );
            EXPECT_FLOAT_EQ( box.minimum.y, 200.f );
            EXPECT_FLOAT_EQ( box.maximum.y, 210.f );

            parent->destroy();
        }

        // The raw bits let EXPECT_EQ tell 0 from -0 and match NaN with NaN, where float comparison
        // would not.
        std::uint32_t s_bits( float _value )
        {
            std::uint32_t bits;
            std::memcpy( &bits, &_value, sizeof( bits ) );
            return bits;
        }

        // Each world vertex holds the floats mul_v3_m4 makes of its local corner and the world
        // matrix, signs of zeros and overflows included, however the parent and the shape sit,
        // and whether the world matrix was kept before the vertices were made or not.
        TEST( ShapeTest, WorldVerticesAreTheCornersTimesTheWorldMatrixBitForBit )
        {
            // One placement given to setTransformation: position, origin-like coordinate, scale
            // and orientation.
            struct Placement
            {
                const char * name;
                mt::vec3f position, coordinate, scale, orientation;
            };

            const Placement parents[] = {
                {"moved", {100.f, 200.f, 0.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
                {"negative zeros", {-0.f, -0.f, -0.f}, {-0.f, -0.f, -0.f}, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
                {"mirrored", {-3.f, 7.f, 0.f}, {0.f, 0.f, 0.f}, {-1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
                {"turned", {10.f, 20.f, 0.f}, {2.f, 3.f, 0.f}, {1.f, 2.f, 1.f}, {0.75f, 0.f, 0.f}},
                {"turned about three axes", {10.f, 20.f, 5.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, {0.5f, -0.25f, 1.5f}},
                {"large values", {3.0e38f, -3.0e38f, 0.f}, {0.f, 0.f, 0.f}, {1.0e30f, 1.f, 3.0e38f}, {0.f, 0.f, 0.f}},
            };

            const Placement shapes[] = {
                {"in place", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
                {"moved", {-5.f, 0.5f, 0.f}, {-0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
                {"turned", {5.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, {-2.f, 0.f, 0.f}},
                // Under the large parent its depth row overflows: zero times it is NaN.
                {"deep", {5.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 10.f}, {0.f, 0.f, 0.f}},
            };

            // Runs every case twice: with and without the world matrix asked for before the world
            // vertices.
            for( bool worldFirst : {false, true} )
            {
                for( const Placement & parentCase : parents )
                {
                    for( const Placement & shapeCase : shapes )
                    {
                        // Cases 2, 6 and 9 of the geometry table: trimmed, trimmed centred and
                        // flipped X, and wrap U.
                        for( const GeometryCase & geometry : {s_geometryCases[2], s_geometryCases[6], s_geometryCases[9]} )
                        {
                            SCOPED_TRACE( std::string( shapeCase.name ) + " shape, " + geometry.name + ", under a parent " + parentCase.name + (worldFirst == true ? ", world matrix asked for first" : "") );

                            TestNode * parent = TestNode::make( "parent" );
                            TestShape * shape = s_makeShape();
                            parent->addChildren( shape );

                            shape->setMaxSize( geometry.maxSize );
                            shape->setSize( geometry.size );
                            shape->setOffset( geometry.offset );
                            shape->setPercentVisibility( geometry.percent );
                            shape->setCenterAlign( geometry.centerAlign );
                            shape->setFlipX( geometry.flipX );
                            shape->setWrapU( geometry.wrapU );

                            parent->setTransformation( parentCase.position, mt::vec3f( 0.f, 0.f, 0.f ), parentCase.coordinate, parentCase.scale, parentCase.orientation );
                            shape->setTransformation( shapeCase.position, mt::vec3f( 0.f, 0.f, 0.f ), shapeCase.coordinate, shapeCase.scale, shapeCase.orientation );

                            if( worldFirst == true )
                            {
                                shape->getWorldMatrix();
                            }

                            const RenderVertex2D * vertices = shape->getVerticesWM();
                            // Expected corners come from the same local corners and world matrix
                            // the shape holds, multiplied here with mul_v3_m4.
                            const mt::vec3f * local = shape->getVerticesLocal();
                            const mt::mat4f & world = shape->getWorldMatrix();

                            for( int i = 0; i != 4; ++i )
                            {
                                mt::vec3f expected;
                                mt::mul_v3_m4( expected, local[i], world );

                                EXPECT_EQ( s_bits( expected.x ), s_bits( vertices[i].position.x ) ) << "corner " << i;
                                EXPECT_EQ( s_bits( expected.y ), s_bits( vertices[i].position.y ) ) << "corner " << i;
                                EXPECT_EQ( s_bits( expected.z ), s_bits( vertices[i].position.z ) ) << "corner " << i;
                            }

                            // Destroying the parent also destroys the shape below it.
                            parent->destroy();
                        }
                    }
                }
            }
        }

        TEST( ShapeTest, ColourChangesReachTheVertexColoursOnly )
        {
            TestNode * parent = TestNode::make( "parent" );
            TestShape * shape = s_makeShape();
            parent->addChildren( shape );
            shape->setSize( mt::vec2f( 4.f, 4.f ) );
            s_draw( shape );

            // With no colour set, every corner is opaque white.
            EXPECT_EQ( shape->getVerticesWM()[0].color, 0xFFFFFFFFu );

            parent->setLocalColor( ColourValue( 0.5f, 1.f, 0.f, 1.f ) );
            shape->setPersonalColor( ColourValue( 1.f, 1.f, 1.f, 0.f ) );

            // The colour changes raise only the vertex colour flag; positions stay as they were.
            EXPECT_TRUE( shape->isInvalidateVerticesColor() );
            EXPECT_FALSE( shape->isInvalidateVerticesWM() );
            EXPECT_FALSE( shape->isInvalidateVertices() );

            ColourValue total;
            // The total colour combines the parent's colour and the shape's own; every corner must
            // get exactly its ARGB value.
            shape->calcTotalColor( total );

            const RenderVertex2D * v = shape->getVerticesWM();
            for( int i = 0; i != 4; ++i )
            {
                EXPECT_EQ( v[i].color, total.getAsARGB() );
            }

            EXPECT_EQ( total.getAsARGB() & 0x00FFFFFFu, 0x00FF0000u );

            parent->destroy();
        }
    }
}
