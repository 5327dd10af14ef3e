/*
 * Registers the collision classes and their methods with the quillet script binding, gives scripts
 * three factory functions, and steps every collision ground each frame. _initialize has to run
 * before scripts can reach any of this. Besides the bindings, it registers node prototypes for the
 * Python-backed object and radar, and it throws a script exception when the registrar reports a
 * failure. Grounds and motors made through the factories are owned by m_grounds and m_motors, and
 * scripts hold raw pointers into them. update passes only the frame step to each ground, in
 * creation order.
 */
#include "Modules/ModuleCollisionGround/ModuleCollisionGround.h"

#include "Modules/CollisionGround/CollisionGround.h"
#include "Modules/CollisionMotorFollow/CollisionMotorFollow.h"
#include "Modules/CollisionMotorPosition/CollisionMotorPosition.h"
#include "Modules/PythonCollisionObject/PythonCollisionObject.h"
#include "Modules/PythonCollisionRadar/PythonCollisionRadar.h"

#include "Scene/NodePrototypeGenerator/NodePrototypeGenerator.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/Prototype/PrototypeRegistrar.h"

#include "quillet/class_definition.h"
#include "quillet/functor_proxy_adapter.h"

namespace Tavik
{
    ModuleCollisionGround::ModuleCollisionGround()
    {
    }

    ModuleCollisionGround::~ModuleCollisionGround()
    {
        // Motors first: objects that still point at one find it gone.
        m_motors.clear();
        // Grounds are destroyed after the motors, which are already gone by then.
        m_grounds.clear();
    }

    // Every binding below is declared once here; the class scopes have to exist before scripts
    // call the factories that return these types.
    void ModuleCollisionGround::_initialize()
    {
        quillet::interface_scope<CollisionGround>( "CollisionGround", true )
            .define_method( "addObject", &CollisionGround::addObject )
            .define_method( "removeObject", &CollisionGround::removeObject )
            .define_method( "addRadar", &CollisionGround::addRadar )
            .define_method( "removeRadar", &CollisionGround::removeRadar );

        // Node is given as the second type, as with the Python classes below, so scripts can also
        // use the bound Node methods on a collision object.
        quillet::interface_scope<CollisionObject, Node>( "CollisionObject", true )
            .define_method( "setRadius", &CollisionObject::setRadius )
            .define_method( "getRadius", &CollisionObject::getRadius )
            .define_method( "setMass", &CollisionObject::setMass )
            .define_method( "getMass", &CollisionObject::getMass )
            .define_method( "setMotor", &CollisionObject::setMotor )
            .define_method( "getMotor", &CollisionObject::getMotor )
            .define_method( "setDead", &CollisionObject::setDead )
            .define_method( "getDead", &CollisionObject::getDead )
            .define_method( "setGhost", &CollisionObject::setGhost )
            .define_method( "getGhost", &CollisionObject::getGhost );

        // The Python-backed object adds only the user accessors; everything else comes through its
        // CollisionObject binding.
        quillet::interface_scope<PythonCollisionObject, CollisionObject>( "PythonCollisionObject", true )
            .define_method( "setPythonUser", &PythonCollisionObject::setPythonUser )
            .define_method( "getPythonUser", &PythonCollisionObject::getPythonUser );

        // Radars are nodes as well, and this registers their query method inside beside the radius
        // and dead flags.
        quillet::interface_scope<CollisionRadar, Node>( "CollisionRadar", true )
            .define_method( "setRadius", &CollisionRadar::setRadius )
            .define_method( "getRadius", &CollisionRadar::getRadius )
            .define_method( "setExceptCollisionObject", &CollisionRadar::setExceptCollisionObject )
            .define_method( "getExceptCollisionObject", &CollisionRadar::getExceptCollisionObject )
            .define_method( "inside", &CollisionRadar::inside )
            .define_method( "setDead", &CollisionRadar::setDead )
            .define_method( "getDead", &CollisionRadar::getDead );

        quillet::interface_scope<PythonCollisionRadar, CollisionRadar>( "PythonCollisionRadar", true )
            .define_method( "setCallback", &PythonCollisionRadar::setCallback )
            .define_method( "findMinimalObject", &PythonCollisionRadar::findMinimalObject );

        // Motors are plain bound types with no Node base; scripts get them only from the two
        // factory functions below.
        quillet::interface_scope<CollisionMotor>( "CollisionMotor", true )
            .define_method( "setLinearSpeed", &CollisionMotor::setLinearSpeed )
            .define_method( "getLinearSpeed", &CollisionMotor::getLinearSpeed )
            .define_method( "setAngularSpeed", &CollisionMotor::setAngularSpeed )
            .define_method( "getAngularSpeed", &CollisionMotor::getAngularSpeed )
            .define_method( "setMoveStop", &CollisionMotor::setMoveStop )
            .define_method( "getMoveStop", &CollisionMotor::getMoveStop );

        // The follow motor adds a target and a minimal distance on top of the speeds and stop flag
        // of CollisionMotor.
        quillet::interface_scope<CollisionMotorFollow, CollisionMotor>( "CollisionMotorFollow", true )
            .define_method( "setTarget", &CollisionMotorFollow::setTarget )
            .define_method( "getTarget", &CollisionMotorFollow::getTarget )
            .define_method( "setMinimalDistance", &CollisionMotorFollow::setMinimalDistance )
            .define_method( "getMinimalDistance", &CollisionMotorFollow::getMinimalDistance );

        quillet::interface_scope<CollisionMotorPosition, CollisionMotor>( "CollisionMotorPosition", true )
            .define_method( "setPositionAngle", &CollisionMotorPosition::setPositionAngle )
            .define_method( "setPositionLookAt", &CollisionMotorPosition::setPositionLookAt );

        // Each factory is bound to this module instance, so the grounds and motors it creates land
        // in this module's vectors.
        quillet::def_functor_proxy( "createCollisionGround", this, &ModuleCollisionGround::createCollisionGround, nullptr );
        quillet::def_functor_proxy( "createCollisionMotorPosition", this, &ModuleCollisionGround::createCollisionMotorPosition, nullptr );
        quillet::def_functor_proxy( "createCollisionMotorFollow", this, &ModuleCollisionGround::createCollisionMotorFollow, nullptr );

        // Objects and radars are nodes; each makes its own script object of its class.
        PrototypeRegistrar registrar( m_serviceProvider, "Node" );
        // The prototypes are registered under the "Node" category, so these classes are created
        // the same way as other nodes.
        registrar.add<NodePrototypeGenerator<PythonCollisionObject, 128>>( "PythonCollisionObject" );
        registrar.add<NodePrototypeGenerator<PythonCollisionRadar, 128>>( "PythonCollisionRadar" );

        // Every add is checked at once after both calls, and a single failure rejects the whole
        // initialization.
        if( registrar.isSuccessful() == false )
        {
            // This reports the failure as a script exception instead of leaving the two node types
            // half registered.
            quillet::throw_exception( "invalid add node prototypes" );
        }
    }

    // Only _timing is used; every ground is stepped by the same amount.
    void ModuleCollisionGround::update( float _current, float _timing )
    {
        (void)_current;

        // By index: a script hook inside an update may create a ground.
        for( std::size_t index = 0; index != m_grounds.size(); ++index )
        {
            // Grounds are stepped in the order they were created.
            m_grounds[index]->update( _timing );
        }
    }

    CollisionGround * ModuleCollisionGround::createCollisionGround()
    {
        // The vector takes ownership at once. The pointer returned below stays valid when the
        // vector grows, because the unique_ptr moves but the ground it points to does not.
        m_grounds.emplace_back( new CollisionGround() );

        // Scripts get a non-owning pointer; the ground lives until the module is destroyed.
        return m_grounds.back().get();
    }

    CollisionMotorPosition * ModuleCollisionGround::createCollisionMotorPosition( PyObject * _callback )
    {
        // The raw pointer is kept so the concrete type can be returned after ownership passes to
        // m_motors.
        CollisionMotorPosition * motor = new CollisionMotorPosition();
        // Ownership is taken before setCallback runs, so if that call throws, the motor is still
        // freed with the module.
        m_motors.emplace_back( motor );

        // The callback is set only after the motor is owned by the module, whatever setCallback
        // does with it.
        motor->setCallback( _callback );

        return motor;
    }

    // This is built the same way as createCollisionMotorPosition, and is owned by m_motors for the
    // life of the module.
    CollisionMotorFollow * ModuleCollisionGround::createCollisionMotorFollow( PyObject * _callback )
    {
        CollisionMotorFollow * motor = new CollisionMotorFollow();
        m_motors.emplace_back( motor );

        motor->setCallback( _callback );

        return motor;
    }
}
