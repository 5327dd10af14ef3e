#pragma once

#include "Support/Scene/TestNode.h"

#include "Support/TestScript.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

namespace Tavik
{
    // Tests of nodes that talk to scripts: the node service, the script service and a fresh
    // script world for each test. At the end every parked node is destroyed, every script
    // reference taken has been dropped once and no test node is left.
    class ScriptedNodeTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            testNodeService();
            TestScriptService::get()->reset();
            script.reset();
            logger.clear();
            TestNode::journal().clear();
        }

        void TearDown() override
        {
            testNodeService()->clearHomeless();

            EXPECT_TRUE( script.balanced() );
            EXPECT_EQ( 0, TestNode::alive() );

            script.reset();
        }

    protected:
        TestScript & script = TestScript::get();
        TestLogger & logger = TestServices::get().logger();
    };
}
