/*
 * Moves a value at a fixed start speed plus a constant acceleration, chosen so that it lands on
 * the end value just as the duration runs out. start works out that acceleration, and update
 * evaluates the position at each elapsed time through the base class's step_.
 */
#pragma once

#include "Scene/ValueInterpolator/ValueInterpolator.h"

namespace Tavik
{
    // Under constant acceleration from a given start speed (per millisecond), arriving at the
    // end value when the time is up.
    template<class T>
    class ValueInterpolatorQuadratic
        : public ValueInterpolator<T>
    {
    public:
        ValueInterpolatorQuadratic()
            : m_speed( ValueOperations::zero<T>() )
            , m_acceleration( ValueOperations::zero<T>() )
        {
        }

    public:
        // _time in seconds.
        bool start( const T & _value1, const T & _value2, float _time, const T & _speed )
        {
            m_speed = _speed;

            if( this->start_( _value1, _value2, _time ) == false )
            {
                return false;
            }

            float invDuration = 1.f / this->m_duration;

            // rest is the distance still left after moving at the start speed for the whole
            // duration D, and 2 * rest / D² is the acceleration that covers it; from 0 to 100 in 1
            // s (D = 1000) at speed 0.05, rest is 50 and the acceleration is 0.0001.
            T rest = ValueOperations::sub( ValueOperations::sub( _value2, _value1 ), ValueOperations::scale( _speed, this->m_duration ) );

            m_acceleration = ValueOperations::scale( ValueOperations::scale( ValueOperations::scale( rest, 2.f ), invDuration ), invDuration );

            return true;
        }

        const T & getAcceleration() const
        {
            return m_acceleration;
        }

        bool update( float _timing, T * _out ) override
        {
            return this->step_( _timing, _out, [this]( float _t )
            {
                // In that example, t = 500 gives 25 + 12.5 = 37.5, and at t = D the terms add up
                // to the end value exactly.
                T moved = ValueOperations::add( this->m_value1, ValueOperations::scale( m_speed, _t ) );
                T accelerated = ValueOperations::scale( ValueOperations::scale( ValueOperations::scale( m_acceleration, 0.5f ), _t ), _t );

                return ValueOperations::add( moved, accelerated );
            } );
        }

    protected:
        T m_speed;
        T m_acceleration;
    };
}
