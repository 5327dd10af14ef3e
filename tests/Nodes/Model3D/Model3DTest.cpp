/*
 * Tests a 3D model node that shows one frame of a Model3DPack at a time. Each frame carries its
 * own camera placement and mesh; the node selects frames by time and plays them with counts and
 * loops. TestResourceModel3D is a resource whose compile takes a reference on a test image and
 * hands the pack and the image to the model fields it inherits, while release hands both back. The
 * fixture makes the resource, pack() fills it with frames of one quad, and model() adds a Model3D
 * child that uses it. The tests call pack() before model(), so the resource already holds its pack
 * when the node is made.
 */
#include "Support/Nodes/NodeDrawTest.h"

#include "Nodes/Camera3D/Camera3D.h"
#include "Nodes/Model3D/Model3D.h"

#include "Codecs/Model3DPack/Model3DPack.h"

#include "Resources/ResourceModel3D/ResourceModel3D.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"

#include <gtest/gtest.h>

namespace Tavik
{
    namespace
    {
        // A model resource over a pack and an image the test made.
        class TestResourceModel3D
            : public ResourceModel3D
        {
        public:
            // Only stores the pack and the image; nothing is referenced until compile.
            void set( Model3DPack * _pack, ResourceImage * _image )
            {
                m_pack = _pack;
                m_image = _image;
            }

        protected:
            bool _compile() override
            {
                // If the image cannot be referenced, compile fails and neither field is set, so
                // there is nothing to undo.
                if( m_image->incrementReference() == false )
                {
                    return false;
                }

                m_model = m_pack;
                m_imageResource = m_image;

                return true;
            }

            void _release() override
            {
                // The reference is dropped only if compile took one; clearing both fields
                // afterwards makes a second release do nothing more.
                if( m_imageResource != nullptr )
                {
                    m_imageResource->decrementReference();
                }

                m_imageResource = nullptr;
                m_model = nullptr;
            }

        private:
            DataInterfacePtr m_pack;
            ResourceImage * m_image = nullptr;
        };

        template<class T>
        T * s_make()
        {
            // A function-local static: one factory per T, made on the first call and then used for
            // every object of that type.
            static FactoryPtr s_factory = new FactorableUnique<FactoryDefault<T>>();

            return static_cast<T *>(s_factory->createObject());
        }

        class Model3DTest
            : public NodeDrawTest
        {
        protected:
            void SetUp() override
            {
                NodeDrawTest::SetUp();

                red = this->image( "Red" );

                // A new resource for every test, destroyed in TearDown.
                resource = s_make<TestResourceModel3D>();
                resource->setServiceProvider( env->provider() );
                resource->setName( env->name( "Model" ) );
            }

            void TearDown() override
            {
                NodeDrawTest::TearDown();

                // The resource is destroyed only after the base tear-down has run.
                resource->destroy();
            }

            // _frames frames of a quad 8 by 6 at z = 0, seen from 10 in front, each frame's
            // camera 4 further right than the one before.
            Model3DPack * pack( std::uint32_t _frames, float _delay = 100.f )
            {
                Model3DPack * pack = s_make<Model3DPack>();
                // Each frame gets 4 vertices and 6 indices: one quad as two triangles.
                pack->setCounts( _frames, 4, 6 );
                pack->setCamera( 3.14159265f * 0.5f, 64.f / 48.f, 1.f );
                // The frame at time t is t divided by the delay, rounded down: with 100, time 250
                // shows frame 2.
                pack->setFrameDelay( _delay );

                for( std::uint32_t index = 0; index != _frames; ++index )
                {
                    Model3DFrame & frame = pack->mutableFrame( index );
                    frame.cameraPosition = mt::vec3f( 4.f * float( index ), 0.f, -10.f );
                    frame.cameraDirection = mt::vec3f( 0.f, 0.f, 1.f );
                    frame.cameraUp = mt::vec3f( 0.f, 1.f, 0.f );

                    const float corners[4][2] = {{-4.f, -3.f}, {4.f, -3.f}, {4.f, 3.f}, {-4.f, 3.f}};
                    for( int corner = 0; corner != 4; ++corner )
                    {
                        frame.positions[corner] = mt::vec3f( corners[corner][0], corners[corner][1], 0.f );
                        // Corners 1 and 2 get u 1 and corners 2 and 3 get v 1, giving the UVs
                        // (0,0), (1,0), (1,1) and (0,1) around the quad.
                        frame.uvs[corner] = mt::vec2f( corner == 1 || corner == 2 ? 1.f : 0.f, corner >= 2 ? 1.f : 0.f );
                    }

                    // The triangles 0-1-2 and 0-2-3 together cover the quad.
                    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
                    std::copy( indices, indices + 6, frame.indices );
                }

                // Both the pack and the red image are handed over here and referenced only when a
                // model compiles the resource.
                resource->set( pack, red );

                return pack;
            }

            Model3D * model( const char * _name = "Model" )
            {
                Model3D * model = this->child<Model3D>( "Model3D", _name, [this]( Model3D * _model ) { _model->setResourceModel3D( resource ); } );

                return model;
            }

            TestResourceImage * red = nullptr;
            TestResourceModel3D * resource = nullptr;
        };
    }

    TEST_F( Model3DTest, TheFrameAtATimeIsDrawnThroughItsOwnCamera )
    {
        this->pack( 2 );
        Model3D * model = this->model();
        // The node is compiled and active as soon as it is added.
        ASSERT_TRUE( model->isActivate() );

        ASSERT_NE( nullptr, model->getCamera() );
        // The model draws through its own camera, not the scene's.
        EXPECT_EQ( static_cast<const RenderCameraInterface *>(model->getCamera()), model->getRenderCamera() );

        this->draw();
        // The first frame's camera looks straight at the quad's centre, so the centre and x 38 are
        // red, while x 16 and row 10 fall outside the quad.
        EXPECT_TRUE( nearColour( 0xFF0000, env->pixel( 32, 24 ) ) );
        EXPECT_TRUE( nearColour( 0xFF0000, env->pixel( 38, 24 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 16, 24 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 32, 10 ) ) );

        // The second frame's camera stands 4 to the right: the quad moves left.
        model->setTiming( 150.f );
        // 150 ms at 100 ms a frame is frame 1.
        EXPECT_EQ( 1u, model->getCurrentFrame() );
        this->draw();
        EXPECT_TRUE( nearColour( 0xFF0000, env->pixel( 16, 24 ) ) );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 38, 24 ) ) );
    }

    TEST_F( Model3DTest, TimeSelectsTheFrame )
    {
        this->pack( 4 );
        Model3D * model = this->model();

        struct Case
        {
            float time;
            std::uint32_t frame;
            float timing;
        };

        // 250 is frame 2, 50 ms in. 400 is the full length of four frames and wraps to frame 0 at
        // 0. A negative time stays on frame 0 and keeps −5 as its timing. 399 is frame 3, 99 ms
        // in.
        const Case cases[] = {{250.f, 2, 50.f}, {400.f, 0, 0.f}, {-5.f, 0, -5.f}, {399.f, 3, 99.f}};

        for( const Case & c : cases )
        {
            model->setTiming( c.time );
            EXPECT_EQ( c.frame, model->getCurrentFrame() ) << c.time;
            EXPECT_FLOAT_EQ( c.timing, model->getFrameTiming() ) << c.time;
        }

        // Frame 4 equals the frame count, so it is refused with an error, and the frame set by the
        // last case, 3, stays.
        model->setCurrentFrame( 4 );
        EXPECT_TRUE( env->logger().contains( LM_ERROR, "Model3D.setCurrentFrame: 'Model' _frame(4) >= frameCount(4)" ) );
        EXPECT_EQ( 3u, model->getCurrentFrame() );
    }

    TEST_F( Model3DTest, PlayShowsTheLastFrameReachedAndEndsAfterItsPasses )
    {
        this->pack( 4 );
        Model3D * model = this->model();

        model->setPlayCount( 2 );
        ASSERT_NE( 0u, model->play( 0.f ) );

        model->update( 0.f, 250.f );
        // 250 ms into the first pass is frame 2.
        EXPECT_EQ( 2u, model->getCurrentFrame() );

        // Past the end of the first pass: the frames start again.
        model->update( 0.f, 200.f );
        EXPECT_TRUE( model->isPlay() );
        // 450 ms in all is 50 ms into the second pass of 400: frame 0.
        EXPECT_EQ( 0u, model->getCurrentFrame() );

        model->update( 0.f, 1000.f );
        EXPECT_FALSE( model->isPlay() );
        // 1450 ms runs past the end of both passes (800), so play stops and the last frame, 3,
        // stays shown.
        EXPECT_EQ( 3u, model->getCurrentFrame() );

        // Deactivated it stops; activated again it shows the start frame.
        model->setLoop( true );
        model->play( 0.f );
        // With looping on, play goes on however far time runs.
        model->update( 0.f, 5000.f );
        EXPECT_TRUE( model->isPlay() );
        model->disable();
        EXPECT_FALSE( model->isPlay() );
        ASSERT_TRUE( model->enable() );
        // Disabling stops play, and enabling again goes back to frame 0.
        EXPECT_EQ( 0u, model->getCurrentFrame() );
    }

    TEST_F( Model3DTest, APlayCountOfZeroWrapsAndRepeats )
    {
        this->pack( 4 );
        Model3D * model = this->model();

        const struct
        {
            std::uint32_t count;
            bool playing;
            std::uint32_t iterator;
        } cases[] = {
            // A natural end leaves no plays.
            {1, false, 0},
            // From 0 each pass counts down past zero, five passes here, and the play goes on.
            {0, true, 4294967291u},
        };

        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.count );

            model->setPlayCount( c.count );
            // Each case goes back to the first frame and starts afresh; stop() ends the
            // still-playing case before the next one begins.
            model->setFirstFrame();
            ASSERT_NE( 0u, model->play( 0.f ) );

            // Four frames of 100 ms: one pass an update.
            for( int pass = 0; pass != 5; ++pass )
            {
                model->update( 0.f, 400.f );
            }

            EXPECT_EQ( c.playing, model->isPlay() );
            // For a count of 0, five passes take the unsigned counter from 0 to 2^32 − 5.
            EXPECT_EQ( c.iterator, model->getPlayIterator() );

            model->stop();
        }
    }

    TEST_F( Model3DTest, APackOfNoFramesShowsNone )
    {
        this->pack( 0 );
        Model3D * model = this->model( "Empty" );

        ASSERT_TRUE( model->isActivate() );
        // An empty pack still compiles and activates, but there is no frame to show.
        EXPECT_EQ( nullptr, model->getFrame() );

        model->play( 0.f );
        model->update( 0.f, 500.f );
        // Playing, updating, jumping to the last frame and drawing leave the frame null and the
        // screen black.
        model->setLastFrame();
        this->draw();

        EXPECT_EQ( nullptr, model->getFrame() );
        EXPECT_TRUE( nearColour( 0x000000, env->pixel( 32, 24 ) ) );
    }

    TEST_F( Model3DTest, APackWhoseIndicesReachPastItsVerticesIsRefused )
    {
        Model3DPack * pack = this->pack( 2 );
        // Only frame 1 is torn: index 4 points past its four vertices, numbered 0 to 3. Yet the
        // whole resource fails to compile.
        pack->mutableFrame( 1 ).indices[5] = 4;

        Model3D * model = this->model( "Torn" );

        EXPECT_FALSE( model->isCompile() );
        // The failed compile holds no reference on the resource, and no camera is made.
        EXPECT_EQ( 0u, resource->countReference() );
        EXPECT_EQ( nullptr, model->getCamera() );
        EXPECT_TRUE( env->logger().contains( LM_ERROR, "Model3D::compileResource_ 'Torn' model resource Model" ) );
    }

    TEST_F( Model3DTest, ReleaseDestroysTheCameraAndACompileMakesANewOne )
    {
        this->pack( 2 );
        Model3D * model = this->model();
        ASSERT_NE( nullptr, model->getCamera() );

        // Release destroys the camera, which was the node's only child, and drops the resource
        // reference.
        model->release();
        EXPECT_EQ( nullptr, model->getCamera() );
        EXPECT_EQ( nullptr, model->getRenderCamera() );
        EXPECT_EQ( 0u, model->getChildren().size() );
        EXPECT_EQ( 0u, resource->countReference() );

        // Enabling compiles again and adds a new camera as the one child.
        ASSERT_TRUE( model->enable() );
        EXPECT_NE( nullptr, model->getCamera() );
        EXPECT_EQ( 1u, model->getChildren().size() );
    }
}
