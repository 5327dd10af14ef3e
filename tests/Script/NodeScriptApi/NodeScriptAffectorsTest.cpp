// The affector methods of nodes from scripts: each reaches its target and calls back with True,
// an interrupted one calls back with False, inactive nodes and bad targets start nothing.

#include "NodeScriptApiEnvironment.h"

#include "Interface/Log/EMessageLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DovalineTest;

namespace
{
    class NodeScriptAffectorsTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            NodeScriptApiEnvironment::setUp();

            expectAll( {
                "n = ApiTest.makeNode('Node', 'mover')\ncheck(n.enable())\n"
                "calls = []\n"
                "def done(node, id, isEnd):\n"
                "    calls.append((node, id, isEnd))\n"
                "def step(times):\n"
                "    for _ in range(times): ApiTest.updateNode(n, 100)",
                } );
        }

        void TearDown() override
        {
            expectAll( { "ApiTest.destroyNode(n)\ndel n" } );
        }

        static void expectAll( const std::vector<std::string> & _statements )
        {
            NodeScriptApiEnvironment::expectAll( _statements );
        }
    };
}

TEST_F( NodeScriptAffectorsTest, EachStartMethodReachesItsTargetAndCallsBackWithTrue )
{
    expectAll( {
        "i = n.moveTo(1, vec3f(10, 0, 0), done)\nstep(5)\ncheck(v3(n.getLocalPosition(), 5, 0, 0) and calls == [])\n"
        "step(6)\ncheck(v3(n.getLocalPosition(), 10, 0, 0) and calls == [(n, i, True)], calls)",
        // The speed per millisecond that a following accelerated move starts from.
        "calls.clear()\ni = n.moveTo(2, vec3f(30, 0, 0), done)\ncheck(v3(ApiTest.linearSpeed(n), 0.01, 0, 0))\nstep(21)\ncheck(calls == [(n, i, True)])",
        "calls.clear()\ni = n.accMoveTo(1, vec3f(0, 0, 0), done)\ncheck(v3(ApiTest.linearSpeed(n), 0, 0, 0))\nstep(11)\n"
        "check(v3(n.getLocalPosition(), 0, 0, 0) and calls == [(n, i, True)])",
        "calls.clear()\ni = n.bezier2To(1, vec3f(10, 0, 0), vec3f(5, 10, 0), done)\nstep(5)\ncheck(n.getLocalPosition().y > 1)\nstep(6)\n"
        "check(v3(n.getLocalPosition(), 10, 0, 0) and calls == [(n, i, True)])",
        "calls.clear()\ni = n.bezier3To(1, vec3f(0, 0, 0), vec3f(10, 10, 0), vec3f(0, 10, 0), done)\nstep(11)\n"
        "check(v3(n.getLocalPosition(), 0, 0, 0) and calls == [(n, i, True)])",
        "calls.clear()\ni = n.angleTo(1, 2, done)\ncheck(near(ApiTest.angularSpeed(n), 0.002))\nstep(11)\ncheck(near(n.getAngle(), 2) and calls == [(n, i, True)])",
        "calls.clear()\ni = n.accAngleTo(1, -1, done)\nstep(11)\ncheck(near(n.getAngle(), -1) and calls == [(n, i, True)])",
        "calls.clear()\ni = n.scaleTo(1, vec3f(2, 3, 1), done)\nstep(11)\ncheck(v3(n.getScale(), 2, 3, 1) and calls == [(n, i, True)])",
        "calls.clear()\ni = n.colorTo(1, Color(0.5, 0.5, 0.5, 0.5), done)\nstep(11)\ncheck(near(n.getLocalColor().getG(), 0.5) and calls == [(n, i, True)])",
        // alphaTo keeps the colour and changes the alpha only.
        "calls.clear()\nn.setLocalColor(Color(0.25, 0.25, 0.25, 0.25))\ni = n.alphaTo(1, 1, done)\nstep(11)\n"
        "c = n.getLocalColor()\ncheck(near(c.getA(), 1) and near(c.getR(), 0.25) and near(c.getG(), 0.25) and near(c.getB(), 0.25) and calls == [(n, i, True)])",
        // velocityTo runs until it is stopped.
        "calls.clear()\nn.setLocalPosition(vec3f(0, 0, 0))\ni = n.velocityTo(0.01, vec3f(1, 0, 0), done)\nstep(10)\n"
        "check(v3(n.getLocalPosition(), 10, 0, 0) and v3(ApiTest.linearSpeed(n), 0.01, 0, 0) and calls == [])\n"
        "n.moveStop()\ncheck(calls == [(n, i, False)] and v3(ApiTest.linearSpeed(n), 0, 0, 0))",
        // A callback of None: the move runs and ends, nobody is called.
        "calls.clear()\nn.moveTo(0.5, vec3f(1, 1, 0), None)\nstep(6)\ncheck(v3(n.getLocalPosition(), 1, 1, 0) and calls == [])",
        } );
}

TEST_F( NodeScriptAffectorsTest, ATimeNearZeroPlacesTheNodeAtOnceAndStoresNoInfiniteSpeed )
{
    expectAll( {
        "i = n.moveTo(0.000001, vec3f(7, 8, 0), done)\nsp = ApiTest.linearSpeed(n)\n"
        "import math\ncheck(all(math.isfinite(c) for c in (sp.x, sp.y, sp.z)), sp)\n"
        "step(1)\ncheck(v3(n.getLocalPosition(), 7, 8, 0) and calls == [(n, i, True)])",
        "calls.clear()\ni = n.moveTo(0, vec3f(1, 2, 0), done)\ncheck(v3(ApiTest.linearSpeed(n), 0, 0, 0))\nstep(1)\ncheck(v3(n.getLocalPosition(), 1, 2, 0))",
        "calls.clear()\ni = n.angleTo(0, 3, done)\ncheck(near(ApiTest.angularSpeed(n), 0))\nstep(1)\ncheck(near(n.getAngle(), 3) and calls == [(n, i, True)])",
        // A target on the position: placed at the next update.
        "calls.clear()\ni = n.bezier2To(1, vec3f(1, 2, 0), vec3f(50, 50, 0), done)\nstep(1)\ncheck(v3(n.getLocalPosition(), 1, 2, 0) and calls == [(n, i, True)])",
        // A negative speed ends at once, where the node was.
        "calls.clear()\ni = n.velocityTo(-1, vec3f(1, 0, 0), done)\nstep(1)\ncheck(v3(n.getLocalPosition(), 1, 2, 0) and calls == [(n, i, True)])",
        } );
}

TEST_F( NodeScriptAffectorsTest, AnInterruptedMoveCallsBackWithFalse )
{
    expectAll( {
        // A new move of the same kind stops the bezier first.
        "b = n.bezier3To(1, vec3f(10, 0, 0), vec3f(0, 5, 0), vec3f(5, 5, 0), done)\nstep(2)\n"
        "m = n.moveTo(1, vec3f(0, 0, 0), done)\ncheck(calls == [(n, b, False)] and m != b)",
        // Different kinds run side by side.
        "calls.clear()\na = n.angleTo(1, 1, done)\ns = n.scaleTo(1, vec3f(2, 2, 2), done)\nstep(11)\n"
        "check(sorted(c[1] for c in calls) == sorted([m, a, s]) and all(c[2] for c in calls))",
        "calls.clear()\na = n.angleTo(1, 0, done)\nn.angleStop()\ns = n.scaleTo(1, vec3f(1, 1, 1), done)\nn.scaleStop()\n"
        "c = n.colorTo(1, Color(1, 1, 1, 1), done)\nn.colorStop()\ncheck(calls == [(n, a, False), (n, s, False), (n, c, False)])",
        // Deactivating the node stops its moves.
        "calls.clear()\nm = n.moveTo(1, vec3f(5, 5, 0), done)\nn.disable()\ncheck(calls == [(n, m, False)])",
        // An inactive node starts nothing.
        "calls.clear()\ncheck(n.moveTo(1, vec3f(5, 5, 0), done) == 0 and n.velocityTo(1, vec3f(1, 0, 0), done) == 0 and n.alphaTo(1, 0, done) == 0)\n"
        "step(20)\ncheck(calls == [])\ncheck(n.enable())",
        // A failing callback is printed and cleared; the update goes on.
        "def broken(node, id, isEnd):\n    raise ValueError('broken callback')\n"
        "n.moveTo(0.1, vec3f(3, 3, 0), broken)\nstep(2)\ncheck(v3(n.getLocalPosition(), 3, 3, 0))",
        } );
}

TEST_F( NodeScriptAffectorsTest, AZeroScaleIsRefusedWithItsTextAndTheRunningScaleGoesOn )
{
    expectAll( {
        "s = n.scaleTo(1, vec3f(3, 3, 3), done)\ncheck(s != 0)",
        "check(n.scaleTo(1, vec3f(0, 1, 1), done) == 0 and calls == [])",
        "step(11)\ncheck(v3(n.getScale(), 3, 3, 3) and calls == [(n, s, True)])",
        } );

    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "Node::scaleTo mover scale xyz not zero! (0.000000 1.000000 1.000000)" ) ) << ScriptEnvironment::output( Tavik::LM_ERROR );
}
