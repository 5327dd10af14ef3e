/*
 * Gives the point on a quadratic Bezier curve at each elapsed time: start stores the control point
 * and defers to start_, and update passes the curve formula to step_.
 */
#pragma once

#include "Scene/ValueInterpolator/ValueInterpolator.h"

namespace Tavik
{
    // Along the quadratic Bezier curve from start to end with one control point.
    template<class T>
    class ValueInterpolatorQuadraticBezier
        : public ValueInterpolator<T>
    {
    public:
        ValueInterpolatorQuadraticBezier()
            : m_v0( ValueOperations::zero<T>() )
        {
        }

    public:
        // _time in seconds.
        bool start( const T & _value1, const T & _value2, const T & _v0, float _time )
        {
            m_v0 = _v0;

            return this->start_( _value1, _value2, _time );
        }

        bool update( float _timing, T * _out ) override
        {
            return this->step_( _timing, _out, [this]( float _t )
            {
                // u is the fraction of the duration elapsed; at u = 0.5 the weights on end,
                // control point and start are 0.25, 0.5 and 0.25, and they sum to 1 for any u.
                float u = _t / this->m_duration;
                float v = 1.f - u;

                T value = ValueOperations::scale( this->m_value2, u * u );
                value = ValueOperations::add( value, ValueOperations::scale( m_v0, 2.f * u * v ) );
                value = ValueOperations::add( value, ValueOperations::scale( this->m_value1, v * v ) );

                return value;
            } );
        }

    protected:
        T m_v0;
    };
}
