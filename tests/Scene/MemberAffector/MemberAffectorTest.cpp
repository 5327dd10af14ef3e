/*
 * Checks member affectors: each one calls a single setter of a node on every updateAffectors tick,
 * with values from an interpolator or accumulator that starts at the setter's current value. When
 * an affector ends or is stopped, its callback writes "name.end:id:flag" to a shared journal,
 * which s_take() drains. s_make takes affectors of each type from a pool of 4, sets up their
 * callback and type, and binds them to a node and setter. The fixture counts live callbacks in
 * SetUp and TearDown expects the same count, so every affector must end or be stopped by then. A
 * duration of 1 spans 1000 units of timing; for example, 400 moves a linear move 40% of the way.
 */
#include "Scene/MemberAffector/MemberAffectorInterpolateLinear.h"
#include "Scene/MemberAffector/MemberAffectorInterpolateQuadratic.h"
#include "Scene/MemberAffector/MemberAffectorInterpolateQuadraticBezier.h"
#include "Scene/MemberAffector/MemberAffectorInterpolateCubicBezier.h"
#include "Scene/MemberAffector/MemberAffectorAccumulateLinear.h"
#include "Support/Scene/TestAffectorCallback.h"
#include "Support/Scene/TestNode.h"

#include "Support/TestServices.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"

#include <gtest/gtest.h>

namespace Tavik
{
    namespace
    {
        typedef std::vector<std::string> Lines;

        // Pointer-to-member types matching the setters that the affectors are bound to.
        typedef void (Transformation3D::*Vec3Setter)(const mt::vec3f &);
        typedef void (Transformation3D::*FloatSetter)(float);
        typedef void (Colorable::*ColourSetter)(const ColourValue &);

        typedef MemberAffectorInterpolateLinear<Node, Vec3Setter, mt::vec3f> MoveTo;
        typedef MemberAffectorInterpolateQuadratic<Node, Vec3Setter, mt::vec3f> AccMoveTo;
        typedef MemberAffectorInterpolateQuadraticBezier<Node, Vec3Setter, mt::vec3f> Bezier2To;
        typedef MemberAffectorInterpolateCubicBezier<Node, Vec3Setter, mt::vec3f> Bezier3To;
        typedef MemberAffectorAccumulateLinear<Node, Vec3Setter, mt::vec3f> VelocityTo;
        typedef MemberAffectorInterpolateLinear<Node, FloatSetter, float> AngleTo;
        typedef MemberAffectorInterpolateQuadratic<Node, FloatSetter, float> AccAngleTo;
        typedef MemberAffectorInterpolateLinear<Node, ColourSetter, ColourValue> ColorTo;

        // Each kind from its own pool of 4, as the script side keeps them.
        template<class A>
        A * s_make( Node * _node, typename A::method_type _method, EAffectorType _type, const char * _name )
        {
            // A function-local static exists once per affector type A, so one pool serves every
            // test that makes that type.
            static FactoryPtr s_factory = new FactorableUnique<FactoryPool<A, 4>>();

            // The pool returns a generic object, which is cast back to the affector type it was
            // built for.
            A * affector = static_cast<A *>(s_factory->createObject());
            affector->initialize( TestServices::get().provider(), TestAffectorCallback::make( _name ), _type );
            affector->setAffectorMember( _node, _method );

            return affector;
        }

        Lines s_take()
        {
            Lines lines;
            // Swapping drains the journal, so each check sees only the callbacks since the last
            // one.
            lines.swap( TestAffectorCallback::journal() );
            return lines;
        }

        void s_expectPosition( const Node * _node, float _x, float _y, float _z )
        {
            EXPECT_FLOAT_EQ( _x, _node->getLocalPosition().x );
            EXPECT_FLOAT_EQ( _y, _node->getLocalPosition().y );
            EXPECT_FLOAT_EQ( _z, _node->getLocalPosition().z );
        }

        class MemberAffectorTest
            : public testing::Test
        {
        protected:
            void SetUp() override
            {
                testNodeService();
                TestAffectorCallback::journal().clear();
                // Remembered so that TearDown can check every callback made during the test has
                // been released.
                m_callbacks = TestAffectorCallback::factory()->countObject();

                m_node = TestNode::make( "n" );
            }

            void TearDown() override
            {
                m_node->destroy();

                EXPECT_EQ( 0, TestNode::alive() );
                EXPECT_EQ( m_callbacks, TestAffectorCallback::factory()->countObject() );
            }

            void update( float _timing )
            {
                // Passes 0 as the first argument and the step as the second; every timing in these
                // tests goes through here.
                m_node->updateAffectors( 0.f, _timing );
            }

        protected:
            TestNode * m_node = nullptr;
            std::uint32_t m_callbacks = 0;
        };

        TEST_F( MemberAffectorTest, AMoveSetsEveryStepAndEndsExactlyAtItsTarget )
        {
            m_node->setLocalPosition( mt::vec3f( 10.f, 0.f, 0.f ) );

            MoveTo * move = s_make<MoveTo>( m_node, &Transformation3D::setLocalPosition, AFFECTOR_POSITION, "move" );
            move->getInterpolator().start( m_node->getLocalPosition(), mt::vec3f( 110.f, -50.f, 0.f ), 1.f );
            EXPECT_EQ( 1u, m_node->addAffector( move ) );

            struct Step
            {
                float timing;
                float x;
                float y;
            };

            // 400 is 0.4 of the way from (10,0) to (110,-50), giving (50,-20). 800 gives (90,-40),
            // and 999 gives (109.9,-49.95), still short of the end, so no callback yet.
            const Step steps[] = {{400.f, 50.f, -20.f}, {400.f, 90.f, -40.f}, {199.f, 109.9f, -49.95f}};

            for( const Step & step : steps )
            {
                this->update( step.timing );
                s_expectPosition( m_node, step.x, step.y, 0.f );
            }

            EXPECT_TRUE( s_take().empty() );

            // The total passes 1000, so the position is set exactly to the target, the callback
            // reports id 1 as finished, and the affector is removed.
            this->update( 400.f );
            s_expectPosition( m_node, 110.f, -50.f, 0.f );
            EXPECT_EQ( (Lines{"move.end:1:true"}), s_take() );
            EXPECT_EQ( 0u, m_node->getAffectorCount() );
        }

        TEST_F( MemberAffectorTest, EveryKindDrivesItsSetterFromTheCurrentValue )
        {
            m_node->setLocalPosition( mt::vec3f( 0.f, 0.f, 5.f ) );
            m_node->setOrientationX( 1.f );
            m_node->setLocalColor( ColourValue( 1.f, 1.f, 0.f, 0.f ) );

            // Each started from the value its setter drives, half of its second run at once.
            AngleTo * angle = s_make<AngleTo>( m_node, &Transformation3D::setOrientationX, AFFECTOR_ANGLE, "angle" );
            // From 1 to 3, so half the time gives 2.
            angle->getInterpolator().start( m_node->getOrientationX(), 3.f, 1.f );
            m_node->addAffector( angle );

            ColorTo * alpha = s_make<ColorTo>( m_node, &Colorable::setLocalColor, AFFECTOR_COLOR, "alpha" );
            ColourValue target = m_node->getLocalColor();
            target.setA( 0.f );
            alpha->getInterpolator().start( m_node->getLocalColor(), target, 1.f );
            m_node->addAffector( alpha );

            Bezier2To * curve = s_make<Bezier2To>( m_node, &Transformation3D::setLocalPosition, AFFECTOR_POSITION, "curve" );
            // The target is the second point and (8,0,5) shapes the curve. At half time 0.25×start
            // + 0.5×(8,0,5) + 0.25×(0,2,5) gives (4,0.5,5).
            curve->getInterpolator().start( m_node->getLocalPosition(), mt::vec3f( 0.f, 2.f, 5.f ), mt::vec3f( 8.f, 0.f, 5.f ), 1.f );
            m_node->addAffector( curve );

            this->update( 500.f );
            EXPECT_FLOAT_EQ( 2.f, m_node->getOrientationX() );
            EXPECT_FLOAT_EQ( 0.5f, m_node->getLocalColor().getA() );
            EXPECT_FLOAT_EQ( 1.f, m_node->getLocalColor().getR() );
            s_expectPosition( m_node, 4.f, 0.5f, 5.f );

            // Passes the 1000 mark for all three, so each ends at its target, and callbacks arrive
            // in the order the affectors were added, with ids 1 to 3.
            this->update( 501.f );
            EXPECT_FLOAT_EQ( 3.f, m_node->getOrientationX() );
            // The packed colour checks that alpha reached 0 while red is unchanged.
            EXPECT_EQ( 0x00FF0000u, m_node->getLocalColor().getAsARGB() );
            s_expectPosition( m_node, 0.f, 2.f, 5.f );
            EXPECT_EQ( (Lines{"angle.end:1:true", "alpha.end:2:true", "curve.end:3:true"}), s_take() );

            // Accelerated turn from a stored speed, and a cubic curve, side by side.
            m_node->setAngularSpeed( 0.002f );
            AccAngleTo * spin = s_make<AccAngleTo>( m_node, &Transformation3D::setOrientationX, AFFECTOR_ANGLE, "spin" );
            spin->getInterpolator().start( m_node->getOrientationX(), 5.f, 1.f, m_node->getAngularSpeed() );
            m_node->addAffector( spin );

            Bezier3To * wave = s_make<Bezier3To>( m_node, &Transformation3D::setLocalPosition, AFFECTOR_POSITION, "wave" );
            wave->getInterpolator().start( m_node->getLocalPosition(), mt::vec3f( 0.f, 0.f, 5.f ), mt::vec3f( 0.f, 1.f, 5.f ), mt::vec3f( 0.f, 1.f, 5.f ), 1.f );
            m_node->addAffector( wave );

            this->update( 500.f );
            // 3 + 0.002 x 500 + 0 (already at the mean speed).
            EXPECT_FLOAT_EQ( 4.f, m_node->getOrientationX() );
            // From y 2 over controls at 1 to 0: 0.125 x 2 + 0.375 + 0.375.
            s_expectPosition( m_node, 0.f, 1.f, 5.f );

            // 1100 in total passes the 1000 mark, so both end, with ids 4 and 5 continuing the
            // node's count.
            this->update( 600.f );
            EXPECT_FLOAT_EQ( 5.f, m_node->getOrientationX() );
            EXPECT_EQ( (Lines{"spin.end:4:true", "wave.end:5:true"}), s_take() );
        }

        TEST_F( MemberAffectorTest, AnAcceleratedMoveFromRest )
        {
            AccMoveTo * move = s_make<AccMoveTo>( m_node, &Transformation3D::setLocalPosition, AFFECTOR_POSITION, "acc" );
            // Starts from the node's current linear speed; the test name says the node is at rest.
            move->getInterpolator().start( m_node->getLocalPosition(), mt::vec3f( 100.f, 0.f, 0.f ), 1.f, m_node->getLinearSpeed() );
            m_node->addAffector( move );

            this->update( 500.f );
            // Accelerating from rest, half the time covers a quarter of the distance: 100 × 0.5² =
            // 25.
            s_expectPosition( m_node, 25.f, 0.f, 0.f );

            // Ends the unfinished move before TearDown, which expects every callback to have been
            // released.
            m_node->stopAllAffectors();
        }

        TEST_F( MemberAffectorTest, AMoveToWhereTheNodeIsSetsItOnceAndCompletes )
        {
            m_node->setLocalPosition( mt::vec3f( 3.f, 4.f, 0.f ) );

            MoveTo * move = s_make<MoveTo>( m_node, &Transformation3D::setLocalPosition, AFFECTOR_POSITION, "still" );
            // start returns false when start and target are equal, but the affector is still added
            // and runs.
            EXPECT_FALSE( move->getInterpolator().start( m_node->getLocalPosition(), mt::vec3f( 3.f, 4.f, 0.f ), 2.f ) );
            EXPECT_EQ( 1u, m_node->addAffector( move ) );

            // The first tick sets the unchanged position and completes with a true flag.
            this->update( 16.f );
            s_expectPosition( m_node, 3.f, 4.f, 0.f );
            EXPECT_EQ( (Lines{"still.end:1:true"}), s_take() );
            EXPECT_EQ( 0u, m_node->getAffectorCount() );
        }

        TEST_F( MemberAffectorTest, StoppingLeavesTheTargetWhereTheLastUpdatePutIt )
        {
            MoveTo * move = s_make<MoveTo>( m_node, &Transformation3D::setLocalPosition, AFFECTOR_POSITION, "move" );
            move->getInterpolator().start( m_node->getLocalPosition(), mt::vec3f( 100.f, 0.f, 0.f ), 1.f );
            m_node->addAffector( move );

            VelocityTo * drift = s_make<VelocityTo>( m_node, &Transformation3D::setScale, AFFECTOR_SCALE, "drift" );
            // Grows the scale along x by 0.01 per unit of timing: 500 gives 6 and a further 1000
            // gives 16.
            drift->getAccumulator().start( m_node->getScale(), mt::vec3f( 1.f, 0.f, 0.f ), 0.01f );
            m_node->addAffector( drift );

            this->update( 250.f );
            this->update( 250.f );
            s_expectPosition( m_node, 50.f, 0.f, 0.f );
            EXPECT_FLOAT_EQ( 6.f, m_node->getScale().x );

            // A new move of one type stops only the running ones of that type.
            m_node->stopAffectors( AFFECTOR_POSITION );
            // A stopped affector reports false and keeps the position from the last update.
            EXPECT_EQ( (Lines{"move.end:1:false"}), s_take() );
            s_expectPosition( m_node, 50.f, 0.f, 0.f );

            // The accumulator never ends by itself.
            this->update( 1000.f );
            EXPECT_FLOAT_EQ( 16.f, m_node->getScale().x );
            EXPECT_TRUE( s_take().empty() );

            // Stops drift by the id addAffector gave it; the scale stays where the last update put
            // it.
            m_node->stopAffector( 2 );
            EXPECT_EQ( (Lines{"drift.end:2:false"}), s_take() );
            EXPECT_FLOAT_EQ( 16.f, m_node->getScale().x );
            EXPECT_EQ( 0u, m_node->getAffectorCount() );
        }
    }
}
