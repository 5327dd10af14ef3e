/*
 * Drives the way affector through the scripted createPathFinderWayAffertor call on a node named
 * walker. Each test advances it by calling the node's update with a timing, then checks the node's
 * position and the callback calls kept in the script's calls. The fixture creates and enables the
 * node in SetUp; TearDown deletes the script name before destroying the node. In these tests the
 * distance moved equals speed times timing: at speed 1, a timing of 5 moves 5 units.
 */
#include "Support/Modules/ScriptTest.h"

#include "Scene/Node/Node.h"

namespace Tavik
{
    namespace
    {
        using namespace ModulesTest;

        class PathFinderWayAffectorTest
            : public ScriptTest
        {
        protected:
            void SetUp() override
            {
                ScriptTest::SetUp();

                // The name "walker" is how the scripts below reach this node.
                node = createNode( "Node", "walker" );
                ASSERT_NE( nullptr, node );
                ASSERT_TRUE( node->enable() );
            }

            void TearDown() override
            {
                // Drops the script's reference before the node is destroyed, then clears the
                // pointer.
                run( "del walker\n" );

                node->destroy();
                node = nullptr;

                ScriptTest::TearDown();
            }

            void step( float _timing )
            {
                // The timing is the second argument.
                node->update( 0.f, _timing );
            }

            // The calls as "x0,y0>x1,y1 SPE" with the flags that are set.
            std::string journal()
            {
                // Fields 2 to 5 of each call are the start and end points and fields 6 onward are
                // three flags, written as S, P and E when set; a call with no flag set prints with
                // a trailing space.
                return text( "['%g,%g>%g,%g %s' % (c[2], c[3], c[4], c[5], ''.join(f for f, on in zip('SPE', c[6:]) if on)) for c in calls]" );
            }

        protected:
            Node * node = nullptr;
        };

        TEST_F( PathFinderWayAffectorTest, WalksPassingSeveralPointsInOneFrame )
        {
            run( "walk = createPathFinderWayAffertor(walker, [vec2f(0, 0), vec2f(10, 0), vec2f(10, 10), vec2f(20, 10)], 1.0, record)\n" );

            // The first affector of the test gets id 1, and calls[0] carries that id and the node
            // itself.
            EXPECT_EQ( 1, integer( "walk" ) );
            EXPECT_TRUE( check( "calls[0][0] == 1 and calls[0][1] is walker" ) );
            // Creating the walk reports its first segment with the S flag at once, before any
            // update.
            EXPECT_EQ( "['0,0>10,0 S']", journal() );

            this->step( 5.f );
            EXPECT_EQ( 5.f, node->getLocalPosition().x );

            // 25: passes (10, 0) and (10, 10), stops halfway to (20, 10): one report.
            this->step( 20.f );
            EXPECT_EQ( 15.f, node->getLocalPosition().x );
            EXPECT_EQ( 10.f, node->getLocalPosition().y );
            // The report names the segment now being walked, starting from the last point passed.
            EXPECT_EQ( "['0,0>10,0 S', '10,10>20,10 ']", journal() );

            // Arrives exactly: no progress report, the end report.
            this->step( 5.f );
            EXPECT_EQ( "['0,0>10,0 S', '10,10>20,10 ', '20,10>20,10 E']", journal() );
            // The finished affector is gone from the node.
            EXPECT_EQ( 0u, node->getAffectorCount() );
        }

        TEST_F( PathFinderWayAffectorTest, LandingOnAPointCountsAsPassingIt )
        {
            node->setLocalPosition( mt::vec3f( 3.f, 4.f, 7.f ) );

            // Speed 2 over timing 5 covers 10 units, exactly the distance from (3, 4) to (3, 14).
            run( "createPathFinderWayAffertor(walker, [vec2f(50, 50), vec2f(3, 14), vec2f(13, 14)], 2.0, record)\n" );

            // Point 0 is never approached: the node goes straight from where it is.
            EXPECT_EQ( "['3,4>3,14 S']", journal() );

            this->step( 5.f );
            EXPECT_EQ( 14.f, node->getLocalPosition().y );
            EXPECT_EQ( 7.f, node->getLocalPosition().z );
            // z stays 7, since only x and y follow the way; landing on (3, 14) already reports the
            // next segment.
            EXPECT_EQ( "['3,4>3,14 S', '3,14>13,14 ']", journal() );
        }

        TEST_F( PathFinderWayAffectorTest, TwoPointsEndOnArrivalAndSpeedZeroStandsStill )
        {
            run( "first = createPathFinderWayAffertor(walker, [vec2f(0, 0), vec2f(4, 0)], 1.0, record)\n" );

            this->step( 10.f );
            // A timing of 10 covers the 4-unit way; the end report's start and end are both the
            // last point.
            EXPECT_EQ( "['0,0>4,0 S', '4,0>4,0 E']", journal() );

            // Clears the journal; the second walk starts from where the first stopped, (4, 0), not
            // from its first point.
            run( "del calls[:]\nstill = createPathFinderWayAffertor(walker, [vec2f(0, 0), vec2f(10, 0)], 0.0, record)\n" );

            for( int frame = 0; frame != 10; ++frame )
            {
                this->step( 16.f );
            }

            EXPECT_EQ( 4.f, node->getLocalPosition().x );
            // Ids keep counting: the second affector gets 2.
            EXPECT_EQ( 2, integer( "still" ) );

            run( "walker.stopAffector(still)\n" );
            // Stopping reports with P, and the current position serves as both start and end.
            EXPECT_EQ( "['4,0>10,0 S', '4,0>4,0 P']", journal() );
        }

        TEST_F( PathFinderWayAffectorTest, DeactivationStopsTheWalk )
        {
            run( "createPathFinderWayAffertor(walker, [vec2f(0, 0), vec2f(10, 0)], 1.0, record)\n" );

            // Disabling the node ends the walk with the same kind of P report.
            node->disable();

            EXPECT_EQ( "['0,0>10,0 S', '0,0>0,0 P']", journal() );
        }

        TEST_F( PathFinderWayAffectorTest, BadArgumentsAreScriptErrorsOrRefusals )
        {
            // A None node, a tuple or None for the way, and a non-vector element each raise a
            // script error.
            EXPECT_NE( std::string::npos, QuilletTest::errorOf( "createPathFinderWayAffertor(None, [vec2f(0, 0), vec2f(1, 1)], 1.0, record)" ).find( "createPathFinderWayAffertor node is None" ) );
            EXPECT_NE( std::string::npos, QuilletTest::errorOf( "createPathFinderWayAffertor(walker, (vec2f(0, 0), vec2f(1, 1)), 1.0, record)" ).find( "is not a list" ) );
            EXPECT_NE( std::string::npos, QuilletTest::errorOf( "createPathFinderWayAffertor(walker, None, 1.0, record)" ).find( "is not a list" ) );
            EXPECT_NE( std::string::npos, QuilletTest::errorOf( "createPathFinderWayAffertor(walker, [vec2f(0, 0), 'far'], 1.0, record)" ).find( "extract" ) );

            // A callback of 5, a single point or no points are refused with 0 rather than an
            // error, and leave no affector and no call.
            EXPECT_EQ( 0, integer( "createPathFinderWayAffertor(walker, [vec2f(0, 0), vec2f(1, 1)], 1.0, 5)" ) );
            EXPECT_EQ( 0, integer( "createPathFinderWayAffertor(walker, [vec2f(0, 0)], 1.0, record)" ) );
            EXPECT_EQ( 0, integer( "createPathFinderWayAffertor(walker, [], 1.0, record)" ) );

            EXPECT_EQ( 0u, node->getAffectorCount() );
            EXPECT_TRUE( check( "calls == []" ) );
        }

        TEST_F( PathFinderWayAffectorTest, WayListChangedAfterwardsDoesNotReachTheWalk )
        {
            // Clearing the list after creation leaves the walk's points unchanged.
            run( "way = [vec2f(0, 0), vec2f(10, 0), vec2f(10, 10)]\n"
                "createPathFinderWayAffertor(walker, way, 1.0, record)\n"
                "del way[:]\n" );

            this->step( 30.f );

            // A timing of 30 covers both 10-unit legs, ending at (10, 10).
            EXPECT_EQ( 10.f, node->getLocalPosition().x );
            EXPECT_EQ( 10.f, node->getLocalPosition().y );
            EXPECT_EQ( 0u, node->getAffectorCount() );
        }

        TEST_F( PathFinderWayAffectorTest, CallbackErrorsArePrintedAndTheWalkGoesOn )
        {
            run( "def broken(*args):\n    raise ValueError('broken')\n"
                "createPathFinderWayAffertor(walker, [vec2f(0, 0), vec2f(10, 0)], 1.0, broken)\n" );

            this->step( 20.f );

            EXPECT_EQ( 10.f, node->getLocalPosition().x );
            // The raised error goes to stderr while the node still reaches x 10.
            EXPECT_NE( std::string::npos, QuilletTest::takeStderr().find( "ValueError: broken" ) );
        }
    }
}
