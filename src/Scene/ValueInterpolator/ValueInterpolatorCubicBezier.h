/*
 * Gives the point on a cubic Bezier curve at each elapsed time. start stores the two control
 * points and then calls start_, which sets the ends and the duration. update passes a curve
 * formula to step_, which calls it only while running and before the end time has passed.
 */
#pragma once

#include "Scene/ValueInterpolator/ValueInterpolator.h"

namespace Tavik
{
    // Along the cubic Bezier curve from start to end with two control points.
    template<class T>
    class ValueInterpolatorCubicBezier
        : public ValueInterpolator<T>
    {
    public:
        ValueInterpolatorCubicBezier()
            : m_v0( ValueOperations::zero<T>() )
            , m_v1( ValueOperations::zero<T>() )
        {
        }

    public:
        // _time in seconds; _v0 is the control point nearer the start.
        bool start( const T & _value1, const T & _value2, const T & _v0, const T & _v1, float _time )
        {
            m_v0 = _v0;
            m_v1 = _v1;

            return this->start_( _value1, _value2, _time );
        }

        bool update( float _timing, T * _out ) override
        {
            return this->step_( _timing, _out, [this]( float _t )
            {
                // u runs up to 1, since step_ reports the end itself once t passes the duration;
                // at u = 0.5 the four weights are 0.125, 0.375, 0.375 and 0.125, and they sum to 1
                // as they do for any u.
                float u = _t / this->m_duration;
                float v = 1.f - u;

                T value = ValueOperations::scale( this->m_value2, u * u * u );
                value = ValueOperations::add( value, ValueOperations::scale( m_v1, 3.f * u * u * v ) );
                value = ValueOperations::add( value, ValueOperations::scale( m_v0, 3.f * u * v * v ) );
                value = ValueOperations::add( value, ValueOperations::scale( this->m_value1, v * v * v ) );

                return value;
            } );
        }

    protected:
        T m_v0;
        T m_v1;
    };
}
