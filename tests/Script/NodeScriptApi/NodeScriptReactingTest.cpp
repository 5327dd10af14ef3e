// The node types that react to the player and play on their own, from scripts: hot spots and
// their polygons, landscapes, animations, sound and particle emitters, arrows.

#include "NodeScriptApiEnvironment.h"

#include "Interface/Log/EMessageLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DovalineTest;

namespace
{
    class NodeScriptReactingTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            NodeScriptApiEnvironment::setUp();
        }

        static void expectAll( const std::vector<std::string> & _statements )
        {
            NodeScriptApiEnvironment::expectAll( _statements );
        }
    };
}

TEST_F( NodeScriptReactingTest, HotSpots )
{
    // A hot spot's polygon comes back closed. An open triangle of three points reads back as four,
    // the last equal to the first. The closed square from 0 to 10 has its centre at (5, 5). Moved
    // to (100, 50), its world centre is (105, 55), and its far corner (110, 60) is among the five
    // world points.
    expectAll( {
        "h = ApiTest.makeNode('HotSpot', 'spot')\ncheck(type(h) is HotSpot and isinstance(h, Node))",
        // An open triangle is closed by its first point.
        "h.setPolygon([(0, 0), (0, 10), (10, 0)])\nps = h.getPolygon().getPoints()\ncheck(len(ps) == 4 and v2(ps[0], ps[3].x, ps[3].y), ps)",
        // The centre of a square given closed is its middle.
        "h.setPolygon([(0, 0), (0, 10), (10, 10), (10, 0), (0, 0)])\ncheck(v2(h.getLocalPolygonCenter(), 5, 5), h.getLocalPolygonCenter())",
        "h.setLocalPosition(vec3f(100, 50, 0))\ncheck(v2(h.getWorldPolygonCenter(), 105, 55))",
        "wp = h.getWorldPolygon().getPoints()\ncheck(len(wp) == 5 and any(v2(p, 110, 60) for p in wp), wp)",
        "check(len(h.getPolygonWM().getPoints()) == 5)",
        "check(h.testPoint(vec2f(105, 55)) and not h.testPoint(vec2f(0, 0)))",
        "h.setOutward(True)\ncheck(h.getOutward())\nh.setOutward(False)",
        "h.setDefaultHandle(False)\ncheck(not h.getDefaultHandle())",
        "check(not h.isMousePickerOver())",
        "h.clearPoints()\ncheck(h.getPolygon().getPoints() == [] and v2(h.getLocalPolygonCenter(), 0, 0))",
        "ApiTest.destroyNode(h)\ndel h",
        // HotSpotImage and HotSpotShape
        "hi = ApiTest.makeNode('HotSpotImage', 'hi')\ncheck(isinstance(hi, HotSpot) and hi.getResourceHIT() is None)",
        "hi.setAlphaTest(0.5)\ncheck(near(hi.getAlphaTest(), 0.5))",
        "check(hi.getWidth() == 0 and hi.getHeight() == 0)\nhi.setResourceHIT(None)",
        "hs = ApiTest.makeNode('HotSpotShape', 'hs')\nsh = ApiTest.makeResource('ResourceShape', 'shape')\n"
        "hs.setResourceShape(sh)\ncheck(hs.getResourceShape() is sh)\nhs.setResourceShape(None)\ncheck(hs.getResourceShape() is None)",
        // Lists of hot spots reach the engine as they are, sub-types included; anything else in
        // them is refused.
        "check(ApiTest.hotSpotNames([hi, hs]) == 'hi,hs' and ApiTest.hotSpotNames((hs,)) == 'hs' and ApiTest.hotSpotNames([]) == '')",
        "try:\n    ApiTest.hotSpotNames([hi, sh])\n    check(False)\nexcept RuntimeError as e:\n    check('extract' in str(e), str(e))",
        "ApiTest.destroyNode(hi)\nApiTest.destroyNode(hs)\nApiTest.destroyResource(sh)\ndel hi, hs, sh",
        } );

    // The hot spot was never activated, so isMousePickerOver answers false and logs this error.
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "HotSpot::isMousePickerOver spot not activate picker" ) );
    // The HotSpotImage has no resource, so it cannot compile: getWidth answers 0 and logs this.
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "HotSpot::getWidth hi not compiled" ) );
}

TEST_F( NodeScriptReactingTest, TheCentreOfAPolygonWithHolesIsTheCentreOfItsOuterRing )
{
    // The square spans 0 to 20, so its centre is (10, 10), and the hole from (1, 1) to (3, 3) does
    // not change it. Shifted by 5 on x, the world centre is (15, 10). The world polygon still
    // lists only the outer ring's five points.
    expectAll( {
        "h = ApiTest.makeNode('HotSpot', 'holed')",
        // A square of 20 with a hole near one corner: the hole moves no centre.
        "h.setPolygon([(0, 0), (0, 20), (20, 20), (20, 0), (0, 0)])\nApiTest.punchHole(h, 1, 1, 3, 3)\n"
        "check(v2(h.getLocalPolygonCenter(), 10, 10), h.getLocalPolygonCenter())",
        "h.setLocalPosition(vec3f(5, 0, 0))\ncheck(v2(h.getWorldPolygonCenter(), 15, 10))\ncheck(len(h.getWorldPolygon().getPoints()) == 5)",
        "ApiTest.destroyNode(h)\ndel h",
        } );
}

// Every node here is made without a resource, so getters answer zero or None, and setting None is
// accepted. The animation has no frames, so setCurrentFrame(3) leaves the current frame at 0. The
// emitter's borders and duration stay 0 even after setLeftBorder(1).
TEST_F( NodeScriptReactingTest, LandscapesAnimationsAndEmitters )
{
    expectAll( {
        // Landscape2D
        "ls = ApiTest.makeNode('Landscape2D', 'ls')\na = ApiTest.makeResource('ResourceImage', 'a')\nb = ApiTest.makeResource('ResourceImage', 'b')\n"
        "ls.setBackParts([a, b], 2, 1, 64, 32)",
        "ls.setBackParts([], 0, 0, 64, 32)",
        // Animation
        "an = ApiTest.makeNode('Animation', 'an')\ncheck(isinstance(an, Sprite) and isinstance(an, Animatable))",
        "check(an.getAnimationResource() is None)\nan.setAnimationResource(None)",
        "check(an.getFrameCount() == 0 and an.getFrameDelay(0) == 0 and an.getCurrentFrame() == 0)\nan.setCurrentFrame(3)\ncheck(an.getCurrentFrame() == 0)",
        // SoundEmitter
        "se = ApiTest.makeNode('SoundEmitter', 'se')\ncheck(se.getResourceSound() is None)\nse.setResourceSound(None)",
        "se.setVolume(0.5)\ncheck(near(se.getVolume(), 0.5))",
        "se.setLoop(True)\ncheck(se.isLooping() and se.getLoop())",
        // ParticleEmitter
        "pe = ApiTest.makeNode('ParticleEmitter', 'pe')\ncheck(pe.getResourceEmitterContainer() is None)\npe.setResourceEmitterContainer(None)",
        "pe.setEmitter('Smoke')\ncheck(pe.getEmitterName() == 'Smoke')",
        "pe.setLoop(True)\ncheck(pe.getLoop())",
        "pe.setRandomMode(True)\ncheck(pe.getRandomMode())",
        "pe.setEmitterRelative(True)\npe.setEmitterTranslateWithParticle(True)\npe.setEmitterPosition(vec3f(1, 2, 0))",
        "pe.setEmitterImage('spark')\npe.removeEmitterImage()",
        "check(pe.changeEmitterPolygon([(0, 0), (0, 10), (10, 0)]))\npe.removeEmitterPolygon()",
        "pe.setStartPosition(0.5)\npe.setLeftBorder(1)",
        "check(pe.getLeftBorder() == 0 and pe.getRightBorder() == 0 and pe.getDuration() == 0)",
        "check(isinstance(pe.getEmitterBoundingBox(), box2f) and isinstance(pe.getEmitterPosition(), vec3f))",
        "pe.playFromPosition(0)\npe.pause()\npe.restart()",
        "for x in (ls, an, se, pe): ApiTest.destroyNode(x)\nApiTest.destroyResource(a)\nApiTest.destroyResource(b)\ndel ls, an, se, pe, a, b",
        } );

    // With no emitter container the particle emitter cannot compile. getLeftBorder falls back to 0
    // and leaves this error.
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "ParticleEmitter::getLeftBorder 'pe' can't compile" ) );
    // getFrameCount on an animation without a resource answers 0 and logs that nothing is
    // compiled.
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "Animation.getFrameCount: 'an' not compiled resource" ) );
}

// Bad back parts raise in the script instead of being skipped. The text each error must contain
// shows which layer refused it.
TEST_F( NodeScriptReactingTest, BadPartsAndRingsAreRefused )
{
    expectAll( { "ls = ApiTest.makeNode('Landscape2D', 'badls')" } );
    // None passes the binding as an image argument, so the node itself refuses it, and the message
    // names the node and the bad part.
    expectRaises( "ls.setBackParts([None], 1, 1, 64, 32)", "Landscape2D::setBackParts 'badls' invalid image None" );
    // An int cannot be extracted as an image, so the binding raises before the node is called.
    expectRaises( "ls.setBackParts([5], 1, 1, 64, 32)", "extract" );
    expectAll( { "ApiTest.destroyNode(ls)\ndel ls" } );
}

TEST_F( NodeScriptReactingTest, Arrows )
{
    // An arrow is an Entity, and through it a Node. Its polygon is checked only for at least three
    // points, since this test does not assert whether the arrow closes the ring.
    expectAll( {
        "ar = ApiTest.makeNode('Arrow', 'cursor')\ncheck(type(ar) is Arrow and isinstance(ar, Entity) and isinstance(ar, Node))",
        "ar.setOffsetClick(vec2f(3, 4))\ncheck(v2(ar.getOffsetClick(), 3, 4))",
        "ar.setRadius(7)\ncheck(near(ar.getRadius(), 7))",
        "ar.setPolygon([(0, 0), (0, 5), (5, 0)])\ncheck(len(ar.getPolygon().getPoints()) >= 3)",
        "ApiTest.destroyNode(ar)\ndel ar",
        } );
}
