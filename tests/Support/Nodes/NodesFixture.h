#pragma once

#include "Support/Nodes/NodesEnvironment.h"
#include "Support/Nodes/NodesResources.h"
#include "Support/Nodes/PickingWorld.h"

#include "Support/TestScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavik
{
    // The fixture of the node type suites: an active root that the test's nodes go under and
    // that goes with the test, then every test resource and script object.
    class NodesFixture
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            env = &NodesEnvironment::get();
            script = &TestScript::get();
            TestScriptService::get();

            root = env->create<Node>( "Node", "Root" );
            ASSERT_TRUE( root->enable() );

            env->logger().clear();
        }

        void TearDown() override
        {
            root->destroy();

            NodesResources::reset();
            script->reset();
        }

        // The script calls since the last take.
        std::vector<std::string> journal()
        {
            return script->takeJournal();
        }

    protected:
        NodesEnvironment * env = nullptr;
        TestScript * script = nullptr;
        Node * root = nullptr;
    };

    // The fixture of the picking suites: a fresh scene of the player with a picking layer, which
    // goes with the test, with the dead picker states and the script objects.
    class PickingFixture
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            env = &NodesEnvironment::get();
            world = &PickingWorld::get();
            script = &TestScript::get();

            layer = world->startScene();

            env->logger().clear();
            script->journal().clear();
        }

        void TearDown() override
        {
            world->endScene();
            world->picker()->update();

            script->reset();
        }

        // The script calls since the last take.
        std::vector<std::string> journal()
        {
            return script->takeJournal();
        }

    protected:
        NodesEnvironment * env = nullptr;
        PickingWorld * world = nullptr;
        TestScript * script = nullptr;
        Layer * layer = nullptr;
    };
}
