/*
 * Checks the scene, node, direction, hot spot and join functions that scripts reach through the
 * Tavik module. Each test runs script text in the shared interpreter and reads the results back
 * through expectScript or the logger's output. SetUp imports the module into the main namespace
 * and defines cb, which appends each call's arguments to the script list calls, so a test can
 * compare the whole sequence of callbacks at once. The ScriptPlayer records the last scene request
 * with its callbacks, and its frame calls let the joins settle. TearDown resets the player and
 * clears the node service's homeless nodes, so nodes a test leaves behind do not reach the next
 * test.
 */
#include "Support/Script/ScriptChecks.h"
#include "Support/Script/ScriptPlayer.h"

#include "Interface/Scene/NodeServiceInterface.h"

#include "Scene/Node/Node.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "quillet/type_cast.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

using namespace DovalineTest;

namespace
{
    class SceneFunctionsTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Called with its result unused, so that the shared services exist before the player
            // is fetched and reset.
            ScriptEnvironment::provider();
            m_player = ScriptPlayer::get();
            // Reset before each test, so that a scene name, flags or callbacks recorded by an
            // earlier test cannot satisfy this test's checks.
            m_player->reset();

            ASSERT_TRUE( ScriptEnvironment::run(
                "import math, Tavik\n"
                "from Tavik import *\n"
                "calls = []\n"
                "def cb(*args):\n"
                "    calls.append(args)\n" ) );
            // Cleared after the setup script, so the output checks only see messages logged by the
            // test body itself.
            ScriptEnvironment::logger().clear();
        }

        void TearDown() override
        {
            m_player->reset();
            // Script-made nodes start homeless, as the node test checks with isHomeless; clearing
            // the list here drops any that a test did not destroy.
            Tavik::Helper::getService<Tavik::NodeServiceInterface>( ScriptEnvironment::provider() )->clearHomeless();
        }

        // Points at the player singleton, which the fixture only borrows.
        ScriptPlayer * m_player = nullptr;
    };
}

TEST_F( SceneFunctionsTest, SceneRequestsGoToThePlayerWithTheirCallbacks )
{
    // The two flags reach the player as the pair (true, false), in the order they were passed.
    ASSERT_TRUE( ScriptEnvironment::run( "setCurrentScene('Menu', True, False, cb)" ) );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_INFO ).find( "set current scene 'Menu'" ) );
    EXPECT_STREQ( "Menu", m_player->sceneName.c_str() );
    EXPECT_EQ( std::make_pair( true, false ), m_player->sceneFlags );
    // The stored callback is what the player would call on a scene change; a null here would mean
    // the script's cb was not kept.
    ASSERT_TRUE( m_player->sceneCallback != nullptr );

    // The player calls back with (scene or None, done).
    m_player->sceneCallback->onSceneChange( nullptr, false );
    expectScript( "calls == [(None, False)]" );

    // Passing None as the callback leaves the player with no scene callback, which the next check
    // relies on; removeCurrentScene then stores a remove callback of its own.
    ASSERT_TRUE( ScriptEnvironment::run( "setCurrentScene('Menu', False, False, None)\nremoveCurrentScene(cb)\n" ) );
    EXPECT_TRUE( m_player->sceneCallback == nullptr );
    ASSERT_TRUE( m_player->removeCallback != nullptr );
    // onSceneRemove passes no arguments, so cb records an empty tuple after the earlier (None,
    // False).
    m_player->removeCallback->onSceneRemove();
    expectScript( "calls == [(None, False), ()]" );

    // No scene is current in the test player, and createScene answers None for a name it cannot
    // make.
    expectScript( "getCurrentScene() is None and createScene('Nope') is None" );
}

TEST_F( SceneFunctionsTest, NodesAreMadeHomelessAndDestroyedSafely )
{
    // The returned wrapper accepts new Python attributes such as tag, which the next check reads
    // back.
    ASSERT_TRUE( ScriptEnvironment::run( "n = createNode('Node')\nn.tag = 1\n" ) );
    expectScript( "isinstance(n, Tavik.Node) and isHomeless(n) is True and n.tag == 1" );
    expectScript( "isHomeless(None) is False" );

    // An unknown node type gives None in the script, and the node manager logs the type name as an
    // error.
    expectScript( "createNode('Nope') is None" );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "NodeManager::createNode: Invalid Node Type 'Nope'" ) );

    // destroyNode(None) only logs; the script still runs to the end, which the ASSERT_TRUE on run
    // relies on.
    ASSERT_TRUE( ScriptEnvironment::run( "destroyNode(None)" ) );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "Tavik.destroyNode invalid take None object" ) );

    ASSERT_TRUE( ScriptEnvironment::run( "destroyNode(n)" ) );
    // After destroyNode, the script object n no longer wraps a node.
    expectScript( "is_wrap(n) is False" );
}

TEST_F( SceneFunctionsTest, VisitChildSurvivesACallbackThatRemovesChildren )
{
    Tavik::NodeServiceInterface * nodes = Tavik::Helper::getService<Tavik::NodeServiceInterface>( ScriptEnvironment::provider() );
    Tavik::Node * parent = nodes->createNode( ScriptEnvironment::cs( "Node" ) );
    // Registered as homeless like the script-made nodes, so it is among the nodes that
    // clearHomeless reaches in TearDown.
    nodes->addHomeless( parent );

    for( const char * name : {"a", "b", "c", "d"} )
    {
        Tavik::Node * child = nodes->createNode( ScriptEnvironment::cs( "Node" ) );
        child->setName( ScriptEnvironment::cs( name ) );
        // Four children are added in the order a, b, c, d, which is the order visitChild is
        // expected to report them.
        parent->addChildren( child );
    }

    // Binds the parent's script object to the name parent in __main__, so the script below can
    // pass it to visitChild.
    PyObject * embed = Tavik::pyobject( parent->getEmbed() );
    PyDict_SetItemString( PyModule_GetDict( PyImport_AddModule( "__main__" ) ), "parent", embed );

    // The first visit collects every child's wrapper and labels them. The second visit destroys b
    // and c while a is being visited; since seen ends as ['a', 'd'], visitChild skips children
    // destroyed during the walk rather than reaching them.
    ASSERT_TRUE( ScriptEnvironment::run(
        "kids = []\n"
        "visitChild(parent, kids.append)\n"
        "for kid, name in zip(kids, 'abcd'):\n"
        "    kid.label = name\n"
        "seen = []\n"
        "def walk(child):\n"
        "    seen.append(child.label)\n"
        "    if child.label == 'a':\n"
        "        destroyNode(kids[1])\n"
        "        destroyNode(kids[2])\n"
        "visitChild(parent, walk)\n" ) );
    // kids still holds four wrappers, but only those of a and d still wrap a node.
    expectScript( "len(kids) == 4 and [k.label for k in kids if is_wrap(k)] == ['a', 'd']" );
    expectScript( "seen == ['a', 'd']" );

    // The script's references to the parent and the wrappers are dropped first; the parent is then
    // detached and destroyed from C++.
    ASSERT_TRUE( ScriptEnvironment::run( "del kids, seen\nparent = None\n" ) );
    parent->removeFromParent();
    parent->destroy();
}

TEST_F( SceneFunctionsTest, DirectionSectorsAndPolygons )
{
    // The answers match rounding the angle to the nearest 45° step, modulo 8. For example, 1.0 rad
    // is about 57°, which gives 1; pi gives 4; -90° is 270°, which gives 6; and both -0.1 rad and
    // 350° wrap to 0.
    expectScript( "rotateToIsometric(-0.1) == 0 and rotateToIsometric(math.pi) == 4 and rotateToIsometric(1.0) == 1" );
    expectScript( "rotateToDiometric(1.0) == 2" );
    expectScript( "rotateToIsometric(math.radians(15)) == 0 and rotateToIsometric(math.radians(60)) == 1" );
    expectScript( "rotateToIsometric(math.radians(350)) == 0 and rotateToIsometric(math.radians(-90)) == 6" );

    ASSERT_TRUE( ScriptEnvironment::run( "n = createNode('Node')" ) );
    PyObject * n = ScriptEnvironment::eval( "n" );
    ASSERT_NE( nullptr, n );
    Tavik::Node * node = quillet::extract<Tavik::Node *>( n );
    // The reference from eval is dropped at once, while the script name n keeps the wrapper and
    // its node alive.
    Py_DECREF( n );
    node->setLocalPosition( mt::vec3f( 10.f, 20.f, 0.f ) );
    // The node sits at (10, 20), and polygon_wm adds that world position to each point, so (1, 0)
    // becomes (11, 20) and (1, 1) becomes (11, 21).
    expectScript( "[(p.x, p.y) for p in getPolygonPoints(polygon_wm(n, [(0, 0), (1, 0), (1, 1)]))] == [(10, 20), (11, 20), (11, 21)]" );

    // With no arrow set and no joins made, each query gives its empty answer.
    expectScript( "getArrow() is None and getJoins(n) == [] and isJoin(n, n) is False" );
    // An unknown arrow name is logged as an error, and the script still runs to the end.
    ASSERT_TRUE( ScriptEnvironment::run( "setArrow('Nope')" ) );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "Error: can't setup arrow 'Nope'" ) );
    expectScript( "getCamera2DPosition().x == 0" );
}

TEST_F( SceneFunctionsTest, HotSpotsMeetInTheWorldAndAreCutToWhatOthersCover )
{
    // a covers 0..4 and b covers 2..6 on both axes, so they overlap in 2..4; c at 10..12 touches
    // neither.
    ASSERT_TRUE( ScriptEnvironment::run(
        "a = createNode('HotSpot')\n"
        "b = createNode('HotSpot')\n"
        "c = createNode('HotSpot')\n"
        "a.setPolygon([(0, 0), (4, 0), (4, 4), (0, 4)])\n"
        "b.setPolygon([(2, 2), (6, 2), (6, 6), (2, 6)])\n"
        "c.setPolygon([(10, 10), (12, 10), (12, 12), (10, 12)])\n"
        "def points(p):\n"
        "    return sorted(set((q.x, q.y) for q in getPolygonPoints(p)))\n" ) );

    expectScript( "testHotspot(a, b) is True and testHotspot(a, c) is False" );

    // In the world: c moved onto a meets it; the local polygons of the cut stay as they are.
    PyObject * c = ScriptEnvironment::eval( "c" );
    ASSERT_NE( nullptr, c );
    Tavik::Node * node = quillet::extract<Tavik::Node *>( c );
    Py_DECREF( c );
    // Moved by (-9, -9), c covers 1..3 in the world, which lies inside a's 0..4, so the two now
    // meet.
    node->setLocalPosition( mt::vec3f( -9.f, -9.f, 0.f ) );
    expectScript( "testHotspot(a, c) is True" );

    // With b, a is cut to the shared square 2..4. With an empty list, a comes back whole. With [b,
    // c], the result is empty because c's local square 10..12 does not touch a, even though c was
    // moved.
    expectScript( "points(hotspotCorrect(a, [b])) == [(2, 2), (2, 4), (4, 2), (4, 4)]" );
    expectScript( "points(hotspotCorrect(a, [])) == [(0, 0), (0, 4), (4, 0), (4, 4)]" );
    expectScript( "points(hotspotCorrect(a, [b, c])) == []" );

    // An image hot spot without its hit mask compiled has no size.
    ASSERT_TRUE( ScriptEnvironment::run( "i = createNode('HotSpotImage')\n" ) );
    // The second check shows that None gives the same zero size instead of failing.
    expectScript( "(getHotSpotImageSize(i).x, getHotSpotImageSize(i).y) == (0, 0)" );
    expectScript( "(getHotSpotImageSize(None).x, getHotSpotImageSize(None).y) == (0, 0)" );

    // All four nodes are destroyed and their names cleared before the test ends.
    ASSERT_TRUE( ScriptEnvironment::run( "for n in (a, b, c, i):\n    destroyNode(n)\na = b = c = i = None\n" ) );
}

TEST_F( SceneFunctionsTest, JoinsKeepTheRightNodeAtTheOffsetUntilRemoved )
{
    ASSERT_TRUE( ScriptEnvironment::run(
        "a = createNode('Node')\n"
        "b = createNode('Node')\n"
        "c = createNode('Node')\n"
        "for n, name in ((a, 'A'), (b, 'B'), (c, 'C')):\n"
        "    n.setName(name)\n"
        "def names(nodes):\n"
        "    return [n.getName() for n in nodes]\n"
        "def at(n):\n"
        "    p = n.getLocalPosition()\n"
        "    return (p.x, p.y)\n"
        "def apart(left, right):\n"
        "    return (at(right)[0] - at(left)[0], at(right)[1] - at(left)[1])\n" ) );

    // The right node is placed at once; the join answers for its nodes and its offset.
    ASSERT_TRUE( ScriptEnvironment::run( "ab = addJoin(a, b, (5, 0))\nca = addJoin(c, a, (1, 1))\n" ) );
    expectScript( "ab.getLeft().getName() == 'A' and ab.getRight().getName() == 'B'" );
    expectScript( "(ab.getOffset().x, ab.getOffset().y) == (5, 0)" );
    expectScript( "at(b) == (5, 0) and at(a) == (1, 1)" );

    // Order matters; a node that leads one join and follows another has both partners, in
    // join order.
    expectScript( "isJoin(a, b) is True and isJoin(b, a) is False and isJoin(c, a) is True" );
    expectScript( "names(getJoins(a)) == ['B', 'C'] and names(getJoins(b)) == ['A']" );

    // Each frame settles the joins: after a node moved, every join holds its offset again.
    ASSERT_TRUE( ScriptEnvironment::run( "c.setLocalPosition((10, 10, 0))" ) );
    m_player->frame( 16.f );
    expectScript( "apart(c, a) == (1, 1) and apart(a, b) == (5, 0) and at(c) != (0, 0)" );

    // A removed join moves nothing any more, and is found by no search.
    ASSERT_TRUE( ScriptEnvironment::run( "removeJoin(ab)\nab = None\nkept = at(b)\na.setLocalPosition((0, 0, 0))\nc.setLocalPosition((3, 3, 0))" ) );
    m_player->frame( 16.f );
    expectScript( "at(b) == kept and apart(c, a) == (1, 1)" );
    expectScript( "isJoin(a, b) is False and names(getJoins(a)) == ['C'] and names(getJoins(b)) == []" );

    // A node is never joined to itself, nor to nothing.
    expectScript( "addJoin(a, a, (1, 1)) is None and addJoin(a, None, (1, 1)) is None" );

    ASSERT_TRUE( ScriptEnvironment::run( "removeJoin(ca)\nca = None\nfor n in (a, b, c):\n    destroyNode(n)\na = b = c = None\n" ) );
}
