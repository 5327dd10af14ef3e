/*
 * Checks the mt math helpers. Points are row vectors with the translation in the fourth row, and
 * mul_m4_m4 applies its left matrix first, even when output and input are the same. Other tests
 * check an inverse against its product, the quaternion's constructor order against its memory
 * layout, and a 2D box that grows to hold points and tests overlap.
 */
#include "Foundation/Math/mat4f.h"
#include "Foundation/Math/quatf.h"
#include "Foundation/Math/box2f.h"

#include <gtest/gtest.h>

namespace
{
    // Starts from identity, puts the scale on the diagonal and the translation in v3, the fourth
    // row.
    mt::mat4f s_translateScale( float _tx, float _ty, float _sx, float _sy )
    {
        mt::mat4f m;
        mt::ident_m4( m );
        m.v0.x = _sx;
        m.v1.y = _sy;
        m.v3.x = _tx;
        m.v3.y = _ty;
        return m;
    }
}

TEST( Matrix, RowVectorsTakeTheTranslationFromTheFourthRow )
{
    mt::mat4f m = s_translateScale( 10.f, 20.f, 2.f, 3.f );
    m.v1.x = 0.5f; // shear: y feeds x through m10

    mt::vec2f p;
    mt::mul_v2_m4( p, mt::vec2f( 1.f, 2.f ), m );
    // Traced: x = 1·2 + 2·0.5 + 10 = 13 and y = 2·3 + 20 = 26.
    EXPECT_FLOAT_EQ( p.x, 1.f * 2.f + 2.f * 0.5f + 10.f );
    EXPECT_FLOAT_EQ( p.y, 2.f * 3.f + 20.f );

    mt::vec3f q;
    mt::mul_v3_m4( q, mt::vec3f( 1.f, 2.f, 5.f ), m );
    EXPECT_FLOAT_EQ( q.x, p.x );
    EXPECT_FLOAT_EQ( q.y, p.y );
    // z passes through as 5 because v2.z is 1 and the fourth row's z is 0.
    EXPECT_FLOAT_EQ( q.z, 5.f );
}

TEST( Matrix, ProductAppliesTheLeftMatrixFirstAndMayAlias )
{
    mt::mat4f scale = s_translateScale( 0.f, 0.f, 2.f, 2.f );
    mt::mat4f move = s_translateScale( 5.f, 7.f, 1.f, 1.f );

    mt::mat4f m = scale;
    // m is both output and left input. Scaling (1,1) by 2 gives (2,2); moving by (5,7) gives
    // (7,9), so scale came first.
    mt::mul_m4_m4( m, m, move );

    mt::vec2f p;
    mt::mul_v2_m4( p, mt::vec2f( 1.f, 1.f ), m );
    EXPECT_FLOAT_EQ( p.x, 7.f );
    EXPECT_FLOAT_EQ( p.y, 9.f );
}

TEST( Matrix, InverseUndoesTheMatrix )
{
    mt::mat4f m = s_translateScale( 3.f, -4.f, 2.f, 0.5f );
    m.v0.y = 0.25f;
    m.v2.z = 4.f;

    mt::mat4f inv;
    mt::inv_m4( inv, m );

    mt::mat4f product;
    mt::mul_m4_m4( product, m, inv );

    for( int i = 0; i != 4; ++i )
    {
        for( int j = 0; j != 4; ++j )
        {
            // Each entry of m times its inverse must be within 1e-6 of the identity.
            EXPECT_NEAR( product[i][j], i == j ? 1.f : 0.f, 1e-6f ) << i << "," << j;
        }
    }
}

TEST( Matrix, QuaternionTakesWFirstAndStoresItLast )
{
    // The constructor takes w first, but memory holds x, y, z, then w.
    mt::quatf q( 1.f, 2.f, 3.f, 4.f );
    EXPECT_EQ( q.w, 1.f );
    EXPECT_EQ( q.x, 2.f );
    EXPECT_EQ( q.y, 3.f );
    EXPECT_EQ( q.z, 4.f );
    EXPECT_EQ( &q.x, reinterpret_cast<float *>(&q) );
    EXPECT_EQ( &q.w, reinterpret_cast<float *>(&q) + 3 );
}

TEST( Matrix, BoxGrowsToHoldPoints )
{
    mt::box2f box;
    mt::reset( box, mt::vec2f( 1.f, 1.f ) );
    mt::add_internal_point( box, mt::vec2f( -2.f, 3.f ) );
    mt::add_internal_point( box, mt::vec2f( 4.f, 0.f ) );
    EXPECT_EQ( box.minimum, mt::vec2f( -2.f, 0.f ) );
    EXPECT_EQ( box.maximum, mt::vec2f( 4.f, 3.f ) );

    // A box touching only at the corner (4,3) counts as intersecting; one starting at x 4.5 does
    // not.
    EXPECT_TRUE( mt::is_intersect( box, mt::box2f( mt::vec2f( 4.f, 3.f ), mt::vec2f( 5.f, 5.f ) ) ) );
    EXPECT_FALSE( mt::is_intersect( box, mt::box2f( mt::vec2f( 4.5f, 0.f ), mt::vec2f( 5.f, 5.f ) ) ) );
}
