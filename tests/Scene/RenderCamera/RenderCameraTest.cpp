/*
 * Tests for RenderCamera and for the render-target handling of the Camera base class. Matrices are
 * built with helpers, passed to RenderCamera::initialize with a viewport and a target name, and
 * the stored inverses and world renderport are read back. The world renderport is expected to be
 * the viewport taken back through the inverse view matrix and then the inverse world matrix. Names
 * come from the shared test stringize provider, so equal names made by separate calls can still
 * sit in separate holders.
 */
#include "Scene/Camera/Camera.h"
#include "Scene/RenderCamera/RenderCamera.h"

#include "Support/TestServices.h"

#include "Kernel/Stringize/StringizeHelper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Tavik
{
    namespace
    {
        tessel::const_string s_name( const char * _text )
        {
            // The returned service is discarded; the call is made only before provider() is used.
            TestServices::get().stringizeService();

            return Helper::stringizeString( TestServices::get().provider(), _text, std::strlen( _text ) );
        }

        mt::mat4f s_identity()
        {
            mt::mat4f identity;
            mt::ident_m4( identity );
            return identity;
        }

        // Values are copied in buffer order, so elements 12 to 14 land in v3, the translation part
        // that the view test sets directly.
        mt::mat4f s_matrix( std::initializer_list<float> _values )
        {
            mt::mat4f matrix;
            std::copy( _values.begin(), _values.end(), matrix.buff() );
            return matrix;
        }

        TEST( RenderCameraTest, IdentityMatricesKeepTheRenderport )
        {
            RenderCamera camera;
            // Before initialize the renderport end is zero and the camera does not report an
            // orthogonal projection.
            EXPECT_EQ( 0.f, camera.getCameraRenderport().end.x );
            EXPECT_FALSE( camera.isOrthogonalProjection() );

            // With all three matrices the identity, the viewport passes through unchanged, so the
            // world renderport equals it exactly.
            camera.initialize( s_identity(), s_identity(), s_identity(), Viewport( 10.f, 20.f, 800.f, 600.f ), s_name( "Window" ), true );

            const Viewport & world = camera.getCameraRenderportWorld();
            EXPECT_EQ( 10.f, world.begin.x );
            EXPECT_EQ( 20.f, world.begin.y );
            EXPECT_EQ( 800.f, world.end.x );
            EXPECT_EQ( 600.f, world.end.y );
            EXPECT_TRUE( camera.isOrthogonalProjection() );
            EXPECT_STREQ( "Window", camera.getRenderTarget().c_str() );
        }

        TEST( RenderCameraTest, TheWorldRenderportUndoesTheViewAndWorldMatrices )
        {
            // A view translation of (-100, -50) is undone in the world renderport: 0 + 100 = 100
            // and 800 + 100 = 900 on x, 0 + 50 = 50 and 600 + 50 = 650 on y.
            mt::mat4f view = s_identity();
            view.v3.x = -100.f;
            view.v3.y = -50.f;

            RenderCamera camera;
            camera.initialize( s_identity(), s_identity(), view, Viewport( 0.f, 0.f, 800.f, 600.f ), s_name( "Window" ), true );

            const Viewport & world = camera.getCameraRenderportWorld();
            EXPECT_FLOAT_EQ( 100.f, world.begin.x );
            EXPECT_FLOAT_EQ( 50.f, world.begin.y );
            EXPECT_FLOAT_EQ( 900.f, world.end.x );
            EXPECT_FLOAT_EQ( 650.f, world.end.y );

            // A world matrix that scales by 2 halves the world renderport on top.
            mt::mat4f world2 = s_identity();
            // The inverse world scale of 0.5 is applied after the view is undone: 100 / 2 = 50 and
            // 900 / 2 = 450.
            world2.v0.x = 2.f;
            world2.v1.y = 2.f;
            camera.initialize( world2, s_identity(), view, Viewport( 0.f, 0.f, 800.f, 600.f ), s_name( "Window" ), true );
            EXPECT_FLOAT_EQ( 50.f, camera.getCameraRenderportWorld().begin.x );
            EXPECT_FLOAT_EQ( 450.f, camera.getCameraRenderportWorld().end.x );
        }

        TEST( RenderCameraTest, InversesUndoTheirMatrices )
        {
            const mt::mat4f matrices[] = {
                s_matrix( {2.f, 0.f, 0.f, 0.f, 0.f, 3.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 10.f, -20.f, 5.f, 1.f} ),
                s_matrix( {0.f, 1.f, 0.f, 0.f, -1.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 3.f, 4.f, 0.f, 1.f} ),
                // An orthographic projection of 1024 x 768 and a perspective one.
                s_matrix( {2.f / 1024.f, 0.f, 0.f, 0.f, 0.f, -2.f / 768.f, 0.f, 0.f, 0.f, 0.f, 1.f / 10000.f, 0.f, -1.f, 1.f, 0.f, 1.f} ),
                s_matrix( {1.2f, 0.f, 0.f, 0.f, 0.f, 1.6f, 0.f, 0.f, 0.f, 0.f, 1.0001f, 1.f, 0.f, 0.f, -0.10001f, 0.f} ),
            };

            // Each matrix is given as world, projection and view at once, so all three stored
            // inverses can be checked against the same original.
            for( const mt::mat4f & matrix : matrices )
            {
                RenderCamera camera;
                camera.initialize( matrix, matrix, matrix, Viewport( 0.f, 0.f, 1.f, 1.f ), s_name( "Window" ), false );

                for( const mt::mat4f * inverse : {&camera.getCameraWorldMatrixInv(), &camera.getCameraProjectionMatrixInv(), &camera.getCameraViewMatrixInv()} )
                {
                    mt::mat4f product;
                    mt::mul_m4_m4( product, matrix, *inverse );

                    for( int index = 0; index != 16; ++index )
                    {
                        // In the 16-element buffer, indices 0, 5, 10 and 15 are the diagonal,
                        // which is what index % 5 == 0 picks out; these must be near 1 and all
                        // others near 0, within 1e-4.
                        EXPECT_NEAR( index % 5 == 0 ? 1.f : 0.f, product.buff()[index], 1e-4f ) << index;
                    }
                }
            }
        }

        TEST( RenderCameraTest, ASingularMatrixGivesTheIdentityAsItsInverse )
        {
            mt::mat4f flat = s_identity();
            // Zeroing the y scale makes the matrix singular, so it has no inverse.
            flat.v1.y = 0.f;

            RenderCamera camera;
            camera.initialize( flat, s_identity(), s_identity(), Viewport( 0.f, 0.f, 800.f, 600.f ), s_name( "Window" ), true );

            // The stored inverse falls back to the identity, which keeps the derived renderport
            // finite instead of dividing by zero.
            EXPECT_TRUE( camera.getCameraWorldMatrixInv() == s_identity() );
            EXPECT_TRUE( std::isfinite( camera.getCameraRenderportWorld().end.y ) );
        }

        // Minimal Camera that returns the identity for every matrix and stores the renderport, so
        // the test below runs only the base class's render-target code, which it does not
        // override.
        class TestCamera
            : public Camera
        {
        public:
            const mt::mat4f & getCameraWorldMatrix() const override { return m_matrix; }
            const mt::mat4f & getCameraWorldMatrixInv() const override { return m_matrix; }
            const mt::mat4f & getCameraProjectionMatrix() const override { return m_matrix; }
            const mt::mat4f & getCameraProjectionMatrixInv() const override { return m_matrix; }
            const mt::mat4f & getCameraViewMatrix() const override { return m_matrix; }
            const mt::mat4f & getCameraViewMatrixInv() const override { return m_matrix; }
            const Viewport & getCameraRenderportWorld() const override { return m_viewport; }
            const Viewport & getCameraRenderport() const override { return m_viewport; }
            bool isOrthogonalProjection() const override { return true; }
            void setRenderport( const Viewport & _renderport ) override { m_viewport = _renderport; }

        private:
            mt::mat4f m_matrix = s_identity();
            Viewport m_viewport;
        };

        TEST( RenderCameraTest, ACameraKeepsItsRenderTargetWhenGivenTheSameName )
        {
            TestCamera camera;
            // A fresh camera starts with an empty render target name.
            EXPECT_EQ( 0u, camera.getRenderTarget().size() );

            camera.setRenderTarget( s_name( "Window" ) );
            const tessel::const_string_holder * holder = camera.getRenderTarget().holder();

            // An equal name from another holder does not replace the stored one.
            tessel::const_string external = s_name( "Window" );
            camera.setRenderTarget( external );
            // The holder pointer is unchanged, so setting an equal name keeps the stored string
            // instead of swapping in the new holder.
            EXPECT_EQ( holder, camera.getRenderTarget().holder() );

            // A different name does replace the stored one.
            camera.setRenderTarget( s_name( "Target" ) );
            EXPECT_STREQ( "Target", camera.getRenderTarget().c_str() );
        }
    }
}
