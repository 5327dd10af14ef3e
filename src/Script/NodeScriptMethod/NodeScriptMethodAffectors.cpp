/*
 * Script-facing animation starters for nodes. Each start method checks that its numbers are finite
 * and refuses an inactive node. It then stops the node's running affectors of the same kind and
 * builds a new affector from a factory, bound to one setter of the node. The affector's
 * interpolator or accumulator starts from the node's current value, and the affector is handed to
 * the node, which gives back its id or 0. Position and angle moves also keep the node's linear or
 * angular speed current, so an accMoveTo or accAngleTo that follows can carry on from it.
 */
#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Script/NodeAffectorCallback/NodeAffectorCallback.h"

#include "Kernel/Log/Logger.h"

#include "quillet/quillet_exception.h"

#include <cmath>

namespace Tavik
{
    namespace
    {
        // Numbers a script passes to an animation: a NaN or an infinity would never end it.
        bool isFinite( float _value )
        {
            return std::isfinite( _value );
        }

        bool isFinite( const mt::vec3f & _value )
        {
            return std::isfinite( _value.x ) && std::isfinite( _value.y ) && std::isfinite( _value.z );
        }

        bool isFinite( const mt::vec4f & _value )
        {
            return std::isfinite( _value.x ) && std::isfinite( _value.y ) && std::isfinite( _value.z ) && std::isfinite( _value.w );
        }

        bool isFinite( const ColourValue & _value )
        {
            return std::isfinite( _value.getA() ) && std::isfinite( _value.getR() ) && std::isfinite( _value.getG() ) && std::isfinite( _value.getB() );
        }

        // Tests every argument with the matching isFinite overload through a fold over &&, so one
        // NaN or infinity among any mix of floats, vectors or colours throws. Each start method
        // calls this first, before it stops or builds anything, so a bad call leaves the running
        // animation untouched.
        template<class ... V>
        void checkFinite( const Node * _node, const char * _method, const V & ... _values )
        {
            if( (isFinite( _values ) && ...) == false )
            {
                quillet::throw_exception( "Node::%s %s invalid argument: not a finite number", _method, _node->getName().c_str() );
            }
        }
    }

    // Returns false only for an inactive node, and then nothing is stopped. Otherwise it ends the
    // node's affectors of this type, so the new one replaces them instead of competing for the
    // same setter.
    bool NodeScriptMethod::startAffector_( Node * _node, EAffectorType _type )
    {
        if( _node->isActivate() == false )
        {
            return false;
        }

        _node->stopAffectors( _type );

        return true;
    }

    // Builds an affector of type A that writes through _method on _object. The Python callback is
    // wrapped first. The factory object is cast to A without a check, so the factory passed must
    // produce A. initialize runs before setAffectorMember. The result is not on the node yet;
    // addAffector does that.
    template<class A>
    A * NodeScriptMethod::makeAffector_( const FactoryPtr & _factory, Node * _node, PyObject * _callback, EAffectorType _type, typename A::object_type * _object, typename A::method_type _method )
    {
        NodeAffectorCallback * callback = this->makeAffectorCallback_( _node, _callback );

        A * affector = static_cast<A *>(_factory->createObject());

        affector->initialize( m_serviceProvider, callback, _type );
        affector->setAffectorMember( _object, _method );

        return affector;
    }

    namespace
    {
        // The last step of every start method; a refused affector goes back with its callback,
        // which then calls nobody.
        std::uint32_t addAffector( Node * _node, Affector * _affector )
        {
            // An id of 0 means the node did not take the affector; any other id is what the script
            // gets back.
            std::uint32_t id = _node->addAffector( _affector );

            if( id == 0 )
            {
                // The callback is fetched before destroy, because the affector cannot be asked for
                // it once it is gone.
                AffectorCallback * callback = _affector->getCallback();

                _affector->destroy();

                if( callback != nullptr )
                {
                    callback->destroy();
                }
            }

            return id;
        }
    }

    std::uint32_t NodeScriptMethod::s_moveTo( Node * _node, float _time, const mt::vec3f & _target, PyObject * _callback )
    {
        checkFinite( _node, "moveTo", _time, _target );

        if( this->startAffector_( _node, AFFECTOR_POSITION ) == false )
        {
            return 0;
        }

        _node->setLinearSpeed( mt::vec3f( 0.f, 0.f, 0.f ) );

        TAffectorLinearVec3 * affector = this->makeAffector_<TAffectorLinearVec3>( m_factoryAffectorMoveTo, _node, _callback, AFFECTOR_POSITION, _node, &Transformation3D::setLocalPosition );

        const mt::vec3f & position = _node->getLocalPosition();

        // The interpolator reports whether it will run at all, and the speed below depends on that
        // answer.
        bool running = affector->getInterpolator().start( position, _target, _time );

        // The speed a following accMoveTo starts from, per millisecond like the one it uses;
        // a move too short to run has none.
        mt::vec3f speed = running == true ? (_target - position) * (1.f / (_time * 1000.f)) : mt::vec3f( 0.f, 0.f, 0.f );

        // Example: from (0,0,0) to (100,0,0) with _time 2 gives 100 / 2000 = 0.05 per millisecond
        // along x, the speed a following accMoveTo reads.
        _node->setLinearSpeed( speed );

        return addAffector( _node, affector );
    }

    std::uint32_t NodeScriptMethod::s_velocityTo( Node * _node, float _speed, const mt::vec3f & _direction, PyObject * _callback )
    {
        checkFinite( _node, "velocityTo", _speed, _direction );

        if( this->startAffector_( _node, AFFECTOR_POSITION ) == false )
        {
            return 0;
        }

        _node->setLinearSpeed( mt::vec3f( 0.f, 0.f, 0.f ) );

        TAffectorVelocity * affector = this->makeAffector_<TAffectorVelocity>( m_factoryAffectorVelocity, _node, _callback, AFFECTOR_POSITION, _node, &Transformation3D::setLocalPosition );

        // The accumulator starts at the current position and advances along _direction scaled by
        // _speed, with no target or duration.
        affector->getAccumulator().start( _node->getLocalPosition(), _direction, _speed );

        // For direction (1,0,0) and speed 0.3 the node reports (0.3,0,0), so an accMoveTo started
        // next begins with that velocity.
        _node->setLinearSpeed( _direction * _speed );

        return addAffector( _node, affector );
    }

    std::uint32_t NodeScriptMethod::s_accMoveTo( Node * _node, float _time, const mt::vec3f & _target, PyObject * _callback )
    {
        checkFinite( _node, "accMoveTo", _time, _target );

        // The activity check is done here instead of through startAffector_, so the incoming speed
        // can be read before the running move is stopped and the speed zeroed.
        if( _node->isActivate() == false )
        {
            return 0;
        }

        mt::vec3f speed = _node->getLinearSpeed();

        // The node is known to be active here, so this always returns true and its result is not
        // checked.
        this->startAffector_( _node, AFFECTOR_POSITION );

        _node->setLinearSpeed( mt::vec3f( 0.f, 0.f, 0.f ) );

        TAffectorQuadraticVec3 * affector = this->makeAffector_<TAffectorQuadraticVec3>( m_factoryAffectorAccMoveTo, _node, _callback, AFFECTOR_POSITION, _node, &Transformation3D::setLocalPosition );

        // The quadratic takes the old speed as its start velocity, so a moveTo followed by
        // accMoveTo continues without a jump in speed. accMoveTo itself leaves the linear speed at
        // zero, so a second accMoveTo in a row starts from rest.
        affector->getInterpolator().start( _node->getLocalPosition(), _target, _time, speed );

        return addAffector( _node, affector );
    }

    std::uint32_t NodeScriptMethod::s_bezier2To( Node * _node, float _time, const mt::vec3f & _target, const mt::vec3f & _control, PyObject * _callback )
    {
        checkFinite( _node, "bezier2To", _time, _target, _control );

        if( this->startAffector_( _node, AFFECTOR_POSITION ) == false )
        {
            return 0;
        }

        // Bezier moves zero the linear speed and never set it again, so an accMoveTo after one
        // starts from rest.
        _node->setLinearSpeed( mt::vec3f( 0.f, 0.f, 0.f ) );

        TAffectorBezier2 * affector = this->makeAffector_<TAffectorBezier2>( m_factoryAffectorBezier2, _node, _callback, AFFECTOR_POSITION, _node, &Transformation3D::setLocalPosition );

        // The target comes before the control point in this call, unlike the script-side order of
        // the control's purpose.
        affector->getInterpolator().start( _node->getLocalPosition(), _target, _control, _time );

        return addAffector( _node, affector );
    }

    std::uint32_t NodeScriptMethod::s_bezier3To( Node * _node, float _time, const mt::vec3f & _target, const mt::vec3f & _control1, const mt::vec3f & _control2, PyObject * _callback )
    {
        checkFinite( _node, "bezier3To", _time, _target, _control1, _control2 );

        if( this->startAffector_( _node, AFFECTOR_POSITION ) == false )
        {
            return 0;
        }

        _node->setLinearSpeed( mt::vec3f( 0.f, 0.f, 0.f ) );

        TAffectorBezier3 * affector = this->makeAffector_<TAffectorBezier3>( m_factoryAffectorBezier3, _node, _callback, AFFECTOR_POSITION, _node, &Transformation3D::setLocalPosition );

        // Two control points, passed in the order the script gave them.
        affector->getInterpolator().start( _node->getLocalPosition(), _target, _control1, _control2, _time );

        return addAffector( _node, affector );
    }

    void NodeScriptMethod::s_moveStop( Node * _node )
    {
        _node->stopAffectors( AFFECTOR_POSITION );
        // Zeroing the speed as well makes a later accMoveTo start from rest instead of from the
        // stopped move's speed.
        _node->setLinearSpeed( mt::vec3f( 0.f, 0.f, 0.f ) );
    }

    std::uint32_t NodeScriptMethod::s_angleTo( Node * _node, float _time, float _angle, PyObject * _callback )
    {
        checkFinite( _node, "angleTo", _time, _angle );

        if( this->startAffector_( _node, AFFECTOR_ANGLE ) == false )
        {
            return 0;
        }

        _node->setAngularSpeed( 0.f );

        TAffectorLinearFloat * affector = this->makeAffector_<TAffectorLinearFloat>( m_factoryAffectorAngleTo, _node, _callback, AFFECTOR_ANGLE, _node, &Transformation3D::setOrientationX );

        float angle = _node->getOrientationX();

        bool running = affector->getInterpolator().start( angle, _angle, _time );

        // As moveTo: signed and per millisecond, the speed accAngleTo goes on from.
        float speed = running == true ? (_angle - angle) / (_time * 1000.f) : 0.f;

        // Example: from 0 to 1.5 over _time 3 gives 1.5 / 3000 = 0.0005 per millisecond; a smaller
        // target angle gives a negative speed.
        _node->setAngularSpeed( speed );

        return addAffector( _node, affector );
    }

    std::uint32_t NodeScriptMethod::s_accAngleTo( Node * _node, float _time, float _angle, PyObject * _callback )
    {
        checkFinite( _node, "accAngleTo", _time, _angle );

        if( _node->isActivate() == false )
        {
            return 0;
        }

        // Read before the angle affectors are stopped and the speed zeroed, for the same reason as
        // in accMoveTo.
        float speed = _node->getAngularSpeed();

        this->startAffector_( _node, AFFECTOR_ANGLE );

        _node->setAngularSpeed( 0.f );

        TAffectorQuadraticFloat * affector = this->makeAffector_<TAffectorQuadraticFloat>( m_factoryAffectorAccAngleTo, _node, _callback, AFFECTOR_ANGLE, _node, &Transformation3D::setOrientationX );

        affector->getInterpolator().start( _node->getOrientationX(), _angle, _time, speed );

        return addAffector( _node, affector );
    }

    void NodeScriptMethod::s_angleStop( Node * _node )
    {
        _node->stopAffectors( AFFECTOR_ANGLE );
        // Like moveStop, this resets the angular speed so accAngleTo starts from rest afterwards.
        _node->setAngularSpeed( 0.f );
    }

    std::uint32_t NodeScriptMethod::s_scaleTo( Node * _node, float _time, const mt::vec3f & _scale, PyObject * _callback )
    {
        checkFinite( _node, "scaleTo", _time, _scale );

        if( _node->isActivate() == false )
        {
            return 0;
        }

        // A zero on any axis is refused with a log rather than an exception, returning 0 as for an
        // inactive node. An inactive node is refused earlier and silently.
        if( _scale.x == 0.f || _scale.y == 0.f || _scale.z == 0.f )
        {
            LOGGER_ERROR( m_serviceProvider )("Node::scaleTo %s scale xyz not zero! (%f %f %f)"
                , _node->getName().c_str()
                , _scale.x
                , _scale.y
                , _scale.z
                );

            return 0;
        }

        this->startAffector_( _node, AFFECTOR_SCALE );

        // Scale reuses the move factory because both are TAffectorLinearVec3; only the type
        // AFFECTOR_SCALE and the setter differ, and no speed is tracked.
        TAffectorLinearVec3 * affector = this->makeAffector_<TAffectorLinearVec3>( m_factoryAffectorMoveTo, _node, _callback, AFFECTOR_SCALE, _node, &Transformation3D::setScale );

        affector->getInterpolator().start( _node->getScale(), _scale, _time );

        return addAffector( _node, affector );
    }

    void NodeScriptMethod::s_scaleStop( Node * _node )
    {
        _node->stopAffectors( AFFECTOR_SCALE );
    }

    std::uint32_t NodeScriptMethod::s_colorTo( Node * _node, float _time, const ColourValue & _color, PyObject * _callback )
    {
        checkFinite( _node, "colorTo", _time, _color );

        if( this->startAffector_( _node, AFFECTOR_COLOR ) == false )
        {
            return 0;
        }

        TAffectorLinearColor * affector = this->makeAffector_<TAffectorLinearColor>( m_factoryAffectorColorTo, _node, _callback, AFFECTOR_COLOR, _node, &Colorable::setLocalColor );

        affector->getInterpolator().start( _node->getLocalColor(), _color, _time );

        return addAffector( _node, affector );
    }

    std::uint32_t NodeScriptMethod::s_alphaTo( Node * _node, float _time, float _alpha, PyObject * _callback )
    {
        checkFinite( _node, "alphaTo", _time, _alpha );

        if( this->startAffector_( _node, AFFECTOR_COLOR ) == false )
        {
            return 0;
        }

        TAffectorLinearColor * affector = this->makeAffector_<TAffectorLinearColor>( m_factoryAffectorColorTo, _node, _callback, AFFECTOR_COLOR, _node, &Colorable::setLocalColor );

        const ColourValue & color = _node->getLocalColor();

        // Copying the current colour and replacing only alpha makes R, G and B interpolate to
        // themselves. Because alphaTo shares AFFECTOR_COLOR with colorTo, each one cancels a
        // running instance of the other.
        ColourValue target( color );
        target.setA( _alpha );

        affector->getInterpolator().start( color, target, _time );

        return addAffector( _node, affector );
    }

    void NodeScriptMethod::s_colorStop( Node * _node )
    {
        _node->stopAffectors( AFFECTOR_COLOR );
    }

    std::uint32_t NodeScriptMethod::s_setPercentVisibilityTo( Shape * _shape, float _time, const mt::vec4f & _percent, PyObject * _callback )
    {
        checkFinite( _shape, "setPercentVisibilityTo", _time, _percent );

        if( this->startAffector_( _shape, AFFECTOR_VISIBILITY ) == false )
        {
            return 0;
        }

        // Shape-only. The four visibility percentages are animated together through
        // setPercentVisibility.
        TAffectorLinearVisibility * affector = this->makeAffector_<TAffectorLinearVisibility>( m_factoryAffectorVisibility, _shape, _callback, AFFECTOR_VISIBILITY, _shape, &Shape::setPercentVisibility );

        affector->getInterpolator().start( _shape->getPercentVisibility(), _percent, _time );

        return addAffector( _shape, affector );
    }

    void NodeScriptMethod::s_setPercentVisibilityStop( Shape * _shape )
    {
        _shape->stopAffectors( AFFECTOR_VISIBILITY );
    }
}
