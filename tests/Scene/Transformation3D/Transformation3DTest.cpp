/*
 * Tests Transformation3D: how its local matrix comes from position, origin, coordinate, scale and
 * orientation, how its world matrix is the local matrix times the world matrix of its relation
 * transformation, and how a change reaches the transformations related to it. Subclasses override
 * _invalidateWorldMatrix to count or log each invalidation, which shows which related ones were
 * reached and in what order as they join, leave, and outlive or are outlived by their relation.
 * Further tests check the world matrix bit for bit against the plain product, that a new
 * transformation starts with unit scale and zero orientation whatever its memory held, and how
 * Node colours multiply down a tree.
 */
#include "Support/Scene/TestNode.h"
#include "Scene/Transformation3D/Transformation3D.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"

#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Float pi, used to build quarter and full turns.
        constexpr float s_pi = 3.1415927f;

        // mul_v3_m4 multiplies the point as a row vector, so translation sits in the last row;
        // that is why the tests read getWorldMatrix().v3.x as the x offset.
        mt::vec3f s_apply( const mt::mat4f & _m, const mt::vec3f & _p )
        {
            mt::vec3f out;
            mt::mul_v3_m4( out, _p, _m );
            return out;
        }

        // Checks each axis against the same tolerance, each reported separately.
        void s_expectNear( const mt::vec3f & _expected, const mt::vec3f & _actual, float _tolerance )
        {
            EXPECT_NEAR( _expected.x, _actual.x, _tolerance );
            EXPECT_NEAR( _expected.y, _actual.y, _tolerance );
            EXPECT_NEAR( _expected.z, _actual.z, _tolerance );
        }

        // Counts its world-matrix invalidations.
        class CountingTransformation
            : public Transformation3D
        {
        public:
            int invalidations = 0;

        protected:
            // Only counts; the tests compare counts before and after an action to see whether a
            // change reached this transformation.
            void _invalidateWorldMatrix() override
            {
                ++invalidations;
            }
        };

        TEST( Transformation3DTest, FastSineStaysCloseToTheLibrary )
        {
            EXPECT_NEAR( 0.f, Transformation3D::fastSin( 0.f ), 1e-6f );
            EXPECT_NEAR( 1.f, Transformation3D::fastSin( s_pi / 2.f ), 1e-5f );
            EXPECT_NEAR( 1.f, Transformation3D::fastCos( 0.f ), 1e-5f );

            float worst = 0.f;
            // About 4000 samples over several periods in both directions, so any range reduction
            // inside fastSin and fastCos is exercised away from zero.
            for( float x = -20.f; x <= 20.f; x += 0.01f )
            {
                worst = std::max( worst, std::fabs( Transformation3D::fastSin( x ) - std::sin( x ) ) );
                worst = std::max( worst, std::fabs( Transformation3D::fastCos( x ) - std::cos( x ) ) );
            }

            // The largest error seen for either function must stay under this bound.
            EXPECT_LT( worst, 0.0012f );
        }

        TEST( Transformation3DTest, LocalMatrices )
        {
            struct Case
            {
                const char * name;
                mt::vec3f position, origin, coordinate, scale, orientation;
                mt::vec3f point, expected;
            };

            // Traces: origin 10 and scale 2 take point 10 to (10-10)*2+100 = 100 and point (15, 3)
            // to (5*2+100, 3) = (110, 3); the coordinate (5, 5) is the pivot, so a point there
            // stays put under a quarter turn; three full turns leave only the (1, 2, 3)
            // translation.
            const Case cases[] = {
                {"origin, scale and position", {100.f, 0.f, 0.f}, {10.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {2.f, 1.f, 1.f}, {0.f, 0.f, 0.f}, {10.f, 0.f, 0.f}, {100.f, 0.f, 0.f}},
                {"origin scaled away", {100.f, 0.f, 0.f}, {10.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {2.f, 1.f, 1.f}, {0.f, 0.f, 0.f}, {15.f, 3.f, 0.f}, {110.f, 3.f, 0.f}},
                {"pivot stays under rotation", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {5.f, 5.f, 0.f}, {1.f, 1.f, 1.f}, {s_pi / 2.f, 0.f, 0.f}, {5.f, 5.f, 0.f}, {5.f, 5.f, 0.f}},
                // Row vectors: (1, 0) turns by a quarter to (0, -1) with this convention.
                {"quarter turn", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, {s_pi / 2.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, -1.f, 0.f}},
                {"three axes, identity angles by a full turn", {1.f, 2.f, 3.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, {2.f * s_pi, 2.f * s_pi, 2.f * s_pi}, {1.f, 1.f, 1.f}, {2.f, 3.f, 4.f}},
            };

            for( const Case & test : cases )
            {
                SCOPED_TRACE( test.name );

                Transformation3D transformation;
                transformation.setTransformation( test.position, test.origin, test.coordinate, test.scale, test.orientation );

                s_expectNear( test.expected, s_apply( transformation.getWorldMatrix(), test.point ), 0.01f );
            }
        }

        TEST( Transformation3DTest, IdentityAndRelation )
        {
            Transformation3D parent;
            CountingTransformation child;
            // A fresh transformation answers true here: its local matrix is identity.
            EXPECT_TRUE( child.updateLocalMatrix() );

            parent.setLocalPosition( mt::vec3f( 10.f, 20.f, 0.f ) );
            parent.setAngle( 0.5f );
            child.setRelationTransformation( &parent );
            // Joining a relation invalidates the world matrix exactly once.
            EXPECT_EQ( 1, child.invalidations );
            EXPECT_TRUE( child.isInvalidateWorldMatrix() );

            // An identity child copies its parent's world matrix.
            EXPECT_EQ( parent.getWorldMatrix(), child.getWorldMatrix() );
            // The child's world matrix is not identity even though its local one is, because it
            // comes from the parent.
            EXPECT_FALSE( child.isIdentityWorldMatrix() );

            // Otherwise local times parent.
            child.setLocalPosition( mt::vec3f( 1.f, 0.f, 0.f ) );
            mt::mat4f expected;
            // Local first, then the parent's world matrix: with row vectors that order applies the
            // child's placement before the parent's.
            mt::mul_m4_m4( expected, child.getLocalMatrix(), parent.getWorldMatrix() );
            EXPECT_EQ( expected, child.getWorldMatrix() );

            // A parent change reaches the child.
            int before = child.invalidations;
            parent.translate( mt::vec3f( 1.f, 0.f, 0.f ) );
            // Translating the parent invalidates the child once.
            EXPECT_EQ( before + 1, child.invalidations );
            // Parent at (11, 20) after the translate, turned by 0.5; the child's offset (1, 0)
            // turns to (cos 0.5, -sin 0.5) = (0.8776, -0.4794) under this convention before the
            // parent's position is added.
            s_expectNear( mt::vec3f( 11.f + 0.8776f, 20.f - 0.4794f, 0.f ), s_apply( child.getWorldMatrix(), mt::vec3f( 0.f, 0.f, 0.f ) ), 0.01f );
        }

        TEST( Transformation3DTest, ChangesBelowTheToleranceDoNothing )
        {
            CountingTransformation transformation;
            transformation.setLocalPosition( mt::vec3f( 1.f, 1.f, 1.f ) );
            // Building the world matrix clears the invalid flag, so the check below shows that no
            // later change set it again.
            transformation.getWorldMatrix();
            int before = transformation.invalidations;

            // Differences of 5e-6 in position, 1e-6 in scale and 1e-6 in angle are all taken as no
            // change.
            transformation.setLocalPosition( mt::vec3f( 1.000005f, 0.999995f, 1.f ) );
            transformation.setScale( mt::vec3f( 1.000001f, 1.f, 1.f ) );
            transformation.setAngle( 0.000001f );

            EXPECT_EQ( before, transformation.invalidations );
            EXPECT_FALSE( transformation.isInvalidateWorldMatrix() );

            // A 1e-4 change in position is above the tolerance and invalidates once.
            transformation.setLocalPosition( mt::vec3f( 1.0001f, 1.f, 1.f ) );
            EXPECT_EQ( before + 1, transformation.invalidations );
        }

        TEST( Transformation3DTest, SetWorldPositionUnderARelation )
        {
            Transformation3D parent;
            Transformation3D child;
            child.setRelationTransformation( &parent );
            parent.setLocalPosition( mt::vec3f( 100.f, 50.f, 0.f ) );
            child.setLocalPosition( mt::vec3f( 1.f, 2.f, 0.f ) );

            child.setWorldPosition( mt::vec3f( 10.f, 10.f, 0.f ) );
            // The local position is solved against the parent: (10, 10) - (100, 50) = (-90, -40).
            s_expectNear( mt::vec3f( -90.f, -40.f, 0.f ), child.getLocalPosition(), 1e-4f );
            s_expectNear( mt::vec3f( 10.f, 10.f, 0.f ), s_apply( child.getWorldMatrix(), mt::vec3f( 0.f, 0.f, 0.f ) ), 1e-4f );
        }

        TEST( Transformation3DTest, RelatedListKeepsOrderAndOutlivesTheRelation )
        {
            CountingTransformation first;
            CountingTransformation second;
            {
                Transformation3D parent;
                parent.setLocalPosition( mt::vec3f( 5.f, 0.f, 0.f ) );
                first.setRelationTransformation( &parent );
                second.setRelationTransformation( &parent );
                first.setLocalPosition( mt::vec3f( 1.f, 0.f, 0.f ) );

                // Parent at 5 plus local 1.
                EXPECT_NEAR( 6.f, first.getWorldMatrix().v3.x, 1e-5f );
            }

            // The relation is gone: world is local again.
            EXPECT_EQ( nullptr, first.getRelationTransformation() );
            EXPECT_EQ( nullptr, second.getRelationTransformation() );
            // With no relation left, world equals local.
            EXPECT_EQ( first.getLocalMatrix(), first.getWorldMatrix() );
        }

        TEST( Transformation3DTest, WhenTheRelationGoesTheRelatedBelowAndTheirHooksFollow )
        {
            CountingTransformation child;
            CountingTransformation grandchild;
            grandchild.setRelationTransformation( &child );
            grandchild.setLocalPosition( mt::vec3f( 1.f, 0.f, 0.f ) );
            child.setLocalPosition( mt::vec3f( 2.f, 0.f, 0.f ) );

            int childHooks = 0;
            int grandchildHooks = 0;
            {
                Transformation3D parent;
                parent.setLocalPosition( mt::vec3f( 5.f, 0.f, 0.f ) );
                child.setRelationTransformation( &parent );

                // Grandchild 1 + child 2 + parent 5 = 8; child alone 2 + 5 = 7.
                EXPECT_NEAR( 8.f, grandchild.getWorldMatrix().v3.x, 1e-5f );
                EXPECT_NEAR( 7.f, child.getWorldMatrix().v3.x, 1e-5f );

                childHooks = child.invalidations;
                grandchildHooks = grandchild.invalidations;
            }

            // The parent's offset is gone down the whole chain, and each hook heard it.
            EXPECT_EQ( childHooks + 1, child.invalidations );
            EXPECT_EQ( grandchildHooks + 1, grandchild.invalidations );
            // Without the parent: child 2, grandchild 2 + 1 = 3.
            EXPECT_NEAR( 2.f, child.getWorldMatrix().v3.x, 1e-5f );
            EXPECT_NEAR( 3.f, grandchild.getWorldMatrix().v3.x, 1e-5f );
        }

        // Whether a transformation has related ones follows every join and leave: while one
        // stays, a move reaches it; once the last left, one that joins again hears moves again.
        TEST( Transformation3DTest, MovesReachTheRelatedOnesThroughJoinsAndLeaves )
        {
            Transformation3D parent;
            CountingTransformation first;
            CountingTransformation second;

            first.setRelationTransformation( &parent );
            second.setRelationTransformation( &parent );
            // first leaves while second stays, so the parent still has one related transformation.
            first.setRelationTransformation( nullptr );

            first.getWorldMatrix();
            second.getWorldMatrix();
            int firstBefore = first.invalidations;
            int secondBefore = second.invalidations;

            parent.setLocalPosition( mt::vec3f( 1.f, 0.f, 0.f ) );
            // first left before the move and does not hear it.
            EXPECT_EQ( firstBefore, first.invalidations );
            EXPECT_EQ( secondBefore + 1, second.invalidations );
            EXPECT_EQ( 1.f, second.getWorldMatrix().v3.x );

            second.setRelationTransformation( nullptr );
            parent.setLocalPosition( mt::vec3f( 2.f, 0.f, 0.f ) );
            // Leaving invalidates second once, and the parent's move after that does not reach it:
            // one increment from the earlier move, one from the leave.
            EXPECT_EQ( secondBefore + 2, second.invalidations );
            EXPECT_EQ( 0.f, second.getWorldMatrix().v3.x );

            {
                // Moves under a relation that goes with its scope, then under the first again.
                Transformation3D other;
                // The short-lived relation ends with the scope and frees second, which can then
                // join parent again.
                second.setRelationTransformation( &other );
            }

            second.setRelationTransformation( &parent );
            // second picks up parent's current x of 2 on joining.
            EXPECT_EQ( 2.f, second.getWorldMatrix().v3.x );

            parent.setLocalPosition( mt::vec3f( 3.f, 0.f, 0.f ) );
            // parent still reaches second after it left, joined and left elsewhere, and joined
            // again.
            EXPECT_TRUE( second.isInvalidateWorldMatrix() );
            EXPECT_EQ( 3.f, second.getWorldMatrix().v3.x );
        }

        // Writes its name to a log when it hears a move, and may then run an action.
        class LoggingTransformation
            : public Transformation3D
        {
        public:
            LoggingTransformation( std::string * _log, char _name )
                : log( _log )
                , name( _name )
            {
            }

            std::string * log;
            char name;
            // Runs at most once: _invalidateWorldMatrix takes it out before running it.
            std::function<void()> action;

        protected:
            void _invalidateWorldMatrix() override
            {
                log->push_back( name );

                if( action != nullptr )
                {
                    // The action is moved out and cleared before it runs, so an invalidation of
                    // this same transformation caused by the action cannot run it again; the
                    // explicit null is needed because a moved-from std::function is left in an
                    // unspecified state.
                    std::function<void()> once = std::move( action );
                    action = nullptr;
                    once();
                }
            }
        };

        // A move reaches the related ones in the order they joined, however many left between
        // them; those that leave while a move is under way and were not reached yet miss it, those
        // that join meanwhile hear it, and once the move is over the related list is whole again.
        TEST( Transformation3DTest, AMoveReachesTheRelatedOnesInOrderWhileTheyJoinAndLeave )
        {
            std::string log;
            Transformation3D parent;
            // A deque never moves its elements when more are added, so the addresses each
            // transformation gave to parent stay valid.
            std::deque<LoggingTransformation> related;
            // Ten related transformations, 'a' to 'j', joined in that order.
            for( char name = 'a'; name != 'k'; ++name )
            {
                related.emplace_back( &log, name );
                related.back().setRelationTransformation( &parent );
            }

            // Leaves from the front, the middle and the back.
            for( char name : std::string( "abegj" ) )
            {
                related[name - 'a'].setRelationTransformation( nullptr );
            }

            log.clear();
            parent.setLocalPosition( mt::vec3f( 1.f, 0.f, 0.f ) );
            // Left behind are c, d, f, h and i, reached in join order.
            EXPECT_EQ( "cdfhi", log );

            LoggingTransformation late( &log, 'z' );
            related['c' - 'a'].action = [&]()
            {
                related['h' - 'a'].setRelationTransformation( nullptr );
                related['d' - 'a'].setRelationTransformation( nullptr );
                // While c is being reached, h and d leave and late joins; each leave and the join
                // invalidates that transformation, which logs its name.
                late.setRelationTransformation( &parent );
            };

            log.clear();
            // Trace: c is reached and its action logs h, d, then z; the move goes on past the gone
            // d to f, skips the gone h, reaches i, then the newly joined z.
            parent.setLocalPosition( mt::vec3f( 2.f, 0.f, 0.f ) );
            // Leaving and joining are heard where they happen; h left before the move reached
            // it, z joined before and hears the move too.
            EXPECT_EQ( "chdzfiz", log );

            log.clear();
            parent.setLocalPosition( mt::vec3f( 3.f, 0.f, 0.f ) );
            // c's action was used up, so the third move logs just the four that remain.
            EXPECT_EQ( "cfiz", log );
            EXPECT_EQ( 3.f, late.getWorldMatrix().v3.x );
            // h left before it was reached and keeps its world x of 0.
            EXPECT_EQ( 0.f, related['h' - 'a'].getWorldMatrix().v3.x );

            // Those left go with the parent when it goes first.
            {
                Transformation3D other;
                for( LoggingTransformation & one : related )
                {
                    // All join other, which ends with the scope and clears every relation.
                    one.setRelationTransformation( &other );
                }
            }

            for( LoggingTransformation & one : related )
            {
                EXPECT_EQ( nullptr, one.getRelationTransformation() );
            }
        }

        // The first related ones are kept inside the transformation, the rest in an array of
        // its own: a move reaches them in order at any count, also when one joining during the
        // move makes the array move out, and leaves close the holes at any count.
        TEST( Transformation3DTest, MovesReachTheRelatedOnesAtAnyCountAndWhileTheArrayGrows )
        {
            // Counts 1 to 11, so related lists of many sizes are covered.
            for( std::size_t count = 1; count != 12; ++count )
            {
                std::string log;
                Transformation3D parent;
                std::deque<LoggingTransformation> related;
                std::string names;
                for( std::size_t index = 0; index != count; ++index )
                {
                    related.emplace_back( &log, static_cast<char>('a' + index) );
                    related.back().setRelationTransformation( &parent );
                    names.push_back( related.back().name );
                }

                // The last one brings three more while the move reaches it.
                std::deque<LoggingTransformation> late;
                // The last one joined adds x, y and z while the move is reaching it.
                related.back().action = [&]()
                {
                    for( char name : std::string( "xyz" ) )
                    {
                        late.emplace_back( &log, name );
                        late.back().setRelationTransformation( &parent );
                    }
                };

                // Each late one hears its own join, then the move.
                log.clear();
                parent.setLocalPosition( mt::vec3f( 1.f, 0.f, 0.f ) );
                // Each join logs x, y, z, then the move goes on and reaches them, logging them
                // again.
                EXPECT_EQ( names + "xyzxyz", log ) << count;

                std::string kept;
                for( std::size_t index = 0; index != count; ++index )
                {
                    // Even indices leave and odd ones stay, so holes open along the whole list.
                    if( index % 2 == 0 )
                    {
                        related[index].setRelationTransformation( nullptr );
                    }
                    else
                    {
                        kept.push_back( related[index].name );
                    }
                }

                // y leaves, leaving a hole among the late ones too.
                late[1].setRelationTransformation( nullptr );

                log.clear();
                parent.setLocalPosition( mt::vec3f( 2.f, 0.f, 0.f ) );
                // Only the odd ones and then x and z hear the move.
                EXPECT_EQ( kept + "xz", log ) << count;
                // z follows the parent to 2, while y, which left, stays at 0.
                EXPECT_EQ( 2.f, late[2].getWorldMatrix().v3.x ) << count;
                EXPECT_EQ( 0.f, late[1].getWorldMatrix().v3.x ) << count;
            }
        }

        // A parent's related ones past the first two lie in an array of its own, which goes back
        // when the parent ends or outgrows it and may be handed to the next parent that grows.
        // However often parents grow, empty and end, each one's related ones hear its moves in
        // join order, also when they left (from the front or the back) and came again.
        TEST( Transformation3DTest, RelatedOnesKeepTheirOrderAsArraysAreGivenBackAndTakenAgain )
        {
            struct Case
            {
                std::size_t count;
                bool backFirst;
            };

            // Counts from 3 to 17, with leaves from the front and from the back.
            const Case cases[] = {{3, false}, {3, true}, {8, false}, {9, true}, {17, false}, {17, true}};

            for( const Case & c : cases )
            {
                SCOPED_TRACE( testing::Message() << c.count << (c.backFirst == true ? " back first" : " front first") );

                std::string log;
                std::string names;
                std::deque<LoggingTransformation> related;
                for( std::size_t index = 0; index != c.count; ++index )
                {
                    related.emplace_back( &log, static_cast<char>('a' + index) );
                    names.push_back( related.back().name );
                }

                // Parents that end with their related ones, giving their arrays back.
                for( int round = 0; round != 3; ++round )
                {
                    Transformation3D ended;
                    for( LoggingTransformation & one : related )
                    {
                        one.setRelationTransformation( &ended );
                    }
                }

                Transformation3D parent;
                for( int round = 0; round != 2; ++round )
                {
                    for( LoggingTransformation & one : related )
                    {
                        one.setRelationTransformation( &parent );
                    }

                    log.clear();
                    // Moves to 1 in the first round and to 2 in the second, so the check shows the
                    // move of this round.
                    parent.setLocalPosition( mt::vec3f( float( round + 1 ), 0.f, 0.f ) );
                    EXPECT_EQ( names, log ) << round;
                    EXPECT_EQ( float( round + 1 ), related.back().getWorldMatrix().v3.x ) << round;

                    // All leave: the parent holds none, and a move reaches nobody.
                    for( std::size_t index = 0; index != c.count; ++index )
                    {
                        // backFirst reverses the leave order: for count 3 that is indices 2, 1, 0.
                        related[c.backFirst == true ? c.count - 1 - index : index].setRelationTransformation( nullptr );
                    }

                    log.clear();
                    parent.setLocalPosition( mt::vec3f( 10.f, 0.f, 0.f ) );
                    // With all gone, the move reaches nobody.
                    EXPECT_EQ( "", log ) << round;
                    // The front one left and keeps x 0 after the move to 10.
                    EXPECT_EQ( 0.f, related.front().getWorldMatrix().v3.x ) << round;
                }

                // Joined a third time, they go with the parent.
                {
                    Transformation3D last;
                    for( LoggingTransformation & one : related )
                    {
                        one.setRelationTransformation( &last );
                    }

                    log.clear();
                    last.setLocalPosition( mt::vec3f( 4.f, 0.f, 0.f ) );
                    // After two rounds of emptying, the join order still holds.
                    EXPECT_EQ( names, log );
                }

                for( LoggingTransformation & one : related )
                {
                    EXPECT_EQ( nullptr, one.getRelationTransformation() );
                }
            }
        }

        // More parents grow past their first two related ones than arrays are kept for: all of
        // them end and are made again, and each one's related ones follow it alone.
        TEST( Transformation3DTest, ManyParentsEndAndAreMadeAgainWithTheirRelatedOnes )
        {
            // Three related transformations for each of 5000 parents, 15000 in all.
            constexpr std::size_t s_parents = 5000;
            constexpr std::size_t s_related = 3;

            std::deque<CountingTransformation> children( s_parents * s_related );

            for( int round = 0; round != 2; ++round )
            {
                // The parents are made anew each round and all end with the round, still holding
                // their related ones.
                std::deque<Transformation3D> parents( s_parents );

                for( std::size_t index = 0; index != children.size(); ++index )
                {
                    // index / 3 picks the parent: children 0 to 2 go to parent 0, children 3 to 5
                    // to parent 1, and so on.
                    children[index].setRelationTransformation( &parents[index / s_related] );
                }

                std::vector<int> heard;
                for( const CountingTransformation & child : children )
                {
                    heard.push_back( child.invalidations );
                }

                // Round 0 moves parent 2500; round 1 moves the last, 4999.
                const std::size_t moved = round == 0 ? s_parents / 2 : s_parents - 1;
                parents[moved].setLocalPosition( mt::vec3f( 5.f, 0.f, 0.f ) );

                for( std::size_t index = 0; index != children.size(); ++index )
                {
                    const bool below = index / s_related == moved;

                    // ASSERT stops at the first child with a wrong relation, so one mistake does
                    // not flood the output.
                    ASSERT_EQ( &parents[index / s_related], children[index].getRelationTransformation() ) << index;
                    EXPECT_EQ( heard[index] + (below == true ? 1 : 0), children[index].invalidations ) << index;
                    // Only the moved parent's three children are at x 5; all others stay at 0.
                    EXPECT_EQ( below == true ? 5.f : 0.f, children[index].getWorldMatrix().v3.x ) << index;
                }

                // Half the parents let one go before they end: an array that then holds a hole.
                for( std::size_t index = 0; index < s_parents; index += 2 )
                {
                    // Every even parent loses its middle child, index * 3 + 1; those children join
                    // again at the start of the next round.
                    children[index * s_related + 1].setRelationTransformation( nullptr );
                }
            }

            for( const CountingTransformation & child : children )
            {
                EXPECT_EQ( nullptr, child.getRelationTransformation() );
            }
        }

        // A parent whose world matrix is given as it stands.
        class FixedWorldTransformation
            : public Transformation3D
        {
        public:
            explicit FixedWorldTransformation( const mt::mat4f & _world )
                : m_fixed( _world )
            {
            }

            // Assigns the matrix and flags in a const method, so these members are mutable; the
            // world matrix is marked as not identity so children use the full product.
            void updateWorldMatrix() const override
            {
                m_invalidateWorldMatrix = false;
                m_worldMatrix = m_fixed;
                m_identityWorldMatrix = false;
            }

        private:
            mt::mat4f m_fixed;
        };

        std::array<std::uint32_t, 16> s_bits( const mt::mat4f & _m )
        {
            std::array<std::uint32_t, 16> bits;
            // Copies the 16 floats' raw bits, so EXPECT_EQ tells -0.f from 0.f, which a float
            // compare would treat as equal.
            std::memcpy( bits.data(), _m.buff(), sizeof( bits ) );
            return bits;
        }

        struct LocalCase
        {
            const char * name;
            mt::vec3f position, coordinate, scale, orientation;
        };

        // Each case gives a non-identity local matrix: translations with negative zeros and huge
        // values, a scale, a mirror, and turns.
        const LocalCase s_localCases[] = {
            {"translation", {3.f, -4.f, 0.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
            {"translation with a negative zero", {-0.f, 5.f, 0.f}, {-0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
            {"large translation", {1.0e30f, -2.0e30f, 7.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
            {"scale", {3.f, 4.f, 0.f}, {0.f, 0.f, 0.f}, {2.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
            {"mirror", {3.f, 4.f, 0.f}, {0.f, 0.f, 0.f}, {-1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
            {"rotation", {3.f, 4.f, 0.f}, {1.f, 1.f, 0.f}, {1.f, 1.f, 1.f}, {0.5f, 0.f, 0.f}},
            {"three axes", {3.f, 4.f, 5.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, {0.5f, 0.25f, -0.75f}},
        };

        // The child's world matrix against the full product of its local matrix and its
        // parent's world matrix, bit for bit.
        void s_expectFullProduct( const Transformation3D & _parent, Transformation3D & _child, const LocalCase & _local )
        {
            SCOPED_TRACE( _local.name );

            // The origin is always zero here; the other parts come from the case.
            _child.setTransformation( _local.position, mt::vec3f( 0.f, 0.f, 0.f ), _local.coordinate, _local.scale, _local.orientation );
            // A local matrix that came out identity would take another path, so the test stops
            // there.
            ASSERT_FALSE( _child.updateLocalMatrix() );

            mt::mat4f expected;
            // The expectation is the plain product in local-then-parent order.
            mt::mul_m4_m4( expected, _child.getLocalMatrix(), _parent.getWorldMatrix() );

            EXPECT_EQ( s_bits( expected ), s_bits( _child.getWorldMatrix() ) );
        }

        // However the world matrix is made (a local matrix that only translates takes a shorter
        // way), it holds the floats of the full product, signs of zeros included.
        TEST( Transformation3DTest, WorldMatrixIsTheFullProductBitForBit )
        {
            // Near the top of the float range, so products of these values can overflow to
            // infinity; the bits must match even then.
            const float big = 3.0e38f;
            const float infinity = std::numeric_limits<float>::infinity();

            struct Fixed
            {
                const char * name;
                mt::mat4f world;
            };

            // Parents whose world matrix is given as it stands.
            const Fixed fixedParents[] = {
                {"translation", {{1.f, 0.f, 0.f, 0.f}, {0.f, 1.f, 0.f, 0.f}, {0.f, 0.f, 1.f, 0.f}, {5.f, 7.f, 0.f, 1.f}}},
                {"negative zeros", {{1.f, -0.f, -0.f, 0.f}, {-0.f, 1.f, -0.f, 0.f}, {-0.f, -0.f, 1.f, 0.f}, {10.f, -20.f, 3.f, 1.f}}},
                {"mirrored and turned", {{-0.8f, 0.6f, 0.f, 0.f}, {0.6f, 0.8f, -0.f, 0.f}, {0.f, 0.f, -1.f, 0.f}, {-3.f, 0.5f, 0.f, 1.f}}},
                {"large values", {{big, -0.f, 0.f, 0.f}, {0.f, big, 0.f, 0.f}, {0.f, 0.f, 1.f, 0.f}, {big, -big, 0.f, 1.f}}},
            };

            for( const Fixed & parentCase : fixedParents )
            {
                SCOPED_TRACE( parentCase.name );

                FixedWorldTransformation parent( parentCase.world );
                for( const LocalCase & local : s_localCases )
                {
                    Transformation3D child;
                    child.setRelationTransformation( &parent );
                    s_expectFullProduct( parent, child, local );
                }
            }

            // Parents whose world matrix is made from their own placement.
            const LocalCase placedParents[] = {
                {"moved", {5.f, 7.f, 0.f}, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
                {"flattened to a negative zero", {5.f, 7.f, 0.f}, {0.f, 0.f, 0.f}, {1.f, -0.f, 1.f}, {0.f, 0.f, 0.f}},
                {"infinitely wide", {5.f, 7.f, 0.f}, {0.f, 0.f, 0.f}, {infinity, 1.f, 1.f}, {0.f, 0.f, 0.f}},
                {"large", {big, -big, 0.f}, {0.f, 0.f, 0.f}, {1.0e30f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
                {"turned", {5.f, 7.f, 0.f}, {1.f, 2.f, 0.f}, {1.f, 1.f, 1.f}, {2.5f, 0.f, 0.f}},
            };

            for( const LocalCase & parentCase : placedParents )
            {
                SCOPED_TRACE( parentCase.name );

                Transformation3D parent;
                parent.setTransformation( parentCase.position, mt::vec3f( 0.f, 0.f, 0.f ), parentCase.coordinate, parentCase.scale, parentCase.orientation );

                // Both before and after the parent's world matrix is made with related ones.
                Transformation3D first;
                first.setRelationTransformation( &parent );
                for( const LocalCase & local : s_localCases )
                {
                    Transformation3D child;
                    child.setRelationTransformation( &parent );
                    s_expectFullProduct( parent, child, local );
                    s_expectFullProduct( parent, first, local );
                }
            }
        }

        TEST( Transformation3DTest, LookAtAlongTheZAxisKeepsTheEye )
        {
            Transformation3D transformation;
            transformation.lookAt( mt::vec3f( 1.f, 2.f, 3.f ), mt::vec3f( 1.f, 2.f, 10.f ), mt::vec3f( 0.f, 1.f, 0.f ) );

            // The eye becomes the local position.
            s_expectNear( mt::vec3f( 1.f, 2.f, 3.f ), transformation.getLocalPosition(), 1e-6f );

            const mt::vec3f & orientation = transformation.getOrientation();
            // Looking straight down the z axis must still give a finite orientation.
            EXPECT_TRUE( std::isfinite( orientation.x ) && std::isfinite( orientation.y ) && std::isfinite( orientation.z ) );
        }

        std::array<std::uint32_t, 3> s_bits( const mt::vec3f & _v )
        {
            std::array<std::uint32_t, 3> bits;
            // Same raw-bit comparison for a vector's three floats, 12 bytes.
            std::memcpy( bits.data(), &_v, sizeof( bits ) );
            return bits;
        }

        // What a transformation answers, also for the matrices it makes, bit for bit. The
        // placement's getters come last: whatever they do, the others are asked first.
        void s_expectSameAnswers( const Transformation3D & _expected, Transformation3D & _actual )
        {
            EXPECT_EQ( s_bits( _expected.getLocalMatrix() ), s_bits( _actual.getLocalMatrix() ) );
            EXPECT_EQ( _expected.isIdentityLocalMatrix(), _actual.isIdentityLocalMatrix() );
            EXPECT_EQ( s_bits( _expected.getWorldMatrix() ), s_bits( _actual.getWorldMatrix() ) );
            EXPECT_EQ( _expected.isIdentityWorldMatrix(), _actual.isIdentityWorldMatrix() );

            std::array<mt::vec3f, 5> expected;
            std::array<mt::vec3f, 5> actual;
            // Each of the five vectors is compared by its bits, with its index in the message.
            _expected.getTransformation( expected[0], expected[1], expected[2], expected[3], expected[4] );
            _actual.getTransformation( actual[0], actual[1], actual[2], actual[3], actual[4] );

            for( std::size_t index = 0; index != expected.size(); ++index )
            {
                EXPECT_EQ( s_bits( expected[index] ), s_bits( actual[index] ) ) << "part " << index;
            }

            EXPECT_EQ( s_bits( _expected.getScale() ), s_bits( _actual.getScale() ) );
            EXPECT_EQ( s_bits( _expected.getOrientation() ), s_bits( _actual.getOrientation() ) );
            EXPECT_EQ( _expected.getOrientationX(), _actual.getOrientationX() );
            EXPECT_EQ( _expected.getOrientationY(), _actual.getOrientationY() );
            EXPECT_EQ( _expected.getOrientationZ(), _actual.getOrientationZ() );
            EXPECT_EQ( _expected.getAngle(), _actual.getAngle() );
        }

        // A transformation made over memory that held other floats (all NaN) answers, after each
        // change, as one whose unit scale and orientation were set outright.
        TEST( Transformation3DTest, ANewTransformationIsUnitWhateverItsMemoryHeld )
        {
            const mt::vec3f zero( 0.f, 0.f, 0.f );
            const mt::vec3f one( 1.f, 1.f, 1.f );

            struct Step
            {
                const char * name;
                std::function<void( Transformation3D & )> apply;
            };

            const Step steps[] = {
                {"nothing", []( Transformation3D & ) {}},
                {"a position", []( Transformation3D & _t ) { _t.setLocalPosition( mt::vec3f( 3.f, -4.f, 0.f ) ); }},
                {"an origin", []( Transformation3D & _t ) { _t.setOrigin( mt::vec3f( 1.f, 2.f, 0.f ) ); }},
                {"a scale", []( Transformation3D & _t ) { _t.setScale( mt::vec3f( 2.f, -1.f, 1.f ) ); }},
                {"the unit scale", []( Transformation3D & _t ) { _t.setScale( mt::vec3f( 1.f, 1.f, 1.f ) ); }},
                {"an angle", []( Transformation3D & _t ) { _t.setAngle( 0.5f ); }},
                {"a turn about y", []( Transformation3D & _t ) { _t.setOrientationY( 0.25f ); }},
                {"a turn about z", []( Transformation3D & _t ) { _t.setOrientationZ( -0.75f ); }},
                {"an orientation", []( Transformation3D & _t ) { _t.setOrientation( mt::vec3f( 0.5f, 0.25f, -0.75f ) ); }},
                {"a look", []( Transformation3D & _t ) { _t.lookAt( mt::vec3f( 1.f, 2.f, 3.f ), mt::vec3f( 4.f, 6.f, 8.f ), mt::vec3f( 0.f, 1.f, 0.f ) ); }},
                {"a reset", []( Transformation3D & _t ) { _t.resetTransformation(); }},
                {"a scale, then a reset", []( Transformation3D & _t ) { _t.setScale( mt::vec3f( 2.f, 2.f, 2.f ) ); _t.resetTransformation(); }},
                {"a whole placement", []( Transformation3D & _t ) { _t.setTransformation( mt::vec3f( 1.f, 2.f, 0.f ), mt::vec3f( 0.f, 0.f, 0.f ), mt::vec3f( 3.f, 0.f, 0.f ), mt::vec3f( 0.5f, 2.f, 1.f ), mt::vec3f( 1.f, 0.f, 0.f ) ); }},
                {"a world position", []( Transformation3D & _t ) { _t.setWorldPosition( mt::vec3f( 7.f, 8.f, 0.f ) ); }},
            };

            for( const Step & step : steps )
            {
                SCOPED_TRACE( step.name );

                // Raw storage aligned for Transformation3D; every byte set to 0xff makes each
                // float in it a NaN.
                alignas( Transformation3D ) unsigned char storage[sizeof( Transformation3D )];
                std::memset( storage, 0xff, sizeof( storage ) );

                // Placement new over the NaN-filled bytes; every value the transformation answers
                // must come from its constructor or a setter.
                Transformation3D * made = ::new( static_cast<void *>(storage) ) Transformation3D();

                Transformation3D expected;
                // Unit scale and zero orientation are set explicitly on the expected
                // transformation.
                expected.setTransformation( zero, zero, zero, one, zero );

                step.apply( expected );
                // The same step on both, so their answers are compared after identical changes.
                step.apply( *made );

                s_expectSameAnswers( expected, *made );

                // Placement new needs an explicit destructor call; the storage itself is on the
                // stack.
                made->~Transformation3D();
            }
        }

        // The scale and orientation are read by reference: one read before a change sees it.
        TEST( Transformation3DTest, AReadScaleAndOrientationFollowLaterChanges )
        {
            Transformation3D transformation;
            const mt::vec3f & scale = transformation.getScale();
            const mt::vec3f & orientation = transformation.getOrientation();

            transformation.setScale( mt::vec3f( 2.f, 3.f, 1.f ) );
            transformation.setOrientationZ( 0.5f );
            // The same address before and after the changes: getScale returns a reference to the
            // stored value.
            EXPECT_EQ( &scale, &transformation.getScale() );
            EXPECT_EQ( mt::vec3f( 2.f, 3.f, 1.f ), scale );
            EXPECT_EQ( mt::vec3f( 0.f, 0.f, 0.5f ), orientation );

            transformation.resetTransformation();
            // resetTransformation writes through to the same references: scale back to 1,
            // orientation back to 0.
            EXPECT_EQ( mt::vec3f( 1.f, 1.f, 1.f ), scale );
            EXPECT_EQ( mt::vec3f( 0.f, 0.f, 0.f ), orientation );
        }

        // Pools hand out the last block returned: a node made where another was scaled and
        // turned answers as a new one.
        TEST( Transformation3DTest, ANodeMadeWhereAnotherWasTurnedStartsUnit )
        {
            // A pool of Node; the test relies on it giving back the block freed last, which the
            // assert below checks.
            FactoryPtr factory = new FactorableUnique<FactoryPool<Node, 4>>();

            Node * first = static_cast<Node *>(factory->createObject());
            // Non-unit scale and orientation, plus a built world matrix, so the freed block holds
            // non-default state.
            first->setTransformation( mt::vec3f( 1.f, 2.f, 0.f ), mt::vec3f( 0.f, 0.f, 0.f ), mt::vec3f( 0.f, 0.f, 0.f ), mt::vec3f( 2.f, 3.f, 4.f ), mt::vec3f( 0.5f, 0.25f, 0.125f ) );
            first->getWorldMatrix();
            const void * place = first;
            first->destroy();

            Node * second = static_cast<Node *>(factory->createObject());
            ASSERT_EQ( place, static_cast<const void *>(second) );

            Transformation3D expected;
            // A default-constructed transformation gives the expected answers.
            s_expectSameAnswers( expected, *second );
            EXPECT_TRUE( second->isIdentityWorldMatrix() );

            second->destroy();
        }

        class NodeColourTest
            : public testing::Test
        {
        protected:
            void SetUp() override
            {
                testNodeService();
            }
        };

        TEST_F( NodeColourTest, WorldColourMultipliesDownTheTree )
        {
            TestNode * root = TestNode::make( "root" );
            TestNode * child = TestNode::make( "child" );
            root->addChildren( child );

            // By the getters checked below, ColourValue's arguments go to A, R, G, B in that
            // order.
            root->setLocalColor( ColourValue( 0.5f, 1.f, 0.5f, 1.f ) );
            // A root answers its local colour.
            EXPECT_EQ( root->getLocalColor().getAsARGB(), root->getWorldColor().getAsARGB() );

            child->setLocalColor( ColourValue( 0.5f, 0.5f, 1.f, 1.f ) );
            const ColourValue & world = child->getWorldColor();
            // A: 0.5 * 0.5 = 0.25; R: 1 * 0.5 = 0.5; G: 0.5 * 1 = 0.5.
            EXPECT_FLOAT_EQ( 0.25f, world.getA() );
            EXPECT_FLOAT_EQ( 0.5f, world.getR() );
            EXPECT_FLOAT_EQ( 0.5f, world.getG() );

            // The parent's change reaches the child's cache.
            root->setLocalAlpha( 1.f );
            // With the root's alpha at 1 the child's A is its own 0.5.
            EXPECT_FLOAT_EQ( 0.5f, child->getWorldColor().getA() );

            child->setPersonalColor( ColourValue( 0.5f, 1.f, 1.f, 0.5f ) );
            ColourValue total;
            // The total multiplies the world colour by the personal colour: A 0.5 * 0.5 = 0.25, B
            // 1 * 0.5 = 0.5.
            child->calcTotalColor( total );
            EXPECT_FLOAT_EQ( 0.25f, total.getA() );
            EXPECT_FLOAT_EQ( 0.5f, total.getB() );

            root->destroy();
        }

        TEST_F( NodeColourTest, SolidAndPackedComparisons )
        {
            TestNode * node = TestNode::make( "n" );
            // A new node is solid.
            EXPECT_TRUE( node->isSolidColor() );

            node->setLocalAlpha( 0.999f );
            EXPECT_FALSE( node->isSolidColor() );
            node->setLocalAlpha( 1.f );
            node->setPersonalAlpha( 0.5f );
            // A personal alpha below 1 also makes the node not solid, even with local alpha at 1.
            EXPECT_FALSE( node->isSolidColor() );

            // Equal at 8-bit precision: nothing is invalidated.
            TestNode * child = TestNode::make( "c" );
            node->addChildren( child );
            node->setLocalColor( ColourValue( 1.f, 0.5f, 0.5f, 0.5f ) );
            // Reading the world colour clears the child's invalid flag, so the checks below show
            // whether a change set it again.
            child->getWorldColor();
            EXPECT_FALSE( child->isInvalidateColor() );
            // 0.5001 packs to the same 8-bit value as 0.5, so the child is not invalidated; 0.6
            // packs differently and is.
            node->setLocalColor( ColourValue( 1.f, 0.5001f, 0.5f, 0.5f ) );
            EXPECT_FALSE( child->isInvalidateColor() );
            node->setLocalColor( ColourValue( 1.f, 0.6f, 0.5f, 0.5f ) );
            EXPECT_TRUE( child->isInvalidateColor() );

            node->destroy();
        }
    }
}
