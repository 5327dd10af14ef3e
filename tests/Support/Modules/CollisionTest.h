#pragma once

#include "Support/Modules/ScriptTest.h"

#include "Modules/CollisionGround/CollisionGround.h"
#include "Modules/PythonCollisionObject/PythonCollisionObject.h"
#include "Modules/PythonCollisionRadar/PythonCollisionRadar.h"

#include <vector>

namespace Tavik
{
    namespace ModulesTest
    {
        // Collision tests: a fresh ground "ground" in __main__, and objects and radars made as
        // nodes of their script types, each bound to a script name; every node made is
        // destroyed at the end.
        class CollisionTest
            : public ScriptTest
        {
        protected:
            void SetUp() override;
            void TearDown() override;

            PythonCollisionObject * object( const char * _variable, float _x, float _y, float _radius, float _mass );
            PythonCollisionRadar * radar( const char * _variable, float _x, float _y, float _radius );

            mt::vec3f position( Node * _node ) const;

            // Drops the script name and destroys the node now.
            void destroyNode( Node * _node, const char * _variable );

        protected:
            CollisionGround * ground = nullptr;
            std::vector<Node *> nodes;
            std::vector<std::string> variables;
        };
    }
}
