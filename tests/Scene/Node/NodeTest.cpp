/*
 * Drives a node tree through its life cycle with TestNode, whose hooks append "name.hook" lines to
 * a shared journal. The tests cover activation order, enable and disable, adding, moving and
 * removing children, destroying nodes in the middle of walks, release, freeze, render visibility,
 * viewport and camera inheritance, colours, and the memory lines a node leaves unwritten when
 * made. The fixture resets the node service, journal and logger before each test. Roots registered
 * through root() are destroyed after it, deferred nodes are then freed, and no TestNode may be
 * left alive. take() reads and empties the journal, so each expectation sees only what happened
 * since the previous take.
 */
#include "Support/Scene/TestNode.h"

#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Journal lines or child names, compared as whole ordered lists.
        typedef std::vector<std::string> Lines;

        class NodeTest
            : public testing::Test
        {
        protected:
            // The journal and logger are shared by every test, so leftovers from an earlier test
            // would otherwise show up in this one's takes.
            void SetUp() override
            {
                testNodeService();
                TestNode::journal().clear();
                TestServices::get().logger().clear();
            }

            void TearDown() override
            {
                // Only registered roots are destroyed here, and their children go with them. A
                // node belongs in m_roots only when nothing else destroys it: a root, or a child
                // the test has detached.
                for( Node * node : m_roots )
                {
                    node->destroy();
                }

                // Nodes destroyed in the middle of a walk are parked as homeless. Clearing them
                // frees them, so the count below can reach zero.
                testNodeService()->clearHomeless();

                // Any node a test made but neither placed under a registered root nor registered
                // itself is still alive and fails here.
                EXPECT_EQ( 0, TestNode::alive() );
            }

            // A node destroyed with the test.
            TestNode * root( const char * _name )
            {
                // The node is registered before it is returned, so TearDown still destroys it when
                // a later ASSERT ends the test body early.
                TestNode * node = TestNode::make( _name );
                m_roots.push_back( node );
                return node;
            }

            static Lines children( Node * _node )
            {
                Lines names;
                // Names come in the children list's own order, which front adds and after adds
                // change.
                _node->foreachChildren( [&names]( Node * _child )
                {
                    names.push_back( _child->getName().c_str() );
                } );
                return names;
            }

            // The journal since the last take; matrix invalidations only when asked for.
            static Lines take( bool _matrices = false )
            {
                Lines lines;
                for( const std::string & line : TestNode::journal() )
                {
                    // Every add and every position change journals matrix invalidations, so they
                    // are dropped unless a test asks for them. After re-adding a child, take()
                    // yields only "p.addChildren", while take( true ) also yields
                    // "a.invalidateWorldMatrix".
                    if( _matrices == false && line.find( ".invalidateWorldMatrix" ) != std::string::npos )
                    {
                        continue;
                    }

                    lines.push_back( line );
                }

                // Because each take empties the journal, takes cover back-to-back stretches and no
                // line is returned twice.
                TestNode::journal().clear();
                return lines;
            }

        protected:
            std::vector<Node *> m_roots;
        };

        TEST_F( NodeTest, ActivationAndDeactivationReachChildrenBetweenTheHooks )
        {
            TestNode * parent = this->root( "p" );
            parent->addChildren( TestNode::make( "a" ) );
            parent->addChildren( TestNode::make( "b" ) );
            // Throws away the add lines, so the next take holds only the activation.
            take();

            EXPECT_TRUE( parent->activate() );
            // Each node's activate hook runs before its children's hooks, and its afterActivate
            // runs only after every child has finished both of its own.
            EXPECT_EQ( (Lines{"p.activate", "a.activate", "a.afterActivate", "b.activate", "b.afterActivate", "p.afterActivate"}), take() );
            EXPECT_TRUE( parent->isRenderable() );

            // Deactivation mirrors activation in the same nesting order. Afterwards the node is
            // inactive and not renderable but still compiled.
            parent->deactivate();
            EXPECT_EQ( (Lines{"p.deactivate", "a.deactivate", "a.afterDeactivate", "b.deactivate", "b.afterDeactivate", "p.afterDeactivate"}), take() );
            EXPECT_FALSE( parent->isActivate() );
            EXPECT_FALSE( parent->isRenderable() );
            EXPECT_TRUE( parent->isCompile() );
        }

        TEST_F( NodeTest, DeactivationDuringActivation )
        {
            // From a child's hook: the parent is still activating, which is logged.
            TestNode * parent = this->root( "p" );
            TestNode * child = TestNode::make( "c" );
            parent->addChildren( child );
            // The child's hook deactivates the parent while the parent sits between its own
            // activate and afterActivate.
            child->onActivate = [parent]( TestNode * ) { parent->deactivate(); };

            // activate returns false because the parent ended up inactive, and the deactivation
            // from inside the activate state is logged as an error.
            EXPECT_FALSE( parent->activate() );
            EXPECT_FALSE( parent->isActivate() );
            EXPECT_FALSE( parent->isAfterActive() );
            EXPECT_FALSE( parent->isRenderable() );
            EXPECT_TRUE( TestServices::get().logger().contains( "Node::deactivate p invalid deactivate in 'activate state'" ) );
            // Deactivated, the parent does not hear of an after-activation.
            Lines journal = take();
            // The parent's afterActivate hook never runs, since it was deactivated before its
            // children had finished.
            EXPECT_EQ( journal.end(), std::find( journal.begin(), journal.end(), "p.afterActivate" ) );

            // From its own after-activation hook: nothing logged.
            TestServices::get().logger().clear();
            TestNode * other = this->root( "q" );
            // Deactivating from its own afterActivate hook is allowed: activate still returns
            // false, but no error is logged.
            other->onAfterActivate = []( TestNode * _node ) { _node->deactivate(); };
            EXPECT_FALSE( other->activate() );
            EXPECT_FALSE( other->isActivate() );
            // The logger was cleared above, so an empty take means this activation logged nothing.
            EXPECT_TRUE( TestServices::get().logger().take().empty() );
        }

        TEST_F( NodeTest, FailedActivateLeavesTheNodeCompiledAndTheChildrenAlone )
        {
            TestNode * parent = this->root( "p" );
            TestNode * child = TestNode::make( "c" );
            parent->addChildren( child );
            bool allow = false;
            // activateResult decides the node's own activation result. allow is captured by
            // reference, so the second attempt below can succeed.
            parent->activateResult = [&allow]() { return allow; };

            // A failed activation leaves the node compiled but neither active nor renderable, and
            // its children are never activated.
            EXPECT_FALSE( parent->activate() );
            EXPECT_TRUE( parent->isCompile() );
            EXPECT_FALSE( parent->isActivate() );
            EXPECT_FALSE( parent->isRenderable() );
            EXPECT_FALSE( child->isActivate() );

            // Once the result allows it, the same node activates and takes its child with it.
            allow = true;
            EXPECT_TRUE( parent->activate() );
            EXPECT_TRUE( child->isActivate() );
        }

        TEST_F( NodeTest, EnableAndDisableFollowTheParent )
        {
            TestNode * parent = this->root( "p" );
            TestNode * waiting = TestNode::make( "w" );
            parent->addChildren( waiting );

            // Under an inactive parent enable only sets the flag.
            waiting->disable();
            EXPECT_TRUE( waiting->enable() );
            EXPECT_TRUE( waiting->isEnable() );
            EXPECT_FALSE( waiting->isActivate() );

            // Enabling the root activates it and, with it, the child that was waiting.
            EXPECT_TRUE( parent->enable() );
            EXPECT_TRUE( waiting->isActivate() );

            // A disabled node added to an active parent stays inactive, and the add succeeds.
            TestNode * disabled = TestNode::make( "d" );
            disabled->disable();
            // addChildren reports success even though the disabled child is left inactive.
            EXPECT_TRUE( parent->addChildren( disabled ) );
            EXPECT_FALSE( disabled->isActivate() );

            // Disable deactivates, and the parent's next activation passes the node by.
            waiting->disable();
            EXPECT_FALSE( waiting->isActivate() );
            parent->deactivate();
            // The parent's deactivate and reactivate pass over both disabled children.
            parent->activate();
            EXPECT_FALSE( waiting->isActivate() );
            EXPECT_FALSE( disabled->isActivate() );
        }

        TEST_F( NodeTest, MovingChildren )
        {
            TestNode * first = this->root( "first" );
            TestNode * second = this->root( "second" );
            TestNode * idle = this->root( "idle" );
            first->activate();
            second->activate();

            TestNode * child = TestNode::make( "c" );
            first->addChildren( child );
            EXPECT_TRUE( child->isActivate() );
            // changes records every (old, new) parent pair handed to the parent-change hook. It is
            // cleared so only the move below shows.
            child->changes.clear();
            take();

            // Between two active parents: stays active, not activated again.
            EXPECT_TRUE( second->addChildren( child ) );
            EXPECT_TRUE( child->isActivate() );
            EXPECT_EQ( second, child->getParent() );
            EXPECT_TRUE( first->emptyChild() );
            EXPECT_EQ( (std::vector<std::pair<Node *, Node *>>{{first, nullptr}, {nullptr, second}}), child->changes );
            EXPECT_EQ( (Lines{"second.addChildren"}), take() );

            // Under an inactive parent: deactivated.
            EXPECT_TRUE( idle->addChildren( child ) );
            // The child joins an inactive parent, so it is deactivated. It stays under idle, which
            // TearDown destroys.
            EXPECT_FALSE( child->isActivate() );
        }

        // A node's box lies at its world translation, and follows a move of a parent made after
        // the box was asked for.
        TEST_F( NodeTest, BoundingBoxFollowsAMoveOfTheParent )
        {
            TestNode * parent = this->root( "parent" );
            TestNode * child = TestNode::make( "c" );
            parent->addChildren( child );
            // With the parent at the origin, the child's box shrinks to its world point at x 5.
            child->setLocalPosition( mt::vec3f( 5.f, 0.f, 0.f ) );

            EXPECT_EQ( 5.f, child->getBoundingBox().minimum.x );
            EXPECT_FALSE( child->isInvalidateBoundingBox() );

            // Moving the parent marks the child's box invalid but does not recompute it.
            parent->setLocalPosition( mt::vec3f( 100.f, 200.f, 0.f ) );
            EXPECT_TRUE( child->isInvalidateBoundingBox() );

            // Reading the box recomputes it: 100 + 5 = 105 on x and 0 + 200 = 200 on y, as a point
            // box, and the invalid flag is cleared.
            const mt::box2f & box = child->getBoundingBox();
            EXPECT_EQ( 105.f, box.minimum.x );
            EXPECT_EQ( 200.f, box.minimum.y );
            EXPECT_EQ( 105.f, box.maximum.x );
            EXPECT_EQ( 200.f, box.maximum.y );
            EXPECT_FALSE( child->isInvalidateBoundingBox() );
        }

        // A child added to a parent reads its world matrix through the parent from the moment
        // it is placed, its own activation included, whatever it was before; those related to
        // it follow, and the hook on its world matrix comes last.
        TEST_F( NodeTest, AnAddedChildFollowsItsParentFromItsActivationOn )
        {
            // The state the child is in before it is added. Each state runs on freshly made nodes.
            enum class Before
            {
                Fresh,
                ReadAlone,
                ReadUnderAnother,
                WithAChild
            };

            for( Before before : {Before::Fresh, Before::ReadAlone, Before::ReadUnderAnother, Before::WithAChild} )
            {
                SCOPED_TRACE( static_cast<int>(before) );

                TestNode * parent = this->root( "p" );
                parent->setLocalPosition( mt::vec3f( 100.f, 0.f, 0.f ) );
                // The parent is active at x 100, so the add below also activates the child.
                ASSERT_TRUE( parent->activate() );

                TestNode * other = this->root( "o" );
                // other is never activated, so adding the child to it does not activate the child.
                other->setLocalPosition( mt::vec3f( 50.f, 0.f, 0.f ) );

                TestNode * child = TestNode::make( "c" );
                child->setLocalPosition( mt::vec3f( 5.f, 0.f, 0.f ) );

                TestNode * grandchild = nullptr;

                switch( before )
                {
                case Before::Fresh:
                    break;
                case Before::ReadAlone:
                    // Reads the child's world position, 5, while it has no parent.
                    EXPECT_EQ( 5.f, child->getWorldPosition().x );
                    break;
                case Before::ReadUnderAnother:
                    other->addChildren( child );
                    // Under other the child reads 50 + 5 = 55. The later add must replace that
                    // relation.
                    EXPECT_EQ( 55.f, child->getWorldPosition().x );
                    break;
                case Before::WithAChild:
                    grandchild = TestNode::make( "g" );
                    child->addChildren( grandchild );
                    // The grandchild reads 5 + 0 through the child while the child still has no
                    // parent.
                    EXPECT_EQ( 5.f, grandchild->getWorldPosition().x );
                    break;
                }

                float seen = 0.f;
                // Records the world x the child sees inside its own activate hook.
                child->onActivate = [&seen]( TestNode * _node )
                {
                    seen = _node->getWorldPosition().x;
                };
                // Empties the journal, so the last line checked below comes from the add alone.
                take( true );

                ASSERT_TRUE( parent->addChildren( child ) );

                EXPECT_TRUE( child->isActivate() );
                // Inside its activation the child already reads 100 + 5 = 105, whatever it read
                // before.
                EXPECT_EQ( 105.f, seen );
                EXPECT_EQ( 105.f, child->getWorldPosition().x );

                if( grandchild != nullptr )
                {
                    // The grandchild follows too and reads 105 + 0.
                    EXPECT_EQ( 105.f, grandchild->getWorldPosition().x );
                }

                Lines journal = take( true );
                ASSERT_FALSE( journal.empty() );
                // The child's own invalidation must be the final journal line, so any later
                // activation line or related node's invalidation fails the check.
                EXPECT_EQ( "c.invalidateWorldMatrix", journal.back() );
            }
        }

        TEST_F( NodeTest, AddPositions )
        {
            TestNode * parent = this->root( "p" );
            TestNode * a = TestNode::make( "a" );
            TestNode * b = TestNode::make( "b" );
            TestNode * c = TestNode::make( "c" );
            parent->addChildren( a );
            parent->addChildren( b );
            // addChildrenFront puts c ahead of the two earlier children.
            parent->addChildrenFront( c );
            EXPECT_EQ( (Lines{"c", "a", "b"}), children( parent ) );

            // In front of the sibling.
            EXPECT_TRUE( parent->addChildrenAfter( b, a ) );
            // b moves from after a to just ahead of it.
            EXPECT_EQ( (Lines{"c", "b", "a"}), children( parent ) );

            // Its own sibling: nothing moves.
            take();
            // Placing b next to itself succeeds and journals nothing, not even an invalidation.
            EXPECT_TRUE( parent->addChildrenAfter( b, b ) );
            EXPECT_EQ( (Lines{"c", "b", "a"}), children( parent ) );
            EXPECT_TRUE( take( true ).empty() );

            // Appending the last child keeps the order but tells the parent again.
            EXPECT_TRUE( parent->addChildren( a ) );
            EXPECT_EQ( (Lines{"c", "b", "a"}), children( parent ) );
            // Re-adding the last child runs the add hook and invalidates its matrix, even though
            // the order stays the same.
            EXPECT_EQ( (Lines{"p.addChildren", "a.invalidateWorldMatrix"}), take( true ) );

            // A sibling that is not a child: refused without a line.
            TestNode * stranger = this->root( "s" );
            TestNode * orphan = this->root( "o" );
            // The call fails because stranger is not a child of parent, and orphan stays
            // unparented. Unlike the null and cycle refusals in RefusedAdds, nothing is logged.
            EXPECT_FALSE( parent->addChildrenAfter( orphan, stranger ) );
            EXPECT_FALSE( orphan->hasParent() );
            EXPECT_TRUE( TestServices::get().logger().take().empty() );
        }

        TEST_F( NodeTest, RefusedAdds )
        {
            TestNode * parent = this->root( "p" );
            TestNode * child = TestNode::make( "c" );
            TestNode * grandchild = TestNode::make( "g" );
            parent->addChildren( child );
            child->addChildren( grandchild );

            // Each case pairs a refused add with the error line it has to log.
            struct Case
            {
                std::function<bool()> add;
                const char * line;
            };

            const Case cases[] = {
                {[&]() { return parent->addChildren( nullptr ); }, "Node::addChildren 'p' invalid add NULL node"},
                {[&]() { return parent->addChildrenFront( nullptr ); }, "Node::addChildrenFront 'p' invalid add NULL node"},
                {[&]() { return parent->addChildrenAfter( nullptr, child ); }, "Node::addChildrenAfter 'p' invalid add NULL node (node)"},
                {[&]() { return parent->addChildrenAfter( child, nullptr ); }, "Node::addChildrenAfter 'p' invalid add NULL node (after)"},
                // A node under itself or under its own descendant would make a cycle.
                {[&]() { return parent->addChildren( parent ); }, "Node::addChildren 'p' invalid add 'p'"},
                {[&]() { return grandchild->addChildren( grandchild ); }, "Node::addChildren 'g' invalid add 'g'"},
                {[&]() { return grandchild->addChildren( parent ); }, "Node::addChildren 'g' invalid add 'p'"},
                {[&]() { return grandchild->addChildrenFront( child ); }, "Node::addChildrenFront 'g' invalid add 'c'"},
            };

            // Each add must fail and log its own line. Clearing the logger stops one case's line
            // from satisfying the next.
            for( const Case & test : cases )
            {
                SCOPED_TRACE( test.line );
                EXPECT_FALSE( test.add() );
                EXPECT_TRUE( TestServices::get().logger().contains( test.line ) );
                TestServices::get().logger().clear();
            }

            // After every refusal the tree is exactly as built: parent gained no parent, and no
            // child was lost or moved.
            EXPECT_EQ( nullptr, parent->getParent() );
            EXPECT_EQ( (Lines{"c"}), children( parent ) );
            EXPECT_EQ( (Lines{"g"}), children( child ) );
        }

        TEST_F( NodeTest, Removing )
        {
            TestNode * parent = this->root( "p" );
            TestNode * other = this->root( "o" );
            parent->activate();
            other->activate();
            TestNode * mine = TestNode::make( "m" );
            TestNode * theirs = TestNode::make( "t" );
            parent->addChildren( mine );
            other->addChildren( theirs );

            // Someone else's child is deactivated, with its subtree and the hooks that tells,
            // then refused: it stays inactive where it is, under a parent still active.
            theirs->addChildren( TestNode::make( "u" ) );
            theirs->changes.clear();
            take();
            // The refusal still deactivates the other parent's child and its subtree in the usual
            // nesting order. It leaves the child where it was and records no parent change.
            EXPECT_FALSE( parent->removeChildren( theirs ) );
            EXPECT_EQ( (Lines{"t.deactivate", "u.deactivate", "u.afterDeactivate", "t.afterDeactivate"}), take() );
            EXPECT_FALSE( theirs->isActivate() );
            EXPECT_EQ( other, theirs->getParent() );
            EXPECT_TRUE( other->isActivate() );
            EXPECT_TRUE( theirs->changes.empty() );
            // A null child is refused as well.
            EXPECT_FALSE( parent->removeChildren( nullptr ) );

            mine->changes.clear();
            // Removing one of its own children deactivates it, detaches it, clears its relation to
            // the old parent and records a single change to no parent.
            EXPECT_TRUE( parent->removeChildren( mine ) );
            EXPECT_FALSE( mine->isActivate() );
            EXPECT_FALSE( mine->hasParent() );
            EXPECT_EQ( nullptr, mine->getRelationTransformation() );
            EXPECT_EQ( (std::vector<std::pair<Node *, Node *>>{{parent, nullptr}}), mine->changes );
            // A detached node is no longer destroyed with any root, so it is registered for
            // TearDown.
            m_roots.push_back( mine );

            EXPECT_TRUE( theirs->removeFromParent() );
            // removeFromParent returns true again when there is no parent left to leave.
            EXPECT_TRUE( theirs->removeFromParent() );
            m_roots.push_back( theirs );
        }

        TEST_F( NodeTest, RemoveAllChildLeavesEveryChildWhole )
        {
            TestNode * parent = this->root( "p" );
            TestNode * a = TestNode::make( "a" );
            TestNode * b = TestNode::make( "b" );
            parent->addChildren( a );
            parent->addChildren( b );
            parent->activate();

            // Every child comes away deactivated, unparented and without a relation. Each one is
            // registered, since the parent no longer destroys it.
            parent->removeAllChild();
            EXPECT_TRUE( parent->emptyChild() );
            for( TestNode * child : {a, b} )
            {
                EXPECT_FALSE( child->isActivate() );
                EXPECT_FALSE( child->hasParent() );
                EXPECT_EQ( nullptr, child->getRelationTransformation() );
                m_roots.push_back( child );
            }
        }

        TEST_F( NodeTest, DestroyWhileUpdating )
        {
            TestNode * parent = this->root( "p" );
            TestNode * a = TestNode::make( "a" );
            TestNode * b = TestNode::make( "b" );
            TestNode * c = TestNode::make( "c" );
            parent->addChildren( a );
            parent->addChildren( b );
            parent->addChildren( c );
            parent->activate();
            take();

            // a destroys itself (deferred) and its next sibling b (at once).
            a->onUpdate = [b]( TestNode * _self )
            {
                // The node being updated does not end at once. It is deactivated and released now
                // and parked as homeless.
                _self->destroy();
                // The next sibling, not yet reached by the walk, is destroyed straight away.
                b->destroy();
            };

            int before = TestNode::alive();
            parent->update( 0.f, 16.f );

            // The walk passes over b, which is already gone, and reaches c. Both a and b journal
            // deactivate, afterDeactivate and release, in that order.
            EXPECT_EQ( (Lines{"p.update", "a.update", "a.deactivate", "a.afterDeactivate", "a.release", "b.deactivate", "b.afterDeactivate", "b.release", "c.update"}), take() );
            // Only b is freed during the update. a stays alive as a homeless node, inactive and
            // uncompiled, and is off the parent's list.
            EXPECT_EQ( before - 1, TestNode::alive() );
            EXPECT_TRUE( testNodeService()->isHomeless( a ) );
            EXPECT_FALSE( a->isActivate() );
            EXPECT_FALSE( a->isCompile() );
            EXPECT_EQ( (Lines{"c"}), children( parent ) );

            // Clearing the homeless nodes frees a as well.
            testNodeService()->clearHomeless();
            EXPECT_EQ( before - 2, TestNode::alive() );
            // isHomeless accepts null and reports false.
            EXPECT_FALSE( testNodeService()->isHomeless( nullptr ) );
        }

        TEST_F( NodeTest, DestroyingATreeReleasesEachCompiledNodeOnce )
        {
            // p - a - b - c, with d beside a.
            TestNode * parent = TestNode::make( "p" );
            TestNode * a = TestNode::make( "a" );
            TestNode * b = TestNode::make( "b" );
            TestNode * c = TestNode::make( "c" );
            TestNode * d = TestNode::make( "d" );
            parent->addChildren( a );
            parent->addChildren( d );
            a->addChildren( b );
            b->addChildren( c );
            // Activation compiles all five nodes, so each of them has a release to journal.
            parent->activate();
            take();

            int before = TestNode::alive();
            parent->destroy();

            Lines journal = take();
            // Each node is released exactly once, however deep it lies.
            for( const char * release : {"p.release", "a.release", "b.release", "c.release", "d.release"} )
            {
                EXPECT_EQ( 1, std::count( journal.begin(), journal.end(), release ) ) << release;
            }
            EXPECT_EQ( before - 5, TestNode::alive() );

            // Nodes compiled again below a released one are released when it goes.
            TestNode * top = TestNode::make( "top" );
            TestNode * middle = TestNode::make( "middle" );
            TestNode * low = TestNode::make( "low" );
            top->addChildren( middle );
            middle->addChildren( low );
            // top's release uncompiles its whole subtree, and compiling middle and low again
            // leaves compiled nodes below an uncompiled top.
            top->activate();
            top->release();
            middle->compile();
            low->compile();
            take();

            // top is not released a second time, but the descendants compiled again below it are.
            top->destroy();
            journal = take();
            EXPECT_EQ( 1, std::count( journal.begin(), journal.end(), "middle.release" ) );
            EXPECT_EQ( 1, std::count( journal.begin(), journal.end(), "low.release" ) );
            EXPECT_EQ( 0, std::count( journal.begin(), journal.end(), "top.release" ) );
        }

        // Writes down the parent it has when it is released.
        class ReleaseNode
            : public TestNode
        {
        public:
            // One slot shared by every ReleaseNode. Each case resets it before the destroy.
            static Node *& parentAtRelease()
            {
                static Node * s_parent = nullptr;
                return s_parent;
            }

        protected:
            void _release() override
            {
                // Written before the base release, so it shows whether the node was still attached
                // when it was released.
                parentAtRelease() = this->getParent();

                TestNode::_release();
            }
        };

        TEST_F( NodeTest, ACompiledNodeBelowNodesNeverCompiledIsReleasedWhenTheTreeGoes )
        {
            // p - a - b, none of them compiled; x is compiled at some point and ends below a.
            struct Case
            {
                const char * name;
                void (*place)( TestNode * _a, TestNode * _b, TestNode * _x );
            };

            // Four ways x ends up compiled below ancestors that were never compiled: under b, or
            // under a in the move case.
            const Case cases[] = {
                {"compiled below", []( TestNode *, TestNode * _b, TestNode * _x )
                {
                    _b->addChildren( _x );
                    _x->compile();
                }},
                {"compiled alone, then placed", []( TestNode *, TestNode * _b, TestNode * _x )
                {
                    _x->compile();
                    _b->addChildren( _x );
                }},
                {"moved from a compiled parent", []( TestNode * _a, TestNode *, TestNode * _x )
                {
                    // other is compiled with x below it, then x is compiled again, moved to a, and
                    // other is destroyed. Only x's compiled state carries over into the tree.
                    TestNode * other = TestNode::make( "other" );
                    other->addChildren( _x );
                    other->compile();
                    _x->compile();
                    _a->addChildren( _x );
                    other->destroy();
                }},
                {"under a released subtree", []( TestNode *, TestNode * _b, TestNode * _x )
                {
                    _b->addChildren( _x );
                    _b->compile();
                    // b's release uncompiles x along with b, and x is then compiled again on its
                    // own under an uncompiled b.
                    _b->release();
                    _x->compile();
                }}
            };

            for( const Case & c : cases )
            {
                TestNode * parent = TestNode::make( "p" );
                TestNode * a = TestNode::make( "a" );
                TestNode * b = TestNode::make( "b" );
                // Made through makeTestNode, so its _release override is the one that runs.
                TestNode * x = makeTestNode<ReleaseNode>( "x", "ReleaseNode" );
                parent->addChildren( a );
                a->addChildren( b );
                c.place( a, b, x );
                take();

                // The parent the case left x under: b, or a in the move case.
                Node * placed = x->getParent();
                ReleaseNode::parentAtRelease() = nullptr;

                int before = TestNode::alive();
                parent->destroy();

                // Released by the walk over the whole tree, before the tree is taken apart.
                EXPECT_EQ( (Lines{"x.release"}), take() ) << c.name;
                // x is released while it still has the parent its case gave it.
                EXPECT_EQ( placed, ReleaseNode::parentAtRelease() ) << c.name;
                // Four fewer nodes: p, a, b and x. other was freed inside its own case.
                EXPECT_EQ( before - 4, TestNode::alive() ) << c.name;
            }
        }

        TEST_F( NodeTest, DestroyingTheParentFromAChildDefersAndSkipsTheRest )
        {
            TestNode * parent = TestNode::make( "p" );
            TestNode * a = TestNode::make( "a" );
            TestNode * b = TestNode::make( "b" );
            parent->addChildren( a );
            parent->addChildren( b );
            parent->activate();
            take();

            // Destroying the parent from a child's update defers the parent as homeless. The rest
            // of the walk is skipped, so b never updates and ends inactive.
            a->onUpdate = [parent]( TestNode * ) { parent->destroy(); };
            parent->update( 0.f, 16.f );

            Lines journal = take();
            EXPECT_EQ( journal.end(), std::find( journal.begin(), journal.end(), "b.update" ) );
            EXPECT_TRUE( testNodeService()->isHomeless( parent ) );
            EXPECT_FALSE( b->isActivate() );
        }

        // Runs _f once, with the parent it leaves, when it leaves one.
        class LeavingNode
            : public TestNode
        {
        public:
            // Set by a test. Left empty, the node behaves as a plain TestNode.
            std::function<void( Node * )> onLeave;

        protected:
            void _changeParent( Node * _oldParent, Node * _newParent ) override
            {
                // The base runs first, so the journal and changes record the move before onLeave
                // runs.
                TestNode::_changeParent( _oldParent, _newParent );

                if( _newParent == nullptr && onLeave != nullptr )
                {
                    // The callback is moved out and cleared before it is called, so a leave set
                    // off from inside f cannot run f again.
                    std::function<void( Node * )> f = std::move( onLeave );
                    onLeave = nullptr;
                    f( _oldParent );
                }
            }
        };

        TEST_F( NodeTest, ADestroyWalkEndsChildrenAddedOnTheWayAndNoneTakenAway )
        {
            // p - a, b, c. As a leaves, one child goes in front and one at the back, and c is
            // taken away: the walk ends the newcomers too, and c stays whole.
            TestNode * parent = TestNode::make( "p" );
            LeavingNode * a = makeTestNode<LeavingNode>( "a", "LeavingNode" );
            TestNode * b = TestNode::make( "b" );
            // c is registered as a root because the walk takes it out of the tree, and TearDown
            // must destroy it.
            TestNode * c = this->root( "c" );
            parent->addChildren( a );
            parent->addChildren( b );
            parent->addChildren( c );
            a->onLeave = [c]( Node * _parent )
            {
                _parent->addChildrenFront( TestNode::make( "front" ) );
                _parent->addChildren( TestNode::make( "back" ) );
                _parent->removeChildren( c );
            };

            int before = TestNode::alive();
            parent->destroy();

            // p, a and b, and both newcomers, are gone; c is the test's to end.
            EXPECT_EQ( before + 2 - 5, TestNode::alive() );
            // c was detached by the removal inside the walk and was not destroyed with the tree.
            EXPECT_EQ( nullptr, c->getParent() );
            EXPECT_TRUE( c->emptyChild() );
        }

        // Trees of every shape end whole, each node once: made level by level or depth first,
        // with children placed in front of those that joined before them (the list's order is
        // then not the join order), and with a transformation that is no node's among a
        // child's related ones, which outlives the tree.
        TEST_F( NodeTest, DestroyingTreesOfEveryShapeEndsEveryNodeOnce )
        {
            struct Case
            {
                const char * name;
                int branching;
                bool levelByLevel;
                bool front;
            };

            const Case cases[] = {
                {"chain", 1, true, false},
                {"binary, level by level", 2, true, false},
                {"five, level by level", 5, true, false},
                {"binary, depth first", 2, false, false},
                {"three, in front, level by level", 3, true, true}
            };

            constexpr int count = 40;

            for( const Case & test : cases )
            {
                SCOPED_TRACE( test.name );

                std::vector<TestNode *> nodes;
                std::vector<std::string> names;
                // expected[i] holds node i's child names in the order its list should end up in.
                std::vector<Lines> expected( count );

                for( int index = 0; index != count; ++index )
                {
                    names.push_back( "n" + std::to_string( index ) );
                    nodes.push_back( TestNode::make( names.back().c_str() ) );
                }

                // Breadth first, the parent of node i is (i - 1) / branching; depth first, each
                // node takes the next ones as its children until they run out below it.
                std::vector<int> parents( count, -1 );

                if( test.levelByLevel == true )
                {
                    for( int index = 1; index != count; ++index )
                    {
                        // With branching 2, node 5's parent is (5 - 1) / 2 = 2.
                        parents[index] = (index - 1) / test.branching;
                    }
                }
                else
                {
                    // fill places children of _node starting at index _next and fills each new
                    // child's subtree before its next sibling. It returns the first index still
                    // unplaced, and the loop stops once every index is used.
                    std::function<int( int, int )> fill = [&]( int _node, int _next )
                    {
                        for( int child = 0; child != test.branching && _next != count; ++child )
                        {
                            parents[_next] = _node;
                            _next = fill( _next, _next + 1 );
                        }

                        return _next;
                    };

                    fill( 0, 1 );
                }

                for( int index = 1; index != count; ++index )
                {
                    TestNode * parent = nodes[parents[index]];
                    Lines & order = expected[parents[index]];

                    if( test.front == true )
                    {
                        EXPECT_TRUE( parent->addChildrenFront( nodes[index] ) );
                        // A front add puts each newcomer first, so the expected order is the
                        // reverse of the join order.
                        order.insert( order.begin(), names[index] );
                    }
                    else
                    {
                        EXPECT_TRUE( parent->addChildren( nodes[index] ) );
                        order.push_back( names[index] );
                    }
                }

                for( int index = 0; index != count; ++index )
                {
                    // Confirms each node's children before the tree is destroyed.
                    EXPECT_EQ( expected[index], children( nodes[index] ) ) << names[index];
                }

                // A bare Transformation3D related to node 1 but not in the tree. Destroying the
                // tree must clear that relation while loose itself lives on.
                Transformation3D loose;
                loose.setRelationTransformation( nodes[1] );
                // Activation compiles every node, so each one journals a release.
                nodes[0]->activate();
                take();

                int before = TestNode::alive();
                nodes[0]->destroy();

                Lines journal = take();
                for( const std::string & name : names )
                {
                    // Every node in the tree is released exactly once, whatever its shape.
                    EXPECT_EQ( 1, std::count( journal.begin(), journal.end(), name + ".release" ) ) << name;
                }
                EXPECT_EQ( before - count, TestNode::alive() );
                // loose outlives the tree, and its relation has been cleared.
                EXPECT_EQ( nullptr, loose.getRelationTransformation() );
            }
        }

        TEST_F( NodeTest, AMoveDuringADestroyWalkReachesTheRelatedOnesStillThere )
        {
            // p - a, b, c, and x related to p without being its child. As a leaves, p moves:
            // b, c and x hear of it, a does not. Once p is gone, x follows itself alone.
            TestNode * parent = TestNode::make( "p" );
            LeavingNode * a = makeTestNode<LeavingNode>( "a", "LeavingNode" );
            TestNode * b = TestNode::make( "b" );
            TestNode * c = TestNode::make( "c" );
            TestNode * x = this->root( "x" );
            parent->addChildren( a );
            parent->addChildren( b );
            parent->addChildren( c );
            // x follows p through the relation without being one of its children.
            x->setRelationTransformation( parent );
            x->setLocalPosition( mt::vec3f( 1.f, 2.f, 0.f ) );
            parent->setLocalPosition( mt::vec3f( 10.f, 20.f, 0.f ) );
            // x reads 10 + 1 and 20 + 2.
            EXPECT_EQ( mt::vec3f( 11.f, 22.f, 0.f ), x->getWorldPosition() );
            a->onLeave = []( Node * _parent )
            {
                // Moves p during the destroy, after a has left it but while b and c are still its
                // children.
                _parent->setLocalPosition( mt::vec3f( 30.f, 40.f, 0.f ) );
            };
            take( true );

            parent->destroy();

            Lines journal = take( true );
            // b and c each hear of the move exactly once.
            for( const char * heard : {"b.invalidateWorldMatrix", "c.invalidateWorldMatrix"} )
            {
                EXPECT_EQ( 1, std::count( journal.begin(), journal.end(), heard ) ) << heard;
            }
            EXPECT_EQ( 0, std::count( journal.begin(), journal.end(), "a.invalidateWorldMatrix" ) );
            // x heard of the move, and of losing its relation.
            EXPECT_EQ( 2, std::count( journal.begin(), journal.end(), "x.invalidateWorldMatrix" ) );
            EXPECT_EQ( nullptr, x->getRelationTransformation() );
            // With no relation left, x reads only its own local position.
            EXPECT_EQ( mt::vec3f( 1.f, 2.f, 0.f ), x->getWorldPosition() );
        }

        TEST_F( NodeTest, SiblingsAppendedDuringUpdate )
        {
            // One child and no walk: the newcomer waits for the next frame.
            TestNode * single = this->root( "s" );
            TestNode * only = TestNode::make( "only" );
            single->addChildren( only );
            single->activate();
            only->onUpdate = [single]( TestNode * _self )
            {
                // The hook clears itself, so the add happens in one update only.
                _self->onUpdate = nullptr;
                single->addChildren( TestNode::make( "late" ) );
            };
            take();
            single->update( 0.f, 1.f );
            // With a single child, the newcomer is activated as it is added but does not update in
            // this frame.
            EXPECT_EQ( (Lines{"s.update", "only.update", "s.addChildren", "late.activate", "late.afterActivate"}), take() );
            single->update( 0.f, 1.f );
            // In the next frame it updates after the first child.
            EXPECT_EQ( (Lines{"s.update", "only.update", "late.update"}), take() );

            // Two children: the walk reaches it in the same frame.
            TestNode * pair = this->root( "p" );
            TestNode * first = TestNode::make( "first" );
            pair->addChildren( first );
            pair->addChildren( TestNode::make( "second" ) );
            pair->activate();
            first->onUpdate = [pair]( TestNode * _self )
            {
                _self->onUpdate = nullptr;
                pair->addChildren( TestNode::make( "third" ) );
            };
            take();
            pair->update( 0.f, 1.f );
            // With two children, the walk goes on past second and reaches third in the same frame,
            // after third's activation.
            EXPECT_EQ( (Lines{"p.update", "first.update", "p.addChildren", "third.activate", "third.afterActivate", "second.update", "third.update"}), take() );
        }

        TEST_F( NodeTest, FreezeStopsTheSubtree )
        {
            TestNode * parent = this->root( "p" );
            TestNode * child = TestNode::make( "c" );
            parent->addChildren( child );
            parent->activate();
            take();

            parent->freeze( true );
            parent->freeze( true );
            // Freezing twice journals each node only once, so the second call changes nothing.
            EXPECT_EQ( (Lines{"p.freeze", "c.freeze"}), take() );
            // The child's own flag stays unset; only its hook tells it about the parent's freeze.
            EXPECT_FALSE( child->isFreeze() );

            parent->update( 0.f, 1.f );
            // A frozen parent's update journals nothing, not even the parent's own hook.
            EXPECT_TRUE( take().empty() );

            parent->freeze( false );
            take();
            parent->update( 0.f, 1.f );
            // Once unfrozen, both nodes update again.
            EXPECT_EQ( (Lines{"p.update", "c.update"}), take() );
        }

        TEST_F( NodeTest, RenderVisibility )
        {
            struct Case
            {
                const char * name;
                std::function<void( TestNode * )> change;
                Lines drawn;
            };

            // Each change is applied to the parent only. drawn lists the nodes rendered, in order.
            const Case cases[] = {
                {"visible", []( TestNode * ) {}, {"p.render", "c.render"}},
                {"hidden", []( TestNode * _node ) { _node->hide( true ); }, {}},
                {"local alpha", []( TestNode * _node ) { _node->setLocalAlpha( 0.00005f ); }, {}},
                {"personal alpha", []( TestNode * _node ) { _node->setPersonalAlpha( 0.f ); }, {"c.render"}},
                {"personal alpha back", []( TestNode * _node ) { _node->setPersonalAlpha( 0.f ); _node->setPersonalAlpha( 1.f ); }, {"p.render", "c.render"}},
                {"local hide", []( TestNode * _node ) { _node->localHide( true ); }, {"c.render"}},
                {"deactivated", []( TestNode * _node ) { _node->deactivate(); }, {}},
                {"released", []( TestNode * _node ) { _node->release(); }, {}},
            };

            for( const Case & test : cases )
            {
                SCOPED_TRACE( test.name );

                // Not registered: each case destroys its own tree at the end of the loop.
                TestNode * parent = TestNode::make( "p" );
                parent->addChildren( TestNode::make( "c" ) );
                parent->activate();
                test.change( parent );
                take();

                parent->render( nullptr, nullptr, 0 );
                EXPECT_EQ( test.drawn, take() );

                parent->destroy();
            }
        }

        TEST_F( NodeTest, RenderableFollowsHideAndAlphaBack )
        {
            TestNode * node = this->root( "n" );
            node->activate();
            node->hide( true );
            EXPECT_FALSE( node->isRenderable() );
            node->hide( false );
            EXPECT_TRUE( node->isRenderable() );
            // A local alpha of 0 makes the node unrenderable, and restoring 1 makes it renderable
            // again.
            node->setLocalAlpha( 0.f );
            EXPECT_FALSE( node->isRenderable() );
            node->setLocalAlpha( 1.f );
            EXPECT_TRUE( node->isRenderable() );
        }

        TEST_F( NodeTest, FindChildrenPrefersDirectChildrenThenDepthFirst )
        {
            TestNode * parent = this->root( "p" );
            TestNode * a = TestNode::make( "a" );
            TestNode * deepX = TestNode::make( "x" );
            TestNode * deepY = TestNode::make( "y" );
            TestNode * b = TestNode::make( "b" );
            TestNode * deeperY = TestNode::make( "y" );
            TestNode * directX = TestNode::make( "x" );
            parent->addChildren( a );
            a->addChildren( deepX );
            deepX->addChildren( deeperY );
            parent->addChildren( b );
            b->addChildren( deepY );
            parent->addChildren( directX );

            // The direct child x is found before the deeper x under a, with or without recursion.
            EXPECT_EQ( directX, parent->findChildren( testName( "x" ), false ) );
            EXPECT_EQ( directX, parent->findChildren( testName( "x" ), true ) );
            // Without recursion, no y is found among the direct children.
            EXPECT_EQ( nullptr, parent->findChildren( testName( "y" ), false ) );
            // Depth first: all of a's subtree before b's, however shallow b's match is.
            EXPECT_EQ( deeperY, parent->findChildren( testName( "y" ), true ) );
            EXPECT_TRUE( parent->hasChildren( testName( "y" ), true ) );
            EXPECT_FALSE( parent->hasChildren( testName( "y" ), false ) );
            EXPECT_FALSE( parent->hasChildren( testName( "z" ), true ) );
        }

        TEST_F( NodeTest, VisitChildrenIsDepthFirst )
        {
            // ConcreteVisitor<Node> makes the visitor accept nodes, so visitChildren hands it each
            // node in the tree.
            class NameVisitor
                : public Visitor
                , public ConcreteVisitor<Node>
            {
            public:
                void accept( Node * _node ) override
                {
                    names.push_back( _node->getName().c_str() );
                }

                Lines names;
            };

            TestNode * parent = this->root( "p" );
            TestNode * a = TestNode::make( "a" );
            parent->addChildren( a );
            a->addChildren( TestNode::make( "a1" ) );
            parent->addChildren( TestNode::make( "b" ) );

            NameVisitor visitor;
            parent->visitChildren( &visitor );
            // The order is preorder: a node comes before its children, and all of a's subtree
            // before b.
            EXPECT_EQ( (Lines{"p", "a", "a1", "b"}), visitor.names );

            // A visitor for no node type is not handed anything.
            Visitor plain;
            parent->visitChildren( &plain );
        }

        TEST_F( NodeTest, ReleaseLeavesTheSubtreeUncompiled )
        {
            TestNode * parent = this->root( "p" );
            TestNode * child = TestNode::make( "c" );
            parent->addChildren( child );
            parent->activate();
            take();

            parent->release();
            // release first deactivates in the usual nesting order, then releases the children
            // before the parent.
            EXPECT_EQ( (Lines{"p.deactivate", "c.deactivate", "c.afterDeactivate", "p.afterDeactivate", "c.release", "p.release"}), take() );
            EXPECT_FALSE( parent->isCompile() );
            EXPECT_FALSE( child->isCompile() );
        }

        // Writes down the viewport and camera it is drawn with.
        class ViewNode
            : public TestNode
        {
        public:
            typedef std::pair<const RenderViewportInterface *, const RenderCameraInterface *> View;

            // One record of every draw, shared by all ViewNodes and cleared before each render.
            static std::vector<View> & seen()
            {
                static std::vector<View> views;
                return views;
            }

        protected:
            void _render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera ) override
            {
                // Draws nothing and only records the viewport and camera the walk passed to it.
                seen().emplace_back( _viewport, _camera );
            }
        };

        TEST_F( NodeTest, RenderHandsDownTheNearestViewportAndCamera )
        {
            // Stand-ins the walk only passes on.
            const char tokens[4] = {};
            // Four distinct addresses, so every pointer handed down can be told apart from the
            // others.
            const RenderViewportInterface * outerViewport = reinterpret_cast<const RenderViewportInterface *>(&tokens[0]);
            const RenderCameraInterface * outerCamera = reinterpret_cast<const RenderCameraInterface *>(&tokens[1]);
            const RenderViewportInterface * viewport = reinterpret_cast<const RenderViewportInterface *>(&tokens[2]);
            const RenderCameraInterface * camera = reinterpret_cast<const RenderCameraInterface *>(&tokens[3]);

            typedef ViewNode::View View;
            const View outer{outerViewport, outerCamera};

            struct Case
            {
                const char * name;
                std::function<void( Node *, Node *, Node * )> change;
                std::vector<View> drawn;
            };

            // drawn holds the pair seen by root, child and grandchild, in render order.
            const Case cases[] = {
                {"handed down", []( Node *, Node *, Node * ) {}, {outer, outer, outer}},
                {"child's camera", [camera]( Node *, Node * _child, Node * ) { _child->setRenderCamera( camera ); }, {outer, {outerViewport, camera}, {outerViewport, camera}}},
                {"root's viewport", [viewport]( Node * _root, Node *, Node * ) { _root->setRenderViewport( viewport ); }, {{viewport, outerCamera}, {viewport, outerCamera}, {viewport, outerCamera}}},
                {"child's camera taken back", [viewport, camera]( Node *, Node * _child, Node * )
                {
                    // Taking the camera back falls back to the outer camera, and the viewport set
                    // alongside it stays.
                    _child->setRenderViewport( viewport );
                    _child->setRenderCamera( camera );
                    _child->setRenderCamera( nullptr );
                }, {outer, {viewport, outerCamera}, {viewport, outerCamera}}},
                {"both taken back", [viewport, camera]( Node *, Node * _child, Node * )
                {
                    _child->setRenderCamera( camera );
                    _child->setRenderViewport( viewport );
                    _child->setRenderViewport( nullptr );
                    _child->setRenderCamera( nullptr );
                }, {outer, outer, outer}},
                {"grandchild's camera under child's viewport", [viewport, camera]( Node *, Node * _child, Node * _grandchild )
                {
                    _child->setRenderViewport( viewport );
                    // Viewport and camera are each taken from the nearest node that sets it: here
                    // the viewport from the child and the camera from the grandchild.
                    _grandchild->setRenderCamera( camera );
                }, {outer, {viewport, outerCamera}, {viewport, camera}}},
            };

            for( const Case & test : cases )
            {
                SCOPED_TRACE( test.name );

                ViewNode * root = makeTestNode<ViewNode>( "p", "ViewNode" );
                ViewNode * child = makeTestNode<ViewNode>( "c", "ViewNode" );
                ViewNode * grandchild = makeTestNode<ViewNode>( "g", "ViewNode" );
                root->addChildren( child );
                child->addChildren( grandchild );
                root->activate();
                // Registered after the loop's assertions are set up, so each case's tree is
                // destroyed by TearDown.
                m_roots.push_back( root );

                test.change( root, child, grandchild );

                ViewNode::seen().clear();
                // The caller's pair is what every node without its own viewport or camera gets.
                root->render( outerViewport, outerCamera, 0 );
                EXPECT_EQ( test.drawn, ViewNode::seen() );
            }
        }

        TEST_F( NodeTest, ViewportAndCameraInheritance )
        {
            TestNode * parent = this->root( "p" );
            TestNode * child = TestNode::make( "c" );
            parent->addChildren( child );

            // No ancestor sets a camera, so the inherited camera is null.
            EXPECT_EQ( nullptr, child->getRenderCameraInheritance() );

            // Any distinct address will do here, because the test only compares the pointer.
            const RenderCameraInterface * camera = reinterpret_cast<const RenderCameraInterface *>(parent);
            parent->setRenderCamera( camera );
            // The child inherits the parent's camera, while the viewport, never set by anyone,
            // stays null.
            EXPECT_EQ( camera, child->getRenderCameraInheritance() );
            EXPECT_EQ( nullptr, child->getRenderViewportInheritance() );
        }

        // A node's own viewport and camera read back as set, each alone too, whatever was set
        // and taken back before.
        TEST_F( NodeTest, OwnViewportAndCameraReadBackAsSet )
        {
            const char tokens[2] = {};
            const RenderViewportInterface * viewport = reinterpret_cast<const RenderViewportInterface *>(&tokens[0]);
            const RenderCameraInterface * camera = reinterpret_cast<const RenderCameraInterface *>(&tokens[1]);

            struct Case
            {
                const char * name;
                std::function<void( Node * )> change;
                const RenderViewportInterface * viewport;
                const RenderCameraInterface * camera;
            };

            const Case cases[] = {
                {"none", []( Node * ) {}, nullptr, nullptr},
                {"camera", [camera]( Node * _node ) { _node->setRenderCamera( camera ); }, nullptr, camera},
                {"viewport", [viewport]( Node * _node ) { _node->setRenderViewport( viewport ); }, viewport, nullptr},
                {"none set", []( Node * _node ) { _node->setRenderViewport( nullptr ); _node->setRenderCamera( nullptr ); }, nullptr, nullptr},
                {"camera taken back", [viewport, camera]( Node * _node )
                {
                    _node->setRenderCamera( camera );
                    _node->setRenderViewport( viewport );
                    // Taking back one of the two leaves the other one set.
                    _node->setRenderCamera( nullptr );
                }, viewport, nullptr},
                {"camera after both taken back", [viewport, camera]( Node * _node )
                {
                    _node->setRenderViewport( viewport );
                    _node->setRenderCamera( camera );
                    _node->setRenderViewport( nullptr );
                    _node->setRenderCamera( nullptr );
                    // A camera set after both were taken back reads back on its own.
                    _node->setRenderCamera( camera );
                }, nullptr, camera},
            };

            for( const Case & test : cases )
            {
                SCOPED_TRACE( test.name );

                TestNode * parent = this->root( "p" );
                TestNode * child = TestNode::make( "c" );
                parent->addChildren( child );

                test.change( child );

                EXPECT_EQ( test.viewport, child->getRenderViewport() );
                EXPECT_EQ( test.camera, child->getRenderCamera() );
                // No ancestor sets either value, so the inherited values match the child's own.
                EXPECT_EQ( test.viewport, child->getRenderViewportInheritance() );
                EXPECT_EQ( test.camera, child->getRenderCameraInheritance() );
                // Setting values on the child leaves the parent's untouched.
                EXPECT_EQ( nullptr, parent->getRenderViewport() );
                EXPECT_EQ( nullptr, parent->getRenderCamera() );
            }
        }

        // The pool asks ahead only for the lines a node writes when made: those it names unset
        // stay as they were through making a parent and a child and adding one to the other.
        TEST_F( NodeTest, MakingAndAddingANodeLeaveTheLinesItNamesUnsetAlone )
        {
            // The fill byte is written over both blocks before either node is built.
            constexpr unsigned char pattern = 0xA5;
            constexpr std::size_t lines = sizeof( Node ) / 64;

            ASSERT_EQ( 0u, sizeof( Node ) % 64 );
            // Some line has to be named unset, or the check below would pass without checking
            // anything.
            ASSERT_NE( 0u, Node::s_linesUnsetOnMake );

            // Raw storage aligned for a Node, so each node's bytes can be looked at directly after
            // it is built.
            alignas( Node ) unsigned char blocks[2][sizeof( Node )];
            std::memset( blocks, pattern, sizeof( blocks ) );

            // Placement new runs only the constructor, so any byte it writes replaces the fill.
            Node * parent = ::new( blocks[0] ) Node();
            Node * child = ::new( blocks[1] ) Node();

            EXPECT_TRUE( parent->addChildren( child ) );

            for( const unsigned char * block : blocks )
            {
                for( std::size_t line = 0; line != lines; ++line )
                {
                    // Bit n of the mask names line n, that is, bytes n * 64 up to n * 64 + 63.
                    if( (Node::s_linesUnsetOnMake & (std::uint64_t( 1 ) << line)) == 0 )
                    {
                        continue;
                    }

                    SCOPED_TRACE( line );

                    const unsigned char * bytes = block + line * 64;
                    // Every byte on a named line must still hold the fill.
                    EXPECT_EQ( 64, std::count( bytes, bytes + 64, pattern ) );
                }
            }

            // Destroyed by hand, child before parent, because objects built with placement new get
            // no automatic destructor.
            child->~Node();
            parent->~Node();
        }

        // Colours read as opaque white until changed, whichever node of a parent and a child
        // changes first and however.
        TEST_F( NodeTest, ColoursBeforeAndAfterTheirFirstChange )
        {
            struct Case
            {
                const char * name;
                std::function<void( Node * _parent, Node * _child )> change;
                float parentAlpha;
                float childWorldAlpha;
                float childTotalAlpha;
                bool childSolid;
            };

            // Each case gives the parent's world alpha, the child's world and total alphas, and
            // whether the child counts as solid.
            const Case cases[] = {
                {"none", []( Node *, Node * ) {}, 1.f, 1.f, 1.f, true},
                {"white again", []( Node *, Node * _child ) { _child->setLocalColor( ColourValue( 1.f, 1.f, 1.f, 1.f ) ); }, 1.f, 1.f, 1.f, true},
                {"parent local alpha", []( Node * _parent, Node * ) { _parent->setLocalAlpha( 0.5f ); }, 0.5f, 0.5f, 0.5f, false},
                {"child personal alpha", []( Node *, Node * _child ) { _child->setPersonalAlpha( 0.25f ); }, 1.f, 1.f, 0.25f, false},
                {"child local colour", []( Node *, Node * _child ) { _child->setLocalColor( ColourValue( 0.5f, 1.f, 0.f, 1.f ) ); }, 1.f, 0.5f, 0.5f, false},
                {"parent personal colour", []( Node * _parent, Node * ) { _parent->setPersonalColor( ColourValue( 0.f, 1.f, 1.f, 1.f ) ); }, 1.f, 1.f, 1.f, true}
            };

            for( const Case & test : cases )
            {
                SCOPED_TRACE( test.name );

                TestNode * parent = this->root( "p" );
                TestNode * child = TestNode::make( "c" );

                // Checked before the child is added, while none of its colours has been written
                // yet.
                EXPECT_EQ( 0xFFFFFFFFu, child->getLocalColor().getAsARGB() );
                EXPECT_EQ( 0xFFFFFFFFu, child->getPersonalColor().getAsARGB() );
                EXPECT_EQ( 0xFFFFFFFFu, child->getWorldColor().getAsARGB() );
                EXPECT_FALSE( child->isLocalTransparent() );
                EXPECT_FALSE( child->isPersonalTransparent() );

                parent->addChildren( child );
                test.change( parent, child );

                EXPECT_FLOAT_EQ( test.parentAlpha, parent->getWorldColor().getA() );
                EXPECT_FLOAT_EQ( test.childWorldAlpha, child->getWorldColor().getA() );

                ColourValue total;
                // In the child personal alpha case, a world alpha of 1 and a personal alpha of
                // 0.25 give a total of 0.25.
                child->calcTotalColor( total );
                EXPECT_FLOAT_EQ( test.childTotalAlpha, total.getA() );
                // In every case here, the child counts as solid exactly when its total alpha is 1.
                EXPECT_EQ( test.childSolid, child->isSolidColor() );
            }
        }
    }
}
