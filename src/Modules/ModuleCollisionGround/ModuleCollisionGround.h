#pragma once

#include "Modules/ModuleBase/ModuleBase.h"

#include "Foundation/tessel/stl_allocator.h"

#include "quillet/python.h"

#include <memory>
#include <vector>

namespace Tavik
{
    class CollisionGround;
    class CollisionMotor;
    class CollisionMotorPosition;
    class CollisionMotorFollow;

    // "ModuleCollisionGround": collision grounds with their objects, radars and motors for
    // scripts. It owns the grounds and the motors that scripts create through it; both go with
    // the module.
    class ModuleCollisionGround
        : public ModuleBase
    {
    public:
        ModuleCollisionGround();
        ~ModuleCollisionGround() override;

    public:
        void update( float _current, float _timing ) override;

    public:
        CollisionGround * createCollisionGround();
        CollisionMotorPosition * createCollisionMotorPosition( PyObject * _callback );
        CollisionMotorFollow * createCollisionMotorFollow( PyObject * _callback );

    protected:
        void _initialize() override;

    protected:
        typedef std::vector<std::unique_ptr<CollisionGround>> TVectorGrounds;
        TVectorGrounds m_grounds;

        typedef std::vector<std::unique_ptr<CollisionMotor>> TVectorMotors;
        TVectorMotors m_motors;
    };
}
