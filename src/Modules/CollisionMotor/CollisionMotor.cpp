/*
 * Shared steering arithmetic and reporting for the motors. A subclass's update turns the object
 * with turnToward_, which turns the per-second angular speed and the millisecond frame time into a
 * step and compares it with the shortest signed turn from angleDelta. It then hands the frame's
 * (rotated, moved, arrived) triple to notify_. notify_ calls the script callable only when that
 * triple differs from the last one it recorded, passing the object, the sector of its orientation
 * and the three flags.
 */
#include "Modules/CollisionMotor/CollisionMotor.h"

#include "Modules/CollisionObject/CollisionObject.h"

#include "quillet/pyapi.h"
#include "quillet/type_cast.h"

#include <cmath>

namespace Tavik
{
    namespace
    {
        const float s_twoPi = 6.2831855f;
        const float s_invTwoPi = 0.15915494f;
        const float s_pi = 3.1415927f;

        // Each row is a lower and an upper bound in radians. angleSector tests the rows in order,
        // and the first row that spans the angle gives its row number as the sector.
        const float s_sectors[8][2] = {
            {-0.2617994f, 0.2617994f},
            {0.2617994f, 1.0471976f},
            {1.0471976f, 2.0943952f},
            {2.0943952f, 2.8797934f},
            {2.8797934f, 3.403392f},
            {3.403392f, 4.1887903f},
            {4.1887903f, 5.235988f},
            {5.235988f, 6.0213857f}
        };
    }

    // The recorded triple starts all false, so a first frame with nothing rotated, moved or
    // arrived is not reported.
    CollisionMotor::CollisionMotor()
        : m_linearSpeed( 0.f )
        , m_angularSpeed( 0.f )
        , m_moveStop( false )
        , m_lastRotate( false )
        , m_lastMove( false )
        , m_lastArrive( false )
    {
    }

    CollisionMotor::~CollisionMotor()
    {
    }

    void CollisionMotor::setCallback( PyObject * _callback )
    {
        m_callback.reset( _callback );
    }

    float CollisionMotor::normalizeAngle( float _angle )
    {
        // Shifts by whole turns. For -1, floor(-0.159) is -1, so the result is -1 + 6.283 ≈ 5.283.
        // For 7, the next branch gives 7 - 6.283 ≈ 0.717. Exactly 2π passes both tests unchanged.
        if( _angle < 0.f )
        {
            _angle = _angle - std::floor( _angle * s_invTwoPi ) * s_twoPi;
        }

        if( _angle > s_twoPi )
        {
            _angle = _angle - std::floor( _angle * s_invTwoPi ) * s_twoPi;
        }

        return _angle;
    }

    float CollisionMotor::angleDelta( float _from, float _to )
    {
        if( _to <= _from )
        {
            float d = _to + s_twoPi - _from;

            if( (_from - _to) <= d )
            {
                d = _to - _from;
            }

            return d;
        }

        float d = _to - _from;

        // For example, from 0.1 to 6.0 the forward turn is 5.9 and the backward turn is 0.1 +
        // 6.283 - 6.0 ≈ 0.383, so the result is ≈ -0.383.
        if( (_from + s_twoPi - _to) < d )
        {
            d = _to - s_twoPi - _from;
        }

        return d;
    }

    float CollisionMotor::headingAngle( float _nx, float _ny )
    {
        float length = std::sqrt( _nx * _nx + _ny * _ny );

        if( length < 0.00001f )
        {
            return 0.f;
        }

        float c = _nx / length;
        float heading;

        if( c <= -1.f )
        {
            heading = s_pi;
        }
        else if( c >= 1.f )
        {
            heading = 0.f;
        }
        else
        {
            heading = std::acos( c );
        }

        if( _ny > 0.f )
        {
            heading = -heading;
        }

        return heading;
    }

    std::uint32_t CollisionMotor::angleSector( float _heading )
    {
        float a = normalizeAngle( _heading );

        for( std::uint32_t sector = 0; sector != 8; ++sector )
        {
            // The angle is in a sector when the lower bound is at or behind it and the upper bound
            // is at or ahead of it, both by shortest turn. For heading 0, row 0 gives
            // angleDelta(0, 6.021) ≈ -0.262 and angleDelta(0, 0.262) ≈ 0.262, so the sector is 0.
            if( angleDelta( a, normalizeAngle( s_sectors[sector][0] ) ) <= 0.f && angleDelta( a, normalizeAngle( s_sectors[sector][1] ) ) >= 0.f )
            {
                return sector;
            }
        }

        return 0;
    }

    bool CollisionMotor::turnToward_( CollisionObject * _object, float _goal, float _timing, bool & _reached ) const
    {
        float orientation = _object->getOrientationX();

        float current = normalizeAngle( orientation );
        float delta = angleDelta( current, normalizeAngle( _goal ) );

        // Within 0.0001 rad the heading counts as reached and nothing turns, so the caller reports
        // no rotation.
        if( std::fabs( delta ) <= 0.0001f )
        {
            _reached = true;

            return false;
        }

        // _timing is in milliseconds: an angular speed of 3 over 20 ms gives a step of 0.06.
        float step = m_angularSpeed * _timing * 0.001f;

        if( step < std::fabs( delta ) )
        {
            _object->setOrientationX( orientation + delta * step );

            _reached = false;

            return true;
        }

        // The step covers what is left, so the object snaps to _goal as given (not normalised),
        // and this still counts as a turn this frame.
        _object->setOrientationX( _goal );

        _reached = true;

        return true;
    }

    void CollisionMotor::notify_( CollisionObject * _object, bool _rotated, bool _moved, bool _arrived )
    {
        // With no callable, the recorded triple is left unchanged.
        if( m_callback.isNone() == true )
        {
            return;
        }

        if( _rotated == m_lastRotate && _moved == m_lastMove && _arrived == m_lastArrive )
        {
            return;
        }

        // The triple is recorded before the call. A report raised again from inside the callable
        // for the same triple is therefore dropped, and a failed object lookup below does not
        // repeat on the next frame.
        m_lastRotate = _rotated;
        m_lastMove = _moved;
        m_lastArrive = _arrived;

        std::uint32_t sector = angleSector( _object->getOrientationX() );

        PyObject * object = quillet::ptr( _object );

        if( object == nullptr )
        {
            quillet::check_error();

            return;
        }

        // The callable may let go of this motor's last holder: it is called through a reference
        // of the call's own.
        PyObject * callback = m_callback.newReference();

        quillet::call( callback, "(OiOOO)"
            , object
            , static_cast<int>( sector )
            , quillet::get_bool( _rotated )
            , quillet::get_bool( _moved )
            , quillet::get_bool( _arrived )
            );

        Helper::releaseScriptObject( callback );
        Helper::releaseScriptObject( object );
    }
}
